#pragma once
// The one QApplication of a GUI test executable. It is never destroyed: tearing Qt down from
// a static destructor after the tests crashes in Qt's post routines.
#include <QApplication>

namespace zorodiv::test {

inline QApplication& gui_application() {
    static int argc = 1;
    static char name[] = "zorodiv-tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace zorodiv::test
