/*
 * Turns polled pad state into move tokens and matches them step by step against the selected
 * move's sequence. record_input_events finds new directions and presses, record_action logs each
 * for the per-minute count, and process_token advances, restarts, tolerates or fails the attempt,
 * then tells the listener. Starting and stopping both go through set_session_fields, which clears
 * the shared progress, attempt and display fields. The update_ methods refresh the texts between
 * inputs, and a demonstration, timed by the same clock, suspends recognition while it plays.
 */
#include "trainer/training_session.h"

#include "input/input_interpreter.h"
#include "input/standard_mapping.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

namespace zorodiv {
namespace {

// Matches the 32-bit press masks, so a shift by a bit below this stays defined and the per-bit
// tables cover the whole mask.
constexpr int MASK_BITS = 32;

struct ButtonTokenRow {
    std::string_view control;
    std::string_view token;
};

// Controls whose token is not simply their name in upper case.
constexpr ButtonTokenRow BUTTON_TOKENS[] = {
    {"cross", "X"},      {"circle", "O"},     {"square", "S"},       {"triangle", "T"},  {"l", "L"},
    {"r", "R"},          {"mode", "Mode"},    {"select", "Select"},  {"start", "Start"}, {"cUp", "C-Up"},
    {"cDown", "C-Down"}, {"cLeft", "C-Left"}, {"cRight", "C-Right"}, {"1", "1"},         {"2", "2"},
};

// Profiles none of whose controls gives the punch and kick tokens: the buttons their home ports
// used for light punch ("A"), light kick ("B"), heavy punch ("X") and heavy kick ("Y"). Every
// control not listed keeps its usual token.
struct ProfileTokenRow {
    std::string_view profile;
    std::string_view control;
    std::string_view token;
};
// A row applies only when profile and control both match. On "ps1", "r1" gives "X" and "cross"
// gives "B", while "triangle" is not listed here and falls through to "T".
constexpr ProfileTokenRow PROFILE_BUTTON_TOKENS[] = {
    {"ps1", "square", "A"}, {"ps1", "cross", "B"}, {"ps1", "r1", "X"}, {"ps1", "r2", "Y"},
    {"gamegear", "1", "A"}, {"gamegear", "2", "B"},
};

// The eight directions counter-clockwise from Right; one step is 45 degrees.
constexpr std::string_view DIRECTIONS[] = {"Right", "Up-Right",  "Up",   "Up-Left",
                                           "Left",  "Down-Left", "Down", "Down-Right"};
// Must equal the number of entries in DIRECTIONS, since it bounds the search and is the modulus
// for the wrap-around.
constexpr int DIRECTION_COUNT = 8;

// Gives the position on the circle, so neighbouring numbers are neighbouring directions. Button
// tokens give nullopt, which is how callers tell the two kinds apart.
std::optional<int> direction_index(std::string_view token) {
    for (int i = 0; i < DIRECTION_COUNT; ++i) {
        if (DIRECTIONS[i] == token) return i;
    }
    return std::nullopt;
}

// Adding the count keeps the operand of % from going negative. Right (0) and Down-Right (7) give
// (0 - 7 + 8) % 8 = 1, and swapped they give 7, the same step the other way. Equal directions give
// 0 and are not one step apart.
bool one_step_apart(int a, int b) {
    const int steps = (a - b + DIRECTION_COUNT) % DIRECTION_COUNT;
    return steps == 1 || steps == DIRECTION_COUNT - 1;
}

// "TIME 3.07s" / "3.07": seconds with exactly two decimals, rounded from the binary value.
std::string two_decimals(double seconds) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", seconds);
    return buffer;
}

// An index past the end gives an empty view, so a selection without a sequence can still be shown
// in the status. The view points into the list and must not outlive it.
std::string_view token_at(const TokenList& sequence, std::size_t index) {
    return index < sequence.size() ? std::string_view(sequence[index]) : std::string_view();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ActionLog

void ActionLog::add(double time) {
    // When the ring is full, the oldest time is dropped first, which frees the slot the new one is
    // about to take.
    if (count_ == CAPACITY) {
        head_ = (head_ + 1) % CAPACITY;
        --count_;
    }
    times_[(head_ + count_) % CAPACITY] = time;
    ++count_;
}

std::size_t ActionLog::age(double now) {
    // Times are added in clock order, so the oldest sits at the head and the loop can stop at the
    // first one still inside the window. An action exactly WINDOW_SECONDS old still counts.
    while (count_ > 0 && now - times_[head_] > WINDOW_SECONDS) {
        head_ = (head_ + 1) % CAPACITY;
        --count_;
    }
    return count_;
}

// ---------------------------------------------------------------------------------------------
// Tokens

std::string_view trainer_reading_name(TrainerReading reading) {
    return reading == TrainerReading::Lenient ? "lenient" : "listed";
}

// Any name other than exactly "lenient" reads as Listed, so an unknown or empty setting falls back
// to the strict reading.
TrainerReading parse_trainer_reading(std::string_view name) {
    return name == "lenient" ? TrainerReading::Lenient : TrainerReading::Listed;
}

// The profile source may be left empty, in which case the usual tokens apply. The clock and the
// mapping source are called unchecked and must be set.
TrainingSession::TrainingSession(TrainingListener& listener, Clock clock, MappingSource effective_mapping,
                                 ProfileSource profile_key)
    : listener_(listener),
      clock_(std::move(clock)),
      effective_mapping_(std::move(effective_mapping)),
      profile_key_(std::move(profile_key)) {}

// Diagonals are tested before single directions, otherwise a diagonal would be reported as just
// one of its parts. With opposite directions held, the order decides: up wins over down, and left
// over right.
std::optional<std::string_view> TrainingSession::get_direction_token(const InputState& state) {
    const bool up = InputInterpreter::direction_pressed(state, "up");
    const bool down = InputInterpreter::direction_pressed(state, "down");
    const bool left = InputInterpreter::direction_pressed(state, "left");
    const bool right = InputInterpreter::direction_pressed(state, "right");
    if (up && right) return "Up-Right";
    if (up && left) return "Up-Left";
    if (down && right) return "Down-Right";
    if (down && left) return "Down-Left";
    if (up) return "Up";
    if (down) return "Down";
    if (left) return "Left";
    if (right) return "Right";
    return std::nullopt;
}

// Controls not in the table are upper-cased, so "r2" becomes "R2". The cast to unsigned char is
// needed because toupper is undefined for negative char values.
std::string TrainingSession::logical_button_token(std::string_view logical) {
    for (const auto& row : BUTTON_TOKENS) {
        if (row.control == logical) return std::string(row.token);
    }
    std::string token(logical);
    for (char& c : token) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return token;
}

// The profile's own rows are searched first, since the general table would give the same control
// another token: "square" is "A" on "ps1" but "S" elsewhere.
std::string TrainingSession::button_token(std::string_view profile_key, std::string_view logical) {
    for (const auto& row : PROFILE_BUTTON_TOKENS) {
        if (row.profile == profile_key && row.control == logical) return std::string(row.token);
    }
    return logical_button_token(logical);
}

// Handles one poll. The clock is read once, so everything found in this poll carries the same
// time, and the direction is recorded before the buttons.
void TrainingSession::record_input_events(const InputState& state) {
    const double now = clock_();
    last_outcome_ = StepOutcome::None;

    const std::optional<std::string_view> direction = get_direction_token(state);
    // Only a change makes a token, so a held direction counts once. Neutral is remembered too but
    // makes no token, so tapping the same direction twice gives two.
    if (direction != last_direction_) {
        last_direction_ = direction;
        if (direction) record_action(*direction, now);
    }

    // Keeps the bits that are set now and were not in the last poll: 0110 after 0010 leaves 0100.
    // The old mask is replaced before the early return below, so a release is noticed and the next
    // press rises again.
    const std::uint32_t rising = state.buttons_mask & ~last_raw_mask_;
    last_raw_mask_ = state.buttons_mask;
    const ButtonMap mapping = effective_mapping_();
    // A known pad's controls on its hat or an axis count like buttons, after them.
    const std::uint32_t bound = bound_inputs_held(state, mapping);
    // The same edge detection for bound inputs, which have a mask of their own because their bits
    // are numbered separately from the raw buttons.
    const std::uint32_t bound_rising = bound & ~last_bound_mask_;
    last_bound_mask_ = bound;
    if (rising == 0 && bound_rising == 0) return;

    // Button index -> control; when two controls share an index the later one wins.
    const std::string profile = profile_key_ ? profile_key_() : std::string();
    // These tables point at the names inside the local mapping, which must therefore stay alive
    // until the loop below is done.
    std::array<const std::string*, MASK_BITS> control_of_bit{};
    std::array<const std::string*, MASK_BITS> control_of_bound{};
    for (const auto& [control, index] : mapping) {
        // Indexes outside the raw mask are left out here; bound_input_bit decides in the next line
        // whether such an index stands for a bound input.
        if (index >= 0 && index < MASK_BITS) control_of_bit[static_cast<std::size_t>(index)] = &control;
        if (const int bit = bound_input_bit(index); bit >= 0) control_of_bound[static_cast<std::size_t>(bit)] = &control;
    }
    // Raw buttons go first, then bound inputs, each from the lowest bit up. Two buttons pressed
    // within one poll thus become two tokens in that fixed order, whatever order the fingers took.
    for (const auto& [mask, controls] : {std::pair{rising, &control_of_bit}, std::pair{bound_rising, &control_of_bound}}) {
        for (int bit = 0; bit < MASK_BITS; ++bit) {
            const std::string* control = (*controls)[static_cast<std::size_t>(bit)];
            if ((mask >> bit & 1U) != 0 && control != nullptr) record_action(button_token(profile, *control), now);
        }
    }
}

// The action is logged whether or not a session is running, so the per-minute count also covers
// free play.
void TrainingSession::record_action(std::string_view token, double now) {
    actions_.add(now);
    const StepOutcome outcome = process_token(token, now);
    // One poll can give several tokens but keeps one outcome. A failure overrides what came before
    // and is not overridden; otherwise the first outcome other than None stays.
    if (outcome == StepOutcome::Failed || last_outcome_ == StepOutcome::None) last_outcome_ = outcome;
}

// ---------------------------------------------------------------------------------------------
// Recognition

void TrainingSession::process_trainer_token(std::string_view token) {
    // Feeds the recogniser directly: the token is neither logged as an action nor reflected in
    // last_outcome_.
    process_token(token, clock_());
}

// The order of the branches matters: the expected step is tested first, then a restart, then a
// tolerated slip, and whatever remains is a failure. The listener hears of the event last, when
// the fields already hold the result.
StepOutcome TrainingSession::process_token(std::string_view token, double now) {
    if (!active_ || demonstrating()) return StepOutcome::None;
    const TokenList& sequence = current_move_sequence(selection_);
    if (sequence.empty()) return StepOutcome::None;  // a selection outside the library has nothing to follow
    const std::size_t n = sequence.size();
    if (progress_ >= n) progress_ = 0;  // the move was changed under a running session

    StepOutcome outcome = StepOutcome::Advanced;
    TrainingEvent event = TrainingEvent::StepAdvanced;
    if (token == sequence[progress_]) {
        // Must come before note_token, which measures frames from the attempt's start; the first
        // step thereby lands on frame 0.
        if (progress_ == 0) begin_attempt(now);
        note_token(token, now, true);
        ++progress_;
        if (progress_ >= n) {
            attempt_text_ = success_text(sequence);
            attempt_failed_ = false;
            attempt_counts_ = true;
            ++success_count_;
            // Until this moment update_trainer_progress leaves the success message standing
            // instead of replacing it with the running status.
            success_until_ = now + SUCCESS_WINDOW_SECONDS;
            progress_ = 0;
            listener_.play_preview_once();
            if (const std::string round = round_sound_name(success_count_); !round.empty()) {
                listener_.queue_effect(round, 0);
            }
            if (const auto sound = current_move_meta(selection_).sound) {
                listener_.queue_effect(*sound, MOVE_SOUND_DELAY_MS);
            }
            // Completion ends the session through complete_session, which writes its own status.
            // Short of the goal the session goes on, with progress_ already back at the first
            // step.
            if (success_count_ >= GOAL) {
                complete_session(now);
                event = TrainingEvent::Completed;
            } else {
                event = TrainingEvent::SuccessCounted;
                status_text_ = ZORODIV_MESSAGE("zorodiv::TrainingSession", "%1 success %2/%3")
                                   .arg(selection_.move)
                                   .arg(success_count_)
                                   .arg(GOAL);
            }
        } else {
            // progress_ has already moved on, so this names the step to be done next.
            set_running_status(progress_, sequence[progress_]);
        }
    } else if (token == sequence[0]) {
        // Starting the move again is a restart, not a failure.
        begin_attempt(now);
        // The token is already the first step of the new attempt, so progress goes to 1, not 0. In
        // Down, Down-Right, Right, X, a second Down after Down-Right leaves Down-Right expected
        // again.
        note_token(token, now, true);
        progress_ = 1;
        set_running_status(progress_, sequence[n > 1 ? 1 : 0]);
        event = TrainingEvent::Restarted;
    } else if (reading_ == TrainerReading::Lenient && near_miss(token, sequence)) {
        outcome = StepOutcome::None;
        event = TrainingEvent::Tolerated;
        // A tolerated token is kept as a non-step, so success_text passes over it, and progress_
        // does not move.
        if (progress_ > 0) note_token(token, now, false);  // an attempt begins with its first step
    } else {
        // With nothing matched yet, the wrong token opens an attempt of its own; otherwise its
        // frame would be measured from an older attempt's start.
        if (progress_ == 0) begin_attempt(now);
        note_token(token, now, false);
        // The text and attempt_counts_ both read progress_, so they must be set before it is reset
        // below. A wrong first token is shown as a failure but does not count as an attempt.
        attempt_text_ = failure_text(sequence, token);
        attempt_failed_ = true;
        attempt_counts_ = progress_ > 0;
        listener_.queue_effect(FAIL_SOUND, 0);
        progress_ = 0;
        set_running_status(progress_, sequence[0]);
        outcome = StepOutcome::Failed;
        event = TrainingEvent::StepFailed;
    }
    listener_.training_event(event);
    return outcome;
}

// ---------------------------------------------------------------------------------------------
// The attempt's account

void TrainingSession::begin_attempt(double now) {
    attempt_.clear();
    attempt_started_at_ = now;
}

void TrainingSession::note_token(std::string_view token, double now, bool step) {
    // Rounds to the nearest frame. At 60 frames per second, 0.3 s after the first step is frame
    // 18.
    const auto frame = static_cast<int>(std::lround((now - attempt_started_at_) * FRAMES_PER_SECOND));
    attempt_.push_back({std::string(token), frame, step});
}

// "Hadouken in 18 f: ↓ 0 · ↘ 5 · → 9 · LP 18", from the attempt's steps.
Message TrainingSession::success_text(const TokenList& sequence) const {
    std::string steps;
    int last = 0;
    std::size_t index = 0;
    for (const AttemptToken& entry : attempt_) {
        // Matched entries are paired with the sequence in order. Tolerated ones are skipped
        // without moving index, so they neither shift the pairing nor change the total, which is
        // the last step's frame.
        if (!entry.step || index >= sequence.size()) continue;
        if (!steps.empty()) steps += " \u00b7 ";
        steps += display_token(sequence[index++]) + " " + std::to_string(entry.frame);
        last = entry.frame;
    }
    return ZORODIV_MESSAGE("zorodiv::TrainingSession", "%1 in %2 f: %3")
        .arg(selection_.move)
        .arg(last)
        .arg(steps);
}

// "Step 2: expected ↓ after →, got ↙ at frame 14"; the first step has nothing before it.
Message TrainingSession::failure_text(const TokenList& sequence, std::string_view got) const {
    const std::string expected = display_token(sequence[progress_]);
    // Needs a non-empty attempt whose last entry is the wrong token, so process_token notes the
    // token before asking for this text.
    const int frame = attempt_.back().frame;
    if (progress_ == 0) {
        return ZORODIV_MESSAGE("zorodiv::TrainingSession", "Step %1: expected %2, got %3 at frame %4")
            .arg(progress_ + 1)
            .arg(expected)
            .arg(display_token(got))
            .arg(frame);
    }
    return ZORODIV_MESSAGE("zorodiv::TrainingSession", "Step %1: expected %2 after %3, got %4 at frame %5")
        .arg(progress_ + 1)
        .arg(expected)
        .arg(display_token(sequence[progress_ - 1]))
        .arg(display_token(got))
        .arg(frame);
}

// Tolerates a direction one step from the expected one or from the last direction matched. With
// Down done and Down-Right expected, Down-Left (5) is two steps from 7 but one from Down (6), so
// it passes. A button is never a near miss.
bool TrainingSession::near_miss(std::string_view token, const TokenList& sequence) const {
    const std::optional<int> got = direction_index(token);
    if (!got) return false;
    if (const auto expected = direction_index(sequence[progress_]); expected && one_step_apart(*got, *expected)) {
        return true;
    }
    // The condition tests i and then lowers it, so the unsigned index runs from progress_ - 1 down
    // to 0 without wrapping, and progress_ 0 skips the loop. Buttons are passed over; the nearest
    // direction decides.
    for (std::size_t i = progress_; i-- > 0;) {  // the last matched direction of the attempt
        if (const auto matched = direction_index(sequence[i])) return one_step_apart(*got, *matched);
    }
    return false;
}

void TrainingSession::complete_session(double now) {
    // A start time of 0.0 means no session was started, as set by a reset.
    const double total = started_at_ != 0.0 ? now - started_at_ : 0.0;
    const std::string total_text = two_decimals(total);
    timer_text_ = ZORODIV_MESSAGE("zorodiv::TrainingSession", "TIME %1s").arg(total_text);
    status_text_ = ZORODIV_MESSAGE("zorodiv::TrainingSession",
                                   "%1 complete in %2s (%3/%3). Choose another move or return "
                                   "to the main menu.")
                       .arg(selection_.move)
                       .arg(total_text)
                       .arg(GOAL);
    listener_.queue_effect(SUCCESS_CHIME_SOUND, SUCCESS_CHIME_DELAY_MS);
    popup_text_ = COMPLETE_POPUP;
    complete_until_ = now + COMPLETE_FLASH_SECONDS;
    shake_until_ = now + SHAKE_SECONDS;
    // Only the active flag is dropped. The count, final time, popup and flash times stay for
    // display until set_session_fields clears them at the next start or reset.
    active_ = false;
}

void TrainingSession::set_running_status(std::size_t progress, std::string_view next) {
    const std::size_t n = current_move_sequence(selection_).size();
    status_text_ = ZORODIV_MESSAGE("zorodiv::TrainingSession", "Training %1/%2: %3/%4 next %5")
                       .arg(success_count_)
                       .arg(GOAL)
                       .arg(progress)
                       .arg(n)
                       .arg(std::string(next));
}

void TrainingSession::update_trainer_progress() {
    // After a start success_until_ is 0, so the status refreshes at once; after a counted success
    // it waits for the window to end.
    if (active_ && clock_() >= success_until_) {
        const TokenList& sequence = current_move_sequence(selection_);
        // The move may have been changed to a shorter one while the session runs, so a progress_
        // past its end shows the first step, as process_token will also assume.
        set_running_status(progress_, token_at(sequence, progress_ < sequence.size() ? progress_ : 0));
    }
    // Sent on every call, even without a running session.
    listener_.training_event(TrainingEvent::PollTaken);
}

void TrainingSession::update_trainer_timer() {
    // Skipped once the session is complete, which leaves the final time on display.
    if (active_) {
        timer_text_ =
            ZORODIV_MESSAGE("zorodiv::TrainingSession", "TIME %1s").arg(two_decimals(clock_() - started_at_));
    }
}

// ---------------------------------------------------------------------------------------------
// Actions per minute

void TrainingSession::update_apm() {
    // Both must be zero: with a count still shown, the passes have to go on until the last actions
    // have aged out and the listener has been told of 0.
    if (actions_.size() == 0 && apm_count_ == 0) return;  // nothing to age: the usual idle pass
    const std::size_t count = actions_.age(clock_());
    if (count == apm_count_) return;
    apm_count_ = count;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "APM %zu", count);
    apm_text_.assign(buffer);  // short enough to stay in the string's own storage
    listener_.apm_changed(apm_text_);
}

// ---------------------------------------------------------------------------------------------
// Starting, stopping, resetting

void TrainingSession::toggle_training(bool force_start) {
    // A forced start during a running session begins it afresh instead of stopping it.
    if (active_ && !force_start) {
        reset_training_session();
        return;
    }
    start_session();
}

void TrainingSession::start_session() {
    // The fields are cleared before the status is built, because the status prints success_count_.
    set_session_fields(true, clock_());
    listener_.reset_preview_playback();
    listener_.queue_effect(TRAINING_ON_SOUND, 0);
    set_running_status(0, token_at(current_move_sequence(selection_), 0));
    listener_.training_event(TrainingEvent::Started);
}

void TrainingSession::reset_training_session() {
    set_session_fields(false, 0.0);
    listener_.reset_preview_playback();
    listener_.queue_effect(TRAINING_OFF_SOUND, 0);
    status_text_ = Message(CONTEXT, READY_STATUS);
    listener_.training_event(TrainingEvent::Reset);
}

// Leaves the selection, the action log and the remembered pad state alone, so a button already
// held when a session starts is not taken for a new press.
void TrainingSession::set_session_fields(bool active, double started_at) {
    active_ = active;
    success_count_ = 0;
    progress_ = 0;
    success_until_ = 0.0;
    complete_until_ = 0.0;
    shake_until_ = 0.0;
    started_at_ = started_at;
    popup_text_.clear();
    timer_text_ = Message(CONTEXT, IDLE_TIMER);
    attempt_.clear();
    attempt_started_at_ = 0.0;
    attempt_text_ = Message();
    attempt_failed_ = false;
    attempt_counts_ = false;
    demonstration_on_ = false;  // a session started or stopped ends any demonstration
}

void TrainingSession::select_move_and_train(const std::string& move_name) {
    // Set before the start, which reads the selection for its first status. The start is forced so
    // that picking another move mid-session switches to it.
    selection_.move = move_name;
    toggle_training(true);
}

void TrainingSession::toggle_move_training(const std::string& move_name) {
    // Only the move being trained is stopped by a second choice. After completion the session is
    // no longer active, so choosing the same move starts it again.
    if (active_ && selection_.move == move_name) {
        reset_training_session();
    } else {
        select_move_and_train(move_name);
    }
}

// ---------------------------------------------------------------------------------------------
// Demonstration

std::optional<DemonstrationFrame> TrainingSession::demonstration_at(const TokenList& sequence, int frame) {
    // Needs at least one step, which start_demonstration makes sure of. Each step takes an equal
    // share of frames and the last is held longer. If a step took 20 frames, frame 85 of a
    // four-step move would give 85 / 20 = 4, clamped to index 3.
    const auto steps = static_cast<int>(sequence.size());
    if (frame < 0 || frame >= steps * DEMONSTRATION_STEP_FRAMES + DEMONSTRATION_HOLD_FRAMES) return std::nullopt;
    const int step = std::min(frame / DEMONSTRATION_STEP_FRAMES, steps - 1);
    const auto index = static_cast<std::size_t>(step);
    // Two equal steps in a row would look like one long press, so the second begins with a short
    // dark gap.
    const bool repeat = step > 0 && sequence[index] == sequence[index - 1];
    const bool dark = repeat && frame - step * DEMONSTRATION_STEP_FRAMES < DEMONSTRATION_GAP_FRAMES;
    return DemonstrationFrame{index, sequence.size(), sequence[index], !dark};
}

std::optional<DemonstrationFrame> TrainingSession::demonstration_frame() const {
    // A changed selection ends the demonstration here without the flag being cleared. Time running
    // past the last hold ends it in demonstration_at.
    if (!demonstration_on_ || selection_ != demonstration_selection_) return std::nullopt;
    const double elapsed = clock_() - demonstration_started_at_;
    return demonstration_at(demonstration_sequence_, static_cast<int>(std::floor(elapsed * FRAMES_PER_SECOND)));
}

void TrainingSession::start_demonstration() {
    const TokenList& sequence = current_move_sequence(selection_);
    if (sequence.empty()) return;
    // The sequence is kept together with the selection it came from, so playback does not look the
    // move up again. Starting during a playback begins it from frame 0.
    demonstration_sequence_ = sequence;
    demonstration_selection_ = selection_;
    demonstration_started_at_ = clock_();
    demonstration_on_ = true;
    if (active_ && progress_ > 0) {
        // The attempt under way is dropped without counting; the player starts afresh after.
        progress_ = 0;
        set_running_status(0, sequence[0]);
    }
    listener_.training_event(TrainingEvent::Demonstration);
}

void TrainingSession::stop_demonstration() {
    // Has to be asked before the flag is cleared; the event goes out only when something was
    // really playing.
    const bool playing = demonstrating();
    demonstration_on_ = false;
    if (playing) listener_.training_event(TrainingEvent::Demonstration);
}

void TrainingSession::toggle_demonstration() {
    if (demonstrating()) {
        stop_demonstration();
    } else {
        start_demonstration();
    }
}

// Works the other way round from input: from a token to the controls that show it on this profile.
// The result is empty when none fits.
std::vector<std::string> TrainingSession::token_controls(const Profile& profile, std::string_view token) {
    std::vector<std::string> controls;
    if (const std::optional<int> direction = direction_index(token)) {
        // Counter-clockwise from Right: the horizontal part, then the vertical part.
        const int d = *direction;
        // Each diagonal matches one horizontal and one vertical line: Down-Right (7) gives "right"
        // and "down".
        if (d == 0 || d == 1 || d == 7) controls.emplace_back("right");
        if (d == 3 || d == 4 || d == 5) controls.emplace_back("left");
        if (d == 1 || d == 2 || d == 3) controls.emplace_back("up");
        if (d == 5 || d == 6 || d == 7) controls.emplace_back("down");
        // Controls the profile has no shape for cannot be shown, so they are left out.
        std::erase_if(controls, [&](const std::string& control) { return profile.shape(control) == nullptr; });
        return controls;
    }
    for (const auto& [control, shape] : profile.shapes) {
        if (control == "up" || control == "down" || control == "left" || control == "right") continue;
        // Uses the same translation as live input, so both agree: for "X" on "ps1" it finds "r1",
        // not "cross", which gives "B" there. Several controls may share a token, and each is
        // returned.
        if (button_token(profile.key, control) == token) controls.push_back(control);
    }
    return controls;
}

// ---------------------------------------------------------------------------------------------
// Progress text

std::string TrainingSession::trainer_progress_text() const {
    const TokenList& sequence = current_move_sequence(selection_);
    std::string text = std::to_string(success_count_) + "/" + std::to_string(GOAL) + "  ";
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (i > 0) text += "  /  ";
        const std::string shown = display_token(sequence[i]);
        // Brackets mark the steps already matched: with progress_ 2 the first two tokens have
        // them. Outside a running session none do.
        if (active_ && i < progress_) {
            text += "[" + shown + "]";
        } else {
            text += shown;
        }
    }
    return text;
}

}  // namespace zorodiv
