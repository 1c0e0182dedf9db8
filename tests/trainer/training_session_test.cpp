// Tokens from polls, recognition, the session's life cycle, progress text and APM.
#include "trainer/training_session.h"
#include "input/standard_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <cstdio>

namespace zorodiv {
namespace {

// Records every cue and announcement of the session, in order.
struct RecordingListener : TrainingListener {
    // The "sound " prefix is what sounds() filters on, and the delay is kept after " @", so a test
    // can check name, delay and order in one string, as in "hadouken.mp3 @220".
    void queue_effect(const std::string& sound_name, int delay_ms) override {
        events.push_back("sound " + sound_name + " @" + std::to_string(delay_ms));
    }
    void play_preview_once() override { events.push_back("preview once"); }
    void reset_preview_playback() override { events.push_back("preview reset"); }
    void training_event(TrainingEvent event) override {
        // The event's numeric value is the index here, so the names must stand in the same order
        // as the enumerators, with one entry for each. Inserting an enumerator without its name
        // would shift the texts that the tests compare.
        static constexpr const char* NAMES[] = {"started", "reset",   "advanced",  "restarted", "failed",
                                                "passed",  "success", "completed", "poll",      "demonstration"};
        events.push_back(NAMES[static_cast<int>(event)]);
    }
    // Stored without a prefix, so the count appears in the same ordered log as the cues, for
    // example "APM 4" after "poll".
    void apm_changed(const std::string& apm_text) override { events.push_back(apm_text); }

    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. The 6 is the length of "sound ", so "sound fail.mp3 @0" comes out as
            // "fail.mp3 @0".
            if (e.rfind("sound ", 0) == 0) out.push_back(e.substr(6));
        }
        return out;
    }
    std::vector<std::string> events;
};

// The bit positions repeat the fixture's default mapping: a on 0, b on 1, c on 2 and start on 7.
// Tests that replace the mapping reuse these masks as plain bit positions, so there A_BIT need not
// mean the control "a".
enum Bit : std::uint32_t { A_BIT = 1u << 0, B_BIT = 1u << 1, C_BIT = 1u << 2, START_BIT = 1u << 7 };

// A prepared state: stick deflection on the corrected axes, optional hat, button mask.
InputState stick(double x, double y, std::uint32_t buttons = 0) {
    // Raw and corrected axes get the same values, so a test doesn't depend on any correction
    // between them. The hat keeps the default of InputState.
    InputState state;
    state.buttons_mask = buttons;
    state.x = x;
    state.y = y;
    state.x_adj = x;
    state.y_adj = y;
    return state;
}
InputState neutral(std::uint32_t buttons = 0) {
    return stick(0.0, 0.0, buttons);
}
InputState hat(std::uint32_t pov, std::uint32_t buttons = 0) {
    // The stick stays centred, so a direction read from this state can come only from the hat.
    InputState state = neutral(buttons);
    state.pov = pov;
    return state;
}

// Positive y points down, which is why Down has y = 1.0 and Up-Right has a negative y.
const InputState DOWN = stick(0.0, 1.0);
const InputState DOWN_RIGHT = stick(0.8, 0.8);
const InputState RIGHT = stick(1.0, 0.0);
const InputState LEFT = stick(-1.0, 0.0);
const InputState UP_RIGHT = stick(0.8, -0.8);

class TrainingSessionTest : public ::testing::Test {
protected:
    // The session asks for the time and the mapping through callables that read the fixture's
    // members. Assigning to now or mapping in a test is therefore enough; nothing has to be passed
    // to the session again.
    TrainingSessionTest()
        : session(
              listener, [this] { return now; }, [this] { return mapping; }) {}

    // Each poll releases what the previous one held unless it holds it again.
    void poll(const InputState& state) { session.record_input_events(state); }
    // The second poll releases the buttons and also centres the stick, so the same button or
    // direction counts as new afterwards. It also means that last_step_outcome() read after a
    // press describes the release and not the button.
    void press(std::uint32_t bits) {
        poll(neutral(bits));
        poll(neutral());
    }
    // Gives exactly four tokens when Down is not already held: three direction changes and then A,
    // since Right is still held in the fourth poll. The closing neutral lets the next call begin
    // with a fresh Down.
    void hadouken() {
        poll(DOWN);
        poll(DOWN_RIGHT);
        poll(RIGHT);
        poll(stick(1.0, 0.0, A_BIT));
        poll(neutral());
    }
    // This only assigns through the reference that selection() returns; no other call tells the
    // session about the change. A running session has to notice the new move by itself, which
    // several tests below rely on.
    void choose(const char* game, const char* character, const char* mode, const char* move) {
        session.selection() = {game, character, mode, move};
    }
    // This is a toggle, so it starts training only when no session is running; called during one,
    // it would stop it. The starting cues are dropped from the log, so that later expectations
    // begin with the first input.
    void start() {
        session.toggle_training();
        listener.events.clear();
    }

    // The test clock, in seconds. It moves only when a test assigns to it, so windows and timers
    // can be checked at exact moments.
    double now = 1000.0;
    ButtonMap mapping{{"a", 0}, {"b", 1}, {"c", 2}, {"start", 7}};
    RecordingListener listener;
    // Declared last so that the clock, the mapping and the listener are constructed before the
    // session that refers to them, and are destroyed after it.
    TrainingSession session;
};

