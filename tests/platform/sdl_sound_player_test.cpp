// The sound player on SDL2_mixer, heard through SDL's disk audio driver.
#include "platform/sound_player.h"
#include "support/audio_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace zorodiv::test {
namespace {

using platform::Playback;
using platform::SoundResult;

// Plays generated sounds through the system's sound player and checks the samples that reach the
// disk audio driver. A typical test writes a WAV file, opens it under an alias, marks the output,
// plays, and then measures what was written after the mark. The mark has to come before the play,
// or the start of the sound could be missed. Levels are compared as 16-bit sample values and times
// as frames at the output's rate. The player and the output are shared by the tests, so each test
// closes its aliases.
platform::SoundPlayer& player() {
    return platform::system_sound_player();
}

// Keeps the files, the output and the aliases of one test. The temporary folder is a member, so it
// goes only after TearDown has closed the sounds opened from it.
class SdlSoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { output_ = &DiskOutput::instance(); }

    void TearDown() override {
        // Closes every alias that was tried, also those that failed to open or are closed already;
        // the unknown_alias they answer is ignored.
        for (const auto& alias : opened_) player().close(alias);
    }

    // The alias is noted before the call, so TearDown reaches it even when the caller's assertion
    // ends the test at once.
    SoundResult open(const std::filesystem::path& path, const std::string& alias) {
        opened_.push_back(alias);
        return player().open(path, alias);
    }

    // Positions in the output are counted in frames, so every duration is converted at the rate
    // the output really runs at.
    long ms(int milliseconds) const { return ms_to_frames(milliseconds, output_->rate()); }

    TempDir dir_;
    DiskOutput* output_ = nullptr;
    std::vector<std::string> opened_;
};

TEST_F(SdlSoundPlayerTest, EffectPlaysItsSoundOnceAndEnds) {
    const auto tone = dir_ / "tone.wav";
    write_wav(tone, sine_tone(0.2, 440.0, 0.3));
    ASSERT_EQ(open(tone, "sdleffect"), SoundResult::ok);
    const auto mark = output_->mark();
    ASSERT_EQ(player().play("sdleffect", Playback::once), SoundResult::ok);
    EXPECT_TRUE(player().is_playing("sdleffect"));

    // Asks for 350 ms counted from the first sound, not from the mark, so a delay before the tone
    // starts does not shorten the part that is checked.
    const auto out = output_->read_after_sound(mark, ms(350));
    const long start = first_sound(out);
    ASSERT_GE(start, 0) << "nothing was heard";
    ASSERT_GE(static_cast<long>(out.size()), start + ms(350)) << "the audio thread fell behind";
    // The tone peaks at 0.3 of full scale, about 9830, and may be off by about 655. The window
    // ends at 150 ms, well inside the 200 ms file.
    EXPECT_NEAR(peak(out, start, start + ms(150)), 0.3 * 32767, 0.02 * 32767);
    // Leaves 30 ms after the file's 200 ms before the output has to be exactly zero.
    EXPECT_EQ(peak(out, start + ms(230), static_cast<long>(out.size())), 0)
        << "a plain play must end with its file";
    EXPECT_FALSE(player().is_playing("sdleffect"));
}

TEST_F(SdlSoundPlayerTest, OverlappingEffectsAddUp) {
    // A steady level makes the sum independent of how far apart the two starts fall.
    const auto level = dir_ / "level.wav";
    write_wav(level, level_tone(0.3, 6000));
    ASSERT_EQ(open(level, "sdlfirst"), SoundResult::ok);
    // One file under two aliases gives two sounds that play independently of each other.
    ASSERT_EQ(open(level, "sdlsecond"), SoundResult::ok);
    const auto mark = output_->mark();
    ASSERT_EQ(player().play("sdlfirst", Playback::once), SoundResult::ok);
    ASSERT_EQ(player().play("sdlsecond", Playback::once), SoundResult::ok);

    const auto out = output_->read_after_sound(mark, ms(300));
    // Two levels of 6000 add up to 12000. The peak alone would pass with a very short overlap, so
    // the length is counted below.
    EXPECT_NEAR(peak(out, 0, static_cast<long>(out.size())), 12000, 60);
    // Only frames where both effects sound exceed 11900, as one alone reaches 6000. Each lasts 300
    // ms, so more than 200 ms of overlap means the second began less than 100 ms after the first.
    long doubled = 0;
    for (const int s : out) doubled += s > 11900 ? 1 : 0;
    EXPECT_GT(doubled, ms(200)) << "the second effect must not cut off the first";
}

