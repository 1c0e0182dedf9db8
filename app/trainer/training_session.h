#pragma once
// Move recognition and the training session: turns each poll of the controller into tokens,
// counts actions per minute, follows the selected move's sequence and counts successful
// repetitions toward the goal. Knows nothing of windows or audio: it cues its sounds and tells
// what happened through TrainingListener, and whoever shows the session reads it from there.
#include "input/input_state.h"
#include "model/profile.h"
#include "platform/message.h"
#include "platform/translatable.h"
#include "trainer/library.h"
#include "trainer/trainer_audio.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorodiv {

// What happened to the session. Each is announced once the session's fields, texts and cues
// are in place, so a listener reads the session as it now stands.
enum class TrainingEvent {
    Started,         // a session started, or a running one started again from zero
    Reset,           // every session field went back to its initial value
    StepAdvanced,    // the expected token came: the attempt moved one step on
    Restarted,       // the move's first token came mid-attempt: a new attempt, not a failure
    StepFailed,      // a wrong token: the attempt went back to its start
    Tolerated,       // read leniently: a near miss of a direction was passed over, progress kept
    SuccessCounted,  // the move was completed once more, still short of the goal
    Completed,       // the success that reached the goal: the session ended
    PollTaken,       // one answered poll was taken in; past the success window the running status is back
    Demonstration,   // a demonstration of the move began, or was ended before its time
};

// Started, Reset and Completed change trainer_active().
constexpr bool changes_activity(TrainingEvent event) {
    return event == TrainingEvent::Started || event == TrainingEvent::Reset || event == TrainingEvent::Completed;
}

// Who hears the session. All calls come on the thread that drives the session.
class TrainingListener {
public:
    virtual ~TrainingListener() = default;
    // Cues, at the points where the session's rules call for them.
    // Plays a sound of the trainer media folder after delay_ms (at once when 0).
    virtual void queue_effect(const std::string& sound_name, int delay_ms) = 0;
    // Starts the move animation's success playback once.
    virtual void play_preview_once() = 0;
    // Returns the move animation's playback to its idle state.
    virtual void reset_preview_playback() = 0;
    // Something happened to the session (after the cues it called for).
    virtual void training_event(TrainingEvent event) = 0;
    // The actions-per-minute count changed; `apm_text` is "APM {count}".
    virtual void apm_changed(const std::string& apm_text) = 0;
};

// How a move's sequence is read against the input. Listed: every token must follow the list.
// Lenient, as the games read motions: a direction that is neither the expected token nor the
// move's first token is passed over when it is one 45 degree step from the expected direction
// or from the attempt's last matched direction (a rolled stick grazes its neighbours).
// Buttons are never passed over.
enum class TrainerReading { Listed, Lenient };

// "listed" / "lenient", the names config.json keeps.
std::string_view trainer_reading_name(TrainerReading reading);
// The reading of a stored name; anything else reads as listed.
TrainerReading parse_trainer_reading(std::string_view name);

// One token of a training attempt: the token, its frame (60 per second since the attempt's first
// token) and whether it matched a step of the move (else it broke the move, or a lenient
// reading passed over it).
struct AttemptToken {
    std::string token;
    int frame = 0;
    bool step = false;
    bool operator==(const AttemptToken&) const = default;
};

// One moment of a demonstration: which step of the move shows, and whether it is lit (a step
// that repeats the one before it starts after a short dark gap, so the two presses show apart).
struct DemonstrationFrame {
    std::size_t step = 0;
    std::size_t steps = 0;
    std::string_view token;  // the step's token, valid while the demonstration lasts
    bool lit = true;
    bool operator==(const DemonstrationFrame&) const = default;
};

// What the tokens of one poll did to the move in training: nothing (no token, or no session),
// advanced it (a matched step, a completed repetition, or a restart on the move's first token),
// or failed it. A poll whose tokens both fail and advance the move counts as failed.
enum class StepOutcome { None, Advanced, Failed };

// Times of the most recent actions (at most CAPACITY, the oldest dropped), aged to a window.
class ActionLog {
public:
    static constexpr std::size_t CAPACITY = 500;
    static constexpr double WINDOW_SECONDS = 60.0;

    void add(double time);
    // Drops times more than WINDOW_SECONDS before `now`; returns how many remain.
    std::size_t age(double now);
    std::size_t size() const { return count_; }

private:
    std::array<double, CAPACITY> times_{};
    std::size_t head_ = 0;  // index of the oldest time
    std::size_t count_ = 0;
};

class TrainingSession {
public:
    using Clock = std::function<double()>;             // wall-clock seconds
    using MappingSource = std::function<ButtonMap()>;  // the effective button mapping
    using ProfileSource = std::function<std::string()>;  // the selected profile's key