TEST(DirectionToken, FollowsStickAndHat) {
    struct Case {
        InputState state;
        std::optional<std::string_view> token;
    };
    // The cases also mark the limits of a direction: 0.7 beside 0.72 is a diagonal, 0.6 beside 0.9
    // is still plain Up, and 0.52 alone is no direction at all. Hat values are hundredths of a
    // degree clockwise from Up, so 13500 is Down-Right.
    const Case cases[] = {
        {neutral(), std::nullopt},
        {stick(0.0, -1.0), "Up"},
        {stick(0.0, 1.0), "Down"},
        {stick(-1.0, 0.0), "Left"},
        {stick(1.0, 0.0), "Right"},
        {stick(0.7, -0.72), "Up-Right"},
        {stick(-0.7, -0.72), "Up-Left"},
        {stick(0.7, 0.72), "Down-Right"},
        {stick(-0.7, 0.72), "Down-Left"},
        {stick(0.6, -0.9), "Up"},
        {stick(0.52, 0.0), std::nullopt},
        // A d-pad reported only through the hat still gives directions.
        {hat(0), "Up"},
        {hat(9000), "Right"},
        {hat(13500), "Down-Right"},
        {hat(27000), "Left"},
    };
    for (const auto& c : cases) {
        // Both corrected axes may be dereferenced in the message because each case is built
        // through stick(), directly or by way of neutral() and hat(), and stick() sets them.
        EXPECT_EQ(TrainingSession::get_direction_token(c.state), c.token)
            << "x " << *c.state.x_adj << " y " << *c.state.y_adj << " pov " << c.state.pov;
    }
}

TEST(ButtonToken, NamesControls) {
    const std::pair<const char*, const char*> cases[] = {
        {"cross", "X"},
        {"circle", "O"},
        {"square", "S"},
        {"triangle", "T"},
        {"l", "L"},
        {"r", "R"},
        {"mode", "Mode"},
        {"select", "Select"},
        {"start", "Start"},
        {"cUp", "C-Up"},
        {"cDown", "C-Down"},
        {"cLeft", "C-Left"},
        {"cRight", "C-Right"},
        {"1", "1"},
        {"2", "2"},
        {"a", "A"},
        {"l1", "L1"},
        {"z", "Z"},
    };
    for (const auto& [control, token] : cases) {
        EXPECT_EQ(TrainingSession::logical_button_token(control), token) << control;
    }
}

TEST(ButtonToken, ProfilesWithoutPunchAndKickTakeThemFromTheirHomeButtons) {
    struct Case {
        const char* profile;
        const char* control;
        const char* token;
    };
    // The same control can give different tokens: "cross" is B under ps1 but X with an empty
    // profile key, while under ps1 the X token comes from r1. Controls without such a role, like
    // start or l1, keep their usual token under ps1 too.
    const Case cases[] = {
        {"ps1", "square", "A"},   {"ps1", "cross", "B"},    {"ps1", "r1", "X"},       {"ps1", "r2", "Y"},
        {"ps1", "circle", "O"},   {"ps1", "triangle", "T"}, {"ps1", "l1", "L1"},      {"ps1", "start", "Start"},
        {"gamegear", "1", "A"},   {"gamegear", "2", "B"},   {"gamegear", "start", "Start"},
        // Profiles that have the tokens keep the usual table.
        {"genesis", "a", "A"},    {"genesis", "x", "X"},    {"snes", "b", "B"},       {"saturn", "l", "L"},
        {"n64", "cUp", "C-Up"},   {"gameboy", "a", "A"},    {"", "cross", "X"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrainingSession::button_token(c.profile, c.control), c.token) << c.profile << " " << c.control;
    }
}

TEST_F(TrainingSessionTest, DirectionsCountOnceEachChangeAndNeutralRearms) {
    // Five polls with Down held make one action, because only a change of direction counts.
    // Down-Right and Right then bring the count to three without a neutral in between.
    for (int i = 0; i < 5; ++i) poll(DOWN);
    EXPECT_EQ(session.action_count(), 1u);
    poll(DOWN_RIGHT);
    poll(RIGHT);
    EXPECT_EQ(session.action_count(), 3u);
    EXPECT_EQ(session.last_direction_token(), "Right");

    poll(LEFT);
    poll(neutral());
    // Neutral clears the remembered direction. That is why the next Left counts again although
    // Left was also the last direction before it: four actions up to here, the fifth from the new
    // Left, and none from its repeat.
    EXPECT_FALSE(session.last_direction_token());
    poll(LEFT);
    poll(LEFT);
    EXPECT_EQ(session.action_count(), 5u);
    EXPECT_TRUE(listener.events.empty());  // no session: tokens are only counted
}

TEST_F(TrainingSessionTest, ButtonsCountOnRisingMappedBitsOnly) {
    poll(neutral(A_BIT));
    poll(neutral(A_BIT));  // held
    EXPECT_EQ(session.action_count(), 1u);
    // The mask of the last poll is remembered, and a button counts only when its bit is set now
    // and was clear before.
    EXPECT_EQ(session.last_raw_mask(), A_BIT);
    poll(neutral(A_BIT | (1u << 12) | (1u << 31)));  // unmapped bits are not actions
    EXPECT_EQ(session.action_count(), 1u);
    poll(neutral());
    // After a full release all three mapped bits rise in one poll, and each is an action of its
    // own: 1 + 3 = 4.
    poll(neutral(A_BIT | B_BIT | START_BIT));
    EXPECT_EQ(session.action_count(), 4u);
}

TEST_F(TrainingSessionTest, StartShowsTheFirstStepAndCuesTrainingOn) {
    session.toggle_training();
    EXPECT_TRUE(session.trainer_active());
    // No move was chosen, so the session's initial selection is in use, a four-step move beginning
    // with Down. The first pair in the text is successes out of four repetitions, the second is
    // steps entered out of the steps in the move.
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 0/4 next Down");
    EXPECT_EQ(session.trainer_timer_text().text(), "TIME 0.00s");
    EXPECT_EQ(session.training_started_at(), now);
    // The order matters as well as the content: the preview is reset first, then the cue is
    // queued, and listeners hear of the start last.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"preview reset", "sound trainingon.mp3 @0", "started"}));
}

