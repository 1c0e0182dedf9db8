// The input history: entries per change of the held input, frame counts, length.
#include "input/input_history.h"

#include "model/settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace zorodiv {
namespace {

// Feeds InputHistory a made-up clock and stick and button readings, one per frame, and checks the
// entries it builds. A reading equal to the newest entry extends it, while a changed direction or
// set of buttons starts a new one at the front. The tests also cover frame counts, the limits on
// length, and the revision number that tells a view whether entries came or went.
constexpr double FRAME = 1.0 / 60.0;

// A prepared reading: the stick (already corrected) and the buttons pressed.
InputState reading(double x, double y, std::uint32_t buttons = 0) {
    InputState state;
    // The raw axes and the hat stay neutral, so a direction in an entry can only come from the
    // corrected values. Positive y is down.
    state.x = state.y = 0.0;
    state.x_adj = x;
    state.y_adj = y;
    state.pov = platform::JOY_POVCENTERED;
    state.buttons_mask = buttons;
    return state;
}

class InputHistoryTest : public ::testing::Test {
protected:
    const ProfileTable profiles = builtin_profiles();
    // Refers into profiles, which therefore has to be declared first and live as long.
    const Profile& genesis = *profiles.find("genesis");
    const ButtonMap mapping{{"a", 0}, {"b", 1}, {"c", 5}, {"x", 2}, {"y", 3}, {"z", 4}, {"start", 9}};
    InputHistory history;
    double now = 100.0;

    // Holds a reading for a number of main-loop passes of one frame each.
    void hold(const InputState& state, int passes) {
        // The clock moves on after each record, so when this returns, now is one frame past the
        // last reading.
        for (int i = 0; i < passes; ++i, now += FRAME) history.record(state, genesis, mapping, now);
    }
};

TEST(NumpadDirection, EightDirectionsAndNeutral) {
    struct Case {
        bool up, down, left, right;
        int expected;
    };
    // Directions are laid out as on a numeric keypad: 2 is down, 8 is up and 5 is neutral.
    const Case cases[] = {
        {false, false, false, false, 5}, {false, true, false, false, 2}, {false, true, false, true, 3},
        {false, false, false, true, 6},  {true, false, false, true, 9},  {true, false, false, false, 8},
        {true, false, true, false, 7},   {false, false, true, false, 4}, {false, true, true, false, 1},
        {true, true, false, false, 5},  // opposites cancel
    };
    for (const Case& c : cases) EXPECT_EQ(numpad_direction(c.up, c.down, c.left, c.right), c.expected);
}

TEST_F(InputHistoryTest, AHadoukenIsListedNewestFirstWithItsFrames) {
    hold(reading(0, 0), 10);          // neutral
    hold(reading(0, 1), 4);           // down
    hold(reading(1, 1), 3);           // down-forward
    hold(reading(1, 0, 1u << 0), 2);  // forward + A
    hold(reading(0, 0), 1);           // released
    const auto& entries = history.entries();
    ASSERT_EQ(entries.size(), 5u);
    // Newest first, so this is the reverse of the order in which the readings were held.
    const int directions[] = {5, 6, 3, 2, 5};
    const int frames[] = {1, 2, 3, 4, 10};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].direction, directions[i]) << i;
        // now - FRAME is the time of the last reading. The released entry began at that very
        // moment, so no time has passed, yet it counts 1. Finished entries no longer grow: "down"
        // began nine frames earlier and still counts its own 4.
        EXPECT_EQ(InputHistory::frames(entries[i], now - FRAME), frames[i]) << i;
    }
    EXPECT_EQ(entries[1].controls, std::vector<std::string>{"a"});
    EXPECT_TRUE(entries[0].controls.empty());
}

TEST_F(InputHistoryTest, TheHeldEntryCountsUpAndButtonsFollowTheProfileOrder) {
    // Mask 5 holds buttons 0 and 2, which the mapping gives to a and x. The profile lists x before
    // a, so neither button number nor mapping order decides.
    hold(reading(0, 0, (1u << 0) | (1u << 2)), 1);  // a and x together: listed as the profile lists them
    EXPECT_EQ(history.entries().front().controls, (std::vector<std::string>{"x", "a"}));
    EXPECT_EQ(InputHistory::frames(history.entries().front(), now), 1);
    hold(reading(0, 0, (1u << 0) | (1u << 2)), 90);
    ASSERT_EQ(history.entries().size(), 1u) << "the same input is one entry";
    // One pass and then 90 more of the same input make 91 frames in a single entry.
    EXPECT_EQ(InputHistory::frames(history.entries().front(), now), 91);
}

TEST_F(InputHistoryTest, TheOldestEntriesDropBeyondTheLength) {
    // Buttons b and a alternate, so each pass differs from the one before and adds an entry: 17 in
    // all, one more than the starting length keeps.
    for (int i = 0; i < 17; ++i) hold(reading(0, 0, i % 2 ? 1u : 2u), 1);
    EXPECT_EQ(history.entries().size(), 16u);
    // The request for 2 is raised to 4, and the surplus entries are dropped at once, without
    // waiting for the next reading.
    history.set_length(2);
    EXPECT_EQ(history.length(), 4u) << "at least four";
    EXPECT_EQ(history.entries().size(), 4u);
    history.set_length(100);
    EXPECT_EQ(history.length(), 32u) << "at most thirty-two";
}

// Views skip all but the held entry's count while the revision stays; it must move whenever
// entries come or go, and never be shared by two histories.
TEST_F(InputHistoryTest, TheRevisionMovesWhenEntriesComeOrGo) {
    struct Step {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    // The steps share one history and run in order, each building on the entries the earlier ones
    // left.
    const Step steps[] = {
        {"a first entry", [&] { hold(reading(0, 1), 1); }, true},
        {"the same input held", [&] { hold(reading(0, 1), 5); }, false},
        {"a new input", [&] { hold(reading(1, 1), 1); }, true},
        {"a button added to the same direction", [&] { hold(reading(1, 1, 1u), 1); }, true},
        {"a button let go", [&] { hold(reading(1, 1), 1); }, true},
        {"marking the newest", [&] { history.newest()->advanced = true; }, false},
        {"a length that keeps them all", [&] { history.set_length(8); }, false},
        {"more entries than the length",
         [&] {
             // Four entries are already there and eight more arrive, so with a length of 8 the
             // oldest four drop out.
             for (int i = 0; i < 8; ++i) hold(reading(0, 0, i % 2 ? 1u : 2u), 1);
         },
         true},
        {"a length that drops some", [&] { history.set_length(4); }, true},
        {"clearing", [&] { history.clear(); }, true},
        {"clearing an empty history", [&] { history.clear(); }, false},
    };
    for (const Step& step : steps) {
        const std::uint64_t before = history.revision();
        step.change();
        // Checks only that the number changed or stayed, not by how much or in which direction.
        EXPECT_EQ(history.revision() != before, step.moves) << step.what;
    }
    // The first history was just cleared, so both now hold one equal entry recorded at the same
    // time; only the revision can tell them apart.
    InputHistory other;
    other.record(reading(0, 1), genesis, mapping, now);
    history.record(reading(0, 1), genesis, mapping, now);
    EXPECT_NE(other.revision(), history.revision()) << "two histories, the same entries";
}

}  // namespace
}  // namespace zorodiv
