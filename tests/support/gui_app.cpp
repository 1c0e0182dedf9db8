/*
 * Keeps a single QApplication for the test process and runs its events in short slices while a
 * test waits. `gui_app` creates it on demand, and a GoogleTest environment registered during
 * static initialisation destroys it. The picture helpers compare colours as text, and
 * `settle_geometry` builds its wait on `run_events_until`.
 */
#include "support/gui_app.h"

#include "ui/canvas.h"
#include "ui/styles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace zorodiv::test {

namespace {

std::unique_ptr<QApplication> app;

// Takes the application down after the last test, before static destruction begins.
class GuiAppEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        if (!app) return;
        // Objects given to `deleteLater` are normally freed by a running event loop. None runs
        // here, so their deletions are delivered by hand while the application still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
    }
};

// GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new GuiAppEnvironment);

}  // namespace

QApplication& gui_app() {
    if (app) return *app;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // Must come before the QApplication is constructed, which is when Qt picks its platform
        // plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // QApplication keeps a reference to `argc` and uses `argv` for its whole life, so these must
    // outlast this call.
    static int argc = 1;
    static char name[] = "zorodiv-tests";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    register_font_substitutions();
    return *app;
}

QImage grab_image(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString pixel_hex(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y)).name();
}

// `QColor::name` writes lower-case digits and the comparison is exact, so "#FF0000" would match
// nothing.
int count_colour(const QImage& image, QRect area, const QString& colour) {
    int n = 0;
    // An area wholly outside the image becomes an empty rectangle, whose bottom lies above its
    // top, so the count is 0.
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += pixel_hex(image, x, y) == colour ? 1 : 0;
    return n;
}

bool save_shot(const QImage& image, const QString& name) {
    const QByteArray dir = qgetenv("ZORODIV_SHOT_DIR");
    if (dir.isEmpty()) return false;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    return image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name);
}

void run_events_for(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The time is checked only between slices, so a slow event handler can overrun it.
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

bool run_events_until(const std::function<bool()>& done, int timeout_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The condition is tested before the clock: one that already holds succeeds without handling
    // an event, and the last slice's effect still counts after the deadline.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void settle_geometry(QWidget& window) {
    QRect last = window.geometry();
    int unchanged = 0;
    run_events_until([&] {
        QGuiApplication::sync();
        QCoreApplication::processEvents();
        // Three equal readings in a row are needed, and a change starts over: from A, the readings
        // A, A, B, B, B, B count 1, 2, 0, 1, 2, 3.
        unchanged = window.geometry() == last ? unchanged + 1 : 0;
        last = window.geometry();
        return unchanged >= 3;
    });
}

}  // namespace zorodiv::test