TEST_F(TrainingSessionTest, HadoukenRolledOnTheStickSucceeds) {
    start();
    poll(DOWN);
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 1/4 next Down-Right");
    poll(DOWN_RIGHT);
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 2/4 next Right");
    poll(RIGHT);
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 3/4 next A");
    // Brackets mark the steps already entered. The text shows arrows and LP, where the status line
    // uses the token names Down, Down-Right, Right and A.
    EXPECT_EQ(session.trainer_progress_text(), "0/4  [\u2193]  /  [\u2198]  /  [\u2192]  /  LP");
    listener.events.clear();

    // Right stays held while A goes down, so this poll yields the single token A. A neutral stick
    // would do as well, but this is how the motion ends on a real pad.
    poll(stick(1.0, 0.0, A_BIT));
    EXPECT_EQ(session.trainer_status_text().text(), "Hadouken success 1/4");
    EXPECT_EQ(session.trainer_success_count(), 1);
    EXPECT_EQ(session.trainer_progress(), 0u);
    EXPECT_DOUBLE_EQ(session.trainer_success_until(), now + 1.0);
    // The round cue plays at once and the move's own sound 220 ms later. The event comes after
    // both cues are queued.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"preview once", "sound round-1.mp3 @0",
                                                         "sound hadouken.mp3 @220", "success"}));

    // The success text stays for the success window, then the running status returns.
    now += 0.5;
    session.update_trainer_progress();
    EXPECT_EQ(session.trainer_status_text().text(), "Hadouken success 1/4");
    // Now the clock stands exactly at trainer_success_until(), and the running status is already
    // back, so the end of the window is exclusive.
    now += 0.5;
    session.update_trainer_progress();
    EXPECT_EQ(session.trainer_status_text().text(), "Training 1/4: 0/4 next Down");
}

TEST_F(TrainingSessionTest, WrongTokenFailsWithoutLosingSuccesses) {
    start();
    hadouken();
    poll(DOWN);
    poll(DOWN_RIGHT);
    listener.events.clear();
    poll(UP_RIGHT);  // in no sequence: always a failure
    // The clock has not moved since the success, so its one-second window is still open; the
    // failure replaces the success text all the same. Only the steps go back to 0, the count stays
    // at 1.
    EXPECT_EQ(session.trainer_status_text().text(), "Training 1/4: 0/4 next Down");
    EXPECT_EQ(session.trainer_success_count(), 1);
    EXPECT_EQ(listener.sounds(), (std::vector<std::string>{"fail.mp3 @0"}));

    listener.events.clear();
    // The next expected token is Down, so B fails on the first step as well and gives its own cue.
    // The change from Up-Right to neutral adds no second failure.
    press(B_BIT);
    EXPECT_EQ(session.trainer_status_text().text(), "Training 1/4: 0/4 next Down");
    EXPECT_EQ(listener.sounds(), (std::vector<std::string>{"fail.mp3 @0"}));
}

TEST_F(TrainingSessionTest, FirstTokenAgainRestartsInsteadOfFailing) {
    choose("Super Street Fighter 2", "Cammy", "Combos", "Arrow Chain");
    start();
    press(A_BIT);
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 1/6 next B");
    // B is expected here, but A is the first token of the move, so this A opens a new attempt with
    // one step already entered. Progress therefore reads 1/6 and not 0/6.
    press(A_BIT);
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 1/6 next B");
    EXPECT_TRUE(listener.sounds().empty());
    // Two buttons rising in one poll are taken in ascending bit order: A then B.
    poll(neutral(A_BIT | B_BIT));
    // A restarts at 1/6 and B then advances to 2/6. In the opposite order B would advance first
    // and A would restart after it, leaving 1/6, so the text proves the order.
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 2/6 next Down");
}

// Each recognised token is announced by what it did, after the cue it called for; the
// actions-per-minute count is announced only when it changed.
TEST_F(TrainingSessionTest, AnnouncesWhatEachTokenDidAndApmChanges) {
    // Down and Down-Right advance. The second Down is not the expected Right but is the first
    // token, so it restarts; Left then fails, with its cue logged before the event. The four
    // tokens make "APM 4", and the second update_apm() adds nothing because the count is
    // unchanged.
    start();
    poll(DOWN);
    poll(DOWN_RIGHT);
    poll(DOWN);
    poll(LEFT);
    poll(neutral());
    session.update_trainer_progress();
    session.update_apm();
    session.update_apm();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"advanced", "advanced", "restarted", "sound fail.mp3 @0",
                                                         "failed", "poll", "APM 4"}));
}

// Each poll tells what its tokens did to the move, so a view can mark the input that broke it.
TEST_F(TrainingSessionTest, EachPollTellsWhetherItAdvancedOrFailedTheMove) {
    using enum StepOutcome;
    poll(DOWN);
    EXPECT_EQ(session.last_step_outcome(), None) << "no session, no outcome";
    // Releases Down before the session starts. Without this the first row of the table would find
    // Down still held and give no token.
    poll(neutral());
    start();
    struct Step {
        InputState state;
        StepOutcome outcome;
        const char* what;
    };
    // The rows form one continuous run: each depends on the direction held and the step reached by
    // the rows before it, so they can't be reordered or removed singly. A restart is reported as
    // Advanced, and when one poll both advances and fails, Failed is what remains.
    const Step steps[] = {
        {DOWN, Advanced, "first step"},
        {neutral(), None, "back to neutral gives no token"},
        {DOWN, Advanced, "the first token again restarts"},
        {DOWN_RIGHT, Advanced, "second step"},
        {LEFT, Failed, "a wrong direction"},
        {DOWN, Advanced, "a new attempt"},
        {DOWN_RIGHT, Advanced, "second step"},
        {RIGHT, Advanced, "third step"},
        {stick(1.0, 0.0, A_BIT), Advanced, "the last step completes a repetition"},
        {RIGHT, None, "a release gives no token"},
        {DOWN, Advanced, "first step"},
        {stick(0.8, 0.8, B_BIT), Failed, "Down-Right advances, then B breaks the move in the same poll"},
        {neutral(), None, "release"},
    };
    for (const Step& step : steps) {
        poll(step.state);
        EXPECT_EQ(session.last_step_outcome(), step.outcome) << step.what;
    }
    EXPECT_EQ(session.trainer_success_count(), 1);
}

