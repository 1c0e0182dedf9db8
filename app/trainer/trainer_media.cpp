#include "trainer/trainer_media.h"

#include "media/picture.h"
#include "model/settings.h"

#include <system_error>
#include <utility>

namespace zorodiv {

TrainerMedia::TrainerMedia(std::filesystem::path media_dir, Clock clock)
    : media_dir_(std::move(media_dir)), clock_(std::move(clock)) {}

std::optional<std::filesystem::path> TrainerMedia::trainer_media_path(
    const std::optional<std::string>& media_name) const {
    if (!media_name || media_name->empty()) {
        return std::nullopt;
    }
    return media_dir_ / utf8_path(*media_name);
}

std::optional<std::filesystem::path> TrainerMedia::existing_media_path(
    const std::optional<std::string>& media_name) const {
    auto path = trainer_media_path(media_name);
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(*path, error)) {
        return std::nullopt;
    }
    return path;
}

AnimatedMedia TrainerMedia::decode(const std::filesystem::path& path, QSize box, int min_delay_ms,
                                   MediaLayout layout) {
    ++decode_count_;
    return decode_animated_media(path, box, min_delay_ms, layout);
}

std::optional<QPixmap> TrainerMedia::move_thumb_image(const TrainerSelection& selection,
                                                      std::string_view move_name) {
    const std::optional<std::string> media = move_meta(selection, move_name).media;
    if (!media) {
        return std::nullopt;
    }
    if (const auto found = preview_thumb_images_.find(*media); found != preview_thumb_images_.end()) {
        return found->second;
    }
    const auto path = existing_media_path(media);
    if (!path) {
        return std::nullopt;
    }
    ++decode_count_;
    const std::optional<QImage> first_frame = decode_picture(*path);
    if (!first_frame) {
        return std::nullopt;
    }
    const QSize size = fit_media_size(first_frame->size(), MOVE_THUMB_SIZE);
    const QImage fitted = resize_picture(*first_frame, size.width(), size.height());
    if (fitted.isNull()) {
        return std::nullopt;
    }
    return preview_thumb_images_.emplace(*media, to_pixmap(fitted)).first->second;
}

const AnimatedMedia& TrainerMedia::cached_media(std::string place, const std::string& media_name,
                                                const std::filesystem::path& path, QSize box,
                                                MediaLayout layout) {
    MediaKey key{std::move(place), media_name, box.width(), box.height()};
    if (const auto found = preview_media_cache_.find(key); found != preview_media_cache_.end()) {
        return found->second;
    }
    // A failure is stored as an empty record too, so the file is not decoded again.
    AnimatedMedia media = decode(path, box, ROW_MEDIA_MIN_DELAY_MS, layout);
    return preview_media_cache_.emplace(std::move(key), std::move(media)).first->second;
}

const AnimatedMedia* TrainerMedia::animated_row_media(const TrainerSelection& selection,
                                                      std::string_view move_name, QSize size) {
    const std::optional<std::string> media = move_meta(selection, move_name).media;
    const auto path = existing_media_path(media);
    if (!path) {
        return nullptr;
    }
    return &cached_media("row", *media, *path, size, MediaLayout::Composed);
}

const AnimatedMedia* TrainerMedia::gallery_media(const std::string& media_name, QSize box) {
    const auto path = existing_media_path(media_name);
    if (!path) {
        return nullptr;
    }
    return &cached_media("gallery", media_name, *path, box, MediaLayout::Fitted);
}

void TrainerMedia::ensure_preview_media(const TrainerSelection& selection, std::optional<QSize> target_size) {
    const QSize size = target_size.value_or(DEFAULT_PREVIEW_MEDIA_SIZE);
    std::optional<std::string> media = current_move_meta(selection).media;
    PreviewMediaKey key{selection.game, selection.move, std::move(media), size.width(), size.height()};
    if (preview_media_key_ == key) {
        return;
    }
    preview_media_key_ = std::move(key);
    preview_media_ = {};
    playback_.reset_preview_playback();
    // A failed decode leaves both lists empty; the key stays, so it is not retried until the
    // move, media or size changes.
    if (const auto path = existing_media_path(preview_media_key_->media)) {
        preview_media_ = decode(*path, size, PREVIEW_MIN_DELAY_MS, MediaLayout::Composed);
    }
}

void TrainerMedia::reset_preview_playback() {
    playback_.reset_preview_playback();
}

void TrainerMedia::play_preview_once() {
    playback_.play_preview_once(preview_media_.frames.size(), clock_());
}

void TrainerMedia::advance_preview_playback() {
    if (preview_media_.empty()) {
        return;
    }
    playback_.advance(preview_media_.delays, clock_());
}

void TrainerMedia::clear_preview_media() {
    preview_media_key_.reset();
    preview_media_ = {};
}

const QPixmap* TrainerMedia::preview_frame() const {
    if (preview_media_.empty()) {
        return nullptr;
    }
    return &preview_media_.frames[std::min(playback_.frame_index(), preview_media_.frames.size() - 1)];
}

}  // namespace zorodiv
