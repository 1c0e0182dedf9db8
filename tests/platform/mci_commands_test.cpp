// The MCI sound player's command strings, read from a stand-in for winmm that answers as told.
// Built everywhere; tools/windows also runs the player against the real winmm.
#include "platform/mci_sound_player.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace zorodiv::test {
namespace {

using platform::Playback;
using platform::SoundResult;

class MciCommandsTest : public ::testing::Test {
protected:
    // Records each command and the size of its answer buffer; answers `answer` with `result`.
    platform::MciSoundPlayer player_{[this](const std::wstring& command, wchar_t* buffer, unsigned length) {
        sent_.push_back(command);
        lengths_.push_back(length);
        // Copies only when the text and its terminating null both fit: "playing" has 7 characters
        // and needs a length of at least 8. Otherwise the buffer is left as the player passed it.
        if (buffer != nullptr && length > answer_.size()) std::wcscpy(buffer, answer_.c_str());
        return result_;
    }};
    std::vector<std::wstring> sent_;
    std::vector<unsigned> lengths_;
    std::wstring answer_;
    // Zero is MCI's success code, so every command succeeds unless a test sets another one.
    unsigned result_ = 0;
};

TEST_F(MciCommandsTest, EachOperationIsOneCommandString) {
    const std::filesystem::path file = std::filesystem::path(u8"/m\u00fcsik/t\u00f6n \u2713.mp3");
    EXPECT_EQ(player_.open(file, "zorodivsfx0"), SoundResult::ok);
    EXPECT_EQ(player_.play("zorodivsfx0", Playback::once), SoundResult::ok);
    // This alias was never opened, yet the play succeeds: the result comes from the sender's code,
    // not from a list of open aliases in the player.
    EXPECT_EQ(player_.play("zorodivtrainer", Playback::looping), SoundResult::ok);
    EXPECT_EQ(player_.stop("zorodivsfx0"), SoundResult::ok);
    EXPECT_EQ(player_.close("zorodivsfx0"), SoundResult::ok);
    // Comparing the whole list also shows that no extra command goes out: five calls, five
    // strings. Looping differs from once only by the word "repeat".
    EXPECT_EQ(sent_, (std::vector<std::wstring>{
                         L"open \"/m\u00fcsik/t\u00f6n \u2713.mp3\" type mpegvideo alias zorodivsfx0",
                         L"play zorodivsfx0",
                         L"play zorodivtrainer repeat",
                         L"stop zorodivsfx0",
                         L"close zorodivsfx0",
                     }));
    EXPECT_EQ(lengths_, std::vector<unsigned>(5, 0u)) << "no answer buffer";
}

TEST_F(MciCommandsTest, PlayingIsTheDevicesModeAnswer) {
    const struct {
        const wchar_t* answer;
        unsigned result;
        bool playing;
    } cases[] = {
        {L"playing", 0, true},
        {L"stopped", 0, false},
        {L"paused", 0, false},
        {L"playing", 263, false},  // the alias is not open
    };
    // Playing needs both a zero code and the answer "playing". The last case has the right word
    // but an error code, so the text must not be believed.
    for (const auto& c : cases) {
        answer_ = c.answer;
        result_ = c.result;
        EXPECT_EQ(player_.is_playing("zorodivtrainer"), c.playing) << testing::PrintToString(c.answer);
    }
    EXPECT_EQ(sent_, std::vector<std::wstring>(4, L"status zorodivtrainer mode"));
    EXPECT_GT(lengths_.front(), 7u);
}

TEST_F(MciCommandsTest, ErrorCodesBecomeTheProgramsResults) {
    // Two codes, 275 and 304, share file_not_found. The last two rows, 261 and 12345, have no
    // result of their own and fall back to failed.
    const struct {
        unsigned code;
        SoundResult result;
    } cases[] = {
        {0, SoundResult::ok},
        {256 + 6, SoundResult::no_device},
        {256 + 7, SoundResult::unknown_alias},
        {256 + 19, SoundResult::file_not_found},
        {256 + 33, SoundResult::alias_in_use},
        {256 + 40, SoundResult::unreadable},
        {256 + 48, SoundResult::file_not_found},
        {256 + 5, SoundResult::failed},
        {12345, SoundResult::failed},
    };
    for (const auto& c : cases) {
        result_ = c.code;
        EXPECT_EQ(player_.open("/sounds/tone.mp3", "mcicode"), c.result) << c.code;
        // The same table is checked on the bare mapping function, so that open() and the function
        // cannot drift apart.
        EXPECT_EQ(platform::sound_result_of_mci_error(c.code), c.result) << c.code;
    }
}

TEST_F(MciCommandsTest, PathsAndAliasesThatCannotBeSaidAreNeverSent) {
    // A quote would end the quoted path early and let the rest read as further command words.
    EXPECT_EQ(player_.open("/say \"hi\"/tone.mp3", "mcibad"), SoundResult::unusable_path);
#ifndef _WIN32
    // Windows reads narrow file names in its code page, where every byte is some letter.
    EXPECT_EQ(player_.open(std::string("/bad \xFF byte.mp3"), "mcibad"), SoundResult::unusable_path);
#endif
    // Sent as it stands, this alias would add a second type clause to the open command. A bad
    // alias gives failed on open, but unknown_alias on play, stop and close.
    EXPECT_EQ(player_.open("/sounds/tone.mp3", "x type waveaudio"), SoundResult::failed);
    EXPECT_EQ(player_.open("/sounds/tone.mp3", ""), SoundResult::failed);
    EXPECT_EQ(player_.play("x repeat", Playback::once), SoundResult::unknown_alias);
    EXPECT_EQ(player_.stop("\"x\""), SoundResult::unknown_alias);
    EXPECT_EQ(player_.close("All"), SoundResult::unknown_alias) << "MCI would close every sound";
    EXPECT_EQ(player_.close(""), SoundResult::unknown_alias);
    EXPECT_FALSE(player_.is_playing("x y"));
    // result_ is still 0, so a command that slipped through would have reported ok as well. This
    // has to come before the valid close below, which does get logged.
    EXPECT_TRUE(sent_.empty()) << testing::PrintToString(sent_);
    // Only the whole word "all" is refused, in whatever case; an alias that merely begins with it
    // is a normal name.
    EXPECT_EQ(player_.close("allegro"), SoundResult::ok);
    EXPECT_EQ(sent_, std::vector<std::wstring>{L"close allegro"});
}

}  // namespace
}  // namespace zorodiv::test
