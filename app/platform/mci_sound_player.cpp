/*
 * Turns each call into one MCI command string and hands it to the injected send function; open,
 * play, stop and close map the numeric answer to a SoundResult. Aliases and paths are checked
 * before a string is built, so a refused one sends nothing. The player keeps no record of open
 * aliases: the caller opens an alias before playing it, and an unknown or duplicate one shows up
 * only as an error code from the send function.
 */
#include "platform/mci_sound_player.h"

#include "platform/unicode.h"

#include <utility>

namespace zorodiv::platform {

namespace {

// The winmm error codes the program tells apart.
constexpr unsigned MCIERR_BASE = 256;
constexpr unsigned MCIERR_HARDWARE = MCIERR_BASE + 6;
constexpr unsigned MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
constexpr unsigned MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
constexpr unsigned MCIERR_DUPLICATE_ALIAS = MCIERR_BASE + 33;
constexpr unsigned MCIERR_INVALID_FILE = MCIERR_BASE + 40;
constexpr unsigned MCIERR_FILENAME_REQUIRED = MCIERR_BASE + 48;

// An alias is ASCII (valid_alias), so it widens character by character.
std::wstring wide(std::string_view alias) {
    return {alias.begin(), alias.end()};
}

}  // namespace

SoundResult sound_result_of_mci_error(unsigned error) {
    switch (error) {
        case 0:
            return SoundResult::ok;
        case MCIERR_HARDWARE:
            return SoundResult::no_device;
        case MCIERR_INVALID_DEVICE_NAME:
            return SoundResult::unknown_alias;
        case MCIERR_FILE_NOT_FOUND:
        case MCIERR_FILENAME_REQUIRED:
            return SoundResult::file_not_found;
        case MCIERR_DUPLICATE_ALIAS:
            return SoundResult::alias_in_use;
        case MCIERR_INVALID_FILE:
            return SoundResult::unreadable;
        default:
            return SoundResult::failed;
    }
}

MciSoundPlayer::MciSoundPlayer(MciSend send) : send_(std::move(send)) {}

SoundResult MciSoundPlayer::send(const std::wstring& command) const {
    return sound_result_of_mci_error(send_(command, nullptr, 0));
}

SoundResult MciSoundPlayer::open(const std::filesystem::path& file, std::string_view alias) {
    // A malformed alias gives failed here but unknown_alias in play, stop and close, since open
    // never lets such an alias through.
    if (!valid_alias(alias)) return SoundResult::failed;
    if (!playable_path(file)) return SoundResult::unusable_path;
    const auto u8 = file.u8string();
    const auto path = utf8_to_wide(std::string_view(reinterpret_cast<const char*>(u8.data()), u8.size()));
    if (!path) return SoundResult::unusable_path;
    // The quotes keep a path with spaces together as one argument.
    return send(L"open \"" + *path + L"\" type mpegvideo alias " + wide(alias));
}

SoundResult MciSoundPlayer::play(std::string_view alias, Playback playback) {
    if (!valid_alias(alias)) return SoundResult::unknown_alias;
    return send(L"play " + wide(alias) + (playback == Playback::looping ? L" repeat" : L""));
}

SoundResult MciSoundPlayer::stop(std::string_view alias) {
    if (!valid_alias(alias)) return SoundResult::unknown_alias;
    return send(L"stop " + wide(alias));
}

SoundResult MciSoundPlayer::close(std::string_view alias) {
    if (!valid_alias(alias)) return SoundResult::unknown_alias;
    return send(L"close " + wide(alias));
}

bool MciSoundPlayer::is_playing(std::string_view alias) {
    if (!valid_alias(alias)) return false;
    // Zeroed, so the comparison below sees an empty string if no answer is written.
    wchar_t mode[32] = {};
    // Calls send_ directly because send() passes no answer buffer. An error, or another mode such
    // as paused, counts as not playing.
    return send_(L"status " + wide(alias) + L" mode", mode, 32) == 0 && std::wstring_view(mode) == L"playing";
}

}  // namespace zorodiv::platform
