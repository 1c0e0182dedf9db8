#pragma once
// The sound player on winmm's MCI: every operation is one MCI command string for the
// mpegvideo device, sent without a callback window:
//
//     open "{path}" type mpegvideo alias {alias}
//     play {alias}            (returns at once)
//     play {alias} repeat     (loops until stopped)
//     stop {alias}
//     close {alias}
//     status {alias} mode     (answers "playing" while it plays)
//
// Only open, play, stop and close carry no answer buffer. The strings are made here in plain
// C++ and handed to a send function: Windows passes winmm's (mci_winmm.cpp); tests pass their
// own to read the strings.
#include "platform/sound_player.h"

#include <functional>
#include <string>

namespace zorodiv::platform {

// Sends one command string; `answer` is nullptr with `answer_length` 0 when no answer is
// wanted. Returns 0 on success or an MCI error code.
using MciSend = std::function<unsigned(const std::wstring& command, wchar_t* answer, unsigned answer_length)>;

class MciSoundPlayer final : public SoundPlayer {
public:
    explicit MciSoundPlayer(MciSend send);

    SoundResult open(const std::filesystem::path& file, std::string_view alias) override;
    SoundResult play(std::string_view alias, Playback playback) override;
    SoundResult stop(std::string_view alias) override;
    SoundResult close(std::string_view alias) override;
    bool is_playing(std::string_view alias) override;

private:
    SoundResult send(const std::wstring& command) const;

    MciSend send_;
};

// The program's answer to an MCI error code (0 is ok).
SoundResult sound_result_of_mci_error(unsigned error);

#ifdef _WIN32
// winmm's mciSendStringW.
unsigned winmm_mci_send(const std::wstring& command, wchar_t* answer, unsigned answer_length);
#endif

}  // namespace zorodiv::platform
