#pragma once
// Sound files played under names of the caller's choosing (aliases): each open alias is one
// sound with a playback of its own, so any number of sounds overlap. The build picks one
// backend: winmm's MCI on Windows (mci_sound_player.cpp), SDL2_mixer elsewhere
// (sdl_sound_player.cpp).
//
// Every operation returns at once; playing runs inside the system's mixer. Nothing is shown or
// thrown: a failure is the returned result, and a failed operation changes nothing. Aliases
// are compared without regard to case (see valid_alias). Called on one thread (the GUI's).
#include <filesystem>
#include <string_view>

namespace zorodiv::platform {

enum class SoundResult {
    ok,
    unusable_path,   // a path no backend can name (see playable_path)
    file_not_found,  // no file at the path (or an empty path)
    unreadable,      // the file is not a sound any decoder accepts
    alias_in_use,    // open: the alias is open already
    unknown_alias,   // the alias is not open
    no_device,       // no audio output could be opened
    failed,          // any other failure of the system's sound service
};

enum class Playback { once, looping };

// Whether a path can be handed to a sound player: valid UTF-8 text holding no double quote (a
// character Windows file names never hold, and the one MCI cannot quote). Every backend refuses
// other paths with unusable_path, so a sound behaves the same everywhere.
bool playable_path(const std::filesystem::path& file);

// Whether a name can serve as an alias: one or more ASCII letters, digits or underscores, other
// than "all" in any case (which MCI takes for every open sound at once). Every backend refuses
// other aliases (open with failed, the rest with unknown_alias).
bool valid_alias(std::string_view alias);

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Opens the file under `alias`, ready to play from its beginning. Fails with unusable_path,
    // file_not_found, unreadable, alias_in_use, no_device or failed, and then leaves the alias
    // free. The file may still be decoding when this returns; a play sent meanwhile starts as
    // soon as it can.
    virtual SoundResult open(const std::filesystem::path& file, std::string_view alias) = 0;

    // Starts the alias's sound, from its beginning after open: once, ending with the file, or
    // looping until stopped or closed. Where a second play starts (after a stop or the end) is
    // the backend's: open the file afresh to be sure of its beginning. Fails with
    // unknown_alias, unreadable (the file could not be decoded after all) or failed.
    virtual SoundResult play(std::string_view alias, Playback playback) = 0;

    // Silences the alias's sound and keeps the alias open. Fails with unknown_alias.
    virtual SoundResult stop(std::string_view alias) = 0;

    // Silences the alias's sound and frees the alias. Fails with unknown_alias.
    virtual SoundResult close(std::string_view alias) = 0;

    // Whether the alias's sound is playing now (or about to, while its file decodes); false for
    // an alias that is not open.
    virtual bool is_playing(std::string_view alias) = 0;
};

// The build's backend, made at the first call; lives as long as the process. The audio device
// opens with the first open().
SoundPlayer& system_sound_player();

}  // namespace zorodiv::platform