// The PlayStation and Game Gear pads have no "a" or "b" control; their home buttons give the
// punch and kick tokens, so their moves can be completed.
TEST_F(TrainingSessionTest, EveryProfileCanCompleteAMove) {
    std::string profile_key = "ps1";
    // The fourth callable supplies the profile key. It captures the local string by reference, so
    // changing profile_key in the loop switches the profile of this one session. The session
    // shares the clock, mapping and listener with the fixture's own session.
    TrainingSession pad_session(listener, [this] { return now; }, [this] { return mapping; },
                                [&] { return profile_key; });
    for (const auto& [key, map] : {std::pair<std::string, ButtonMap>{"ps1", {{"cross", 0}, {"square", 2}}},
                                   std::pair<std::string, ButtonMap>{"gamegear", {{"1", 0}, {"2", 1}}}}) {
        profile_key = key;
        mapping = map;
        // The forced start sets the count back to zero, so each profile must reach exactly 1 by
        // itself.
        pad_session.toggle_training(true);
        // The punch sits on a different bit in each map: square is on bit 2 for ps1, and "1" is on
        // bit 0 for gamegear.
        const std::uint32_t punch = key == "ps1" ? C_BIT : A_BIT;
        for (const InputState& state : {DOWN, DOWN_RIGHT, RIGHT, stick(1.0, 0.0, punch), neutral()})
            pad_session.record_input_events(state);
        EXPECT_EQ(pad_session.trainer_success_count(), 1) << key;
    }
}

TEST(TrainerReading, NamesRoundTripAndUnknownReadsListed) {
    EXPECT_EQ(trainer_reading_name(TrainerReading::Listed), "listed");
    EXPECT_EQ(trainer_reading_name(TrainerReading::Lenient), "lenient");
    EXPECT_EQ(parse_trainer_reading("lenient"), TrainerReading::Lenient);
    EXPECT_EQ(parse_trainer_reading("listed"), TrainerReading::Listed);
    // Names are matched with their case, so a capital letter makes the name unknown and gives
    // Listed.
    EXPECT_EQ(parse_trainer_reading("Lenient"), TrainerReading::Listed);
    EXPECT_EQ(parse_trainer_reading(""), TrainerReading::Listed);
}

// Token streams against both readings: successes counted, fail cues, and the status at the end.
TEST_F(TrainingSessionTest, ReadingsOfTokenStreams) {
    struct Result {
        int successes;
        int fails;
        const char* status;
    };
    struct Case {
        const char* move;
        std::vector<const char*> tokens;
        Result listed;
        Result lenient;
    };
    // In the Shoryuken row the listed reading fails at the first Down-Right and goes back to
    // expecting Right. Down, Down-Right and A then each fail in turn, which makes 4. Leniently
    // that first Down-Right is passed over, Down, Down-Right and A match, and the move succeeds
    // without a fail cue.
    const Case cases[] = {
        {"Hadouken", {"Down", "Down-Right", "Right", "A"},
         {1, 0, "Hadouken success 1/4"}, {1, 0, "Hadouken success 1/4"}},
        // A rolled Shoryuken grazes Down-Right on its way down.
        {"Shoryuken", {"Right", "Down-Right", "Down", "Down-Right", "A"},
         {0, 4, "Training 0/4: 0/4 next Right"}, {1, 0, "Shoryuken success 1/4"}},
        // The stick overshoots Right into Up-Right before the punch.
        {"Hadouken", {"Down", "Down-Right", "Right", "Up-Right", "A"},
         {0, 2, "Training 0/4: 0/4 next Down"}, {1, 0, "Hadouken success 1/4"}},
        // Two steps away from both the expected and the last matched direction: a failure in both.
        {"Hadouken", {"Down", "Left"}, {0, 1, "Training 0/4: 0/4 next Down"}, {0, 1, "Training 0/4: 0/4 next Down"}},
        // Up-Right and Up-Left are in no sequence; far from every direction of a Hadouken's start.
        {"Hadouken", {"Up-Left"}, {0, 1, "Training 0/4: 0/4 next Down"}, {0, 1, "Training 0/4: 0/4 next Down"}},
        {"Hadouken", {"Down", "Up-Right"}, {0, 1, "Training 0/4: 0/4 next Down"}, {0, 1, "Training 0/4: 0/4 next Down"}},
        // Before the first step a neighbour of the expected direction is passed over leniently.
        {"Hadouken", {"Down-Left", "Down", "Down-Right", "Right", "A"},
         {1, 1, "Hadouken success 1/4"}, {1, 0, "Hadouken success 1/4"}},
        // Buttons are never passed over.
        {"Hadouken", {"Down", "Down-Right", "Right", "B"},
         {0, 1, "Training 0/4: 0/4 next Down"}, {0, 1, "Training 0/4: 0/4 next Down"}},
        // The first token again restarts before any lenient rule applies.
        {"Hadouken", {"Down", "Down-Right", "Down"},
         {0, 0, "Training 0/4: 1/4 next Down-Right"}, {0, 0, "Training 0/4: 1/4 next Down-Right"}},
        {"Hadouken", {"Down", "Down-Right", "Down", "Right", "A"},
         {0, 2, "Training 0/4: 0/4 next Down"}, {0, 1, "Training 0/4: 0/4 next Down"}},
        // A wrong token never lowers the count.
        {"Hadouken", {"Down", "Down-Right", "Right", "A", "Left"},
         {1, 1, "Training 1/4: 0/4 next Down"}, {1, 1, "Training 1/4: 0/4 next Down"}},
        // Restart instead of failure on a repeated first token.
        {"Kikoken", {"Left", "Left", "Right", "A"}, {1, 0, "Kikoken success 1/4"}, {1, 0, "Kikoken success 1/4"}},
    };
    for (const Case& c : cases) {
        for (const TrainerReading reading : {TrainerReading::Listed, TrainerReading::Lenient}) {
            const Result& want = reading == TrainerReading::Listed ? c.listed : c.lenient;
            const bool chun_li = std::string_view(c.move) == "Kikoken";
            // Kikoken is the one move here that belongs to another character; the selection needs
            // the right character for its sequence to be found.
            choose("Street Fighter 2", chun_li ? "Chun-Li" : "Ryu / Ken", "Special Move", c.move);
            session.set_reading(reading);
            // The forced start clears the count and progress left by the previous case, whether or
            // not its session is still running. The log is cleared after it, so that only cues
            // caused by the tokens are counted.
            session.toggle_training(true);
            listener.events.clear();
            // Tokens go straight to recognition, without the polling that drops a held direction.
            // This is how "Left", "Left" reaches the session as two tokens with no neutral between
            // them.
            for (const char* token : c.tokens) session.process_trainer_token(token);
            std::string trace = std::string(c.move) + " " + std::string(trainer_reading_name(reading)) + ":";
            for (const char* token : c.tokens) trace += std::string(" ") + token;
            EXPECT_EQ(session.trainer_success_count(), want.successes) << trace;
            EXPECT_EQ(static_cast<int>(std::count(listener.events.begin(), listener.events.end(),
                                                  "sound fail.mp3 @0")),
                      want.fails)
                << trace;
            EXPECT_EQ(session.trainer_status_text().text(), want.status) << trace;
        }
    }
}

