// A training session driven end to end: an SDL virtual pad rolls Hadouken through the main
// loop, the session counts it, and the cues reach the real mixer (SDL's disk audio driver).
#include "overlay/ui/overlay_app.h"
#include "support/audio_support.h"
#include "support/gui_app.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include <regex>

namespace zorodiv {
namespace {

using test::run_events_for;

class TrainerFlowTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::DiskOutput::instance();  // before the first sound opens the audio device
        test::gui_app();
        // The shipped sounds, without letting the program write into the source tree.
        start_program({"trainer-media"}, "Zorodiv Flow Pad");
        app->tick();  // resting position
    }
};

// Starting and stopping training changes only the overlay's move box: the controller drawn
// around it looks the same before and after, and an edited profile is still drawn anew.
TEST_F(TrainerFlowTest, TrainingTogglesKeepTheControllerDrawingAndFollowProfileEdits) {
    TrainingSession& session = app->training();
    const auto shot = [&] { return app->canvas().grab().toImage(); };
    const QImage idle = shot();
    session.toggle_training();
    ASSERT_TRUE(app->hud().trainer_text.has_value());
    EXPECT_NE(shot(), idle);
    session.toggle_training();
    EXPECT_FALSE(app->hud().trainer_text.has_value());
    EXPECT_EQ(shot(), idle) << "the move box leaves the drawing as it was";

    // A profile changed behind the overlay's back is drawn on the next redraw, toggles included.
    Profile* current = app->settings().profiles.find(app->settings().profile_key());
    ASSERT_NE(current, nullptr);
    auto& [control, shape] = current->shapes.front();
    const auto glow_left = [&, name = control] {
        for (const auto& [c, items] : app->canvas_items())
            if (c == name) return app->canvas().coords(items.glow)[0].x();
        return -1.0;
    };
    const double before = glow_left();
    shape.x += 20;
    session.toggle_training();
    EXPECT_NEAR(glow_left() - before, 20 * app->scale(), 1.0);
}

TEST_F(TrainerFlowTest, HadoukenFourTimesCompletesWithSoundsPlayed) {
    TrainingSession& session = app->training();
    session.toggle_training();
    EXPECT_EQ(session.trainer_status_var(), "Training 0/4: 0/4 next Down");
    ASSERT_TRUE(app->hud().trainer_text.has_value()) << "training shows the move box";
    // The trainer window is closed; the move box shows the session's progress text all the same.
    const auto move_box = [&] { return app->canvas().text(*app->hud().trainer_text).toStdString(); };
    EXPECT_EQ(move_box(), "0/4  ↓  /  ↘  /  →  /  LP");
    round(0, 32767);
    EXPECT_EQ(move_box(), session.trainer_progress_text());
    EXPECT_EQ(move_box(), "0/4  [↓]  /  ↘  /  →  /  LP");
    round(0, 0);

    for (int success = 1; success <= 3; ++success) {
        hadouken();
        EXPECT_EQ(session.trainer_success_count(), success);
        EXPECT_EQ(move_box(), session.trainer_progress_text());
        run_events_for(300);  // this success's delayed cue plays
    }
    sounds.clear();
    const auto mark = test::DiskOutput::instance().mark();
    hadouken();
    const std::string status = session.trainer_status_var();
    EXPECT_TRUE(std::regex_match(
        status,
        std::regex(
            R"(Hadouken complete in \d+\.\d\ds \(4/4\)\. Choose another move or return to the main menu\.)")))
        << status;
    EXPECT_FALSE(session.trainer_active());
    EXPECT_FALSE(app->hud().trainer_text.has_value())
        << "completion rebuilds the overlay without the move box";

    app->tick();
    EXPECT_NE(session.apm_var(), "APM 0");
    EXPECT_EQ(app->canvas().text(app->hud().apm_text), QString::fromStdString(session.apm_var()))
        << "the overlay's APM box follows the count";

    run_events_for(700);
    std::vector<std::string> played;
    for (const auto& call : sounds.calls()) {
        if (call.kind == test::SoundCall::Kind::open) played.push_back(call.file.filename().string());
    }
    EXPECT_EQ(played, (std::vector<std::string>{"round-4.mp3", "hadouken.mp3", "success-chime.mp3"}));

    const auto samples = test::DiskOutput::instance().read_after_sound(mark, 4410);
    EXPECT_GE(test::first_sound(samples), 0) << "the cues are heard in the mixed output";
}

}  // namespace
}  // namespace zorodiv
