// Drift correction, d-pad directions and pressed controls.
#include "input/input_interpreter.h"

#include <gtest/gtest.h>

namespace zorodiv {
namespace {

// Checks how InputInterpreter turns raw readings into corrected axes, and those into directions
// and pressed controls. The PrepareState tests feed readings one after another, because
// prepare_state learns a resting baseline for each device and subtracts it to fill x_adj and
// y_adj. The Directions and Controls tests ask the static queries about single hand-made states,
// so no learnt baseline plays a part there. States from raw() have no corrections yet, while those
// from adjusted() carry them ready made.
InputState raw(double x, double y, std::uint32_t pov = platform::JOY_POVCENTERED) {
    InputState state;
    state.x = x;
    state.y = y;
    state.pov = pov;
    return state;
}

InputState adjusted(double x_adj, double y_adj, std::uint32_t pov = platform::JOY_POVCENTERED) {
    // The raw axes stay at zero, so a direction found in such a state comes from the corrections
    // or the hat.
    InputState state = raw(0.0, 0.0, pov);
    state.x_adj = x_adj;
    state.y_adj = y_adj;
    return state;
}

TEST(PrepareState, FirstRestingSampleIsTheBaseline) {
    InputInterpreter interpreter;
    const InputState input = raw(0.04, -0.02);
    const InputState prepared = interpreter.prepare_state(input, 0);
    EXPECT_DOUBLE_EQ(*prepared.x_adj, 0.0);
    EXPECT_DOUBLE_EQ(*prepared.y_adj, 0.0);
    EXPECT_EQ(interpreter.get_axis_baseline(0), (AxisBaseline{0.04, -0.02, true}));
    EXPECT_FALSE(input.x_adj) << "the raw state stays as it was";
}

// The baseline moves by 8% of the remaining gap: from 0.0 towards 0.1 the first step is 0.008, and
// the correction already uses the moved baseline, giving 0.092. At that rate the 51 rounds here
// leave 0.1 × 0.92^51, about 0.0014, which is under the final limit of 0.002.
TEST(PrepareState, RestingDriftIsAbsorbedRoundByRound) {
    InputInterpreter interpreter;
    interpreter.prepare_state(raw(0.0, 0.0), 0);
    InputState prepared = interpreter.prepare_state(raw(0.1, 0.0), 0);
    EXPECT_DOUBLE_EQ(interpreter.get_axis_baseline(0).x, 0.008);
    EXPECT_DOUBLE_EQ(*prepared.x_adj, 0.1 - 0.008);
    double previous = *prepared.x_adj;
    for (int round = 0; round < 50; ++round) {
        prepared = interpreter.prepare_state(raw(0.1, 0.0), 0);
        EXPECT_LT(*prepared.x_adj, previous);
        previous = *prepared.x_adj;
    }
    EXPECT_LT(previous, 0.002);
}

TEST(PrepareState, PushesAndHatHoldTheBaseline) {
    struct Case {
        const char* name;
        InputState second;
        AxisBaseline expected;
    };
    // All cases start from a baseline of 0.0. A reading of exactly 0.25 already counts as a push,
    // and each axis is judged by itself: with x at 0.6, y still drifts to 0.008. A pushed hat
    // holds both axes, even at 0.1, which would otherwise be absorbed.
    const Case cases[] = {
        {"push beyond the window", raw(0.3, 0.0), {0.0, 0.0, true}},
        {"exactly the window", raw(0.25, -0.25), {0.0, 0.0, true}},
        {"axes apart: x pushed, y drifts", raw(0.6, 0.1), {0.0, 0.008, true}},
        {"hat pushed", raw(0.1, 0.1, 9000), {0.0, 0.0, true}},
        {"hat diagonal", raw(0.1, 0.1, 31500), {0.0, 0.0, true}},
    };
    for (const Case& c : cases) {
        InputInterpreter interpreter;
        interpreter.prepare_state(raw(0.0, 0.0), 3);
        const InputState prepared = interpreter.prepare_state(c.second, 3);
        const AxisBaseline& baseline = interpreter.get_axis_baseline(3);
        EXPECT_DOUBLE_EQ(baseline.x, c.expected.x) << c.name;
        EXPECT_DOUBLE_EQ(baseline.y, c.expected.y) << c.name;
        // The correction is the raw value minus the baseline also while the baseline is held, so a
        // push to 0.3 stays 0.3.
        EXPECT_DOUBLE_EQ(*prepared.x_adj, c.second.x - baseline.x) << c.name;
        EXPECT_DOUBLE_EQ(*prepared.y_adj, c.second.y - baseline.y) << c.name;
    }
}

// If a held stick were taken as the resting position, letting go would read as a push the other
// way: with a baseline of 1.0, a released x of 0.0 becomes -1.0, which is left. One pushed axis is
// enough to put off the baseline for both, as the first two readings show.
TEST(PrepareState, StickHeldAtFirstPollLeavesNoPhantomDirection) {
    for (const InputState& first : {raw(1.0, 0.0), raw(0.0, -0.25), raw(-0.6, 0.7)}) {
        InputInterpreter interpreter;
        InputState prepared = interpreter.prepare_state(first, 0);
        EXPECT_FALSE(interpreter.get_axis_baseline(0).ready);
        EXPECT_DOUBLE_EQ(*prepared.x_adj, first.x) << "the centre stands in meanwhile";
        EXPECT_DOUBLE_EQ(*prepared.y_adj, first.y);

        prepared = interpreter.prepare_state(raw(0.02, 0.01), 0);  // released
        // The first resting reading is taken over whole, not approached in 8% steps.
        EXPECT_EQ(interpreter.get_axis_baseline(0), (AxisBaseline{0.02, 0.01, true}));
        EXPECT_DOUBLE_EQ(*prepared.x_adj, 0.0);
        for (const char* direction : {"up", "down", "left", "right"}) {
            EXPECT_FALSE(InputInterpreter::direction_pressed(prepared, direction)) << direction;
        }
    }
}

// A pad read every 16 ms on a clock the test owns.
struct ClockedPad {
    double now = 0.0;
    // The clock captures this object's address, so a ClockedPad must stay where it was made; a
    // copy would still read the original's time.
    InputInterpreter interpreter{[this] { return now; }};

