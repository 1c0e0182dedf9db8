#pragma once
// The trainer's move media: the caches of row thumbnails, gallery tiles and the preview
// animation, looked up by the trainer's selection and the move metadata.
#include "media/animated_media.h"
#include "trainer/library.h"

#include <QPixmap>
#include <QSize>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace zorodiv {

// Identity of the loaded preview animation.
struct PreviewMediaKey {
    std::string game;
    std::string move;
    std::optional<std::string> media;
    int width = 0;
    int height = 0;

    bool operator==(const PreviewMediaKey&) const = default;
};

// The media caches and the preview animation of the trainer. Lives for the whole process;
// the caches only grow. Everything runs on the GUI thread, decoding on first request.
class TrainerMedia {
public:
    using Clock = std::function<double()>;  // wall-clock seconds

    // media_dir: the trainer media folder (assets/trainer-media through resource_path).
    TrainerMedia(std::filesystem::path media_dir, Clock clock);
    TrainerMedia(const TrainerMedia&) = delete;
    TrainerMedia& operator=(const TrainerMedia&) = delete;

    // media_dir / name; nullopt for an absent or empty name.
    std::optional<std::filesystem::path> trainer_media_path(
        const std::optional<std::string>& media_name) const;

    // The first frame of the move's media (game and mode of `selection`) fitted into
    // MOVE_THUMB_SIZE, without a canvas. nullopt when the move has no media, the file is
    // missing or cannot be decoded; only successes are kept, so a failure is tried again.
    std::optional<QPixmap> move_thumb_image(const TrainerSelection& selection, std::string_view move_name);

    // Every frame of the move's media composed into `size`, delays at least
    // ROW_MEDIA_MIN_DELAY_MS. nullptr when the move has no media or its file is missing; a
    // failed decode is kept as an empty record and not tried again. The record stays valid
    // and unchanged for the life of this object.
    const AnimatedMedia* animated_row_media(const TrainerSelection& selection, std::string_view move_name,
                                            QSize size = ROW_MEDIA_SIZE);

    // Every frame of a media file fitted into `box` (not padded), delays at least
    // ROW_MEDIA_MIN_DELAY_MS, for the gallery tiles of the preview. Same rules as
    // animated_row_media.
    const AnimatedMedia* gallery_media(const std::string& media_name, QSize box);

    // Loads the preview animation of the selected move composed into target_size
    // (DEFAULT_PREVIEW_MEDIA_SIZE when absent), delays at least PREVIEW_MIN_DELAY_MS, unless
    // the same game, move, media and size are loaded already. A new load stops the play-once
    // animation; a failed one leaves no frames until the key changes.
    void ensure_preview_media(const TrainerSelection& selection,
                              std::optional<QSize> target_size = std::nullopt);

    // Stops the play-once animation on the first frame.
    void reset_preview_playback();
    // Starts the play-once animation from the first frame now; nothing without frames.
    void play_preview_once();
    // One step of a running play-once animation at a drawing of the preview (see
    // PreviewPlayback::advance).
    void advance_preview_playback();
    // Forgets the preview animation (key, frames, delays): the trainer window closed.
    void clear_preview_media();

    const std::optional<PreviewMediaKey>& preview_media_key() const { return preview_media_key_; }
    const std::vector<QPixmap>& preview_media_frames() const { return preview_media_.frames; }
    const std::vector<int>& preview_media_delays() const { return preview_media_.delays; }
    const PreviewPlayback& preview_playback() const { return playback_; }
    bool preview_playing() const { return playback_.playing(); }
    std::size_t preview_frame_index() const { return playback_.frame_index(); }
    double preview_frame_started_at() const { return playback_.frame_started_at(); }
    // The preview frame to show: index min(preview_frame_index, count - 1); nullptr without
    // frames.
    const QPixmap* preview_frame() const;

    // How many files were decoded so far (thumbnails, rows, gallery and preview).
    std::size_t decode_count() const { return decode_count_; }

private:
    // (place, media name, width, height); place is "row" or "gallery".
    using MediaKey = std::tuple<std::string, std::string, int, int>;

    std::optional<std::filesystem::path> existing_media_path(
        const std::optional<std::string>& media_name) const;
    const AnimatedMedia& cached_media(std::string place, const std::string& media_name,
                                      const std::filesystem::path& path, QSize box, MediaLayout layout);
    AnimatedMedia decode(const std::filesystem::path& path, QSize box, int min_delay_ms, MediaLayout layout);

    std::filesystem::path media_dir_;
    Clock clock_;
    std::map<std::string, QPixmap> preview_thumb_images_;
    std::map<MediaKey, AnimatedMedia> preview_media_cache_;
    std::optional<PreviewMediaKey> preview_media_key_;
    AnimatedMedia preview_media_;
    PreviewPlayback playback_;
    std::size_t decode_count_ = 0;
};

}  // namespace zorodiv