// A recorded attempt with known gaps between its polls gives exact frames in the texts.
TEST_F(TrainingSessionTest, AttemptsAreToldInFramesSinceTheirFirstToken) {
    // Sets the clock to a number of frames after a start, at 60 frames a second: frame 18 is 0.3 s
    // later.
    const auto at_frame = [&](double start, int frame) { now = start + frame / 60.0; };
    start();
    EXPECT_EQ(session.attempt_text().text(), "");
    const double t0 = now;
    poll(DOWN);
    at_frame(t0, 5);
    poll(DOWN_RIGHT);
    at_frame(t0, 9);
    poll(RIGHT);
    at_frame(t0, 18);
    poll(stick(1.0, 0.0, A_BIT));
    poll(neutral());
    // The total is the frame of the last token, as the first one is frame 0. The text outlives the
    // neutral poll that follows the success.
    EXPECT_EQ(session.attempt_text().text(), "Hadouken in 18 f: \u2193 0 \u00b7 \u2198 5 \u00b7 \u2192 9 \u00b7 LP 18");
    EXPECT_EQ(session.trainer_status_text().text(), "Hadouken success 1/4") << "the status keeps its own text";

    // A restart begins the count again at its first token.
    choose("Street Fighter 2", "Ryu / Ken", "Special Move", "Shoryuken");
    // Moves the clock on by a second and keeps the new time in the same statement, so the next
    // token falls exactly on the start of its attempt.
    const double t1 = now += 1.0;
    poll(RIGHT);
    poll(neutral());
    at_frame(t1, 30);
    const double t2 = now;
    poll(RIGHT);
    at_frame(t2, 14);
    poll(stick(-0.7, 0.72));  // Down-Left
    // The second Right came 30 frames after the first and restarted the attempt, so Down-Left is
    // told at frame 14 and not at 44.
    EXPECT_EQ(session.attempt_text().text(), "Step 2: expected \u2193 after \u2192, got \u2199 at frame 14");
    // Only the tokens since the restart are kept. The flag at the end of each tells whether it
    // matched a step, so the token that broke the move is listed with false.
    EXPECT_EQ(session.attempt(), (std::vector<AttemptToken>{{"Right", 0, true}, {"Down-Left", 14, false}}));

    // A failure of the first step has nothing before it.
    poll(neutral());
    now += 2.0;
    press(B_BIT);
    // The failing token is itself the first of its attempt, hence frame 0, and the "after" part is
    // left out because no step was matched.
    EXPECT_EQ(session.attempt_text().text(), "Step 1: expected \u2192, got LK at frame 0");

    // Leniently passed-over tokens belong to the attempt but are no step of it.
    session.set_reading(TrainerReading::Lenient);
    const double t3 = now += 1.0;
    poll(RIGHT);
    at_frame(t3, 3);
    poll(DOWN_RIGHT);
    at_frame(t3, 6);
    poll(DOWN);
    at_frame(t3, 8);
    poll(DOWN_RIGHT);
    at_frame(t3, 12);
    poll(stick(0.8, 0.8, A_BIT));
    // Down-Right at frame 3 is missing from the text because it matched no step, yet the frames of
    // the others still count from Right at 0. The attempt itself holds five tokens, the four steps
    // and the one passed over.
    EXPECT_EQ(session.attempt_text().text(), "Shoryuken in 12 f: \u2192 0 \u00b7 \u2193 6 \u00b7 \u2198 8 \u00b7 LP 12");
    EXPECT_EQ(session.attempt().size(), 5u);

    session.reset_training_session();
    EXPECT_EQ(session.attempt_text().text(), "");
}

