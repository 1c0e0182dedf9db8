// A training session driven end to end: an SDL virtual pad rolls Hadouken through the main
// loop, the session counts it, and the cues reach the real mixer (SDL's disk audio driver).
#include "overlay/ui/overlay_app.h"
#include "support/audio_support.h"
#include "support/gui_app.h"
#include "support/program_fixture.h"
#include "trainer/ui/trainer_sidebar.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include <fstream>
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
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 0/4 next Down");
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
    const std::string status = session.trainer_status_text().text();
    EXPECT_TRUE(std::regex_match(
        status,
        std::regex(
            R"(Hadouken complete in \d+\.\d\ds \(4/4\)\. Choose another move or return to the main menu\.)")))
        << status;
    EXPECT_FALSE(session.trainer_active());
    EXPECT_FALSE(app->hud().trainer_text.has_value())
        << "completion rebuilds the overlay without the move box";

    app->tick();
    EXPECT_NE(session.apm_text(), "APM 0");
    EXPECT_EQ(app->canvas().text(app->hud().apm_text), QString::fromStdString(session.apm_text()))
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

// The PlayStation pad has no "a" or "b": its square gives the punch, so Hadouken completes.
TEST_F(TrainerFlowTest, PlayStationPadCompletesHadoukenFourTimes) {
    QStringList labels;
    for (const Profile& profile : app->settings().profiles) labels << QString::fromStdString(profile.label);
    app->window().set_profiles(labels, static_cast<int>(app->settings().profiles.index_of("ps1")));
    app->on_profile_change();
    ASSERT_EQ(app->settings().profile_key(), "ps1");
    const int square = test::mapped_button(app->settings().effective_mapping(), "square");
    ASSERT_GE(square, 0);
    const auto step = [&](Sint16 x, Sint16 y, bool punch = false) {
        test::pad_round(*pad, [&] { app->tick(); }, x, y, punch, square);
    };
    TrainingSession& session = app->training();
    session.toggle_training();
    for (int success = 1; success <= 4; ++success) {
        step(0, test::FULL_AXIS);
        step(test::FULL_AXIS, test::FULL_AXIS);
        step(test::FULL_AXIS, 0);
        step(test::FULL_AXIS, 0, true);
        step(0, 0);
        EXPECT_EQ(session.trainer_success_count(), success);
    }
    EXPECT_FALSE(session.trainer_active());
    EXPECT_TRUE(session.trainer_status_text().text().starts_with("Hadouken complete in "))
        << session.trainer_status_text().text();
}

// With the trainer window open, the hero panel tells how each attempt ended, beside the status.
TEST_F(TrainerFlowTest, HeroPanelTellsWhichStepFailedAndHowFastASuccessCame) {
    app->trainer().open_trainer_window();
    ASSERT_TRUE(app->trainer().trainer_is_open());
    TrainingSession& session = app->training();
    session.toggle_training();
    EXPECT_EQ(window().attempt_text(), "");

    round(0, test::FULL_AXIS);
    round(-test::FULL_AXIS, 0);  // Left where Down-Right belongs
    EXPECT_EQ(window().summary_text(), "Training 0/4: 0/4 next Down");
    const std::string failed = window().attempt_text().toStdString();
    EXPECT_TRUE(std::regex_match(failed, std::regex("Step 2: expected ↘ after ↓, got ← at frame \\d+"))) << failed;
    round(0, 0);

    hadouken();
    EXPECT_EQ(window().summary_text(), "Hadouken success 1/4");
    const std::string succeeded = window().attempt_text().toStdString();
    EXPECT_TRUE(std::regex_match(succeeded,
                                 std::regex("Hadouken in \\d+ f: ↓ 0 · ↘ \\d+ · → \\d+ · LP \\d+")))
        << succeeded;
    EXPECT_EQ(succeeded, session.attempt_text().text());
    app->trainer().close_trainer_window();
}

