// The yardstick of the start-up benchmark: a bare Qt Widgets program showing one window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(320, 200);
    window.show();
    return QApplication::exec();
}
