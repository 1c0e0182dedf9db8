// Zorodiv: a live picture of a console controller whose controls light up as they are pressed.
#include "overlay/ui/overlay_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorodiv"));
    zorodiv::OverlayApp app;
    return app.run();
}