    InputState hold(double x, double y, double seconds) {
        InputState prepared;
        // The clock stops at the first step at or past the end, so successive holds follow on
        // without a gap. From 0.0, a hold of 0.1 s makes seven readings, the last at 0.096, and
        // leaves the clock at 0.112.
        for (double end = now + seconds; now < end; now += 0.016)
            prepared = interpreter.prepare_state(raw(x, y), 0);
        return prepared;
    }
};

TEST(PrepareState, AnAxisRestingOffCentreBecomesTheRestingPosition) {
    struct Case {
        const char* name;
        double rest_y;
        const char* phantom;
    };
    for (const Case& c : {Case{"rests at 0.6", 0.6, "down"}, Case{"rests at -1.0", -1.0, "up"}}) {
        ClockedPad pad;
        // One second off centre still counts as a push. The 0.6 s that follow take the stillness
        // past the point where it is learnt as the resting position, so that point lies between
        // the two holds.
        EXPECT_TRUE(InputInterpreter::direction_pressed(pad.hold(0.0, c.rest_y, 1.0), c.phantom)) << c.name;
        InputState prepared = pad.hold(0.0, c.rest_y, 0.6);
        EXPECT_FALSE(InputInterpreter::direction_pressed(prepared, c.phantom)) << c.name;
        EXPECT_NEAR(*prepared.y_adj, 0.0, 1e-9) << c.name;
        // Real pushes still read from the learnt rest, and drift is followed from there.
        const double away = c.rest_y > 0 ? -1.0 : 1.0;
        // Measured from the learnt rest: with a rest of 0.6, a push to -1.0 reads as -1.6, so up.
        // The hold is kept short so that it is not learnt as a rest in turn.
        EXPECT_TRUE(
            InputInterpreter::direction_pressed(pad.hold(0.0, away, 0.1), c.rest_y > 0 ? "up" : "down"))
            << c.name;
        // An offset of 0.05 from the learnt rest is small enough to be followed as drift.
        pad.hold(0.0, c.rest_y + 0.05, 1.0);
        EXPECT_NEAR(pad.interpreter.get_axis_baseline(0).y, c.rest_y + 0.05, 0.01) << c.name << ": drift";
    }
}

TEST(PrepareState, AStickHeldSinceStartUpAndReleasedGoesBackToTheCentre) {
    ClockedPad pad;
    pad.hold(0.0, 1.0, 2.0);  // long enough to look like a resting position
    EXPECT_DOUBLE_EQ(pad.interpreter.get_axis_baseline(0).y, 1.0);
    // Against the learnt 1.0 a released stick reads as -1.0, a phantom up, until the baseline
    // returns to the centre. It has 0.3 s to do so, and the short hold after it fetches a state
    // corrected with the new baseline.
    pad.hold(0.01, 0.0, 0.3);  // released and left alone
    const InputState prepared = pad.hold(0.01, 0.0, 0.05);
    EXPECT_NEAR(pad.interpreter.get_axis_baseline(0).y, 0.0, 1e-9);
    EXPECT_FALSE(pad.interpreter.get_axis_baseline(0).from_stillness);
    for (const char* direction : {"up", "down", "left", "right"}) {
        EXPECT_FALSE(InputInterpreter::direction_pressed(prepared, direction)) << direction;
    }
    // From then on a held stick is a press however long it is held.
    EXPECT_TRUE(InputInterpreter::direction_pressed(pad.hold(0.0, 1.0, 3.0), "down"));
}

TEST(PrepareState, BaselinesArePerDevice) {
    InputInterpreter interpreter;
    interpreter.prepare_state(raw(0.1, 0.0), 0);
    interpreter.prepare_state(raw(-0.2, 0.0), 1);
    // Readings without a device id get a baseline of their own, stored under "none", which no
    // number can match.
    interpreter.prepare_state(raw(0.05, 0.05), std::nullopt);
    EXPECT_DOUBLE_EQ(interpreter.get_axis_baseline(0).x, 0.1);
    EXPECT_DOUBLE_EQ(interpreter.get_axis_baseline(1).x, -0.2);
    EXPECT_DOUBLE_EQ(interpreter.get_axis_baseline(std::nullopt).x, 0.05);
    EXPECT_EQ(InputInterpreter::axis_baseline_key(12), "12");
    EXPECT_EQ(InputInterpreter::axis_baseline_key(std::nullopt), "none");
    EXPECT_EQ(interpreter.axis_baselines().size(), 3u);
    // Asked after the size check, so the count of three covers just the devices prepared above. An
    // unseen id gives a default baseline.
    EXPECT_EQ(interpreter.get_axis_baseline(7), AxisBaseline{});
}

TEST(Directions, StickRule) {
    struct Case {
        double x, y;
        bool up, down, left, right;
    };
    // A direction needs more than 0.52 on its axis, and that axis may trail the other by at most
    // 0.05. At (0.7, -0.72) the gap is 0.02, so up and right both show; at (0.6, -0.9) x trails by
    // 0.3 and only up is left. Negative y is up.
    const Case cases[] = {
        {0.7, -0.72, true, false, false, true},   // diagonal within the tolerance
        {0.6, -0.9, true, false, false, false},   // x clearly smaller
        {0.52, 0.0, false, false, false, false},  // threshold is strict
        {0.53, 0.0, false, false, false, true},  {-0.53, 0.0, false, false, true, false},
        {0.0, 0.53, false, true, false, false},  {0.0, -0.52, false, false, false, false},
        {-0.8, 0.85, false, true, true, false},  // differ by exactly 0.05
        {-0.8, 0.86, false, true, false, false}, {0.3, 0.3, false, false, false, false},
    };
    for (const Case& c : cases) {
        const InputState state = adjusted(c.x, c.y);
        EXPECT_EQ(InputInterpreter::direction_pressed(state, "up"), c.up) << c.x << "," << c.y;
        EXPECT_EQ(InputInterpreter::direction_pressed(state, "down"), c.down) << c.x << "," << c.y;
        EXPECT_EQ(InputInterpreter::direction_pressed(state, "left"), c.left) << c.x << "," << c.y;
        EXPECT_EQ(InputInterpreter::direction_pressed(state, "right"), c.right) << c.x << "," << c.y;
    }
    EXPECT_FALSE(InputInterpreter::direction_pressed(adjusted(0.0, -1.0), "north"));
    EXPECT_FALSE(InputInterpreter::direction_pressed(adjusted(0.0, -1.0), "Up"));

    InputState unprepared = raw(0.9, 0.0);  // the raw axes stand in for missing corrections
    EXPECT_TRUE(InputInterpreter::direction_pressed(unprepared, "right"));
}

TEST(Directions, HatPointsTheDpad) {
    struct Case {
        std::uint32_t pov;
        bool up, down, left, right;
    };
    // The angle snaps to the nearest multiple of 4500, with halves going up: 2249 gives 0 and 2250
    // gives 4500. Just below the full circle it wraps, so 35999 is up again, while 36000 is out of
    // range and points nowhere.
    const Case cases[] = {
        {0, true, false, false, false},
        {4500, true, false, false, true},
        {9000, false, false, false, true},
        {13500, false, true, false, true},
        {18000, false, true, false, false},
        {22500, false, true, true, false},
        {27000, false, false, true, false},
        {31500, true, false, true, false},
        {65535, false, false, false, false},
        {4400, true, false, false, true},  // between positions: the nearest one
        {2249, true, false, false, false},
        {2250, true, false, false, true},
        {35999, true, false, false, false},
        {36000, false, false, false, false},
    };
    for (const Case& c : cases) {
        const InputState state = adjusted(0.0, 0.0, c.pov);
        EXPECT_EQ(InputInterpreter::direction_pressed(state, "up"), c.up) << c.pov;
        EXPECT_EQ(InputInterpreter::direction_pressed(state, "down"), c.down) << c.pov;
        EXPECT_EQ(InputInterpreter::direction_pressed(state, "left"), c.left) << c.pov;
        EXPECT_EQ(InputInterpreter::direction_pressed(state, "right"), c.right) << c.pov;
    }
}

TEST(Controls, StickButtonsAndDirections) {
    const ButtonMap mapping = {{"a", 0}, {"start", 9}, {"r2", 31}, {"big", 32}, {"neg", -1}};
    InputState state = adjusted(0.3, 0.35);
    // Neither axis reaches the 0.52 a direction needs, so "stick" answers to a smaller push than
    // the directions do.
    EXPECT_TRUE(InputInterpreter::control_pressed(state, "stick", mapping));
    EXPECT_FALSE(InputInterpreter::control_pressed(adjusted(0.3, 0.3), "stick", mapping));
    // Directions are found by name and need no entry in the mapping.
    EXPECT_TRUE(InputInterpreter::control_pressed(adjusted(0.0, 0.0, 18000), "down", mapping));

    // With all 32 bits set, a control that reads as not pressed must have been refused for its
    // mapping and not for its bit.
    state.buttons_mask = 0xFFFFFFFFu;
    EXPECT_TRUE(InputInterpreter::control_pressed(state, "a", mapping));
    EXPECT_TRUE(InputInterpreter::control_pressed(state, "r2", mapping));
    EXPECT_FALSE(InputInterpreter::control_pressed(state, "b", mapping)) << "unmapped";
    EXPECT_FALSE(InputInterpreter::control_pressed(state, "big", mapping));
    EXPECT_FALSE(InputInterpreter::control_pressed(state, "neg", mapping));

    state.buttons_mask = 1u << 9;
    EXPECT_FALSE(InputInterpreter::control_pressed(state, "a", mapping));
    EXPECT_TRUE(InputInterpreter::control_pressed(state, "start", mapping));
}

TEST(Controls, RawButtonBits) {
    EXPECT_TRUE(InputInterpreter::raw_button_pressed(0x80000000u, 31));
    EXPECT_TRUE(InputInterpreter::raw_button_pressed(0x1u, 0));
    EXPECT_FALSE(InputInterpreter::raw_button_pressed(0x2u, 0));
    // Shifting a 32-bit value by 32 or by a negative count is undefined in C++, so the number has
    // to be checked before the bit is looked up.
    EXPECT_FALSE(InputInterpreter::raw_button_pressed(0xFFFFFFFFu, 32));
    EXPECT_FALSE(InputInterpreter::raw_button_pressed(0xFFFFFFFFu, -1));
}

}  // namespace
}  // namespace zorodiv
