// How smoothly the main loop runs while the user opens the trainer and goes through ten moves
// of three games, with every cache cold (a fresh process): the overlay's "Open Trainer Mode"
// button is clicked, the trainer's boot screen plays (7 s and its fade) and its end builds the
// window; then every 250 ms the next choice is clicked in the real widgets (a game, character
// or mode in the lists, or a move row's train button). A virtual pad is attached, so every pass
// refreshes the window. The stage is stood in for by hooks that ask for the preview and gallery
// media as the stage does, without drawing.
//
// Prints, for each stretch of the run, the longest gap between the starts of two main-loop
// passes (the loop re-arms itself 16 ms after a pass, so anything above that is time the event
// loop spent elsewhere, or time the machine gave to other processes) with the GUI thread's own
// processor time in that gap, and the median and 99th percentile of a pass. Runs on Qt's
// offscreen platform when no display is set.
#include "trainer/ui/trainer_window.h"
#include "overlay/ui/overlay_app.h"
#include "support/virtual_pad.h"
#include "trainer/trainer_media.h"
#include "trainer/training_session.h"
#include "trainer/ui/trainer_controller.h"
#include "trainer/ui/trainer_move_rows.h"
#include "trainer/ui/trainer_selectors.h"
#include "trainer/ui/trainer_sidebar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace zorodiv;
namespace fs = std::filesystem;

// A data folder with the shipped media, cover art and pictures, removed at exit.
struct DataFolder {
    fs::path path = fs::temp_directory_path() / ("zorodiv-trainer-bench-" + std::to_string(::getpid()));
    DataFolder() {
        fs::create_directories(path);
        fs::copy(fs::path(ZORODIV_SOURCE_DIR) / "assets", path / "assets", fs::copy_options::recursive);
    }
    ~DataFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// The stage's media requests of one drawing (the preview and the gallery of the first three
// moves, at the boxes of the 460 x 250 stage), without the drawing.
class StageRequests : public TrainerViewHooks {
public:
    StageRequests(TrainerMedia& media, TrainingSession& session) : media_(media), session_(session) {}
    void draw_trainer_preview(TrainerWindow&) override { request(); }
    void animate_trainer_canvases(TrainerWindow&) override { request(); }

private:
    void request() {
        const TrainerSelection& selection = session_.selection();
        media_.request_preview_media(selection, QSize(388, 158));
        int shown = 0;
        for (const auto& [move, tokens] : current_trainer_table(selection)) {
            if (shown++ == 3) break;
            if (const auto name = move_meta(selection, move).media)
                media_.request_gallery_media(*name, {116, 102});
        }
    }
    TrainerMedia& media_;
    TrainingSession& session_;
};

// Processor time used by the calling thread so far, in ms: the part of a gap that was the GUI
// thread's own work rather than waiting for a core the machine's other processes held.
double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Times every main-loop pass. Installed on the application, it sees the timer events of the
// loop's 16 ms single-shot timer and delivers them itself, between two readings of the clock.
class PassClock : public QObject {
public:
    struct Pass {
        double start_ms;
        double length_ms;
        double cpu_ms;         // the GUI thread's processor time at the pass's start
        double cpu_length_ms;  // and used by the pass
        bool window_open;      // the trainer window existed at the pass's start
    };
    explicit PassClock(std::function<bool()> window_open) : window_open_(std::move(window_open)) {
        clock_.start();
    }
    std::vector<Pass> passes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Timer) return false;
        const auto* timer = qobject_cast<QTimer*>(watched);
        if (timer == nullptr || timer->interval() != POLL_MS || !timer->isSingleShot()) return false;
        const double start = clock_.nsecsElapsed() / 1e6;
        const double cpu = thread_cpu_ms();
        const bool open = window_open_();
        watched->event(event);
        passes.push_back({start, clock_.nsecsElapsed() / 1e6 - start, cpu, thread_cpu_ms() - cpu, open});
        return true;
    }

private:
    QElapsedTimer clock_;
    std::function<bool()> window_open_;
};

void choose(const TrainerListBox& list, const QString& text) {
    auto& box = const_cast<TrainerListBox&>(list);
    const QList<QListWidgetItem*> found = box.findItems(text, Qt::MatchExactly);
    if (found.size() != 1) {
        std::fprintf(stderr, "no line %s\n", text.toUtf8().constData());
        std::exit(1);
    }
    box.scrollToItem(found.first());
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.visualItemRect(found.first()).center());
}

void train(TrainerWindow& window, const QString& move) {
    const TrainerMoveRows& rows = window.move_rows();
    for (int row = 0; row < rows.row_count(); ++row) {
        if (rows.row_title(row)->text() == move) {
            QTest::mouseClick(const_cast<QAbstractButton*>(rows.row_button(row)), Qt::LeftButton);
            return;
        }
    }
    std::fprintf(stderr, "no row %s\n", move.toUtf8().constData());
    std::exit(1);
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(fraction * (values.size() - 1) + 0.5))];
}

