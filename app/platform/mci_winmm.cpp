// Windows: the MCI player's command strings go to winmm.
#include "platform/mci_sound_player.h"

#include <windows.h>
// mmsystem.h needs the types of windows.h.
#include <mmsystem.h>

namespace zorodiv::platform {

unsigned winmm_mci_send(const std::wstring& command, wchar_t* answer, unsigned answer_length) {
    return ::mciSendStringW(command.c_str(), answer, answer_length, nullptr);
}

SoundPlayer& system_sound_player() {
    static MciSoundPlayer player(winmm_mci_send);
    return player;
}

}  // namespace zorodiv::platform
