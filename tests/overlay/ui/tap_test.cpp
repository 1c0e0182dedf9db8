// Inputs read between two main-loop passes: the highlights show them at once, the pass after
// them sees a short tap exactly once, the input history times them by when they were read, and
// the input thread stops with its device and with the program.
#include "overlay/ui/overlay_app.h"
#include "support/gui_app.h"
#include "support/program_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace zorodiv {
namespace {

constexpr Sint16 FULL = test::FULL_AXIS;

class TapTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::gui_app();
        start_program({}, "Zorodiv Tap Pad");
        app->settings().set_input_history(true, 16);
        app->tick();  // resting position
    }

    bool lit(const std::string& control) {
        for (const auto& [key, items] : app->canvas_items()) {
            if (key == control) return !app->canvas().is_hidden(items.glow);
        }
        ADD_FAILURE() << "no items for " << control;
        return false;
    }

    // Lets the input thread read the pad until the highlights show `control` as `shown`, with
    // no main-loop pass (the highlights' own call, as the thread's wake-up makes it).
    bool highlights_show(const std::string& control, bool shown) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < limit) {
            app->show_latest_input();
            if (lit(control) == shown) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The history's entries holding `control`.
    long entries_with(const std::string& control) {
        const auto& entries = app->input_history().entries();
        return std::count_if(entries.begin(), entries.end(), [&](const HistoryEntry& entry) {
            return std::find(entry.controls.begin(), entry.controls.end(), control) != entry.controls.end();
        });
    }
};

TEST_F(TapTest, ATapBetweenTwoPassesIsLitAtOnceAndSeenByOnePass) {
    TrainingSession& session = app->training();
    session.toggle_training();
    round(0, FULL);
    round(FULL, FULL);
    round(FULL, 0);
    const std::size_t actions = session.action_count();
    const int rounds = app->rounds();

    pad->set_button(0, true);  // genesis "a": light punch
    ASSERT_TRUE(highlights_show("a", true)) << "lit before any pass";
    pad->set_button(0, false);
    ASSERT_TRUE(highlights_show("a", false));
    EXPECT_EQ(app->rounds(), rounds);
    EXPECT_EQ(session.trainer_success_count(), 0);

    app->tick();
    EXPECT_EQ(session.trainer_success_count(), 1) << "the pass after the tap completes the move";
    EXPECT_EQ(session.action_count(), actions + 1);
    EXPECT_FALSE(lit("a")) << "shown once: the pass does not light it again";
    EXPECT_EQ(entries_with("a"), 1);
    app->tick();
    EXPECT_EQ(session.action_count(), actions + 1) << "the next pass does not see it again";
    EXPECT_EQ(entries_with("a"), 1);
    ASSERT_GE(app->input_history().entries().size(), 2u);
    EXPECT_TRUE(app->input_history().entries()[0].controls.empty()) << "let go";
}

TEST_F(TapTest, TheHistoryCountsAnInputByItsOwnTimeNotByThePasses) {
    // Held 60 ms while no pass runs, let go, then two passes back to back.
    pad->set_button(0, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    pad->set_button(0, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    app->tick();
    app->tick();
    const auto& entries = app->input_history().entries();
    ASSERT_GE(entries.size(), 2u);
    ASSERT_EQ(entries[1].controls, std::vector<std::string>{"a"});
    EXPECT_GE(InputHistory::frames(entries[1], InputInterpreter::steady_seconds()), 3)
        << "60 ms are 3.6 frames, however close the passes";
}

TEST_F(TapTest, TheInputThreadStopsWithItsDeviceAndWithTheProgram) {
    const InputThread& input = app->input_thread();
    EXPECT_TRUE(input.following());
    pad->detach();
    ASSERT_TRUE(test::run_events_until([&] { return app->status_text() == "Controller disconnected"; }));
    EXPECT_FALSE(input.following());
    const std::uint64_t reads = input.reads();
    test::run_events_for(50);
    EXPECT_EQ(input.reads(), reads) << "nothing is read while no device is there";

    pad = std::make_unique<test::VirtualPad>("Zorodiv Tap Pad", 2, 16, 1);
    ASSERT_TRUE(test::run_events_until([&] { return input.following(); })) << "the pad back is read again";
    app->close_app();
    EXPECT_FALSE(input.following());
}

}  // namespace
}  // namespace zorodiv