// Counted attempts reach the practice record, its file, the move's row and the game card; a stray
// input before the move begins is no attempt.
TEST_F(TrainerFlowTest, AttemptsAreRecordedSavedAndShownOnTheRow) {
    app->trainer().open_trainer_window();
    ASSERT_TRUE(app->trainer().trainer_is_open());
    TrainingSession& session = app->training();
    session.toggle_training();
    hadouken();
    ASSERT_EQ(session.trainer_success_count(), 1);
    const int frames = session.attempt_frames();
    round(-test::FULL_AXIS, 0);  // stray: Left before any Down
    round(0, 0);
    round(0, test::FULL_AXIS);
    round(-test::FULL_AXIS, 0);  // Left where Down-Right belongs
    round(0, 0);
    ASSERT_TRUE(session.attempt_failed());

    ASSERT_TRUE(app->trainer_stats().save());
    std::ifstream file(dir.path() / TrainerStats::FILE_NAME);
    const Json saved = Json::parse(file);
    const auto& moves = saved.at("moves");
    const auto entry = std::find_if(moves.begin(), moves.end(), [](const Json& m) { return m.at("move") == "Hadouken"; });
    ASSERT_NE(entry, moves.end()) << saved.dump();
    EXPECT_EQ(entry->at("attempts"), 2);
    EXPECT_EQ(entry->at("successes"), 1);
    EXPECT_EQ(entry->at("best_frames"), frames);

    const TrainerMoveRows& rows = window().move_rows();
    int hadouken_row = -1;
    for (int row = 0; row < rows.row_count(); ++row)
        if (rows.row_title(row)->text() == "Hadouken") hadouken_row = row;
    ASSERT_GE(hadouken_row, 0);
    EXPECT_EQ(rows.row_stats(hadouken_row)->text(), QStringLiteral("best %1 f · 50%").arg(frames));
    EXPECT_EQ(rows.row_stats((hadouken_row + 1) % rows.row_count())->text(), "") << "a move never tried shows nothing";
    EXPECT_EQ(window().session_text(), "Session: 1/2 landed (50%)");
    app->trainer().close_trainer_window();
}

// A record that cannot be written is told under the status while it cannot, and the attempts
// are written once it can.
TEST_F(TrainerFlowTest, AFailedRecordWriteIsToldUntilAWriteSucceeds) {
    app->trainer().open_trainer_window();
    ASSERT_TRUE(app->trainer().trainer_is_open());
    const auto file = dir.path() / TrainerStats::FILE_NAME;
    std::filesystem::create_directory(file);  // a folder where the file belongs
    app->training().toggle_training();
    hadouken();
    app->tick();
    const QString summary = window().summary_text();
    EXPECT_TRUE(summary.startsWith("Hadouken success 1/4\nProgress cannot be saved: ")) << summary.toStdString();

    std::filesystem::remove(file);
    run_events_for(1100);
    app->tick();
    EXPECT_FALSE(window().summary_text().contains("Progress cannot be saved")) << window().summary_text().toStdString();
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    app->trainer().close_trainer_window();
}

// The sidebar's reading choice is saved and followed by the session at once.
TEST_F(TrainerFlowTest, SidebarChoosesHowMovesAreRead) {
    app->trainer().open_trainer_window();
    ASSERT_TRUE(app->trainer().trainer_is_open());
    TrainerSidebar& sidebar = window().sidebar();
    EXPECT_EQ(sidebar.reading_index(), 0);
    EXPECT_EQ(app->training().reading(), TrainerReading::Listed);
    emit sidebar.reading_chosen(1);
    EXPECT_EQ(app->settings().trainer_reading(), "lenient");
    EXPECT_EQ(app->training().reading(), TrainerReading::Lenient);
    EXPECT_EQ(app->settings().config().value("trainer_reading", std::string()), "lenient") << "saved";
    app->trainer().close_trainer_window();
    app->trainer().open_trainer_window();
    EXPECT_EQ(window().sidebar().reading_index(), 1) << "a new window shows the reading in use";
    app->trainer().close_trainer_window();
}

}  // namespace
}  // namespace zorodiv
