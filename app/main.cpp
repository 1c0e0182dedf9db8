// Zorodiv: a live picture of a console controller whose controls light up as they are pressed.
#include "media/pixel_memory.h"
#include "overlay/ui/overlay_app.h"
#include "platform/startup_trace.h"
#include "ui/boot_screen.h"

#include <QApplication>

namespace {

// A Wayland compositor lets no program place its own window or keep it above the others, and
// the overlay needs both (docking at the top right, dragging, sliding). Unless the user chose a
// platform, run through XWayland, falling back to Wayland where there is none.
void prefer_x11_under_wayland() {
#if defined(__linux__) || defined(__FreeBSD__)
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    qInfo(
        "Zorodiv: a Wayland session; running through XWayland so the overlay can place itself and stay on "
        "top");
#endif
}

}  // namespace

int main(int argc, char** argv) {
    zorodiv::platform::startup_trace_begin();
    zorodiv::set_up_pixel_memory();
    prefer_x11_under_wayland();
    // The boot picture is decoded on a worker thread while the toolkit starts and the overlay is
    // built; the splash takes it from there.
    zorodiv::prepare_boot_picture(zorodiv::resource_path(zorodiv::OverlayApp::Options{}.data_dir,
                                                         {"assets", zorodiv::BOOT_IMAGE_NAME}));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorodiv"));
    zorodiv::platform::startup_trace("application made");
    zorodiv::OverlayApp app;
    zorodiv::platform::startup_trace("event loop");
    return app.run();
}
