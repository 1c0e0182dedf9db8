// The running program at rest: the application object with its main loop and windows, the event
// loop left to itself for a while, and the process's CPU time and resident memory measured.
//   idle_bench [seconds] [pad] [trainer]
//       the overlay alone; with "pad", an SDL virtual pad is connected and selected, so every
//       round polls it and applies the rule; with "trainer", the trainer window is open (its
//       gallery, feed strip, border pulse and heads-up window animating) after every game was
//       chosen once, and the first game is chosen again
//   idle_bench profiles
//       the overlay alone after the user chose each of the seven profiles in turn from its
//       panel, then the first one again; prints the resident set size before and after
//   idle_bench passes
//       not idle: the trainer open and training Hadouken, passes 16 ms apart as in the program
//       (the event loop runs on its own in between), the pad rolling it over and over at a
//       quick player's pace (a new input every 4 passes, 64 ms), so the heads-up panel lights,
//       the move counts, the success animation plays and the goal is reached again and again,
//       the player starting again half a second after each completion; prints the median, 99th
//       percentile and maximum of one main-loop pass (tick) with and without the paint that
//       follows it, over all passes, over those with training on throughout, those among them
//       that count a success, and over the passes that complete the goal (the completion
//       screen, the shake and the rebuilt move rows and overlay box come in them)
// Prints the CPU time used as a percentage of one core over the measured time and the resident
// set size at the end. Run it under Xvfb (xvfb-run -a -s "-screen 0 1920x1080x24"); it falls
// back to Qt's offscreen platform without a display.
#include "overlay/ui/overlay_app.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"
#include "trainer/library.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

// CPU time of this thread in microseconds: a pass's own work, without the time other processes
// of a busy machine hold the core.
double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double percentile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
}

// Main-loop passes of the program while training: the pad rolls Hadouken, a step every 4 passes.
// When the goal is reached the player looks at the completion screen for a while (30 passes,
// about half a second) and clicks to train again. That click, and the repaints it brings, run in
// the event loop between two passes, as in the program, so they are not counted as a pass; they
// are timed on their own.
int measure_passes(zorodiv::OverlayApp& app, zorodiv::test::VirtualPad& pad) {
    using Clock = std::chrono::steady_clock;
    constexpr Sint16 FULL = 32767;
    constexpr int PASSES_BEFORE_RESTART = 30;
    const Sint16 xs[] = {0, FULL, FULL, FULL, 0};
    const Sint16 ys[] = {FULL, FULL, 0, 0, 0};
    std::vector<double> tick_us, total_us, cpu_us, steady_tick_us, steady_total_us, steady_cpu_us;
    std::vector<double> completing_total_us, completing_cpu_us, success_total_us, success_cpu_us;
    std::vector<double> click_total_us, click_cpu_us;
    int successes = 0;
    int idle_passes = PASSES_BEFORE_RESTART;
    for (int i = 0; i < 4000; ++i) {
        const bool active_before = app.training().trainer_active();
        const int step = (i / 4) % 5;
        pad.set_axis(0, xs[step]);
        pad.set_axis(1, ys[step]);
        pad.set_button(0, step == 3);
        const int before = app.training().trainer_success_count();
        const auto start = Clock::now();
        const double cpu_start = thread_cpu_us();
        app.tick();
        const auto ticked = Clock::now();
        QCoreApplication::processEvents();  // the paint before the next pass
        const auto painted = Clock::now();
        const double cpu = thread_cpu_us() - cpu_start;
        const bool active_after = app.training().trainer_active();
        const bool success = app.training().trainer_success_count() != before;
        // The player's click that starts training again comes between two passes; the event
        // loop handles it and the repaints it brings before the next pass is due.
        if (!active_after && ++idle_passes > PASSES_BEFORE_RESTART) {
            const auto clicked = Clock::now();
            const double click_cpu = thread_cpu_us();
            app.training().toggle_training();
            QCoreApplication::processEvents(QEventLoop::AllEvents, zorodiv::POLL_MS);
            click_total_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - clicked).count());
            click_cpu_us.push_back(thread_cpu_us() - click_cpu);
            idle_passes = 0;
        }
        // The event loop then runs on its own until the next pass, 16 ms after this one started:
        // the X server catches up, and what it sends back is handled between passes, as in the
        // program. The pass re-armed the main-loop timer, which is not due before then.
        const auto next = start + std::chrono::milliseconds(zorodiv::POLL_MS);
        if (const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
            left.count() > 0) {
            QEventLoop wait;
            QTimer::singleShot(left, Qt::PreciseTimer, &wait, &QEventLoop::quit);
            wait.exec();
        }
        successes += success ? 1 : 0;
        const double t = std::chrono::duration<double, std::micro>(ticked - start).count();
        const double p = std::chrono::duration<double, std::micro>(painted - start).count();
        tick_us.push_back(t);
        total_us.push_back(p);
        cpu_us.push_back(cpu);
        if (active_before && active_after) {
            steady_tick_us.push_back(t);
            steady_total_us.push_back(p);
            steady_cpu_us.push_back(cpu);
            if (success) {
                success_total_us.push_back(p);
                success_cpu_us.push_back(cpu);
            }
        } else if (active_before) {
            completing_total_us.push_back(p);
            completing_cpu_us.push_back(cpu);
        }
    }
    std::printf(
        "program, trainer open, training restarted %d passes after each completion: %zu passes "
        "(%d successes, %zu completions, %zu with training on throughout) on %s\n",
        PASSES_BEFORE_RESTART, tick_us.size(), successes, completing_cpu_us.size(), steady_tick_us.size(),
        qPrintable(QGuiApplication::platformName()));
    const auto line = [](const char* name, const std::vector<double>& us) {
        if (us.empty()) return;
        std::printf("  %-31s median %7.1f us  p99 %7.1f us  max %7.1f us\n", name, percentile(us, 0.5),
                    percentile(us, 0.99), percentile(us, 1.0));
    };
    line("tick, all passes", tick_us);
    line("tick + paint, all passes", total_us);
    line("  the same in CPU time", cpu_us);
    line("tick, training on", steady_tick_us);
    line("tick + paint, training on", steady_total_us);
    line("  the same in CPU time", steady_cpu_us);
    line("tick + paint, a success", success_total_us);
    line("  the same in CPU time", success_cpu_us);
    line("tick + paint, completing", completing_total_us);
    line("  the same in CPU time", completing_cpu_us);
    line("click to train again (no pass)", click_total_us);
    line("  the same in CPU time", click_cpu_us);
    return 0;
}

