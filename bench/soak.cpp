// The running program over a long stretch: the application object with its main loop, a virtual
// pad pressing a pattern at 20 Hz, and every minute a profile switch, the hotspot editor opened
// and closed and the trainer window closed and opened again (it is open and training between).
// Before the clock starts, every profile is shown once with the editor and the trainer window.
// Samples the resident memory and the open file descriptors every few seconds and prints:
//   - RSS, the heap in use and the descriptors once a minute;
//   - the RSS slope after the warm-up (least squares, MiB per hour) and the growth from the end
//     of the warm-up to the end;
//   - the heap in use and the descriptors at the end of the warm-up and at the end;
//   - how many warnings and errors the program logged after the warm-up, and in all.
// A leak shows as a steady slope; a flat line is the goal (growth of at most 1 MiB over ten
// minutes, no new descriptors, nothing logged).
//   soak_bench [seconds=600] [sample seconds=5] [warm-up seconds=60]
// Run it under Xvfb (xvfb-run -a -s "-screen 0 1920x1080x24") or without a display, where it
// takes Qt's offscreen platform.
#include "overlay/ui/overlay_app.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>

namespace {

using namespace zorodiv;
namespace fs = std::filesystem;

// VmRSS of this process in MiB.
double resident_mib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    }
    return 0.0;
}

// Bytes the program holds from malloc, in MiB: what the resident memory would be without the
// allocator's own free lists and arenas. RSS that grows while this stays flat is the allocator.
double heap_in_use_mib() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

int open_descriptors() {
    std::error_code ec;
    int count = 0;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        ++count;
    return count - 1;  // the iterator's own
}

std::atomic<int> logged_problems{0};
QtMessageHandler previous_handler = nullptr;

// Counts the program's warnings and errors and passes every message on, except the offscreen
// platform's notes about window features it lacks (raising, opacity), which are no fault.
void count_messages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support"))) return;
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) ++logged_problems;
    previous_handler(type, context, text);
}

// Least-squares slope of y over x.
double slope(const std::vector<double>& x, const std::vector<double>& y) {
    const auto n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d > 0 ? (n * sxy - sx * sy) / d : 0.0;
}

void run_for(int ms) {
    QTimer::singleShot(ms, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Opens the trainer window with training on, and waits for its intro and first media.
void open_trainer(OverlayApp& app) {
    app.trainer().open_trainer_window();
    run_for(1000);
    app.trainer_media().wait_for_media();
    if (!app.training().trainer_active()) app.training().toggle_training();
}

// The minute's round of the user's other actions.
void minute_round(OverlayApp& app, int minute) {
    const int profiles = static_cast<int>(app.settings().profiles.size());
    if (profiles > 0) app.trainer().on_trainer_profile_change(minute % profiles);
    run_for(500);
    app.editor().open_hotspot_editor();
    run_for(1000);
    app.editor().close_hotspot_editor();
    run_for(500);
    app.trainer().close_trainer_window();
    run_for(1000);
    open_trainer(app);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    previous_handler = qInstallMessageHandler(count_messages);
    QApplication qt(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 600.0;
    const int sample_ms = static_cast<int>((argc > 2 ? std::atof(argv[2]) : 5.0) * 1000);
    const double warm_up = argc > 3 ? std::atof(argv[3]) : 60.0;

    test::VirtualPad pad("Zorodiv Soak Pad");
    test::TempDir data;
    fs::copy(fs::path(ZORODIV_SOURCE_DIR) / "assets", data / "assets", fs::copy_options::recursive);
    OverlayApp app(OverlayApp::Options{data.path(), false});
    run_for(2000);  // first layout, first paints
    open_trainer(app);
    // The picture caches keep one entry per profile and size: each profile is shown once, with
    // the editor and the trainer window, before the clock starts, so that the measurement sees
    // what grows with time and not the caches filling.
    const int profile_count = static_cast<int>(app.settings().profiles.size());
    for (int i = 1; i <= profile_count; ++i) minute_round(app, i);

    // A Hadouken roll with button 0 on its last direction, then back, up and another button
    // each round (all twelve in turn), one step every 50 ms.
    constexpr Sint16 FULL = 32767;
    const Sint16 xs[] = {0, FULL, FULL, FULL, 0, -FULL, 0, 0};
    const Sint16 ys[] = {FULL, FULL, 0, 0, 0, 0, -FULL, 0};
    int step = 0;
    QTimer presses;
    QObject::connect(&presses, &QTimer::timeout, [&] {
        const int s = step % 8;
        const int round = step / 8;
        ++step;
        pad.set_axis(0, xs[s]);
        pad.set_axis(1, ys[s]);
        pad.set_buttons(s == 3 ? 1U : s == 6 ? 1U << (round % 12) : 0U);
    });
    presses.start(50);

    std::vector<double> times, rss;
    int start_fds = -1;
    int start_logged = 0;
    double start_heap = 0;
    int end_fds = 0;
    int minute = 0;
    QElapsedTimer clock;
    clock.start();
    std::printf("soak: %.0f s, sampled every %.1f s, warm-up %.0f s, on %s\n", seconds, sample_ms / 1000.0,
                warm_up, qPrintable(QGuiApplication::platformName()));
    std::fflush(stdout);
    while (clock.elapsed() < seconds * 1000) {
        run_for(sample_ms);
        const double t = clock.elapsed() / 1000.0;
        const double r = resident_mib();
        end_fds = open_descriptors();
        if (t >= warm_up) {
            if (start_fds < 0) {
                start_fds = end_fds;
                start_logged = logged_problems;
                start_heap = heap_in_use_mib();
            }
            times.push_back(t / 3600.0);
            rss.push_back(r);
        }
        if (static_cast<int>(t / 60) > minute) {
            minute = static_cast<int>(t / 60);
            std::printf("  %3d min  RSS %7.1f MiB  heap in use %7.1f MiB  fds %d  logged %d\n", minute, r,
                        heap_in_use_mib(), end_fds, logged_problems.load());
            std::fflush(stdout);
            minute_round(app, minute);
        }
    }
    presses.stop();
    if (rss.size() < 2) {
        std::printf("soak: too short to measure after the warm-up\n");
        return 1;
    }
    std::printf("soak: RSS slope after the warm-up %.2f MiB/h (%.2f MiB from %.1f to %.1f over %.1f min)\n",
                slope(times, rss), rss.back() - rss.front(), rss.front(), rss.back(),
                (times.back() - times.front()) * 60.0);
    std::printf("soak: heap in use %.1f MiB after the warm-up, %.1f MiB at the end\n", start_heap,
                heap_in_use_mib());
    std::printf("soak: open descriptors %d after the warm-up, %d at the end\n", start_fds, end_fds);
    std::printf("soak: %d warnings or errors logged after the warm-up (%d in all), %d pad steps\n",
                logged_problems - start_logged, logged_problems.load(), step);
    return 0;
}
