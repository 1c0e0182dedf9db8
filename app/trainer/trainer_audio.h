#pragma once
// The trainer's sound: one looping music channel chosen by the mode, spoken announcements, and
// short effects (cues and move sounds) that each open under a fresh alias and close 7000 ms
// later. Everything goes to a platform::SoundPlayer; its results are not examined, and a
// missing file (or one no player can name) asks nothing of the player.
#include "platform/sound_player.h"

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zorodiv {

// Sound files in the trainer media folder.
inline constexpr const char* TRAINER_MUSIC_NAME = "training-mode.mp3";
inline constexpr const char* COMBO_MUSIC_NAME = "combo-mode.mp3";
inline constexpr const char* FATALITY_MUSIC_NAME = "fatality-menu.mp3";
inline constexpr const char* BRUTALITY_MUSIC_NAME = "brutality-menu.mp3";
inline constexpr const char* MENU_CHOOSE_MODE_SOUND = "chooseyourmode.mp3";
inline constexpr const char* MENU_CHOOSE_COMBO_SOUND = "chooseyourcombo.mp3";
inline constexpr const char* MENU_CHOOSE_FATALITY_SOUND = "chooseyourfatality.mp3";
inline constexpr const char* TRAINING_ON_SOUND = "trainingon.mp3";
inline constexpr const char* TRAINING_OFF_SOUND = "trainingoff.mp3";
inline constexpr const char* FAIL_SOUND = "fail.mp3";
inline constexpr const char* SUCCESS_CHIME_SOUND = "success-chime.mp3";
// The cue for success count 1 to 4 is ROUND_SOUNDS[count - 1]; see round_sound_name().
inline constexpr std::array<const char*, 4> ROUND_SOUNDS = {"round-1.mp3", "round-2.mp3", "round-3.mp3",
                                                            "round-4.mp3"};

// The round cue for a success count just reached, or empty when the count has none.
std::string round_sound_name(int success_count);

// "Mortal Kombat 1", "Mortal Kombat 2", "Mortal Kombat 3" and "Ultimate Mortal Kombat 3".
bool is_mortal_kombat_game(std::string_view game);
// The music file for a game and mode: Combos, Brutalities and Mortal Kombat Fatality have
// their own tracks, every other mode shares the training track.
std::string trainer_music_track_name(std::string_view game, std::string_view mode);
// The announcement played when the trainer opens or the mode changes.
std::string trainer_announcement_name(std::string_view game, std::string_view mode);

// Text and colours of the Mute Music button for a muted state.
struct MusicButtonLook {
    const char* text;
    const char* background;
    const char* pressed_background;
    const char* highlight_border;  // focused and unfocused
};
MusicButtonLook music_button_look(bool muted);

class TrainerAudio {
public:
    // Runs `callback` once after `delay_ms` milliseconds on the caller's thread (the GUI passes
    // a one-shot timer; tests pass a clock they advance by hand).
    using Scheduler = std::function<void(int delay_ms, std::function<void()> callback)>;

    static constexpr const char* MUSIC_ALIAS = "zorodivtrainer";
    static constexpr const char* EFFECT_ALIAS_PREFIX = "zorodivsfx";
    static constexpr std::size_t RECENT_EFFECTS = 24;
    static constexpr int EFFECT_CLOSE_MS = 7000;

    // `media_dir` is the trainer media folder (assets/trainer-media); `scheduler` must be set;
    // `player` must outlive this object.
    TrainerAudio(std::filesystem::path media_dir, Scheduler scheduler, platform::SoundPlayer& player);
    TrainerAudio(const TrainerAudio&) = delete;
    TrainerAudio& operator=(const TrainerAudio&) = delete;

    // Full path of a file in the media folder; nullopt for an empty name.
    std::optional<std::filesystem::path> trainer_audio_path(const std::string& audio_name) const;

    // Starts the mode's music unless it is muted, its file is missing, or (without
    // `force_restart`) the same track already plays.
    void start_trainer_music(std::string_view game, std::string_view mode, bool force_restart = false);
    void stop_trainer_music();

    // Plays one effect now under a fresh alias, closed EFFECT_CLOSE_MS later; a missing file
    // plays nothing and uses no alias number.
    void play_effect(const std::string& sound_name);
    // Plays one effect now (delay_ms <= 0) or after the delay; the file is looked up when it
    // plays. An empty name does nothing.
    void queue_effect(const std::string& sound_name, int delay_ms = 0);
    void close_effect_alias(const std::string& alias);
    // Closes the recent effects, oldest first, and forgets them.
    void stop_all_effects();

    // Brings the music in line with the mode and, with `announce`, plays the mode's
    // announcement (also while the music is muted).
    void update_trainer_audio_theme(std::string_view game, std::string_view mode, bool announce = false,
                                    bool force_restart = false);
    // Mutes or unmutes; unmuting restarts the mode's track from its beginning. Returns the new
    // muted state (the caller restyles its button with music_button_look()).
    bool toggle_trainer_music(std::string_view game, std::string_view mode);

    const std::optional<std::string>& current_music_track() const { return current_music_track_; }
    std::uint64_t sfx_counter() const { return sfx_counter_; }
    const std::deque<std::string>& sfx_aliases() const { return sfx_aliases_; }
    bool trainer_music_muted() const { return trainer_music_muted_; }

private:
    // The path of an existing file that the player can be given, or nullopt.
    std::optional<std::filesystem::path> existing_audio_path(const std::string& audio_name) const;
    // Runs `action` after `delay_ms` unless this object is gone by then.
    void after(int delay_ms, std::function<void(TrainerAudio&)> action);

    std::filesystem::path media_dir_;
    Scheduler scheduler_;
    platform::SoundPlayer* player_;
    std::optional<std::string> current_music_track_;
    std::uint64_t sfx_counter_ = 0;
    std::deque<std::string> sfx_aliases_;
    bool trainer_music_muted_ = false;
    std::shared_ptr<TrainerAudio*> self_;  // timers hold a weak reference
};

}  // namespace zorodiv
