// The running program at rest: the application object with its main loop and windows, the event
// loop left to itself for a while, and the process's CPU time and resident memory measured.
//   idle_bench [seconds] [pad]   the overlay alone; with "pad", an SDL virtual pad is connected
//                                and selected, so every round polls it and applies the rule
// Prints the CPU time used as a percentage of one core over the measured time and the resident
// set size at the end. Run it under Xvfb (xvfb-run -a -s "-screen 0 1920x1080x24"); it falls
// back to Qt's offscreen platform without a display.
#include "overlay/ui/overlay_app.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"

#include <QApplication>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

double wall_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// VmRSS of this process in MiB.
double resident_mib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0.0;
}

// Runs the event loop for the given time.
void run_for(double seconds) {
    QTimer::singleShot(static_cast<int>(seconds * 1000), qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    const bool with_pad = argc > 2 && std::string(argv[2]) == "pad";
    std::optional<zorodiv::test::VirtualPad> pad;
    if (with_pad) pad.emplace("Zorodiv Idle Pad");

    // A data folder with the shipped pictures; the trainer's media and game art are linked.
    zorodiv::test::TempDir data;
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(ZORODIV_SOURCE_DIR) / "assets";
    fs::create_directories(data / "assets");
    for (const auto& entry : fs::directory_iterator(shipped)) {
        if (entry.is_regular_file()) fs::copy(entry.path(), data / "assets" / entry.path().filename());
    }
    fs::create_directory_symlink(shipped / "trainer-media", data / "assets" / "trainer-media");
    fs::create_directory_symlink(shipped / "game-art", data / "assets" / "game-art");
    zorodiv::OverlayApp app(zorodiv::OverlayApp::Options{data.path(), false});
    run_for(2.0);  // settle: first layout, first paints

    const double cpu0 = cpu_seconds();
    const double wall0 = wall_seconds();
    const int rounds0 = app.rounds();
    run_for(seconds);
    const double cpu = cpu_seconds() - cpu0;
    const double wall = wall_seconds() - wall0;
    std::printf(
        "overlay alone%s, idle %.1f s on %s: CPU %.2f %% of one core (%.1f ms per s), %d main-loop "
        "rounds (%.1f per s), resident %.1f MiB\n",
        with_pad ? " with a pad" : "", wall, qPrintable(QGuiApplication::platformName()), 100.0 * cpu / wall,
        1000.0 * cpu / wall, app.rounds() - rounds0, (app.rounds() - rounds0) / wall, resident_mib());
    return 0;
}