TEST_F(SdlSoundPlayerTest, LoopingMusicPlaysUntilStopOrClose) {
    const auto loop = dir_ / "loop.wav";
    write_wav(loop, sine_tone(0.1, 330.0, 0.25));
    // Both ways of ending the music use the same alias, so the first round must release it before
    // the second can open it again.
    for (const bool by_close : {false, true}) {
        SCOPED_TRACE(by_close ? "close" : "stop");
        ASSERT_EQ(open(loop, "sdlmusic"), SoundResult::ok);
        const auto mark = output_->mark();
        ASSERT_EQ(player().play("sdlmusic", Playback::looping), SoundResult::ok);

        const auto playing = output_->read_after_sound(mark, ms(400));
        const long start = first_sound(playing);
        ASSERT_GE(start, 0) << "nothing was heard";
        ASSERT_GE(static_cast<long>(playing.size()), start + ms(400));
        // The window from 300 to 400 ms lies in the fourth pass through the 100 ms file. The tone
        // peaks near 8190, above the limit of about 6550.
        EXPECT_GT(peak(playing, start + ms(300), start + ms(400)), 0.2 * 32767)
            << "the 100 ms file must still sound 300 ms after it began";
        EXPECT_TRUE(player().is_playing("SDLMUSIC")) << "aliases are alike in any case";

        ASSERT_EQ(by_close ? player().close("sdlmusic") : player().stop("sdlmusic"), SoundResult::ok);
        EXPECT_FALSE(player().is_playing("sdlmusic"));
        // A new mark is taken after the call, so the music heard before it is not measured.
        const auto after = output_->read_frames(output_->mark(), ms(300));
        ASSERT_GE(static_cast<long>(after.size()), ms(300));
        // The first 100 ms may still hold output mixed before the call.
        EXPECT_EQ(peak(after, ms(100), static_cast<long>(after.size())), 0);

        // After a stop the alias is still open and this releases it. After a close it is already
        // unknown, and the answer is ignored.
        player().close("sdlmusic");
        EXPECT_EQ(player().play("sdlmusic", Playback::once), SoundResult::unknown_alias)
            << "a closed alias is unknown";
    }
}

TEST_F(SdlSoundPlayerTest, PathWithSpacesAndNonAsciiLetters) {
    const auto tone = dir_ / "M\u00fcsik f\u00fcr Zorodiv" / "t\u00f6n \u2713 1.wav";
    write_wav(tone, sine_tone(0.1, 440.0, 0.3));
    ASSERT_EQ(open(tone, "sdlunicode"), SoundResult::ok);
    const auto mark = output_->mark();
    ASSERT_EQ(player().play("sdlunicode", Playback::once), SoundResult::ok);
    // Asks for nothing beyond the first sound, since it only matters that the file was found and
    // is heard.
    EXPECT_GE(first_sound(output_->read_after_sound(mark, 0)), 0);
}

