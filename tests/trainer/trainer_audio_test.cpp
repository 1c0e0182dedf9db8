// The trainer's music, announcements and effects: the exact calls of the sound player and their
// timing.
#include "trainer/trainer_audio.h"
#include "support/audio_calls.h"
#include "support/audio_files.h"
#include "support/test_support.h"
#ifndef _WIN32
#include "support/audio_support.h"
#endif

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zorodiv::test {
namespace {

using Calls = std::vector<SoundCall>;

// One-shot timers on a clock that only moves when told to; equal due times fire in order.
class ManualClock {
public:
    // The returned function keeps a pointer to this clock, so the clock has to outlive whatever
    // holds the scheduler.
    TrainerAudio::Scheduler scheduler() {
        return [this](int delay_ms, std::function<void()> callback) {
            // A multimap puts a new entry after those with an equal key, which is what makes
            // timers with the same due time fire in the order they were set.
            due_.emplace(now_ + delay_ms, std::move(callback));
        };
    }

    void advance(long ms) {
        const long until = now_ + ms;
        // The first entry is read afresh on each pass, so a timer set by a callback also fires in
        // this call if it falls due by the end time.
        while (!due_.empty() && due_.begin()->first <= until) {
            const auto first = due_.begin();
            // The clock stands at the timer's own due time while its callback runs, so a delay set
            // from inside it counts from that moment and not from the end of the whole advance.
            now_ = first->first;
            // The callback is moved out and its entry erased before the call, because the callback
            // may itself add timers to the map.
            auto callback = std::move(first->second);
            due_.erase(first);
            callback();
        }
        now_ = until;
    }

private:
    long now_ = 0;
    std::multimap<long, std::function<void()>> due_;
};

Calls join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Repeats the alias pattern TrainerAudio uses for its effects. The number is its running counter,
// so tests have to know how many effects came before.
std::string sfx(int n) {
    return "zorodivsfx" + std::to_string(n);
}

Calls close_effect(int n) {
    return {stop_call(sfx(n)), close_call(sfx(n))};
}

const Calls STOP_MUSIC = {stop_call("zorodivtrainer"), close_call("zorodivtrainer")};

// Plays through a TrainerAudio with real files, a hand-moved clock and a log of the player calls.
// Tests trigger something, take the log and compare it call by call.
class TrainerAudioTest : public ::testing::Test {
protected:
    TrainerAudioTest() {
#ifndef _WIN32
        // The SDL sound player plays into a file; on Windows the sounds go to winmm.
        DiskOutput::instance();
#endif
        const auto tone = wav_bytes(sine_tone(0.1, 440.0, 0.2));
        // Just these files exist in the folder. A test that expects another sound to play has to
        // write it first, since a missing file sends no calls.
        for (const char* name :
             {TRAINER_MUSIC_NAME, COMBO_MUSIC_NAME, FATALITY_MUSIC_NAME, BRUTALITY_MUSIC_NAME,
              MENU_CHOOSE_MODE_SOUND, MENU_CHOOSE_COMBO_SOUND, MENU_CHOOSE_FATALITY_SOUND, TRAINING_ON_SOUND,
              TRAINING_OFF_SOUND, FAIL_SOUND, SUCCESS_CHIME_SOUND, ROUND_SOUNDS[3], "hadouken.mp3"})
            write_file(media_ / name, tone);
    }

    // Everything is stopped while audio_ still exists, and the clock then runs far enough for the
    // remaining close timers to fire. That also closes effects too old for stop_all_effects to
    // reach.
    ~TrainerAudioTest() override {
        audio_.stop_trainer_music();
        audio_.stop_all_effects();
        clock_.advance(TrainerAudio::EFFECT_CLOSE_MS);
    }

    // Music has one fixed alias, so it is closed before it is opened again, even when nothing was
    // playing. No stop call comes before that close, unlike in STOP_MUSIC.
    Calls start_music(const std::string& track) const {
        return {close_call("zorodivtrainer"), open_call(media_ / track, "zorodivtrainer"),
                play_call("zorodivtrainer", platform::Playback::looping)};
    }

    // No close comes first, unlike for music, because each effect gets an alias that this player
    // has not used before.
    Calls effect(const std::string& name, int n) const {
        return {open_call(media_ / name, sfx(n)), play_call(sfx(n))};
    }

    // Taking the log also empties it, so each expectation covers just the calls made since the
    // last take.
    Calls take_log() {
        return sounds_.take();
    }

    TempDir media_;
    ManualClock clock_;
    SoundCallLog sounds_;
    // Has to stay the last member: it is built from the folder, clock and log above it, and being
    // destroyed first it does not outlive them.
    TrainerAudio audio_{media_.path(), clock_.scheduler(), sounds_};
};

TEST(TrainerAudioRules, MusicAndAnnouncementFollowTheMode) {
    struct Case {
        const char* game;
        const char* mode;
        const char* music;
        const char* announcement;
    };
    // The last rows pin the limits of the rule. Brutalities has its own music but the general
    // announcement, and a Fatality in a game outside the listed series, or with the series name
    // alone, falls back to the training track.
    const Case cases[] = {
        {"Street Fighter 2", "Special Move", "training-mode.mp3", "chooseyourmode.mp3"},
        {"Street Fighter 2", "Combos", "combo-mode.mp3", "chooseyourcombo.mp3"},
        {"Mortal Kombat 3", "Combos", "combo-mode.mp3", "chooseyourcombo.mp3"},
        {"Mortal Kombat 2", "Fatality", "fatality-menu.mp3", "chooseyourfatality.mp3"},
        {"Ultimate Mortal Kombat 3", "Fatality", "fatality-menu.mp3", "chooseyourfatality.mp3"},
        {"Ultimate Mortal Kombat 3", "Brutalities", "brutality-menu.mp3", "chooseyourmode.mp3"},
        {"Killer Instinct", "Fatality", "training-mode.mp3", "chooseyourmode.mp3"},
        {"Mortal Kombat", "Fatality", "training-mode.mp3", "chooseyourmode.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.game) + " / " + c.mode);
        EXPECT_EQ(trainer_music_track_name(c.game, c.mode), c.music);
        EXPECT_EQ(trainer_announcement_name(c.game, c.mode), c.announcement);
    }
    // Rounds are numbered from 1 to 4. Numbers on either side give an empty name, which
    // queue_effect accepts and ignores.
    EXPECT_EQ(round_sound_name(0), "");
    EXPECT_EQ(round_sound_name(1), "round-1.mp3");
    EXPECT_EQ(round_sound_name(4), "round-4.mp3");
    EXPECT_EQ(round_sound_name(5), "");
    // The argument is the muted state, and the text names what pressing the button will do, so a
    // muted trainer shows Unmute.
    EXPECT_STREQ(music_button_look(true).text, "Unmute Music");
    EXPECT_STREQ(music_button_look(false).text, "Mute Music");
}

TEST_F(TrainerAudioTest, OpeningTheTrainerStartsMusicAndAnnouncesTheMode) {
    // The third argument asks for the announcement and the fourth forces the music to start even
    // if its track is already current.
    audio_.update_trainer_audio_theme("Street Fighter 2", "Special Move", true, true);
    EXPECT_EQ(take_log(), join({start_music("training-mode.mp3"), effect("chooseyourmode.mp3", 0)}));
    EXPECT_EQ(audio_.current_music_track(), "training-mode.mp3");
    EXPECT_EQ(audio_.sfx_aliases(), std::deque<std::string>{"zorodivsfx0"});

    // Stops one millisecond short of the close time, so this and the next step together fix the
    // exact moment at which the effect is closed.
    clock_.advance(TrainerAudio::EFFECT_CLOSE_MS - 1);
    EXPECT_TRUE(take_log().empty());
    clock_.advance(1);
    EXPECT_EQ(take_log(), close_effect(0));

    // A forced restart reopens the same track from its beginning.
    audio_.update_trainer_audio_theme("Street Fighter 2", "Special Move", false, true);
    EXPECT_EQ(take_log(), start_music("training-mode.mp3"));

    audio_.stop_trainer_music();
    EXPECT_EQ(take_log(), STOP_MUSIC);
    EXPECT_EQ(audio_.current_music_track(), std::nullopt);
}

TEST_F(TrainerAudioTest, MusicRestartsOnlyWhenTheModesTrackChanges) {
    audio_.update_trainer_audio_theme("Street Fighter 2", "Special Move", true, true);
    take_log();

    // Without the forced restart, the music starts again here because the track differs. The
    // announcement takes number 1, since the one in the setup call used 0.
    audio_.update_trainer_audio_theme("Street Fighter 2", "Combos", true);
    EXPECT_EQ(take_log(), join({start_music("combo-mode.mp3"), effect("chooseyourcombo.mp3", 1)}));

    // Leaving out the last two arguments means no announcement and no forced restart, so an
    // unchanged track sends nothing at all.
    audio_.update_trainer_audio_theme("Mortal Kombat 3", "Combos");  // a change of game
    EXPECT_TRUE(take_log().empty()) << "the same track keeps playing";

    audio_.update_trainer_audio_theme("Ultimate Mortal Kombat 3", "Brutalities", true);
    EXPECT_EQ(take_log(), join({start_music("brutality-menu.mp3"), effect("chooseyourmode.mp3", 2)}));

    audio_.update_trainer_audio_theme("Ultimate Mortal Kombat 3", "Fatality", true);
    EXPECT_EQ(take_log(), join({start_music("fatality-menu.mp3"), effect("chooseyourfatality.mp3", 3)}));
}

TEST_F(TrainerAudioTest, MutedMusicSendsNoMusicCommandsButEffectsStillPlay) {
    // The return value is the new muted state. Muting sends stop and close even though no music
    // has been started yet.
    EXPECT_TRUE(audio_.toggle_trainer_music("Street Fighter 2", "Special Move"));
    EXPECT_EQ(take_log(), STOP_MUSIC);

    audio_.update_trainer_audio_theme("Street Fighter 2", "Special Move", true, true);
    audio_.update_trainer_audio_theme("Street Fighter 2", "Combos", true);
    audio_.queue_effect(TRAINING_ON_SOUND);
    EXPECT_EQ(take_log(), join({effect("chooseyourmode.mp3", 0), effect("chooseyourcombo.mp3", 1),
                                effect("trainingon.mp3", 2)}));
    EXPECT_EQ(audio_.current_music_track(), std::nullopt);

    // Unmuting starts the track for the game and mode passed in this call, as no track was
    // remembered while muted.
    EXPECT_FALSE(audio_.toggle_trainer_music("Street Fighter 2", "Combos"));
    EXPECT_EQ(take_log(), start_music("combo-mode.mp3"));

    // Muting and unmuting on the same track starts it again from its beginning.
    audio_.toggle_trainer_music("Street Fighter 2", "Combos");
    audio_.toggle_trainer_music("Street Fighter 2", "Combos");
    EXPECT_EQ(take_log(), join({STOP_MUSIC, start_music("combo-mode.mp3")}));
}

TEST_F(TrainerAudioTest, MissingTrackLeavesThePlayingMusicAlone) {
    // The file is removed before the mode changes, so the lookup fails at the moment of the
    // switch. No close may be sent first, or the old track would fall silent with nothing to
    // replace it.
    std::filesystem::remove(media_ / COMBO_MUSIC_NAME);
    audio_.update_trainer_audio_theme("Street Fighter 2", "Special Move", false, true);
    take_log();

    audio_.update_trainer_audio_theme("Street Fighter 2", "Combos", true);
    EXPECT_EQ(take_log(), effect("chooseyourcombo.mp3", 0));
    EXPECT_EQ(audio_.current_music_track(), "training-mode.mp3");
}

// Neither the missing file nor the empty name uses up a number, so the second real effect gets 1.
// Stopping everything does not set the counter back either.
TEST_F(TrainerAudioTest, EffectAliasesCountUpAndMissingFilesUseNone) {
    audio_.play_effect(FAIL_SOUND);
    audio_.play_effect("no-such-sound.mp3");
    audio_.queue_effect("");
    audio_.stop_all_effects();
    audio_.play_effect(FAIL_SOUND);
    EXPECT_EQ(take_log(), join({effect("fail.mp3", 0), close_effect(0), effect("fail.mp3", 1)}));
    EXPECT_EQ(audio_.sfx_counter(), 2u);
}

TEST_F(TrainerAudioTest, DelayedEffectsPlayWhenTheirTimersFire) {
    // The fourth success: the round cue at once, the move sound and the chime later.
    audio_.queue_effect(round_sound_name(4));
    audio_.queue_effect("hadouken.mp3", 220);
    audio_.queue_effect(SUCCESS_CHIME_SOUND, 420);
    audio_.queue_effect(FAIL_SOUND, 500);
    // Without a delay the effect plays within the call itself, so it is logged before the clock
    // has moved.
    EXPECT_EQ(take_log(), effect("round-4.mp3", 0));

    clock_.advance(219);
    EXPECT_TRUE(take_log().empty());
    clock_.advance(1);
    EXPECT_EQ(take_log(), effect("hadouken.mp3", 1));
    clock_.advance(200);
    EXPECT_EQ(take_log(), effect("success-chime.mp3", 2));

    // The file is looked up when the timer fires.
    std::filesystem::remove(media_ / FAIL_SOUND);
    // This reaches 500 ms in total, when the last effect is due. Its file existed when it was
    // queued, so a check made at that time would have let it through.
    clock_.advance(80);
    EXPECT_TRUE(take_log().empty());
    EXPECT_EQ(audio_.sfx_counter(), 3u);

    clock_.advance(TrainerAudio::EFFECT_CLOSE_MS);
    // The close timers count from when each effect played, at 0, 220 and 420 ms, so they fire in
    // that order. The effect that found no file has no timer.
    EXPECT_EQ(take_log(), join({close_effect(0), close_effect(1), close_effect(2)}));
}

TEST_F(TrainerAudioTest, StopAllClosesOnlyTheNewest24Effects) {
    // The clock does not move between these calls, so the 25 close timers all fall due at the same
    // time. The alias list holds 24, so number 0 is pushed out.
    for (int i = 0; i < 25; ++i) audio_.play_effect(FAIL_SOUND);
    ASSERT_EQ(audio_.sfx_aliases().size(), TrainerAudio::RECENT_EFFECTS);
    EXPECT_EQ(audio_.sfx_aliases().front(), "zorodivsfx1");
    EXPECT_EQ(audio_.sfx_aliases().back(), "zorodivsfx24");
    take_log();

    audio_.stop_all_effects();
    Calls expected;
    for (int i = 1; i <= 24; ++i) expected = join({expected, close_effect(i)});
    EXPECT_EQ(take_log(), expected);
    EXPECT_TRUE(audio_.sfx_aliases().empty());

    // Every effect's own timer still closes it; the first is closed only this way.
    clock_.advance(TrainerAudio::EFFECT_CLOSE_MS);
    // Number 0 comes first because its timer was set first. The other 24 are closed a second time,
    // as stopping them did not cancel their timers.
    expected = close_effect(0);
    for (int i = 1; i <= 24; ++i) expected = join({expected, close_effect(i)});
    EXPECT_EQ(take_log(), expected);
}

TEST_F(TrainerAudioTest, APathWithAQuoteIsNeverSent) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows file names cannot hold a quote";
#endif
    TempDir root;
    const auto media = root / "say \"hi\"";
    // The files do exist, so the silence below comes from the quote in the folder's name and not
    // from a missing sound.
    write_file(media / FAIL_SOUND, wav_bytes(sine_tone(0.05, 440.0, 0.2)));
    write_file(media / TRAINER_MUSIC_NAME, wav_bytes(sine_tone(0.05, 440.0, 0.2)));
    TrainerAudio audio(media, clock_.scheduler(), sounds_);
    audio.play_effect(FAIL_SOUND);
    audio.start_trainer_music("Street Fighter 2", "Special Move");
    EXPECT_TRUE(take_log().empty());
    // A refused path is treated like a missing file: it uses no number and leaves no current
    // track.
    EXPECT_EQ(audio.sfx_counter(), 0u);
    EXPECT_EQ(audio.current_music_track(), std::nullopt);
}

TEST_F(TrainerAudioTest, TimersThatOutliveTheirOwnerDoNothing) {
    {
        // Shares the fixture's clock, so its timers stay queued there after the block ends. The
        // callbacks have to notice that their owner is gone instead of using it.
        TrainerAudio audio(media_.path(), clock_.scheduler(), sounds_);
        audio.queue_effect(FAIL_SOUND, 100);
        audio.play_effect(FAIL_SOUND);
    }
    take_log();
    // Runs past both the delayed play at 100 ms and the close time of the effect played at once,
    // so both leftover timers fire.
    clock_.advance(TrainerAudio::EFFECT_CLOSE_MS + 100);
    EXPECT_TRUE(take_log().empty());
    // Nothing else will close this alias now, since its owner is gone and its timer did nothing.
    // Closing it directly keeps it from staying open in the shared player for later tests.
    platform::system_sound_player().close("zorodivsfx0");  // left open above
}

#ifndef _WIN32
TEST_F(TrainerAudioTest, TheTrainerIsHeardUntilItsAudioStops) {
    // The mark is taken before anything plays, so the search for the first sound starts ahead of
    // the music.
    const auto mark = DiskOutput::instance().mark();
    audio_.update_trainer_audio_theme("Street Fighter 2", "Special Move", true, true);
    const auto& output = DiskOutput::instance();
    const long ms300 = ms_to_frames(300, output.rate());
    const auto playing = output.read_after_sound(mark, ms300 + ms300 / 3);
    const long start = first_sound(playing);
    ASSERT_GE(start, 0) << "nothing was heard";
    ASSERT_GE(static_cast<long>(playing.size()), start + ms300 + ms300 / 3);
    // The window from 300 to 400 ms lies past the end of both 100 ms files, so a sound there can
    // only come from looping. The limit of 0.15 sits below the tone's level of 0.2.
    EXPECT_GT(peak(playing, start + ms300, start + ms300 + ms300 / 3), 0.15 * 32767)
        << "the music loops past its 100 ms file";

    audio_.stop_trainer_music();
    audio_.stop_all_effects();
    const auto after = output.read_frames(output.mark(), ms300);
    ASSERT_GE(static_cast<long>(after.size()), ms300);
    // The first 100 ms after stopping are left out, as sound already on its way to the output may
    // still arrive. After that each sample has to be exactly zero.
    EXPECT_EQ(peak(after, ms300 / 3, static_cast<long>(after.size())), 0);
}
#endif

}  // namespace
}  // namespace zorodiv::test