// The user picks every profile from the panel, the event loop running in between.
int visit_profiles(zorodiv::OverlayApp& app) {
    auto* combo = app.window().findChild<QComboBox*>(QStringLiteral("profile_combo"));
    const double before = resident_mib();
    for (int i = 0; i <= combo->count(); ++i) {
        combo->setCurrentIndex(i % combo->count());
        app.on_profile_change();
        run_for(0.5);
    }
    std::printf("overlay after every profile was chosen once on %s: resident %.1f MiB (%.1f MiB before)\n",
                qPrintable(QGuiApplication::platformName()), resident_mib(), before);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const bool passes = argc > 1 && std::string(argv[1]) == "passes";
    const double seconds = argc > 1 && !passes ? std::atof(argv[1]) : 30.0;  // "profiles": 0
    bool with_pad = passes;
    bool with_trainer = passes;
    for (int i = 2; i < argc; ++i) {
        with_pad = with_pad || std::string(argv[i]) == "pad";
        with_trainer = with_trainer || std::string(argv[i]) == "trainer";
    }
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
    if (with_trainer) {
        // As the user opens it: the overlay hides, the boot screen plays, then the window opens.
        app.trainer().launch_trainer_mode();
        while (!app.trainer().trainer_is_open()) run_for(0.1);
        run_for(1.0);  // the intro
        for (const auto& [game, characters] : zorodiv::trainer_library()) {
            app.trainer().on_trainer_game_list_select(QString::fromStdString(game));
            app.trainer_media().wait_for_media();
            run_for(0.3);
        }
        app.trainer().on_trainer_game_list_select(
            QString::fromStdString(zorodiv::trainer_library().front().first));
        app.trainer_media().wait_for_media();
        run_for(2.0);
    }

    if (passes) return measure_passes(app, *pad);
    if (argc > 1 && std::string(argv[1]) == "profiles") return visit_profiles(app);

    const double cpu0 = cpu_seconds();
    const double wall0 = wall_seconds();
    const int rounds0 = app.rounds();
    run_for(seconds);
    const double cpu = cpu_seconds() - cpu0;
    const double wall = wall_seconds() - wall0;
    std::printf(
        "%s%s, idle %.1f s on %s: CPU %.2f %% of one core (%.1f ms per s), %d main-loop "
        "rounds (%.1f per s), resident %.1f MiB\n",
        with_trainer ? "trainer open" : "overlay alone", with_pad ? " with a pad" : "", wall,
        qPrintable(QGuiApplication::platformName()), 100.0 * cpu / wall, 1000.0 * cpu / wall,
        app.rounds() - rounds0, (app.rounds() - rounds0) / wall, resident_mib());
    return 0;
}
