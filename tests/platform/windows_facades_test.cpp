// The platform facades on Windows. MCI: the program's command strings as winmm's mpegvideo
// device takes them; no sound is listened to, the device's own "status ... mode" tells whether
// it plays. Window style: user32 without a window (the tests run without a display).
#include "platform/mci.h"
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

using platform::clear_mci_command_log;
using platform::mci_command_log;

// Sends command strings to winmm through the platform's wrapper and judges the result by the
// returned code, where 0 is success, and by the mode the device reports. Most MCI tests open a
// file under an alias, send play or stop, and query the mode; every command also goes into a log,
// which one test compares entry by entry. The remaining tests check the conversion between UTF-8
// and UTF-16 and the window style calls on a null window.
unsigned send(const std::wstring& command) {
    return platform::mciSendStringW(command.c_str(), nullptr, 0, nullptr);
}

// The answer of a status query, or "error <code>".
std::wstring ask(const std::wstring& command) {
    // The size passed along with this buffer is counted in characters, not bytes.
    wchar_t answer[128] = {};
    const unsigned result = platform::mciSendStringW(command.c_str(), answer, 128, nullptr);
    // An error becomes text that matches no mode, so a failed comparison shows the code.
    return result == 0 ? std::wstring(answer) : L"error " + std::to_wstring(result);
}

// Polls the alias's mode until it reads `wanted` or `timeout_ms` passes; returns the last mode.
std::wstring wait_for_mode(const std::wstring& alias, const std::wstring& wanted, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The mode is asked once before the deadline is looked at, so even a timeout of 0 gives a real
    // answer.
    std::wstring mode = ask(L"status " + alias + L" mode");
    while (mode != wanted && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mode = ask(L"status " + alias + L" mode");
    }
    return mode;
}

// Starts each test with an empty command log and closes its aliases at the end. Those closing
// commands are logged as well, which is why the log is cleared in SetUp.
class MciWinmmTest : public ::testing::Test {
protected:
    void SetUp() override { clear_mci_command_log(); }

    void TearDown() override {
        // An alias that never opened or is closed already gives an error here, which is ignored.
        for (const auto& alias : opened_) send(L"close " + alias);
    }

    unsigned open(const std::filesystem::path& path, const std::wstring& alias) {
        opened_.push_back(alias);
        return send(open_command(path, alias));
    }

    TempDir dir_;
    std::vector<std::wstring> opened_;
};

TEST_F(MciWinmmTest, EffectPlaysOnceAndStopsAtItsEnd) {
    const auto tone = dir_ / "tone.wav";
    write_wav(tone, sine_tone(0.2, 440.0, 0.3));
    ASSERT_EQ(open(tone, L"mcieffect"), 0u);
    // A newly opened file is stopped, so the "playing" seen below can only come from the play
    // command.
    EXPECT_EQ(ask(L"status mcieffect mode"), L"stopped");
    ASSERT_EQ(send(L"play mcieffect"), 0u) << "play returns at once";
    EXPECT_EQ(ask(L"status mcieffect mode"), L"playing");
    // The file lasts 200 ms; the 3 seconds are only a limit, as the wait ends at the first poll
    // that reads "stopped".
    EXPECT_EQ(wait_for_mode(L"mcieffect", L"stopped", 3000), L"stopped") << "a plain play ends with its file";
    EXPECT_EQ(send(L"close mcieffect"), 0u);
    EXPECT_NE(send(L"play mcieffect"), 0u) << "a closed alias is unknown";
}

TEST_F(MciWinmmTest, RepeatPlaysPastTheEndUntilStopped) {
    const auto loop = dir_ / "loop.wav";
    write_wav(loop, sine_tone(0.1, 330.0, 0.25));
    ASSERT_EQ(open(loop, L"mcimusic"), 0u);
    ASSERT_EQ(send(L"play mcimusic repeat"), 0u);
    // Four times the file's length, so a play without repeat would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(ask(L"status mcimusic mode"), L"playing") << "the 100 ms file still plays after 400 ms";
    ASSERT_EQ(send(L"stop mcimusic"), 0u);
    EXPECT_EQ(ask(L"status mcimusic mode"), L"stopped");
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
        // Each file gets its own alias, mciunicode0 and mciunicode1, because both stay open until
        // TearDown.
        const std::wstring alias = L"mciunicode" + std::to_wstring(n++);
        ASSERT_EQ(open(dir_.path() / name, alias), 0u);
        EXPECT_EQ(send(L"play " + alias), 0u);
    }
}

