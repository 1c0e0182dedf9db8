// One trainer pass of the main loop with the trainer's canvases on screen and a virtual pad:
// poll and prepare, input events into a running training session, the highlight rule on the
// heads-up panel, the media's collection of finished decodes, then the animation step (place
// the heads-up window, redraw the controller panel, redraw the preview stage and the feed
// strip, hold the window), and finally the paint that the event loop does before the next
// pass. The frame meter under the stage follows the session's attempt on every pass. Three cases:
//   gallery    training off: the gallery's three shipped animations loop
//   training   training on, the success animation playing once after every success; the pad
//              rolls Hadouken over and over, so the panel lights, the move counts and the meter
//              shows each attempt
//   show me    training on and the move demonstrated on the panel over and over, the pad ignored
// Prints the median and the 99th percentile of a pass, with and without the paint. Runs on Qt's
// offscreen platform when no display is set; under Xvfb the paint is the real X11 one.
#include "input/input_interpreter.h"
#include "input/joystick_manager.h"
#include "media/picture_cache.h"
#include "model/settings.h"
#include "support/media_listener.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"
#include "trainer/library.h"
#include "trainer/trainer_media.h"
#include "trainer/training_session.h"
#include "trainer/ui/frame_meter.h"
#include "trainer/ui/trainer_hud.h"
#include "trainer/ui/trainer_stage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace {

using namespace zorodiv;
using Clock = std::chrono::steady_clock;

// CPU time of this thread: a pass's own work, without the time other processes of a busy
// machine hold the core.
double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double wall_seconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct Figures {
    double median_us;
    double p99_us;
};

