#pragma once
// One Qt application object for a whole test executable (pixmaps, fonts and widgets need it).
// Without a display, Qt's offscreen platform is used.
#include <QtGlobal>

namespace zorodiv::test {

template <class App>
App& gui_app() {
    static int argc = 1;
    static char name[] = "zorodiv-tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Never destroyed: tearing Qt down among the other static objects at exit crashes on xcb.
    static App* app = new App(argc, argv);
    return *app;
}

}  // namespace zorodiv::test