    static constexpr int GOAL = 4;
    static constexpr double SUCCESS_WINDOW_SECONDS = 1.0;
    static constexpr double COMPLETE_FLASH_SECONDS = 1.4;
    static constexpr double SHAKE_SECONDS = 0.55;
    static constexpr int MOVE_SOUND_DELAY_MS = 220;
    static constexpr int SUCCESS_CHIME_DELAY_MS = 420;
    static constexpr double FRAMES_PER_SECOND = 60.0;
    // A demonstration plays each step for DEMONSTRATION_STEP_FRAMES, the repeat of a step after
    // DEMONSTRATION_GAP_FRAMES of its time dark, and holds the last one DEMONSTRATION_HOLD_FRAMES
    // longer so it can be read.
    static constexpr int DEMONSTRATION_STEP_FRAMES = 6;
    static constexpr int DEMONSTRATION_GAP_FRAMES = 2;
    static constexpr int DEMONSTRATION_HOLD_FRAMES = 30;

    // The translation context of the session's texts.
    static constexpr const char* CONTEXT = "zorodiv::TrainingSession";
    static constexpr const char* READY_STATUS = ZORODIV_TR_NOOP("zorodiv::TrainingSession", "Trainer ready");
    static constexpr const char* COMPLETE_POPUP =
        ZORODIV_TR_NOOP("zorodiv::TrainingSession", "TRAINING COMPLETE");
    static constexpr const char* IDLE_TIMER = ZORODIV_TR_NOOP("zorodiv::TrainingSession", "TIME 0.00s");

    TrainingSession(TrainingListener& listener, Clock clock, MappingSource effective_mapping,
                    ProfileSource profile_key = {});

    // The selection that the session trains; the selectors change it directly.
    TrainerSelection& selection() { return selection_; }
    const TrainerSelection& selection() const { return selection_; }

    // "Up", "Down-Right", ... for a prepared state, or nullopt when no direction is held.
    static std::optional<std::string_view> get_direction_token(const InputState& state);
    // The token of a logical control: "cross" -> "X", "cUp" -> "C-Up", "a" -> "A".
    static std::string logical_button_token(std::string_view logical);
    // The token of a control of the given profile. Profiles without controls that give the
    // punch and kick tokens ("A", "B") read them from the buttons the home ports used for them
    // (PlayStation: square "A", cross "B"; Game Gear: 1 "A", 2 "B"); otherwise as above.
    static std::string button_token(std::string_view profile_key, std::string_view logical);

    // How sequences are read; listed unless set.
    TrainerReading reading() const { return reading_; }
    void set_reading(TrainerReading reading) { reading_ = reading; }

    // One poll: a token for a changed direction, then one per newly pressed mapped button in
    // ascending bit order (button_token of the selected profile); each counts as an action and
    // goes to process_trainer_token.
    void record_input_events(const InputState& state);
    // Advances the recognition by one token (ignored unless a session runs).
    void process_trainer_token(std::string_view token);
    // What the last record_input_events did to the move; lets a view mark the input that
    // advanced or broke it.
    StepOutcome last_step_outcome() const { return last_outcome_; }
    // After the success window, shows the running status again; announces the poll taken in.
    void update_trainer_progress();
    // Ages the action times and sets "APM {count}", announced when it changed.
    void update_apm();
    // Stops a running session, or starts one; a forced start restarts a running session.
    void toggle_training(bool force_start = false);
    // Ends any session and returns every session field to its initial value.
    void reset_training_session();
    // Selects the move and starts a session on it.
    void select_move_and_train(const std::string& move_name);
    // A move row's button: stops the session if it runs on this move, else trains the move.
    void toggle_move_training(const std::string& move_name);
    // "{c}/{g}  ↓  /  ↘  /  →  /  LP", with the tokens already entered in square brackets
    // while a session runs.
    std::string trainer_progress_text() const;
    // While a session runs, sets the timer text to the time since its start.
    void update_trainer_timer();

    // --- demonstration ------------------------------------------------------------------------
    // Plays the selected move step by step from now on (from its start when one plays). While
    // it plays, input reaches no recognition: it neither advances nor fails the move, and an
    // attempt under way is dropped uncounted, so the next one starts clean. Nothing for a
    // selection without a sequence.
    void start_demonstration();
    // Ends a demonstration that plays; recognition goes on at once.
    void stop_demonstration();
    void toggle_demonstration();
    // Whether a demonstration plays now. It ends by itself after its last frame, and when the
    // selection changes or a session starts or stops.
    bool demonstrating() const { return demonstration_frame().has_value(); }
    // The demonstration's moment now; nullopt when none plays.
    std::optional<DemonstrationFrame> demonstration_frame() const;
    // The schedule: the moment `frame` frames into a demonstration of `sequence`; nullopt past
    // its end.
    static std::optional<DemonstrationFrame> demonstration_at(const TokenList& sequence, int frame);
    // The controls of `profile` that give `token`: the one or two directions of a direction
    // token, or the buttons whose token it is (button_token). Empty when none does.
    static std::vector<std::string> token_controls(const Profile& profile, std::string_view token);

