// The MCI stand-in on SDL2_mixer, heard through SDL's disk audio driver.
#include "platform/mci.h"
#include "support/audio_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace zorodiv::test {
namespace {

using platform::clear_mci_command_log;
using platform::mci_command_log;

// Returns the MCI error code, 0 for success. No answer buffer and no window to notify are passed.
unsigned send(const std::wstring& command) {
    return platform::mciSendStringW(command.c_str(), nullptr, 0, nullptr);
}

class MciTest : public ::testing::Test {
protected:
    // The output is shared by all tests of the executable, and the command log outlives a fixture
    // too, so it is emptied here for each test to see only its own commands.
    void SetUp() override {
        output_ = &DiskOutput::instance();
        clear_mci_command_log();
    }

    // Closes whatever open() was asked for, including aliases that failed to open or are closed
    // already; those closes just return an error, which is ignored. A sound left running would be
    // heard in the next test's recording.
    void TearDown() override {
        for (const auto& alias : opened_) send(L"close " + alias);
    }

    // The alias is noted before the command is sent, so it is closed even when an assertion ends
    // the test right after.
    unsigned open(const std::filesystem::path& path, const std::wstring& alias) {
        opened_.push_back(alias);
        return send(open_command(path, alias));
    }

    // Tests think in milliseconds, but recordings are measured and indexed in frames, so each
    // bound is converted with the output's own rate.
    long ms(int milliseconds) const { return ms_to_frames(milliseconds, output_->rate()); }

