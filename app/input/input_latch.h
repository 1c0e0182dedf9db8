#pragma once
// Readings of one device, taken far more often than the main loop runs, folded into the state
// one reader (a main-loop pass, a highlight update) sees each time it looks, so that an input
// that came and went between two looks is seen by exactly one of them.
#include "input/input_state.h"

#include <cstdint>
#include <optional>

namespace zorodiv {

// What a reader sees: a raw state (x_adj/y_adj unset) and when the input it shows began.
struct LatchedInput {
    InputState state;
    double time = 0.0;  // seconds of the readings' clock
};

// The fold, between two takes:
// - buttons: a button is down in a take when it is down in the latest reading, or went down in
//   any reading since the previous take. A button let go between two takes reads as let go; a
//   release and a new press between the same two takes reads as held.
// - each stick axis, on its own: the latest reading, unless a reading since the previous take
//   went farther out than the reading the previous take was made from (farther from the centre
//   of the range, or to the other side of it) and farther out than the latest reading: then
//   the farthest such reading. A flick out and back reads as the flick; a stick let go reads
//   as let go.
// - the hat: the latest reading, unless it is centred or where it was at the previous take and
//   a reading since then pointed elsewhere (not centred, not where it was at the previous take);
//   then the last of those.
// A take's time is that of the first noticeable change read since the previous take or, with
// none, of the change that led to the latest reading; never earlier than the previous take's.
// A change is noticeable when a button or the hat differs, or an axis moved by AXIS_STEP or
// more since the last noticeable change (the noise of a resting stick is not an input).
class InputLatch {
public:
    static constexpr double AXIS_STEP = 0.02;

    // The next reading, `time` not earlier than the previous one's.
    void add(const InputState& reading, double time);
    // The folded state since the previous take (nullopt before any reading); the next take
    // starts from the latest reading.
    std::optional<LatchedInput> take();
    // Forgets every reading, as for another device.
    void clear();

    const std::optional<InputState>& latest() const { return latest_; }

    // Whether `a` and `b` differ by more than a resting stick's noise (see above).
    static bool noticeably_different(const InputState& a, const InputState& b);

private:
    std::optional<InputState> latest_;
    InputState base_;         // the latest reading at the previous take
    InputState noticed_;      // the reading of the last noticeable change
    double latest_since_ = 0.0;  // when the last noticeable change was read
    std::optional<double> first_change_;  // since the previous take
    double last_take_time_ = 0.0;
    std::uint32_t rising_ = 0;  // buttons that went down since the previous take
    std::optional<double> x_excursion_, y_excursion_;
    std::optional<std::uint32_t> hat_excursion_;
};

}  // namespace zorodiv