    // Session fields.
    bool trainer_active() const { return active_; }
    int trainer_goal() const { return GOAL; }
    int trainer_success_count() const { return success_count_; }
    std::size_t trainer_progress() const { return progress_; }
    double trainer_success_until() const { return success_until_; }
    double trainer_complete_until() const { return complete_until_; }
    double trainer_shake_until() const { return shake_until_; }
    const std::string& trainer_popup_text() const { return popup_text_; }
    double training_started_at() const { return started_at_; }
    const Message& trainer_status_text() const { return status_text_; }
    const Message& trainer_timer_text() const { return timer_text_; }
    // The current attempt, or the last one once it succeeded or failed: it begins with the
    // token that matches the move's first step (or with a token that fails it at once), and a
    // restart on the first token begins a new one.
    const std::vector<AttemptToken>& attempt() const { return attempt_; }
    // How the last attempt ended: "Step 2: expected ↓ after →, got ↙ at frame 14" or
    // "Hadouken in 18 f: ↓ 0 · ↘ 5 · → 9 · LP 18"; empty until one ended in this session.
    const Message& attempt_text() const { return attempt_text_; }
    // Whether the attempt of attempt_text() failed.
    bool attempt_failed() const { return attempt_failed_; }
    // Whether the attempt of attempt_text() counts as one: a success, or a failure after the
    // move's first step (a stray input before a move begins is no attempt).
    bool attempt_counts() const { return attempt_counts_; }
    // The frames of the attempt from its first token to its last (a success's time).
    int attempt_frames() const { return attempt_.empty() ? 0 : attempt_.back().frame; }
    // Input tracking fields.
    const std::string& apm_text() const { return apm_text_; }
    std::optional<std::string_view> last_direction_token() const { return last_direction_; }
    std::uint32_t last_raw_mask() const { return last_raw_mask_; }
    std::size_t action_count() const { return actions_.size(); }

private:
    StepOutcome process_token(std::string_view token, double now);
    // Lenient reading: whether a direction token that broke the list is a near miss to pass over.
    bool near_miss(std::string_view token, const TokenList& sequence) const;
    void begin_attempt(double now);
    void note_token(std::string_view token, double now, bool step);
    Message success_text(const TokenList& sequence) const;
    Message failure_text(const TokenList& sequence, std::string_view got) const;
    void record_action(std::string_view token, double now);
    void complete_session(double now);
    void set_running_status(std::size_t progress, std::string_view next);
    void start_session();
    // Every session field to its starting value, with the given activity and start time.
    void set_session_fields(bool active, double started_at);

    TrainingListener& listener_;
    Clock clock_;
    MappingSource effective_mapping_;
    ProfileSource profile_key_;
    TrainerReading reading_ = TrainerReading::Listed;
    TrainerSelection selection_ = TrainerSelection::initial();

    std::optional<std::string_view> last_direction_;  // points at a static token literal
    std::uint32_t last_raw_mask_ = 0;
    std::uint32_t last_bound_mask_ = 0;  // a known pad's hat and axis inputs, by bound_input_bit
    ActionLog actions_;
    StepOutcome last_outcome_ = StepOutcome::None;
    std::size_t apm_count_ = 0;
    std::string apm_text_ = "APM 0";

    bool active_ = false;
    int success_count_ = 0;
    std::size_t progress_ = 0;
    double success_until_ = 0.0;
    double complete_until_ = 0.0;
    double shake_until_ = 0.0;
    std::string popup_text_;
    double started_at_ = 0.0;
    Message status_text_{CONTEXT, READY_STATUS};
    Message timer_text_{CONTEXT, IDLE_TIMER};
    std::vector<AttemptToken> attempt_;
    double attempt_started_at_ = 0.0;
    Message attempt_text_;
    bool attempt_failed_ = false;
    bool attempt_counts_ = false;
    // The demonstration: the sequence it plays, of which selection, since when.
    bool demonstration_on_ = false;
    TokenList demonstration_sequence_;
    TrainerSelection demonstration_selection_;
    double demonstration_started_at_ = 0.0;
};

}  // namespace zorodiv
