// The Windows backends on the real Windows libraries (run under Wine). The MCI sound player:
// its command strings as winmm's mpegvideo device takes them; no sound is listened to, the
// device's own mode tells whether it plays. Window style: user32 without a window (the tests
// run without a display).
#include "platform/mci_sound_player.h"
#include "platform/unicode.h"
#include "platform/window_style.h"
#include "support/audio_files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zorodiv::test {
namespace {

using platform::Playback;
using platform::SoundResult;

class MciWinmmTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the sounds are closed before dir_ removes their
    // files; Windows commonly refuses to delete a file that is still open. Aliases that are closed
    // already just give an error, which is ignored.
    void TearDown() override {
        for (const auto& alias : opened_) player_.close(alias);
    }

    SoundResult open(const std::filesystem::path& path, const std::string& alias) {
        opened_.push_back(alias);
        return player_.open(path, alias);
    }

    // Polls the alias until its playing is `wanted` or `timeout_ms` passes; returns the last.
    bool wait_for_playing(const std::string& alias, bool wanted, int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        // Asked once before the loop, so a state that is already right returns without sleeping.
        // After a timeout the returned value is still the unwanted one, and the caller's
        // expectation on it fails. Each poll also adds a status command to sent_.
        bool playing = player_.is_playing(alias);
        while (playing != wanted && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            playing = player_.is_playing(alias);
        }
        return playing;
    }

    // The command strings sent, without the status queries.
    std::vector<std::wstring> commands() const {
        // How many status queries a test sends depends on timing, so they have to go before a
        // whole list can be compared. rfind() with position 0 matches only at the start of the
        // command.
        std::vector<std::wstring> out;
        for (const auto& command : sent_)
            if (command.rfind(L"status ", 0) != 0) out.push_back(command);
        return out;
    }

    TempDir dir_;
    std::vector<std::wstring> sent_;
    platform::MciSoundPlayer player_{[this](const std::wstring& command, wchar_t* answer, unsigned length) {
        // Recorded before winmm sees it, so commands that fail are in the list too.
        sent_.push_back(command);
        return platform::winmm_mci_send(command, answer, length);
    }};
    std::vector<std::string> opened_;
};

// The path as wide text, as it appears in an MCI command.
std::wstring wide_path(const std::filesystem::path& path) {
    // u8string() gives a std::string or a std::u8string depending on the language standard;
    // copying by iterators works with both. value() throws if the path has no valid wide form,
    // which fails the test.
    const auto u8 = path.u8string();
    return platform::utf8_to_wide(std::string(u8.begin(), u8.end())).value();
}

// "open "{path}" type mpegvideo alias {alias}"
std::wstring open_command(const std::filesystem::path& path, const std::wstring& alias) {
    return L"open \"" + wide_path(path) + L"\" type mpegvideo alias " + alias;
}

TEST_F(MciWinmmTest, EffectPlaysOnceAndStopsAtItsEnd) {
    const auto tone = dir_ / "tone.wav";
    write_wav(tone, sine_tone(0.2, 440.0, 0.3));
    ASSERT_EQ(open(tone, "mcieffect"), SoundResult::ok);
    EXPECT_FALSE(player_.is_playing("mcieffect"));
    ASSERT_EQ(player_.play("mcieffect", Playback::once), SoundResult::ok) << "play returns at once";
    EXPECT_TRUE(player_.is_playing("mcieffect"));
    // The tone lasts 0.2 s; up to 3 s are allowed for the device to report its end.
    EXPECT_FALSE(wait_for_playing("mcieffect", false, 3000)) << "a plain play ends with its file";
    EXPECT_EQ(player_.close("mcieffect"), SoundResult::ok);
    // The player does not refuse this itself: the command goes out and winmm rejects it, so it
    // appears as the fourth entry below.
    EXPECT_NE(player_.play("mcieffect", Playback::once), SoundResult::ok) << "a closed alias is unknown";
    EXPECT_EQ(commands(), (std::vector<std::wstring>{open_command(tone, L"mcieffect"), L"play mcieffect",
                                                     L"close mcieffect", L"play mcieffect"}));
    // Entry 0 is the open command, so entry 1 is the first is_playing() query, made before the
    // play.
    EXPECT_EQ(sent_[1], L"status mcieffect mode");
}

TEST_F(MciWinmmTest, LoopingPlaysPastTheEndUntilStopped) {
    const auto loop = dir_ / "loop.wav";
    write_wav(loop, sine_tone(0.1, 330.0, 0.25));
    ASSERT_EQ(open(loop, "mcimusic"), SoundResult::ok);
    ASSERT_EQ(player_.play("mcimusic", Playback::looping), SoundResult::ok);
    // Four times the length of the file, so a play without "repeat" would be over by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(player_.is_playing("mcimusic")) << "the 100 ms file still plays after 400 ms";
    ASSERT_EQ(player_.stop("mcimusic"), SoundResult::ok);
    // Asked without waiting: the device must have left its playing mode by the time stop()
    // returns.
    EXPECT_FALSE(player_.is_playing("mcimusic"));
    EXPECT_EQ(commands(), (std::vector<std::wstring>{open_command(loop, L"mcimusic"), L"play mcimusic repeat",
                                                     L"stop mcimusic"}));
}