// Show Me: each step of the move in turn, six frames apiece, the last held to be read; meanwhile
// input reaches no recognition, and afterwards it counts again.
TEST_F(TrainingSessionTest, DemonstrationPlaysTheStepsInOrderWhileInputIsIgnored) {
    start();
    const double t0 = now;
    // The half frame puts the clock in the middle of a frame, so a rounding error in the division
    // can't move a check into the neighbouring one.
    const auto at_frame = [&](int frame) { now = t0 + (frame + 0.5) / 60.0; };
    // One step is entered first, so that the drop to 0 when the demonstration starts can be seen.
    poll(DOWN);
    ASSERT_EQ(session.trainer_progress(), 1u);
    session.start_demonstration();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"advanced", "demonstration"}));
    EXPECT_EQ(session.trainer_progress(), 0u) << "the attempt under way is dropped";
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 0/4 next Down");

    struct Moment {
        int frame;
        std::optional<DemonstrationFrame> shown;
    };
    // Four steps of six frames begin at 0, 6, 12 and 18. The last one stays until frame 53 instead
    // of 23, and from 54 on nothing is shown. Each moment holds the step index, the step count,
    // the token and whether its control is lit.
    const Moment moments[] = {
        {0, DemonstrationFrame{0, 4, "Down", true}},   {5, DemonstrationFrame{0, 4, "Down", true}},
        {6, DemonstrationFrame{1, 4, "Down-Right", true}}, {12, DemonstrationFrame{2, 4, "Right", true}},
        {18, DemonstrationFrame{3, 4, "A", true}},     {53, DemonstrationFrame{3, 4, "A", true}},
        {54, std::nullopt},
    };
    for (const Moment& m : moments) {
        at_frame(m.frame);
        EXPECT_EQ(session.demonstration_frame(), m.shown) << "frame " << m.frame;
    }

    // Input while it plays neither advances nor fails the move.
    session.start_demonstration();
    listener.events.clear();
    const std::size_t actions = session.action_count();
    hadouken();  // Down is still held: Down-Right, Right, A

    press(B_BIT);
    EXPECT_EQ(session.last_step_outcome(), StepOutcome::None);
    EXPECT_EQ(session.trainer_success_count(), 0);
    EXPECT_EQ(session.trainer_progress(), 0u);
    EXPECT_EQ(session.attempt_text().text(), "");
    EXPECT_TRUE(listener.sounds().empty());
    // Down has been held since before the demonstration, so hadouken() adds three actions and B
    // adds the fourth.
    EXPECT_EQ(session.action_count(), actions + 4) << "the actions still count";

    // Once it has played, recognition goes on.
    now += 1.0;
    EXPECT_FALSE(session.demonstrating());
    hadouken();
    EXPECT_EQ(session.trainer_success_count(), 1);
}

TEST_F(TrainingSessionTest, DemonstrationEndsWhenToldOrWhenTheMoveOrSessionChanges) {
    start();
    // The order is part of the test. The third entry stops the session, so the loop has to start
    // it again for the fourth, and by then Shoryuken is selected, so naming Hurricane Kick
    // switches the move instead of stopping training.
    const std::function<void()> enders[] = {
        [&] { session.toggle_demonstration(); },
        [&] { choose("Street Fighter 2", "Ryu / Ken", "Special Move", "Shoryuken"); },
        [&] { session.toggle_training(); },
        [&] { session.toggle_move_training("Hurricane Kick"); },
    };
    for (std::size_t i = 0; i < std::size(enders); ++i) {
        SCOPED_TRACE(i);
        if (!session.trainer_active()) session.toggle_training();
        session.toggle_demonstration();
        ASSERT_TRUE(session.demonstrating());
        enders[i]();
        // For the entry that only calls choose(), no session method that changes state runs in
        // between, so demonstrating() has to take the changed selection into account itself.
        EXPECT_FALSE(session.demonstrating());
        if (!session.trainer_active()) continue;
        // Any outcome other than None will do, because the point is only that the token reached
        // recognition. It is skipped when the session was stopped, as there is no outcome without
        // one.
        poll(DOWN);  // the first step of these moves, or (Shoryuken) a failure
        EXPECT_NE(session.last_step_outcome(), StepOutcome::None) << "input is read again at once";
        poll(neutral());
    }
    // A selection outside the library has nothing to show.
    choose("No Such Game", "Nobody", "Special Move", "Nothing");
    session.start_demonstration();
    EXPECT_FALSE(session.demonstrating());
}

TEST(Demonstration, ARepeatedStepStartsDarkAndTokensLightTheirControls) {
    // The same token twice in a row would look like one long press if its control stayed lit. The
    // second Down is therefore dark for frames 6 and 7 and lights up at 8.
    const TokenList sequence{"Down", "Down", "X"};
    EXPECT_EQ(TrainingSession::demonstration_at(sequence, 5), (DemonstrationFrame{0, 3, "Down", true}));
    EXPECT_EQ(TrainingSession::demonstration_at(sequence, 6), (DemonstrationFrame{1, 3, "Down", false}));
    EXPECT_EQ(TrainingSession::demonstration_at(sequence, 7), (DemonstrationFrame{1, 3, "Down", false}));
    EXPECT_EQ(TrainingSession::demonstration_at(sequence, 8), (DemonstrationFrame{1, 3, "Down", true}));
    // A frame before the start shows nothing, just like one after the end.
    EXPECT_EQ(TrainingSession::demonstration_at(sequence, -1), std::nullopt);

    const ProfileTable profiles = builtin_profiles();
    struct Case {
        const char* profile;
        const char* token;
        std::vector<std::string> controls;
    };
    // A diagonal lights two controls, the horizontal one first. Buttons go the opposite way to
    // button_token(): under ps1 square gives A, so A lights square.
    const Case cases[] = {
        {"genesis", "Down-Right", {"right", "down"}},
        {"genesis", "Up-Left", {"left", "up"}},
        {"genesis", "A", {"a"}},
        {"ps1", "A", {"square"}},
        {"ps1", "B", {"cross"}},
        {"gamegear", "A", {"1"}},
        {"gamegear", "X", {}},  // no control gives a heavy punch
        {"snes", "Start", {"start"}},
    };
    for (const Case& c : cases) {
        const Profile* profile = profiles.find(c.profile);
        // An unknown profile has to stop the test here, since the next line dereferences the
        // pointer.
        ASSERT_NE(profile, nullptr) << c.profile;
        EXPECT_EQ(TrainingSession::token_controls(*profile, c.token), c.controls) << c.profile << " " << c.token;
    }
}

