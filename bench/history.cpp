// What the input history strip adds to one main-loop pass of the overlay.
//   history_bench [blocks]
// The overlay runs with the genesis profile and an SDL virtual pad that rolls Hadouken at a quick
// player's pace (a new input every 4 passes), so the strip gets a new entry every 4th pass and
// counts up the held entry on the others. Passes are 16 ms apart as in the program, so the held
// entry's frame count changes on every pass. The strip is switched on and off through the
// panel's check box in alternating blocks of 100 passes (8 blocks each unless told), which
// spreads the machine's other load over both. Prints the median and mean CPU time of one pass
// (OverlayApp::tick, without the paint that follows) with the strip off and on, and what the
// strip adds, then the same split into the passes that start a new entry and those that count the
// held one up, and what the strip adds with the paint that follows. Then the floor under these
// figures: in blocks that alternate in the same way with the strip off, each pass also asks for
// a repaint of a count-sized area (31 x 18) of the controller drawing, the least that any display
// changing on every pass asks of Qt. Run it under Xvfb (xvfb-run -a -s "-screen 0 1920x1080x24");
// it falls back to Qt's offscreen platform without a display.
#include "overlay/ui/overlay_app.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"

#include <QApplication>
#include <QCheckBox>
#include <QThread>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

using namespace zorodiv;

// CPU time of this thread in microseconds: a pass's own work, without the time other processes
// of a busy machine hold the core.
double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

void run_for(int ms) {
    QTimer::singleShot(ms, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const int blocks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    constexpr int BLOCK_PASSES = 100;
    constexpr auto PASS = std::chrono::milliseconds(16);

    test::VirtualPad pad("Zorodiv History Pad");
    test::TempDir data;
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(ZORODIV_SOURCE_DIR) / "assets";
    fs::create_directories(data / "assets");
    for (const auto& entry : fs::directory_iterator(shipped)) {
        if (entry.is_regular_file()) fs::copy(entry.path(), data / "assets" / entry.path().filename());
    }
    OverlayApp app(OverlayApp::Options{data.path(), false});
    run_for(1000);  // first layout and paints
    auto* check = app.window().findChild<QCheckBox*>(QStringLiteral("history_check"));
    if (check == nullptr) throw std::runtime_error("no Input History check box");

    constexpr Sint16 FULL = 32767;
    const Sint16 xs[] = {0, FULL, FULL, FULL, 0};
    const Sint16 ys[] = {FULL, FULL, 0, 0, 0};
    std::vector<double> off_us, on_us;
    // The pass with the events it leaves behind: the repaints, and whatever asks for them.
    std::vector<double> off_all_us, on_all_us;
    // The same passes split by kind: those that start a new entry, and those that hold one.
    std::vector<double> off_new_us, on_new_us, off_held_us, on_held_us;
    // Strip off, without and with a bare repaint request on every pass.
    std::vector<double> bare_us, request_us;
    int pass = 0;
    for (int block = 0; block < 4 * blocks; ++block) {
        const bool floor = block >= 2 * blocks;
        const bool on = block % 2 == 1 && !floor;
        const bool request = block % 2 == 1 && floor;
        if (check->isChecked() != on) check->click();  // rebuilds the overlay: not a pass
        QCoreApplication::processEvents();
        for (int i = 0; i < BLOCK_PASSES; ++i, ++pass) {
            const auto start = std::chrono::steady_clock::now();
            const int step = (pass / 4) % 5;
            pad.set_axis(0, xs[step]);
            pad.set_axis(1, ys[step]);
            pad.set_button(0, step == 3);
            const double cpu = thread_cpu_us();
            app.tick();
            if (request) app.canvas().viewport()->update(QRect(0, 0, 31, 18));
            const double used = thread_cpu_us() - cpu;
            if (floor) {
                (request ? request_us : bare_us).push_back(used);
            } else {
                (on ? on_us : off_us).push_back(used);
                const bool new_entry = pass % 4 == 0;
                (on ? (new_entry ? on_new_us : on_held_us) : (new_entry ? off_new_us : off_held_us))
                    .push_back(used);
            }
            // The paint, then the rest of the 16 ms; the pass re-armed the main-loop timer,
            // which is not due before the next pass restarts it.
            QCoreApplication::processEvents();
            if (!floor) (on ? on_all_us : off_all_us).push_back(thread_cpu_us() - cpu);
            QThread::usleep(static_cast<unsigned long>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::microseconds>(start + PASS -
                                                                         std::chrono::steady_clock::now())
                       .count())));
        }
    }
    if (app.input_history().entries().empty()) throw std::runtime_error("the strip recorded nothing");

    std::printf("overlay main-loop pass (tick), genesis, pad rolling Hadouken, %d passes each on %s\n",
                blocks * BLOCK_PASSES, qPrintable(QGuiApplication::platformName()));
    std::printf("  strip off   median %6.2f us  mean %6.2f us (CPU)\n", median(off_us), mean(off_us));
    std::printf("  strip on    median %6.2f us  mean %6.2f us (CPU)\n", median(on_us), mean(on_us));
    std::printf("  added       median %6.2f us  mean %6.2f us per pass (budget 5 us)\n",
                median(on_us) - median(off_us), mean(on_us) - mean(off_us));
    std::printf("  of which    new entry  median %6.2f us  mean %6.2f us  (1 pass in 4)\n",
                median(on_new_us) - median(off_new_us), mean(on_new_us) - mean(off_new_us));
    std::printf("              held entry median %6.2f us  mean %6.2f us  (3 passes in 4)\n",
                median(on_held_us) - median(off_held_us), mean(on_held_us) - mean(off_held_us));
    std::printf("  with the paint that follows (tick and the events it leaves), added  median %6.2f us  mean "
                "%6.2f us\n",
                median(on_all_us) - median(off_all_us), mean(on_all_us) - mean(off_all_us));
    std::printf("  floor: a bare repaint request on every pass, strip off: added median %6.2f us  mean %6.2f "
                "us\n",
                median(request_us) - median(bare_us), mean(request_us) - mean(bare_us));
    return 0;
}
