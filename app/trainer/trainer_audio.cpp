/*
 * Picks sound files by game and mode and drives the player with them. Music uses one fixed alias,
 * so a new track replaces the old one, while each effect gets a numbered alias and can overlap
 * others. Both look their file up first and leave the player alone when it is unusable. Delayed
 * work goes through one timer helper that does nothing once the object is gone.
 */
#include "trainer/trainer_audio.h"

#include "platform/translatable.h"
#include "trainer/trainer_colors.h"

#include <stdexcept>
#include <system_error>
#include <utility>

namespace zorodiv {

using platform::Playback;

std::string round_sound_name(int success_count) {
    if (success_count < 1 || success_count > static_cast<int>(ROUND_SOUNDS.size())) return {};
    return ROUND_SOUNDS[static_cast<std::size_t>(success_count - 1)];
}

bool is_mortal_kombat_game(std::string_view game) {
    return game == "Mortal Kombat 1" || game == "Mortal Kombat 2" || game == "Mortal Kombat 3" ||
           game == "Ultimate Mortal Kombat 3";
}

// The order matters: Combos and Brutalities win for any game, while Fatality also needs a Mortal
// Kombat title. Names must match exactly, including case.
std::string trainer_music_track_name(std::string_view game, std::string_view mode) {
    if (mode == "Combos") return COMBO_MUSIC_NAME;
    if (mode == "Brutalities") return BRUTALITY_MUSIC_NAME;
    if (is_mortal_kombat_game(game) && mode == "Fatality") return FATALITY_MUSIC_NAME;
    return TRAINER_MUSIC_NAME;
}

// Brutalities has its own music but no announcement of its own, so it gets the general one.
std::string trainer_announcement_name(std::string_view game, std::string_view mode) {
    if (mode == "Combos") return MENU_CHOOSE_COMBO_SOUND;
    if (is_mortal_kombat_game(game) && mode == "Fatality") return MENU_CHOOSE_FATALITY_SOUND;
    return MENU_CHOOSE_MODE_SOUND;
}

// The text names what a press will do, not the current state.
MusicButtonLook music_button_look(bool muted) {
    if (muted)
        return {ZORODIV_TR_NOOP("zorodiv::TrainerAudio", "Unmute Music"), trainer_colors::UNMUTE_BUTTON,
                trainer_colors::UNMUTE_BUTTON_PRESSED, trainer_colors::UNMUTE_BUTTON_BORDER};
    return {ZORODIV_TR_NOOP("zorodiv::TrainerAudio", "Mute Music"), trainer_colors::MUTE_BUTTON,
            trainer_colors::MUTE_BUTTON_PRESSED, trainer_colors::MUTE_BUTTON_BORDER};
}

TrainerAudio::TrainerAudio(std::filesystem::path media_dir, Scheduler scheduler,
                           platform::SoundPlayer& player)
    : media_dir_(std::move(media_dir)),
      scheduler_(std::move(scheduler)),
      player_(&player),
      self_(std::make_shared<TrainerAudio*>(this)) {
    // Tests the member, because the parameter has already been moved from.
    if (!scheduler_) throw std::invalid_argument("TrainerAudio needs a scheduler for its timers");
}

std::optional<std::filesystem::path> TrainerAudio::trainer_audio_path(const std::string& audio_name) const {
    if (audio_name.empty()) return std::nullopt;
    return media_dir_ / audio_name;
}

std::optional<std::filesystem::path> TrainerAudio::existing_audio_path(const std::string& audio_name) const {
    auto path = trainer_audio_path(audio_name);
    std::error_code error;
    // The error_code overload makes a file system error count as a missing file instead of
    // throwing.
    if (!path || !std::filesystem::is_regular_file(*path, error) || !platform::playable_path(*path))
        return std::nullopt;
    return path;
}

// Timers cannot be cancelled, so each holds a weak reference to the cell that stores this object's
// address. Destroying the object frees the cell and the callback then does nothing. The address
// stays valid because the class cannot be copied or moved.
void TrainerAudio::after(int delay_ms, std::function<void(TrainerAudio&)> action) {
    scheduler_(delay_ms, [weak = std::weak_ptr<TrainerAudio*>(self_), action = std::move(action)] {
        if (const auto self = weak.lock()) action(**self);
    });
}

void TrainerAudio::start_trainer_music(std::string_view game, std::string_view mode, bool force_restart) {
    if (trainer_music_muted_) return;
    const auto track = trainer_music_track_name(game, mode);
    const auto path = existing_audio_path(track);
    if (!path) return;  // a track that plays goes on playing
    if (!force_restart && current_music_track_ == track) return;
    current_music_track_ = track;
    // All tracks share this alias, so the old one must be closed before the next is opened under
    // it.
    player_->close(MUSIC_ALIAS);
    player_->open(*path, MUSIC_ALIAS);
    player_->play(MUSIC_ALIAS, Playback::looping);
}

void TrainerAudio::stop_trainer_music() {
    player_->stop(MUSIC_ALIAS);
    player_->close(MUSIC_ALIAS);
    // Forgetting the track lets a later start without force_restart play the same one again.
    current_music_track_.reset();
}

void TrainerAudio::play_effect(const std::string& sound_name) {
    const auto path = existing_audio_path(sound_name);
    if (!path) return;  // no alias number is used up
    auto alias = EFFECT_ALIAS_PREFIX + std::to_string(sfx_counter_);
    // Numbers are not reused, so a late close timer cannot cut off a newer effect.
    ++sfx_counter_;
    // After 24 effects the oldest alias leaves the list, and stop_all_effects() no longer reaches
    // it.
    if (sfx_aliases_.size() == RECENT_EFFECTS) sfx_aliases_.pop_front();  // left to its own timer
    sfx_aliases_.push_back(alias);
    player_->open(*path, alias);
    player_->play(alias, Playback::once);
    // The timer still fires after stop_all_effects(), and an alias closed by its timer stays
    // listed, so the player can be asked to close the same alias twice.
    after(EFFECT_CLOSE_MS,
          [alias = std::move(alias)](TrainerAudio& audio) { audio.close_effect_alias(alias); });
}

// A delayed effect has no alias until it plays, so stop_all_effects() does not hold it back.
void TrainerAudio::queue_effect(const std::string& sound_name, int delay_ms) {
    if (sound_name.empty()) return;
    if (delay_ms > 0)
        after(delay_ms, [sound_name](TrainerAudio& audio) { audio.play_effect(sound_name); });
    else
        play_effect(sound_name);
}

void TrainerAudio::close_effect_alias(const std::string& alias) {
    player_->stop(alias);
    player_->close(alias);
}

void TrainerAudio::stop_all_effects() {
    for (const auto& alias : sfx_aliases_) close_effect_alias(alias);
    sfx_aliases_.clear();
}

void TrainerAudio::update_trainer_audio_theme(std::string_view game, std::string_view mode, bool announce,
                                              bool force_restart) {
    start_trainer_music(game, mode, force_restart);
    if (announce) queue_effect(trainer_announcement_name(game, mode));
}

bool TrainerAudio::toggle_trainer_music(std::string_view game, std::string_view mode) {
    // The flag must change first, since start_trainer_music() returns at once while it is set.
    trainer_music_muted_ = !trainer_music_muted_;
    if (trainer_music_muted_)
        stop_trainer_music();
    else
        start_trainer_music(game, mode, true);
    return trainer_music_muted_;
}

}  // namespace zorodiv
