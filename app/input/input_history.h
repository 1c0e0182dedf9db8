#pragma once
// The input history: the last changes of the held input, newest first, each with how long it
// was held, counted in frames at 60 per second as fighting-game players read them. It follows
// the same rules as the highlights (hat d-pad, mapping, stick threshold), so what lights is
// what is listed.
#include "input/input_state.h"
#include "model/profile.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace zorodiv {

// Numpad notation: 5 is neutral, 2 down, 6 forward (right), 3 down-right, 8 up, and so on.
int numpad_direction(bool up, bool down, bool left, bool right);

struct HistoryEntry {
    int direction = 5;                  // numpad notation
    std::vector<std::string> controls;  // the held buttons, as control keys in the profile's order
    double started_at = 0.0;            // main-loop clock, seconds
    double ended_at = -1.0;             // when the next entry began; negative while held
    // Marks a trainer may set: this entry advanced the move in training, or broke it.
    bool advanced = false;
    bool failed = false;
};

class InputHistory {
public:
    static constexpr std::size_t DEFAULT_LENGTH = 16;
    static constexpr std::size_t MIN_LENGTH = 4;
    static constexpr std::size_t MAX_LENGTH = 32;
    static constexpr double FRAMES_PER_SECOND = 60.0;

    // Keeps at most `length` entries (clamped to MIN_LENGTH..MAX_LENGTH); the oldest go first.
    void set_length(std::size_t length);
    std::size_t length() const { return length_; }

    // One main-loop reading: starts a new entry when the held input differs from the newest
    // entry's. Returns true when it did. `mapping` is the effective button mapping.
    bool record(const InputState& state, const Profile& profile, const ButtonMap& mapping, double now);
    void clear();

    // Newest first.
    const std::deque<HistoryEntry>& entries() const { return entries_; }
    // The held entry, for a trainer to mark; older entries keep their marks.
    HistoryEntry* newest() { return entries_.empty() ? nullptr : &entries_.front(); }

    // Changes whenever entries come or go, and differs between any two histories of the
    // program; views use it to see at a glance that only the held entry's count (and marks)
    // can have changed since they last looked.
    std::uint64_t revision() const { return revision_; }

    // How long an entry was held, in whole frames (at least 1); the newest counts up to `now`.
    static int frames(const HistoryEntry& entry, double now);

private:
    void changed();

    std::size_t length_ = DEFAULT_LENGTH;
    std::deque<HistoryEntry> entries_;
    std::uint64_t revision_ = 0;
};

}  // namespace zorodiv
