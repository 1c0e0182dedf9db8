#pragma once
// The QApplication shared by the GUI tests of this folder, and small picture helpers.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <filesystem>

namespace zorodiv::test {

// Creates the application on first use (offscreen when there is no display).
void ensure_gui_app();

// The widget as it is drawn now.
QImage grab_image(QWidget& widget);

// "#rrggbb" of a pixel.
QString pixel_hex(const QImage& image, int x, int y);

// Saves the image as a PNG under ZORODIV_SHOT_DIR when that variable is set; returns whether
// it did. Used to look at drawings by eye.
bool save_shot(const QImage& image, const QString& name);

}  // namespace zorodiv::test