TEST_F(SdlSoundPlayerTest, FailingCallsChangeNothing) {
    // A valid file for the rows that test the alias, so that only the alias can be the reason they
    // fail.
    const auto ok = dir_ / "ok.wav";
    write_wav(ok, sine_tone(0.05, 440.0, 0.1));
    write_file(dir_ / "broken.mp3", "this is not audio");
    write_wav(dir_ / "say \"hi\".wav", sine_tone(0.05, 440.0, 0.1));
    EXPECT_EQ(player().play("sdlnosuch", Playback::once), SoundResult::unknown_alias);
    EXPECT_EQ(player().play("sdlnosuch", Playback::looping), SoundResult::unknown_alias);
    EXPECT_EQ(player().stop("sdlnosuch"), SoundResult::unknown_alias);
    EXPECT_EQ(player().close("sdlnosuch"), SoundResult::unknown_alias);
    EXPECT_FALSE(player().is_playing("sdlnosuch"));
    // The rows with a bad file share one alias: if a failed open kept it, a later row could meet
    // alias_in_use instead of its own error. The last three rows have a good file and an alias
    // that is refused: empty, with a space, or "all", which MCI commands use for every open
    // device.
    const struct {
        std::filesystem::path file;
        std::string alias;
        SoundResult result;
    } opens[] = {
        {dir_ / "missing.mp3", "sdlbad", SoundResult::file_not_found},
        {dir_ / "broken.mp3", "sdlbad", SoundResult::unreadable},
        {"", "sdlbad", SoundResult::file_not_found},
        {dir_ / "say \"hi\".wav", "sdlbad", SoundResult::unusable_path},
        {std::string(dir_.path().string() + "/bad \xFF.wav"), "sdlbad", SoundResult::unusable_path},
        {ok, "", SoundResult::failed},
        {ok, "sdl bad", SoundResult::failed},
        {ok, "all", SoundResult::failed},
    };
    for (const auto& c : opens) {
        EXPECT_EQ(open(c.file, c.alias), c.result) << c.file << " as " << c.alias;
    }
    EXPECT_EQ(player().play("sdlbad", Playback::once), SoundResult::unknown_alias)
        << "no failed open may leave its alias behind";
}

TEST_F(SdlSoundPlayerTest, AnAliasIsOpenOnceUntilClosed) {
    const auto tone = dir_ / "tone.wav";
    write_wav(tone, sine_tone(0.05, 440.0, 0.1));
    ASSERT_EQ(open(tone, "sdldup"), SoundResult::ok);
    // Differs from the open alias only in case, which must still count as the same one.
    EXPECT_EQ(open(tone, "SdlDup"), SoundResult::alias_in_use);
    EXPECT_EQ(player().close("sdldup"), SoundResult::ok);
    EXPECT_EQ(player().close("sdldup"), SoundResult::unknown_alias);
    EXPECT_EQ(open(tone, "sdldup"), SoundResult::ok) << "a closed alias can be opened again";
}

TEST_F(SdlSoundPlayerTest, AReplacedFileIsHeardWithItsNewContent) {
    // Sounds are decoded once and kept; a file that changed must not play its old samples.
    const auto cue = dir_ / "cue.wav";
    // The two versions differ in length as well as level. Samples kept from the first would peak
    // at 3000 instead of 9000.
    write_wav(cue, level_tone(0.1, 3000));
    ASSERT_EQ(open(cue, "sdlcue"), SoundResult::ok);
    ASSERT_EQ(player().close("sdlcue"), SoundResult::ok);
    write_wav(cue, level_tone(0.2, 9000));
    ASSERT_EQ(open(cue, "sdlcue"), SoundResult::ok);
    const auto mark = output_->mark();
    ASSERT_EQ(player().play("sdlcue", Playback::once), SoundResult::ok);
    const auto out = output_->read_after_sound(mark, ms(100));
    EXPECT_EQ(peak(out, 0, static_cast<long>(out.size())), 9000);
}

TEST_F(SdlSoundPlayerTest, ShippedMp3Plays) {
    const std::filesystem::path mp3 = first_shipped_mp3();
    if (mp3.empty()) GTEST_SKIP() << "no MP3 shipped";
    ASSERT_EQ(open(mp3, "sdlmp3"), SoundResult::ok) << mp3;
    const auto mark = output_->mark();
    ASSERT_EQ(player().play("sdlmp3", Playback::once), SoundResult::ok);
    EXPECT_GE(first_sound(output_->read_after_sound(mark, 0)), 0) << mp3 << " sounded silent";
}

// The driver's name is set in a child process, so the other tests keep their working output. The
// child reports through its exit status: 0 only if open answers no_device and the play that
// follows is refused too.
TEST(SdlSoundPlayerNoDeviceDeathTest, CallsFailQuietlyWithoutAudioDevice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: audio not yet opened
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "zorodiv-no-such-driver", 1);
            bool failed_quietly = false;
            {
                TempDir dir;
                write_wav(dir / "tone.wav", sine_tone(0.05, 440.0, 0.1));
                failed_quietly = player().open(dir / "tone.wav", "sdlnodevice") == SoundResult::no_device &&
                                 player().play("sdlnodevice", Playback::once) != SoundResult::ok;
            }
            std::exit(failed_quietly ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zorodiv::test