Figures figures(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    const auto at = [&](double q) {
        return us[std::min(us.size() - 1, static_cast<std::size_t>(q * us.size()))];
    };
    return {at(0.5), at(0.99)};
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const int passes = argc > 1 ? std::atoi(argv[1]) : 3000;

    test::VirtualPad pad("Zorodiv Trainer Bench Pad");
    JoystickManager joysticks;
    test::TempDir dir;
    Settings settings(dir.path());
    settings.load();
    settings.set_profile_key("genesis");
    for (const auto& device : joysticks.list_devices())
        if (device.name == "Zorodiv Trainer Bench Pad") settings.set_device_id(device.id);
    if (!settings.device_id()) throw std::runtime_error("virtual pad not listed");
    InputInterpreter interpreter;

    const std::filesystem::path assets = std::filesystem::path(ZORODIV_SOURCE_DIR) / "assets";
    PictureCache pictures(assets);
    TrainerMedia media(assets / "trainer-media", wall_seconds);
    test::MediaListener listener(media);
    TrainingSession session(listener, wall_seconds, [&] { return settings.effective_mapping(); });

    // A stand-in trainer window holding the two canvases at their nominal sizes.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Trainer pass bench"));
    auto* layout = new QHBoxLayout(&window);
    auto* preview = new Canvas(&window);
    preview->set_size(stage::PREVIEW_SIZE.width, stage::PREVIEW_SIZE.height);
    preview->set_background(QColor("#090d18"));
    auto* feed = new Canvas(&window);
    feed->set_size(stage::FEED_SIZE.width, stage::FEED_SIZE.height);
    feed->set_background(QColor("#090d18"));
    auto* meter = new FrameMeter(&window);
    layout->addWidget(preview);
    layout->addWidget(meter);
    layout->addWidget(feed);
    window.setGeometry(40, 40, 1220, 820);
    window.show();
    TrainerStage stage(preview, feed);
    TrainerHud hud(pictures);
    hud.ensure_window(window);
    TrainerWindowHold hold;
    QCoreApplication::processEvents();

    std::int64_t tick = 0;
    std::optional<InputState> last_state;
    const ButtonMap mapping = settings.effective_mapping();
    // The pad's roll of Hadouken, one step per pass: down, down-right, right, right + A, release.
    const auto set_pad = [&](int step) {
        constexpr Sint16 FULL = 32767;
        const Sint16 xs[] = {0, FULL, FULL, FULL, 0};
        const Sint16 ys[] = {FULL, FULL, 0, 0, 0};
        pad.set_axis(0, xs[step % 5]);
        pad.set_axis(1, ys[step % 5]);
        pad.set_button(0, step % 5 == 3);
    };
    const auto pass = [&] {
        media.collect_finished_media();
        if (auto raw = joysticks.poll(settings.device_id())) {
            last_state = interpreter.prepare_state(*raw, settings.device_id());
            session.record_input_events(*last_state);
            hud.apply_state(*last_state, mapping);
            session.update_trainer_progress();
        }
        session.update_apm();
        ++tick;
        hud.position();
        std::optional<DemonstrationView> shown;
        if (const auto frame = session.demonstration_frame()) {
            shown = DemonstrationView{TrainingSession::token_controls(settings.profile(), frame->token),
                                      QString::fromStdString(display_token(frame->token)),
                                      QStringLiteral("SHOW ME %1/%2").arg(frame->step + 1).arg(frame->steps)};
        }
        hud.draw_panel({&settings.profile(), true, tick, last_state ? &*last_state : nullptr, &mapping,
                        shown ? &*shown : nullptr});
        stage.draw(trainer_stage_view(session, media, tick, wall_seconds()));
        meter->show_marks(frame_meter_marks(session));
        hold.step(window, nullptr, tick, wall_seconds(), session.trainer_shake_until());
    };

    const auto run = [&](const char* name, bool training, bool show_me = false) {
        session.reset_training_session();
        if (training) session.toggle_training();
        // Warm up: decode every animation and picture once, as the first passes of the program do.
        for (int i = 0; i < 50; ++i) {
            set_pad(i);
            pass();
            QCoreApplication::processEvents();
        }
        std::vector<double> logic_us;
        std::vector<double> total_us;
        std::vector<double> cpu_us;
        int successes = 0;
        for (int i = 0; i < passes; ++i) {
            set_pad(i);
            if (training && !session.trainer_active()) session.toggle_training();  // after a completion
            if (show_me && !session.demonstrating()) session.start_demonstration();
            const auto start = Clock::now();
            const double cpu_start = thread_cpu_us();
            pass();
            const auto drawn = Clock::now();
            QCoreApplication::processEvents();  // the paint the event loop does before the next pass
            const auto painted = Clock::now();
            cpu_us.push_back(thread_cpu_us() - cpu_start);
            logic_us.push_back(std::chrono::duration<double, std::micro>(drawn - start).count());
            total_us.push_back(std::chrono::duration<double, std::micro>(painted - start).count());
            successes += media.preview_playing() ? 1 : 0;
        }
        const Figures logic = figures(logic_us);
        const Figures total = figures(total_us);
        const Figures cpu = figures(cpu_us);
        std::printf("%-9s %d passes (%d with the success animation playing)\n", name, passes, successes);
        std::printf("  pass alone      wall: median %7.1f us  p99 %7.1f us\n", logic.median_us, logic.p99_us);
        std::printf("  pass + paint    wall: median %7.1f us  p99 %7.1f us\n", total.median_us, total.p99_us);
        std::printf("  pass + paint    cpu:  median %7.1f us  p99 %7.1f us\n", cpu.median_us, cpu.p99_us);
    };
    std::printf("trainer pass on %s\n", qPrintable(QGuiApplication::platformName()));
    {
        // The first drawing hands the gallery's and the preview's animations to the workers and
        // draws without them; they appear in the first drawing after they are collected.
        const auto start = Clock::now();
        stage.draw(trainer_stage_view(session, media, tick, wall_seconds()));
        const auto drawn = Clock::now();
        media.wait_for_media();
        std::printf(
            "first drawing with empty media caches: %.2f ms on the GUI thread; %zu files decoded "
            "by the workers in %.0f ms meanwhile\n",
            std::chrono::duration<double, std::milli>(drawn - start).count(), media.decode_count(),
            std::chrono::duration<double, std::milli>(Clock::now() - drawn).count());
    }
    run("gallery", false);
    run("training", true);
    run("show me", true, true);
    std::printf("stage builds: %d, panel builds: %d\n", stage.build_count(), hud.panel()->build_count());
    return 0;
}