// A known pad's control on an axis (a trigger) or the hat counts when it comes on, like a button.
TEST_F(TrainingSessionTest, ControlsOnAKnownPadsAxesCountWhenTheyComeOn) {
    // Here "a" sits on an axis and "b" on an ordinary button bit, so both kinds of input are read
    // in the same poll.
    mapping = {{"a", axis_input(4, true)}, {"b", 1}, {"c", hat_input(2)}};
    InputState trigger = neutral();
    // The trigger rests at -1.0 and not at 0.0, and that must read as released; 0.9 reads as
    // pulled.
    trigger.axes[4] = -1.0;  // at rest
    poll(trigger);
    EXPECT_EQ(session.action_count(), 0u);
    trigger.axes[4] = 0.9;
    poll(trigger);
    poll(trigger);  // held
    EXPECT_EQ(session.action_count(), 1u);
    trigger.buttons_mask = 1u << 1;
    poll(trigger);
    EXPECT_EQ(session.action_count(), 2u) << "a button beside a held trigger";
    // Only the trigger goes back while the button bit stays set. The next pull must then add one
    // action and not two, which shows that each control is tracked separately.
    trigger.axes[4] = -1.0;
    poll(trigger);
    trigger.axes[4] = 0.9;
    poll(trigger);
    EXPECT_EQ(session.action_count(), 3u) << "released and pulled again";
}

TEST_F(TrainingSessionTest, LaterControlWinsASharedButton) {
    choose("Super Street Fighter 2", "Cammy", "Combos", "Arrow Chain");
    // Both controls share bit 0 and "a" is listed last, so the press must give A. B would fail on
    // the first step of this move, while A leaves 1/6 entered.
    mapping = {{"b", 0}, {"a", 0}};
    start();
    press(A_BIT);
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 1/6 next B");
}

TEST_F(TrainingSessionTest, DirectionIsProcessedBeforeButtonsOfTheSamePoll) {
    start();
    poll(DOWN);
    poll(DOWN_RIGHT);
    // Two steps are entered and Right is expected. If A were taken first it would fail the move,
    // so a success is possible only when the direction comes first.
    poll(stick(1.0, 0.0, A_BIT));  // Right and A together
    EXPECT_EQ(session.trainer_success_count(), 1);
}

TEST_F(TrainingSessionTest, FourthSuccessCompletesTheSession) {
    start();
    for (int i = 0; i < 3; ++i) hadouken();
    EXPECT_EQ(session.trainer_status_text().text(), "Hadouken success 3/4");
    // The last repetition is polled by hand, so that the log can be cleared and the clock moved
    // just before its final button.
    poll(DOWN);
    poll(DOWN_RIGHT);
    poll(RIGHT);
    listener.events.clear();

    now += 12.5;
    poll(stick(1.0, 0.0, A_BIT));
    poll(neutral());
    EXPECT_FALSE(session.trainer_active());
    EXPECT_EQ(session.trainer_success_count(), 4);
    EXPECT_EQ(session.trainer_status_text().text(),
              "Hadouken complete in 12.50s (4/4). Choose another move or return to the main menu.");
    EXPECT_EQ(session.trainer_timer_text().text(), "TIME 12.50s");
    EXPECT_EQ(session.trainer_popup_text(), "TRAINING COMPLETE");
    EXPECT_DOUBLE_EQ(session.trainer_complete_until(), now + 1.4);
    EXPECT_DOUBLE_EQ(session.trainer_shake_until(), now + 0.55);
    // The last success differs from the others in its round-4 cue, in the chime added at 420 ms,
    // and in the event, which is "completed" in place of "success".
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"preview once", "sound round-4.mp3 @0", "sound hadouken.mp3 @220",
                                        "sound success-chime.mp3 @420", "completed"}));

    // Completed: tokens are still counted but no longer recognised; the texts stay.
    listener.events.clear();
    const auto actions = session.action_count();
    hadouken();
    EXPECT_EQ(session.action_count(), actions + 4);
    EXPECT_TRUE(listener.events.empty());
    // With the session over, later updates must not move the timer on: it keeps 12.50 s although
    // five more seconds have passed.
    now += 5.0;
    session.update_trainer_progress();
    session.update_trainer_timer();
    EXPECT_EQ(session.trainer_timer_text().text(), "TIME 12.50s");
    EXPECT_EQ(session.trainer_progress_text(), "4/4  \u2193  /  \u2198  /  \u2192  /  LP");
}

TEST_F(TrainingSessionTest, CompletionTimeRoundsTiesToEven) {
    now = 0.0;  // a session that started at 0.0 reports a total of 0.00
    start();
    for (int i = 0; i < 4; ++i) hadouken();
    EXPECT_EQ(session.trainer_timer_text().text(), "TIME 0.00s");

    now = 1000.0;
    // The fourth success ended the first session, so this toggle starts a new one rather than
    // stopping it.
    start();
    for (int i = 0; i < 3; ++i) hadouken();
    // 0.125 and 1000.125 are exact in binary, so the elapsed time is a true tie. Rounding half up
    // would give 0.13, while ties to even give 0.12.
    now += 0.125;  // exactly halfway between 0.12 and 0.13
    hadouken();
    EXPECT_EQ(session.trainer_timer_text().text(), "TIME 0.12s");
}

TEST_F(TrainingSessionTest, MoveWithoutSoundQueuesOnlyTheRoundCue) {
    choose("Street Fighter 2", "Chun-Li", "Special Move", "Kikoken");
    start();
    poll(LEFT);
    poll(RIGHT);
    press(A_BIT);
    // The move completes with Left, Right and A, yet nothing is queued at 220 ms, because this
    // move has no sound of its own.
    EXPECT_EQ(listener.sounds(), (std::vector<std::string>{"round-1.mp3 @0"}));
}

