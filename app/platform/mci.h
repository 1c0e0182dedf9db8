#pragma once
// The MCI command-string call of the Windows multimedia library, by its Windows name. On Windows
// it goes to winmm; elsewhere a stand-in on SDL2_mixer interprets the commands the program sends:
//
//     open "{path}" type mpegvideo alias {alias}
//     play {alias}            (returns at once)
//     play {alias} repeat     (loops until stopped)
//     stop {alias}
//     close {alias}
//
// Every alias is its own mixer channel, so any number of sounds overlap. An unknown alias, an
// unknown or malformed command, a missing or undecodable file and a missing audio device make
// the command fail with a non-zero MCI error code; nothing is ever shown or thrown.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorodiv::platform {

// Sends one command string; 0 on success, an MCI error code otherwise. The stand-in writes an
// empty answer into `return_buffer` when one is given and ignores `hwnd`.
unsigned mciSendStringW(const wchar_t* command, wchar_t* return_buffer, unsigned return_length, void* hwnd);

// The command strings sent through mciSendStringW, oldest first, as sent (also failed ones).
// Only the most recent MCI_COMMAND_LOG_LIMIT are kept, so a long session does not grow it.
inline constexpr std::size_t MCI_COMMAND_LOG_LIMIT = 4096;
std::vector<std::wstring> mci_command_log();
void clear_mci_command_log();

// UTF-8 and wide text (UTF-16 on Windows, UTF-32 elsewhere); nullopt for malformed input.
std::optional<std::wstring> utf8_to_wide(std::string_view text);
std::optional<std::string> wide_to_utf8(std::wstring_view text);

namespace detail {
// The backend behind mciSendStringW (winmm or the SDL2_mixer interpreter); `command` is not null.
unsigned send_mci_command(const wchar_t* command, wchar_t* return_buffer, unsigned return_length, void* hwnd);
}  // namespace detail

}  // namespace zorodiv::platform
