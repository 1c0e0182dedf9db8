// The Zorodiv installer: installs the carried program for the current user.
#include "installer/ui/installer_app.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    zorodiv::installer::InstallerApp window(
        std::filesystem::u8path(QCoreApplication::applicationDirPath().toStdString()));
    window.show();
    return app.exec();
}