TEST_F(TrainingSessionTest, ToggleStopsARunningSessionAndResetsEveryField) {
    // One success and one entered step give the count, the progress, the success window and the
    // start time values to lose, so the zeros below prove that each was reset.
    start();
    hadouken();
    poll(DOWN);
    listener.events.clear();
    session.toggle_training();
    EXPECT_FALSE(session.trainer_active());
    EXPECT_EQ(session.trainer_success_count(), 0);
    EXPECT_EQ(session.trainer_progress(), 0u);
    EXPECT_EQ(session.trainer_success_until(), 0.0);
    EXPECT_EQ(session.training_started_at(), 0.0);
    EXPECT_EQ(session.trainer_status_text().text(), "Trainer ready");
    EXPECT_EQ(session.trainer_timer_text().text(), "TIME 0.00s");
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"preview reset", "sound trainingoff.mp3 @0", "reset"}));
    // A reset while idle still runs and cues.
    listener.events.clear();
    session.reset_training_session();
    EXPECT_EQ(listener.sounds(), (std::vector<std::string>{"trainingoff.mp3 @0"}));
}

TEST_F(TrainingSessionTest, ForcedStartRestartsFromZero) {
    start();
    hadouken();
    // The clock moves on so that a new start time can be told from the old one. With true the call
    // restarts a running session, where a plain toggle would stop it.
    now += 3.0;
    session.toggle_training(true);
    EXPECT_TRUE(session.trainer_active());
    EXPECT_EQ(session.trainer_success_count(), 0);
    EXPECT_EQ(session.training_started_at(), now);
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 0/4 next Down");
}

TEST_F(TrainingSessionTest, MoveRowButtonsSelectStartAndStop) {
    // Only the move's name is given; it is looked up under the game and character already
    // selected.
    session.toggle_move_training("Shoryuken");
    EXPECT_EQ(session.selection().move, "Shoryuken");
    EXPECT_TRUE(session.trainer_active());
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 0/4 next Right");

    session.toggle_move_training("Hurricane Kick");  // another move: switch and restart
    EXPECT_EQ(session.selection().move, "Hurricane Kick");
    EXPECT_TRUE(session.trainer_active());
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 0/4 next Down");

    session.toggle_move_training("Hurricane Kick");  // the same move: stop
    EXPECT_FALSE(session.trainer_active());
    EXPECT_EQ(session.trainer_status_text().text(), "Trainer ready");

    // Training is stopped at this point, so this call both selects the move and starts the
    // session.
    session.select_move_and_train("Hadouken");
    EXPECT_TRUE(session.trainer_active());
    EXPECT_EQ(session.selection().move, "Hadouken");
}

TEST_F(TrainingSessionTest, ProgressTextBracketsEnteredTokensOnlyWhileRunning) {
    EXPECT_EQ(session.trainer_progress_text(), "0/4  \u2193  /  \u2198  /  \u2192  /  LP");
    start();
    hadouken();
    poll(DOWN);
    poll(DOWN_RIGHT);
    EXPECT_EQ(session.trainer_progress_text(), "1/4  [\u2193]  /  [\u2198]  /  \u2192  /  LP");
    choose("Ultimate Mortal Kombat 3", "Scorpion", "Special Move", "Spear");
    // No poll or update has run since the selection changed, so the two steps entered for the
    // Hadouken are still counted. The text applies that number to the new three-step sequence and
    // brackets its first two tokens.
    EXPECT_EQ(session.trainer_progress_text(), "1/4  [\u2190]  /  [\u2190]  /  LP");
}

TEST_F(TrainingSessionTest, TimerRunsWhileActive) {
    start();
    now += 3.07;
    session.update_trainer_timer();
    EXPECT_EQ(session.trainer_timer_text().text(), "TIME 3.07s");
}

TEST_F(TrainingSessionTest, MoveChangedUnderARunningSessionStartsOver) {
    choose("Super Street Fighter 2", "Cammy", "Combos", "Arrow Chain");
    start();
    // A and B in one poll make two steps, and the two directions bring progress to 4 of 6.
    poll(neutral(A_BIT | B_BIT));
    poll(DOWN);
    poll(DOWN_RIGHT);
    EXPECT_EQ(session.trainer_progress(), 4u);
    // Four tokens long: progress 4 is past its end.
    choose("Super Street Fighter 2", "Cammy", "Special Move", "Spiral Arrow");
    session.update_trainer_progress();
    // Progress equals the length of the new move, so there is no fifth step to name and the text
    // falls back to the first token. Progress itself is corrected only when the next token
    // arrives, which then counts as step one.
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 4/4 next Down");
    poll(DOWN);
    EXPECT_EQ(session.trainer_status_text().text(), "Training 0/4: 1/4 next Down-Right");
}

TEST_F(TrainingSessionTest, ApmCountsTheLastMinuteUpToFiveHundred) {
    session.update_apm();
    EXPECT_EQ(session.apm_text(), "APM 0");
    poll(DOWN);  // at 1000
    now += 30.0;
    press(A_BIT);  // at 1030
    now = 1060.0;
    session.update_apm();
    EXPECT_EQ(session.apm_text(), "APM 2");  // exactly 60 s old still counts
    // One millisecond later the Down from time 1000 is older than 60 s and drops out, leaving only
    // the A from 1030.
    now = 1060.001;
    session.update_apm();
    EXPECT_EQ(session.apm_text(), "APM 1");
    EXPECT_EQ(listener.events.back(), "APM 1");

    // Each round gives two actions, Down and A, so 600 fall within the same minute and the count
    // must stop at 500.
    for (int i = 0; i < 300; ++i) {
        poll(DOWN);
        poll(neutral(A_BIT));
        poll(neutral());
    }
    session.update_apm();
    EXPECT_EQ(session.apm_text(), "APM 500");
    // All those actions happened at one moment, so 61 s later the whole minute is empty and the
    // count falls straight to 0.
    now += 61.0;
    session.update_apm();
    EXPECT_EQ(session.apm_text(), "APM 0");
}

}  // namespace
}  // namespace zorodiv