    TempDir dir_;
    DiskOutput* output_ = nullptr;
    std::vector<std::wstring> opened_;
};

TEST_F(MciTest, EffectPlaysItsSoundOnceAndEnds) {
    const auto tone = dir_ / "tone.wav";
    write_wav(tone, sine_tone(0.2, 440.0, 0.3));
    ASSERT_EQ(open(tone, L"mcieffect"), 0u);
    // Taken before the play command; a mark taken afterwards could miss the beginning of the
    // sound.
    const auto mark = output_->mark();
    ASSERT_EQ(send(L"play mcieffect"), 0u);

    const auto out = output_->read_after_sound(mark, ms(350));
    const long start = first_sound(out);
    ASSERT_GE(start, 0) << "nothing was heard";
    // Without this check a short recording would leave the silence test below with little or
    // nothing to look at, and it would pass for the wrong reason.
    ASSERT_GE(static_cast<long>(out.size()), start + ms(350)) << "the audio thread fell behind";
    // The window of 150 ms lies well inside the 200 ms tone. An amplitude of 0.3 gives a peak of
    // about 9830, and 655 either way is accepted.
    EXPECT_NEAR(peak(out, start, start + ms(150)), 0.3 * 32767, 0.02 * 32767);
    // The tone ends at 200 ms; 30 ms more are allowed before every sample up to the end must be
    // exactly zero.
    EXPECT_EQ(peak(out, start + ms(230), static_cast<long>(out.size())), 0)
        << "a plain play must end with its file";
}

TEST_F(MciTest, OverlappingEffectsAddUp) {
    // A steady level makes the sum independent of how far apart the two starts fall.
    const auto level = dir_ / "level.wav";
    write_wav(level, level_tone(0.3, 6000));
    ASSERT_EQ(open(level, L"mcifirst"), 0u);
    ASSERT_EQ(open(level, L"mcisecond"), 0u);
    const auto mark = output_->mark();
    ASSERT_EQ(send(L"play mcifirst"), 0u);
    ASSERT_EQ(send(L"play mcisecond"), 0u);

    const auto out = output_->read_after_sound(mark, ms(300));
    // Two levels of 6000 sum to 12000. A lower peak would mean that they never sounded together, a
    // higher one that something else was mixed in.
    EXPECT_NEAR(peak(out, 0, static_cast<long>(out.size())), 12000, 60);
    long doubled = 0;
    // One effect alone reaches 6000, so only frames where both sound can pass 11900. Requiring
    // more than 200 of the 300 ms leaves the two starts almost 100 ms to fall apart.
    for (const int s : out) doubled += s > 11900 ? 1 : 0;
    EXPECT_GT(doubled, ms(200)) << "the second effect must not cut off the first";
}

TEST_F(MciTest, RepeatLoopsMusicUntilStopOrClose) {
    const auto loop = dir_ / "loop.wav";
    write_wav(loop, sine_tone(0.1, 330.0, 0.25));
    // Both rounds use the same alias, so the second open works only because the first round ends
    // with a close.
    for (const std::wstring verb : {L"stop", L"close"}) {
        SCOPED_TRACE(testing::PrintToString(verb));
        ASSERT_EQ(open(loop, L"mcimusic"), 0u);
        const auto mark = output_->mark();
        ASSERT_EQ(send(L"play mcimusic repeat"), 0u);

        const auto playing = output_->read_after_sound(mark, ms(400));
        const long start = first_sound(playing);
        ASSERT_GE(start, 0) << "nothing was heard";
        ASSERT_GE(static_cast<long>(playing.size()), start + ms(400));
        // The tone's peak is about 8192 and the threshold about 6553. A single pass would have
        // ended 200 ms before this window begins.
        EXPECT_GT(peak(playing, start + ms(300), start + ms(400)), 0.2 * 32767)
            << "the 100 ms file must still sound 300 ms after it began";

        ASSERT_EQ(send(verb + L" mcimusic"), 0u);
        const auto after = output_->read_frames(output_->mark(), ms(300));
        ASSERT_GE(static_cast<long>(after.size()), ms(300));
        // The first 100 ms may still hold output mixed before the command.
        EXPECT_EQ(peak(after, ms(100), static_cast<long>(after.size())), 0);

        // After "stop" the alias is still open and this closes it. After "close" it is already
        // gone and this fails, which is why the result is not checked.
        send(L"close mcimusic");
        EXPECT_NE(send(L"play mcimusic"), 0u) << "a closed alias is unknown";
    }
}

TEST_F(MciTest, QuotedPathWithSpacesAndNonAsciiLetters) {
    // Both the folder and the file name contain spaces, so the path works only as a quoted whole,
    // and the check mark lies outside Latin-1.
    const auto tone = dir_ / "M\u00fcsik f\u00fcr Zorodiv" / "t\u00f6n \u2713 1.wav";
    write_wav(tone, sine_tone(0.1, 440.0, 0.3));
    ASSERT_EQ(open(tone, L"mciunicode"), 0u);
    const auto mark = output_->mark();
    ASSERT_EQ(send(L"play mciunicode"), 0u);
    EXPECT_GE(first_sound(output_->read_after_sound(mark, 0)), 0);
}

TEST_F(MciTest, FailingCommandsChangeNothing) {
    const auto ok = dir_ / "ok.wav";
    write_wav(ok, sine_tone(0.05, 440.0, 0.1));
    write_file(dir_ / "broken.mp3", "this is not audio");
    // The path of a playable file, so the malformed open commands below fail because of their
    // wording and not because of the file.
    const auto path = wide_path(ok);
    const std::vector<std::wstring> failing = {
        L"play mcinosuch",
        L"play mcinosuch repeat",
        L"stop mcinosuch",
        L"close mcinosuch",
        L"pause mcinosuch",
        L"",
        L"   ",
        open_command(dir_ / "missing.mp3", L"mcibad"),
        open_command(dir_ / "broken.mp3", L"mcibad"),
        L"open \"" + path + L" type mpegvideo alias mcibad",   // no closing quote
        L"open \"" + path + L"\"type mpegvideo alias mcibad",  // quote not followed by a space
        L"open " + path + L" type mpegvideo alias mcibad",     // unquoted path
        L"open \"\" type mpegvideo alias mcibad",
        L"open \"" + path + L"\" type waveaudio alias mcibad",
        L"open \"" + path + L"\" type mpegvideo alias mcibad now",
        L"open \"" + path + L"\" type mpegvideo",
        // A path ending in a quote and more words cannot smuggle in a second alias.
        L"open \"" + path + L"\" type mpegvideo alias x\" type mpegvideo alias mcibad",
        L"play mcibad loudly",
        L"play \"mcibad\"",
    };
    for (const auto& command : failing) EXPECT_NE(send(command), 0u) << testing::PrintToString(command);
    // Every open in the list but one names this alias, so a single one that took effect would make
    // this play succeed. The exception could have opened "x", which is tried next.
    EXPECT_NE(send(L"play mcibad"), 0u) << "no failed open may leave its alias behind";
    EXPECT_NE(send(L"play x"), 0u);
    EXPECT_NE(platform::mciSendStringW(nullptr, nullptr, 0, nullptr), 0u);

    // The empty and blank commands count as sent and must be in the log, but the null pointer sent
    // just above must not leave an entry.
    auto expected = failing;
    expected.push_back(L"play mcibad");
    expected.push_back(L"play x");
    EXPECT_EQ(mci_command_log(), expected) << "every command is logged exactly as sent";
    clear_mci_command_log();
    EXPECT_TRUE(mci_command_log().empty());
}

TEST_F(MciTest, AnAliasIsOpenOnceUntilClosed) {
    const auto tone = dir_ / "tone.wav";
    write_wav(tone, sine_tone(0.05, 440.0, 0.1));
    ASSERT_EQ(open(tone, L"mcidup"), 0u);
    // The refused open must leave the first one alone: the close after it succeeds once, and only
    // the second close fails.
    EXPECT_NE(open(tone, L"mcidup"), 0u);
    EXPECT_EQ(send(L"close mcidup"), 0u);
    EXPECT_NE(send(L"close mcidup"), 0u);
    EXPECT_EQ(open(tone, L"mcidup"), 0u) << "a closed alias can be opened again";
}

TEST_F(MciTest, AReplacedFileIsHeardWithItsNewContent) {
    // Sounds are decoded once and kept; a file that changed must not play its old samples.
    const auto cue = dir_ / "cue.wav";
    write_wav(cue, level_tone(0.1, 3000));
    ASSERT_EQ(open(cue, L"mcicue"), 0u);
    ASSERT_EQ(send(L"close mcicue"), 0u);
    write_wav(cue, level_tone(0.2, 9000));
    ASSERT_EQ(open(cue, L"mcicue"), 0u);
    const auto mark = output_->mark();
    ASSERT_EQ(send(L"play mcicue"), 0u);
    const auto out = output_->read_after_sound(mark, ms(100));
    // A level played alone is not scaled or summed, so its peak must match exactly. 3000 here
    // would mean that the samples of the first file were kept.
    EXPECT_EQ(peak(out, 0, static_cast<long>(out.size())), 9000);
}

TEST_F(MciTest, ShippedMp3Plays) {
    const std::filesystem::path mp3 = first_shipped_mp3();
    if (mp3.empty()) GTEST_SKIP() << "no MP3 shipped";
    ASSERT_EQ(open(mp3, L"mcimp3"), 0u) << mp3;
    const auto mark = output_->mark();
    ASSERT_EQ(send(L"play mcimp3"), 0u);
    // first_sound() is negative when nothing is heard; how long or how loud the file plays does
    // not matter here.
    EXPECT_GE(first_sound(output_->read_after_sound(mark, 0)), 0) << mp3 << " sounded silent";
}

TEST(MciNoDeviceDeathTest, CommandsFailQuietlyWithoutAudioDevice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: audio not yet opened
    // The driver name is set in the child process, before its first audio command, and so does not
    // reach the other tests. std::exit() does not destroy local objects, hence the inner block:
    // TempDir is gone before the exit. The child ends with 0 only if both open and play returned
    // an error.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "zorodiv-no-such-driver", 1);
            bool failed_quietly = false;
            {
                TempDir dir;
                write_wav(dir / "tone.wav", sine_tone(0.05, 440.0, 0.1));
                failed_quietly = send(open_command(dir / "tone.wav", L"mcinodevice")) != 0 &&
                                 send(L"play mcinodevice") != 0;
            }
            std::exit(failed_quietly ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zorodiv::test
