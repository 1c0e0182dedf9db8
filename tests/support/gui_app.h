#pragma once
// The one QApplication of a GUI test executable, and small picture helpers.
#include <QApplication>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace zorodiv::test {

// Creates the application on first use (Qt's offscreen platform when there is no display) and
// registers the program's font substitutions. It is taken down after the last test, before
// static destruction begins: tearing Qt down from a static destructor crashes in its post
// routines.
QApplication& gui_app();

// The widget as it is drawn now.
QImage grab_image(QWidget& widget);

// "#rrggbb" of a pixel.
QString pixel_hex(const QImage& image, int x, int y);

// How many pixels of the area (clipped to the image) have exactly the colour "#rrggbb".
int count_colour(const QImage& image, QRect area, const QString& colour);

// Saves the image as a PNG under ZORODIV_SHOT_DIR when that variable is set; returns whether
// it did. Used to look at drawings by eye.
bool save_shot(const QImage& image, const QString& name);

// Runs the event loop (and with it a program's main loop) for the given time.
void run_events_for(int ms);

// Runs the event loop until `done` holds or the time is up; returns whether it holds.
bool run_events_until(const std::function<bool()>& done, int timeout_ms = 5000);

// Waits until the display server has caught up with the window: a round trip to the server,
// then the events it sent meanwhile handled, until the window's geometry stays put. A window
// given several geometries in a row takes an older one back for a while when the server's
// notice of it arrives late (a busy machine), and lays itself out at that size. Gives up after
// a few seconds; the test's own checks then see what is there.
void settle_geometry(QWidget& window);

// The named widget inside a window (windows keep their widgets private; tests find them by
// object name, as a user finds them by sight). Fails the test when there is none.
template <class Widget>
Widget* child(QWidget& window, const char* name) {
    auto* found = window.findChild<Widget*>(QString::fromLatin1(name));
    if (!found) ADD_FAILURE() << "no widget named " << name;
    return found;
}

}  // namespace zorodiv::test
