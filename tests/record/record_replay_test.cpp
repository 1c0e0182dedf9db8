// Record and replay through the whole program: what a virtual pad did, recorded and played back
// as the "Replay: NAME" device, gives the same input history and the same trainer outcome as it
// did live; the panel's and the sidebar's buttons tell where they were clicked.
#include "overlay/ui/overlay_app.h"
#include "support/gui_app.h"
#include "support/program_fixture.h"
#include "trainer/ui/trainer_sidebar.h"
#include "trainer/ui/trainer_window.h"

#include <gtest/gtest.h>
#include <QPushButton>

// Texts in failures as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace zorodiv {
namespace {

constexpr Sint16 F = test::FULL_AXIS;

struct Step {
    Sint16 x = 0;
    Sint16 y = 0;
    unsigned buttons = 0;
    Uint8 hat = SDL_HAT_CENTERED;
};

struct Case {
    const char* name;
    bool training;
    int successes;  // live
    std::vector<Step> steps;
};

// What a run leaves to compare: the history's entries and the trainer's outcome.
struct Outcome {
    std::vector<std::pair<int, std::vector<std::string>>> history;  // oldest first
    int successes = 0;
    bool training = false;
    std::string progress;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
    for (const auto& [direction, controls] : o.history) {
        *out << direction;
        for (const auto& c : controls) *out << "+" << c;
        *out << " ";
    }
    *out << "| " << o.successes << (o.training ? " training " : " idle ") << o.progress;
}

std::vector<Step> hadouken() {
    return {{0, F}, {F, F}, {F, 0}, {F, 0, 1}, {0, 0}};
}

std::vector<Case> cases() {
    std::vector<Case> all;
    std::vector<Step> twice = {{0, 0}};
    const std::vector<Step> one = hadouken();
    for (int i = 0; i < 2; ++i) twice.insert(twice.end(), one.begin(), one.end());
    all.push_back({"two hadoukens in training", true, 2, twice});
    all.push_back({"a dropped hadouken", true, 0, {{0, 0}, {0, F}, {F, 0, 1}, {0, 0}, {0, 0}}});
    all.push_back({"hat and buttons", false, 0,
                   {{0, 0}, {0, 0, 0, SDL_HAT_UP}, {0, 0, 2, SDL_HAT_RIGHTUP}, {0, 0, 0b100011}, {0, 0, 0b100011}, {0, 0}}});
    all.push_back({"held for frames", false, 0, {{0, 0}, {0, 0}, {0, F}, {0, F}, {0, F}, {0, F, 1}, {0, F, 1}, {0, 0}}});
    return all;
}

class RecordReplayTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::gui_app();
        start_program({}, "Zorodiv Record Pad");
        restart();
    }

    // The program again on the same data folder, on the test's clock.
    void restart() {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app = std::make_unique<OverlayApp>(OverlayApp::Options{dir.path(), false, &sounds, [this] { return now; }});
        app->settings().set_input_history(true, 32);
        app->tick();  // resting position
    }

    // One main-loop round, a poll's time after the last.
    void step(const Step* input) {
        if (input) {
            pad->set_axis(0, input->x);
            pad->set_axis(1, input->y);
            pad->set_buttons(input->buttons);
            pad->set_hat(input->hat);
        }
        now += 0.016;
        app->tick();
    }

    Outcome outcome() {
        Outcome o;
        const auto& entries = app->input_history().entries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) o.history.emplace_back(it->direction, it->controls);
        const TrainingSession& session = app->training();
        o.successes = session.trainer_success_count();
        o.training = session.trainer_active();
        o.progress = session.trainer_progress_text();
        return o;
    }

    double now = 1000.0;
};

TEST_F(RecordReplayTest, ReplayGivesTheSameHistoryAndTrainerOutcomeAsLive) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto file = dir / (std::string(c.name) + ".jsonl");
        restart();
        ASSERT_TRUE(app->start_recording(file));
        EXPECT_EQ(app->status_text(), QStringLiteral("Recording into %1.").arg(QString::fromStdString(file.string())));
        if (c.training) app->training().toggle_training();
        for (const Step& s : c.steps) step(&s);
        app->stop_recording();
        const Outcome live = outcome();
        ASSERT_GT(live.history.size(), 2u);
        EXPECT_EQ(live.successes, c.successes);

        restart();
        pad->set_buttons(0b1111);  // the real pad is left alone: the replay is what is read
        ASSERT_TRUE(app->start_replay(file));
        EXPECT_TRUE(app->device_text().contains(QStringLiteral("Replay: ") + QString::fromStdString(c.name).left(10)))
            << app->device_text().toStdString();
        EXPECT_TRUE(app->status_text().startsWith(QStringLiteral("Replaying %1.jsonl: ").arg(c.name)))
            << app->status_text().toStdString();
        if (c.training) app->training().toggle_training();
        for (std::size_t i = 0; i < c.steps.size(); ++i) step(nullptr);
        EXPECT_EQ(outcome(), live);
        step(nullptr);  // past the end: released, and said
        EXPECT_EQ(app->status_text(), QStringLiteral("Replay finished. Click Stop Replay to go back to your controller."));
        app->stop_replay();
        EXPECT_TRUE(app->device_text().contains(QStringLiteral("Zorodiv Record Pad")));
        pad->set_buttons(0);
    }
}

// The panel's Record button records into recordings/ and says where; a second click saves. A
// file that is not a recording is refused in the trainer's status, where Replay was clicked.
TEST_F(RecordReplayTest, PanelAndSidebarButtonsTellWhereTheyWereClicked) {
    auto* record = app->window().findChild<QPushButton*>(QStringLiteral("record_button"));
    ASSERT_NE(record, nullptr);
    record->click();
    ASSERT_NE(app->recorder(), nullptr);
    const auto path = app->recorder()->path();
    EXPECT_EQ(path.parent_path(), dir / "recordings");
    EXPECT_TRUE(app->window().recording_shown());
    const Step down{0, F};
    step(&down);
    record->click();
    EXPECT_EQ(app->recorder(), nullptr);
    EXPECT_EQ(app->status_text(), QStringLiteral("Recording saved: %1 (1 change).").arg(QString::fromStdString(path.string())));

    ASSERT_TRUE(app->start_recording(dir / "before.jsonl"));
    app->trainer().open_trainer_window();
    TrainerSidebar& sidebar = app->trainer().trainer_window()->sidebar();
    EXPECT_EQ(sidebar.record_text(), QStringLiteral("\u25cf Stop Recording")) << "a window that opens shows the recording";
    app->stop_recording();
    EXPECT_EQ(sidebar.record_text(), QStringLiteral("\u25cf Record"));
    emit sidebar.record_clicked();
    EXPECT_EQ(sidebar.record_text(), QStringLiteral("\u25cf Stop Recording"));
    EXPECT_TRUE(sidebar.controller_status().startsWith(QStringLiteral("Recording into "))) << sidebar.controller_status().toStdString();
    app->stop_recording();
    EXPECT_EQ(sidebar.record_text(), QStringLiteral("\u25cf Record"));

    test::write_file(dir / "notes.jsonl", "shopping list\n");
    EXPECT_FALSE(app->start_replay(dir / "notes.jsonl", 1.0, false, OverlayApp::Asker::trainer));
    EXPECT_EQ(sidebar.controller_status(), QStringLiteral("notes.jsonl cannot be replayed: not a recording of this program."));
    EXPECT_FALSE(app->replay_source().playing());
}

}  // namespace
}  // namespace zorodiv