TEST_F(MciWinmmTest, QuotedPathsWithSpacesAndLettersBeyondAscii) {
    // The wide text is UTF-16 here: the last name needs a surrogate pair.
    const std::vector<std::filesystem::path> names = {
        std::filesystem::path(u8"M\u00fcsik f\u00fcr Zorodiv") / u8"t\u00f6n \u2713 1.wav",
        std::filesystem::path(u8"\u97f3") / u8"pad \U0001F3AE.wav",
    };
    int n = 0;
    for (const auto& name : names) {
        SCOPED_TRACE(testing::PrintToString(name.u8string()));
        write_wav(dir_.path() / name, sine_tone(0.1, 440.0, 0.3));
        // Each file gets its own alias, mciunicode0 and mciunicode1, because the first is still
        // open when the second is opened.
        const std::string alias = "mciunicode" + std::to_string(n++);
        ASSERT_EQ(open(dir_.path() / name, alias), SoundResult::ok);
        EXPECT_EQ(player_.play(alias, Playback::once), SoundResult::ok);
    }
    EXPECT_EQ(sent_.front(), open_command(dir_.path() / names[0], L"mciunicode0"));
}

TEST_F(MciWinmmTest, ShippedMp3Plays) {
    const std::filesystem::path mp3 = first_shipped_mp3();
    if (mp3.empty()) GTEST_SKIP() << "no MP3 shipped";
    ASSERT_EQ(open(mp3, "mcimp3"), SoundResult::ok) << mp3;
    ASSERT_EQ(player_.play("mcimp3", Playback::once), SoundResult::ok);
    // Asked right after the play, so the file only has to be accepted and started; its end is not
    // awaited.
    EXPECT_TRUE(player_.is_playing("mcimp3"));
}

TEST_F(MciWinmmTest, AnAliasIsOpenOnceUntilClosed) {
    const auto tone = dir_ / "tone.wav";
    write_wav(tone, sine_tone(0.05, 440.0, 0.1));
    ASSERT_EQ(open(tone, "mcidup"), SoundResult::ok);
    // The refused second open must not disturb the first: the next close still finds the alias,
    // and only the one after that fails.
    EXPECT_NE(open(tone, "mcidup"), SoundResult::ok);
    EXPECT_EQ(player_.close("mcidup"), SoundResult::ok);
    EXPECT_NE(player_.close("mcidup"), SoundResult::ok);
    EXPECT_EQ(open(tone, "mcidup"), SoundResult::ok) << "a closed alias can be opened again";
}

TEST_F(MciWinmmTest, FailingCallsAreSentAsTheyStand) {
    write_file(dir_ / "broken.mp3", "this is not audio");
    EXPECT_NE(player_.play("mcinosuch", Playback::once), SoundResult::ok);
    EXPECT_NE(player_.stop("mcinosuch"), SoundResult::ok);
    EXPECT_NE(player_.close("mcinosuch"), SoundResult::ok);
    EXPECT_NE(open(dir_ / "missing.mp3", "mcibad"), SoundResult::ok);
    EXPECT_NE(open(dir_ / "broken.mp3", "mcibad"), SoundResult::ok);
    EXPECT_NE(player_.play("mcibad", Playback::once), SoundResult::ok)
        << "no failed open may leave its alias playable";
    // The player leaves it to winmm to judge unknown aliases and unusable files: six calls, six
    // commands, with nothing added such as a close after a failed open. TearDown sends its closes
    // for mcibad only after this comparison.
    EXPECT_EQ(sent_, (std::vector<std::wstring>{
                         L"play mcinosuch",
                         L"stop mcinosuch",
                         L"close mcinosuch",
                         open_command(dir_ / "missing.mp3", L"mcibad"),
                         open_command(dir_ / "broken.mp3", L"mcibad"),
                         L"play mcibad",
                     }));
}

TEST(MciText, Utf8AndUtf16) {
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    // Each row is converted both ways. Together they cover UTF-8 sequences of one to four bytes;
    // the last, U+1F3AE, becomes the surrogate pair D83C DFAE.
    const Case cases[] = {
        {"plain", L"plain"},
        {"M\xC3\xBCsik \xE2\x9C\x93", L"M\u00fcsik \u2713"},
        {"\xF0\x9F\x8E\xAE", L"\U0001F3AE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::utf8_to_wide(c.utf8), c.wide) << c.utf8;
        EXPECT_EQ(platform::wide_to_utf8(c.wide), c.utf8) << c.utf8;
    }
    EXPECT_EQ(std::wstring(L"\U0001F3AE").size(), 2u) << "two UTF-16 units";
    // These three bytes would decode to U+D800, half of a surrogate pair and not a character.
    EXPECT_EQ(platform::utf8_to_wide("\xED\xA0\x80"), std::nullopt) << "an encoded surrogate";
    // Decoded loosely, these two bytes would give "/", whose only valid form is the single byte
    // 2F.
    EXPECT_EQ(platform::utf8_to_wide("\xC0\xAF"), std::nullopt) << "an overlong form";
    // The same rule in the other direction: a high surrogate without its partner has no UTF-8
    // form.
    EXPECT_EQ(platform::wide_to_utf8(std::wstring(1, static_cast<wchar_t>(0xD800))), std::nullopt);
}

TEST(WindowStyle, NoWindowHasNoStyleToChange) {
    EXPECT_EQ(platform::GetWindowLongW(nullptr, platform::GWL_EXSTYLE), 0);
    // user32 returns the previous value, or 0 on failure, so with no window this is 0. The read
    // after it shows that no style was stored anywhere.
    EXPECT_EQ(platform::SetWindowLongW(nullptr, platform::GWL_EXSTYLE, platform::WS_EX_APPWINDOW), 0);
    EXPECT_EQ(platform::GetWindowLongW(nullptr, platform::GWL_EXSTYLE), 0);
}

}  // namespace
}  // namespace zorodiv::test
