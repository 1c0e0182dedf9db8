#include "media/picture_cache.h"

#include <system_error>
#include <utility>

namespace zorodiv {

std::optional<QImage> DecodedPictureStore::get(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        entries_.erase(path);
        return std::nullopt;
    }
    const auto mtime = std::filesystem::last_write_time(path, error);
    if (error) {
        entries_.erase(path);
        return std::nullopt;
    }
    const auto found = entries_.find(path);
    if (found != entries_.end() && found->second.mtime == mtime && found->second.size == size) {
        return found->second.picture;
    }
    ++decode_count_;
    Entry entry{mtime, size, decode_picture(path)};
    auto picture = entry.picture;
    // One decoded source is kept, the latest: a full-size controller picture takes megabytes,
    // and redraws at a size already made are served from the scaled pictures. Failures stay
    // remembered, they cost nothing.
    if (picture) std::erase_if(entries_, [](const auto& other) { return other.second.picture.has_value(); });
    entries_.insert_or_assign(path, std::move(entry));
    return picture;
}

PictureCache::PictureCache(std::filesystem::path asset_dir) : asset_dir_(std::move(asset_dir)) {}

std::optional<std::filesystem::path> PictureCache::profile_image_path(const Profile& profile) const {
    std::filesystem::path path = asset_dir_ / profile.image_name;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return std::nullopt;
    }
    return path;
}

std::optional<QImage> PictureCache::decoded(const Profile& profile) {
    const auto path = profile_image_path(profile);
    if (!path) {
        return std::nullopt;
    }
    return sources_.get(*path);
}

std::optional<CropBox> PictureCache::profile_crop_box(const Profile& profile, int alpha_threshold) {
    const CropKey key{profile.key, alpha_threshold};
    if (const auto found = crop_boxes_.find(key); found != crop_boxes_.end()) {
        return found->second;
    }
    std::optional<CropBox> box;
    if (const auto picture = decoded(profile)) {
        box = alpha_crop_box(*picture, alpha_threshold);
    }
    crop_boxes_.emplace(key, box);
    return box;
}

std::optional<QPixmap> PictureCache::get_scaled_profile_image(const Profile& profile, int width, int height,
                                                              std::string_view cache_prefix) {
    if (width <= 0 || height <= 0 || !profile_image_path(profile)) {
        return std::nullopt;
    }
    ImageKey key{std::string(cache_prefix), profile.key, width, height};
    if (const auto found = images_.find(key); found != images_.end()) {
        return found->second;
    }
    auto picture = decoded(profile);
    if (!picture) {
        return std::nullopt;
    }
    if (cache_prefix.starts_with(TRAINER_CROPPED_PREFIX)) {
        if (const auto box = profile_crop_box(profile)) {
            *picture = crop_picture(*picture, *box);
        }
    }
    const QImage scaled = resize_picture(*picture, width, height);
    if (scaled.isNull()) {
        return std::nullopt;
    }
    QPixmap pixmap = to_pixmap(scaled);
    images_.emplace(std::move(key), pixmap);
    return pixmap;
}

void PictureCache::clear() {
    clear_images();
    clear_crop_boxes();
}

}  // namespace zorodiv