void report(const char* title, const std::vector<PassClock::Pass>& passes) {
    std::vector<double> lengths;
    std::vector<double> cpu_lengths;
    double longest_gap = 0.0;
    double longest_busy_gap = 0.0;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        lengths.push_back(passes[i].length_ms);
        cpu_lengths.push_back(passes[i].cpu_length_ms);
        if (i == 0) continue;
        longest_gap = std::max(longest_gap, passes[i].start_ms - passes[i - 1].start_ms);
        longest_busy_gap = std::max(longest_busy_gap, passes[i].cpu_ms - passes[i - 1].cpu_ms);
    }
    std::printf("%s: %zu passes\n", title, passes.size());
    std::printf("  longest gap between two pass starts  %7.2f ms wall clock, %7.2f ms of GUI-thread work\n",
                longest_gap, longest_busy_gap);
    std::printf("  pass wall clock   median %6.3f ms  p99 %6.3f ms  max %6.2f ms\n", percentile(lengths, 0.5),
                percentile(lengths, 0.99), percentile(lengths, 1.0));
    std::printf("  pass GUI thread   median %6.3f ms  p99 %6.3f ms  max %6.2f ms\n",
                percentile(cpu_lengths, 0.5), percentile(cpu_lengths, 0.99), percentile(cpu_lengths, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!std::getenv("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication qt(argc, argv);
    DataFolder folder;
    test::VirtualPad pad("Zorodiv Bench Pad");
    int result = 0;
    {
        OverlayApp app(OverlayApp::Options{folder.path, false});
        StageRequests stage(app.trainer_media(), app.training());
        app.trainer().set_view_hooks(&stage);
        PassClock clock([&app] { return app.trainer().trainer_is_open(); });
        qt.installEventFilter(&clock);

        // The user's steps, one every 250 ms after the window opened.
        std::vector<std::function<void(TrainerWindow&)>> steps;
        const auto pick = [&](TrainerList list, const char* text) {
            steps.push_back([list, text](TrainerWindow& w) { choose(w.sidebar().list_box(list), text); });
        };
        const auto move = [&](const char* text) {
            steps.push_back([text](TrainerWindow& w) { train(w, text); });
        };
        move("Hadouken");
        move("Shoryuken");
        move("Hurricane Kick");
        pick(TrainerList::Game, "Mortal Kombat 2");
        pick(TrainerList::Character, "Sub-Zero");
        move("Ice Blast");
        move("Ground Freeze");
        pick(TrainerList::Mode, "Fatality");
        move("Ice Shatter");
        pick(TrainerList::Character, "Liu Kang");
        pick(TrainerList::Mode, "Special Move");
        move("Fireball");
        move("Bicycle Kick");
        pick(TrainerList::Game, "Mortal Kombat 1");
        move("Fireball");
        move("Flying Kick");

        // The overlay's button, as the user clicks it.
        double launch_ms = 0.0;
        double launch_cpu_ms = 0.0;
        QTimer::singleShot(200, &app, [&] {
            QAbstractButton* open_button = nullptr;
            for (QAbstractButton* candidate : app.window().findChildren<QAbstractButton*>()) {
                if (candidate->text() == QStringLiteral("Open Trainer Mode")) open_button = candidate;
            }
            if (open_button == nullptr) {
                std::fprintf(stderr, "no Open Trainer Mode button\n");
                std::exit(1);
            }
            QElapsedTimer launch_clock;
            launch_clock.start();
            const double cpu = thread_cpu_ms();
            QTest::mouseClick(open_button, Qt::LeftButton);
            launch_ms = launch_clock.nsecsElapsed() / 1e6;
            launch_cpu_ms = thread_cpu_ms() - cpu;
        });
        std::size_t next = 0;
        QTimer stepper;
        stepper.setInterval(250);
        QObject::connect(&stepper, &QTimer::timeout, [&] {
            TrainerWindow* window = app.trainer().trainer_window();
            if (window == nullptr) return;
            if (next < steps.size()) {
                steps[next++](*window);
            } else if (app.trainer_media().media_in_flight() == 0) {
                stepper.stop();
                QTimer::singleShot(500, &qt, [] { QCoreApplication::exit(0); });
            }
        });
        stepper.start();
        // A run that has not finished after 40 s reports where it stands and fails.
        QTimer::singleShot(40000, &qt, [&] {
            std::fprintf(stderr, "stuck: window %s, step %zu of %zu, %zu decodes in flight\n",
                         app.trainer().trainer_is_open() ? "open" : "closed", next, steps.size(),
                         app.trainer_media().media_in_flight());
            std::exit(2);
        });
        QApplication::exec();
        qt.removeEventFilter(&clock);

        const TrainingSession& session = app.training();
        if (session.selection().game != "Mortal Kombat 1" || session.selection().move != "Flying Kick") {
            std::fprintf(stderr, "the steps did not arrive where expected\n");
            result = 1;
        }
        std::printf("trainer window, cold caches, 10 moves of 3 games (%zu decodes)\n",
                    app.trainer_media().decode_count());
        std::printf("launching (the overlay's button): %.2f ms wall clock, %.2f ms of GUI-thread work\n",
                    launch_ms, launch_cpu_ms);
        const auto opened = std::find_if(clock.passes.begin(), clock.passes.end(),
                                         [](const PassClock::Pass& pass) { return pass.window_open; });
        if (opened == clock.passes.begin() || opened == clock.passes.end()) {
            std::fprintf(stderr, "the window's opening was not seen\n");
            return 1;
        }
        std::printf("the gap in which the window was built: %.2f ms wall clock, %.2f ms of GUI-thread work\n",
                    opened->start_ms - (opened - 1)->start_ms, opened->cpu_ms - (opened - 1)->cpu_ms);
        report("while the boot screen plays", {clock.passes.begin(), opened});
        report("after the window was built", {opened, clock.passes.end()});
        report("whole run", clock.passes);
        app.close_app();
    }
    return result;
}