TEST_F(MciWinmmTest, ShippedMp3Plays) {
    const std::filesystem::path mp3 = first_shipped_mp3();
    if (mp3.empty()) GTEST_SKIP() << "no MP3 shipped";
    ASSERT_EQ(open(mp3, L"mcimp3"), 0u) << mp3;
    ASSERT_EQ(send(L"play mcimp3"), 0u);
    EXPECT_EQ(ask(L"status mcimp3 mode"), L"playing");
}

TEST_F(MciWinmmTest, AnAliasIsOpenOnceUntilClosed) {
    const auto tone = dir_ / "tone.wav";
    write_wav(tone, sine_tone(0.05, 440.0, 0.1));
    ASSERT_EQ(open(tone, L"mcidup"), 0u);
    // The file is fine and opened a moment ago, so the refusal is due to the alias.
    EXPECT_NE(open(tone, L"mcidup"), 0u);
    EXPECT_EQ(send(L"close mcidup"), 0u);
    EXPECT_NE(send(L"close mcidup"), 0u);
    EXPECT_EQ(open(tone, L"mcidup"), 0u) << "a closed alias can be opened again";
}

TEST_F(MciWinmmTest, FailingCommandsAreLoggedAsSent) {
    write_file(dir_ / "broken.mp3", "this is not audio");
    // Covers unknown aliases, an empty command, a file that does not exist and one that is not
    // audio. The order matters, since the log is compared with this list.
    const std::vector<std::wstring> failing = {
        L"play mcinosuch",
        L"stop mcinosuch",
        L"close mcinosuch",
        L"",
        open_command(dir_ / "missing.mp3", L"mcibad"),
        open_command(dir_ / "broken.mp3", L"mcibad"),
    };
    for (const auto& command : failing) EXPECT_NE(send(command), 0u) << testing::PrintToString(command);
    EXPECT_NE(send(L"play mcibad"), 0u) << "no failed open may leave its alias playable";
    // A null command fails too but leaves no entry: the log expected below holds the six commands
    // and "play mcibad", nothing more.
    EXPECT_NE(platform::mciSendStringW(nullptr, nullptr, 0, nullptr), 0u);

    auto expected = failing;
    expected.push_back(L"play mcibad");
    EXPECT_EQ(mci_command_log(), expected) << "every command is logged exactly as sent";
}

TEST(MciText, Utf8AndUtf16) {
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    // The rows need one, two, three and four bytes per character in UTF-8. The last, U+1F3AE, lies
    // beyond 16 bits and becomes the pair D83C DFAE.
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
    // ED A0 80 would decode to D800, half of a surrogate pair and no character by itself. C0 AF
    // spells the slash, 2F, in two bytes where one is enough. Both give nullopt, not a replacement
    // character.
    EXPECT_EQ(platform::utf8_to_wide("\xED\xA0\x80"), std::nullopt) << "an encoded surrogate";
    EXPECT_EQ(platform::utf8_to_wide("\xC0\xAF"), std::nullopt) << "an overlong form";
    // The other direction refuses it as well: a high surrogate with no low one after it has no
    // UTF-8 form.
    EXPECT_EQ(platform::wide_to_utf8(std::wstring(1, static_cast<wchar_t>(0xD800))), std::nullopt);
}

TEST(WindowStyle, NoWindowHasNoStyleToChange) {
    // For both calls 0 is the answer on failure, and a null window has no style to read or set.
    EXPECT_EQ(platform::GetWindowLongW(nullptr, platform::GWL_EXSTYLE), 0);
    EXPECT_EQ(platform::SetWindowLongW(nullptr, platform::GWL_EXSTYLE, platform::WS_EX_APPWINDOW), 0);
    EXPECT_EQ(platform::GetWindowLongW(nullptr, platform::GWL_EXSTYLE), 0);
}

}  // namespace
}  // namespace zorodiv::test
