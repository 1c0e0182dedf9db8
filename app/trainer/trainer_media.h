#pragma once
// The trainer's move media: the caches of row thumbnails, gallery tiles and the preview
// animation, looked up by the trainer's selection and the move metadata, and the fitted
// pictures of the game card.
//
// Two ways in. The waiting lookups (animated_row_media, ensure_preview_media, ...) decode on
// the caller's thread. The request_* lookups never wait: they answer from the cache, or hand
// the file to a worker thread and answer Loading; collect_finished_media(), called by the GUI
// thread once per main-loop pass, takes the finished frames in, and the next request answers
// Ready. Both share one set of caches and the same rules.
#include "media/animated_media.h"
#include "trainer/library.h"

#include <QPixmap>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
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

// What a lookup that never waits knows.
enum class MediaState {
    None,     // nothing to show: no media, no file, or the file could not be decoded
    Loading,  // a worker decodes it; ask again after collect_finished_media() reported news
    Ready,
};

struct AnimationLookup {
    MediaState state = MediaState::None;
    const AnimatedMedia* media = nullptr;  // Ready: frames never empty; valid for the process
};

struct PictureLookup {
    MediaState state = MediaState::None;
    const QPixmap* picture = nullptr;  // Ready: valid until the same request fails later
};

// The media caches and the preview animation of the trainer. Lives for the whole process;
// the caches only grow. Used from the GUI thread only; the workers it starts touch none of
// its state.
class TrainerMedia {
public:
    using Clock = std::function<double()>;  // wall-clock seconds

    // media_dir: the trainer media folder (assets/trainer-media through resource_path).
    TrainerMedia(std::filesystem::path media_dir, Clock clock);
    ~TrainerMedia();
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

    // --- lookups that never wait ----------------------------------------------------------

    // animated_row_media without waiting. None when the move has no media, its file is missing
    // or decoding failed (remembered, like the waiting form).
    AnimationLookup request_row_media(const TrainerSelection& selection, std::string_view move_name,
                                      QSize size = ROW_MEDIA_SIZE);
    // gallery_media without waiting.
    AnimationLookup request_gallery_media(const std::string& media_name, QSize box);
    // move_thumb_image without waiting. A failure is not remembered: the next request after
    // it tries again.
    PictureLookup request_move_thumb(const TrainerSelection& selection, std::string_view move_name);
    // Any picture file (the game card's cover art) shrunk to fit into `box` with its aspect
    // ratio kept and Lanczos3, never enlarged. Kept per path and box; a failure too.
    PictureLookup request_fitted_picture(const std::filesystem::path& path, QSize box);
    // ensure_preview_media without waiting: a new key empties the frames and stops the
    // play-once animation at once, and the frames follow with a later collect. Frames decoded
    // for a key that was replaced meanwhile are dropped, never shown.
    void request_preview_media(const TrainerSelection& selection,
                               std::optional<QSize> target_size = std::nullopt);
    // The preview frames of the current key are still being decoded.
    bool preview_media_loading() const { return preview_loading_; }

    // Takes in what the workers finished (GUI thread, once per main-loop pass; cheap when
    // nothing finished). True when a request may now answer differently.
    bool collect_finished_media();
    // Decodes handed to workers and not yet collected.
    std::size_t media_in_flight() const;
    // Waits until every handed-out decode has finished; the next collect takes them all in
    // (tests and benchmarks; the program never waits).
    void wait_for_media();

    // How many files were decoded so far (thumbnails, rows, gallery and preview).
    std::size_t decode_count() const { return decode_count_; }

private:
    // (place, media name, width, height); place is "row" or "gallery".
    using MediaKey = std::tuple<std::string, std::string, int, int>;
    // (path, box width, box height) of a fitted picture.
    using PictureKey = std::tuple<std::filesystem::path, int, int>;
    struct Finished;
    class Workers;

    AnimationLookup request_cached_media(std::string place, const std::string& media_name, QSize box,
                                         MediaLayout layout);
    void take_in(Finished finished);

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

    std::unique_ptr<Workers> workers_;
    std::set<MediaKey> media_loading_;
    std::set<std::string> thumbs_loading_;
    std::map<PictureKey, QPixmap> fitted_pictures_;  // a failure is a null pixmap
    std::set<PictureKey> pictures_loading_;
    std::uint64_t preview_generation_ = 0;  // bumped with every new preview key
    bool preview_loading_ = false;
};

}  // namespace zorodiv
