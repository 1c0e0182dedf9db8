/*
 * Serves profile pictures from two layers: decoded sources, checked against the file's size and
 * modification time at each request, and scaled pixmaps keyed by prefix, profile and size. Crop
 * boxes are kept beside them. Pixmaps and boxes carry no file version, so a replaced file shows in
 * them only after they are cleared or overwritten. One background worker at a time can prepare a
 * picture; its result enters both layers when a later call collects it. The containers have no
 * lock, and the worker never touches them.
 */
#include "media/picture_cache.h"

#include <QMetaObject>
#include <QObject>

#include <system_error>
#include <utility>

namespace zorodiv {

// A file whose size or time cannot be read loses its entry. An unchanged file that failed to
// decode returns its remembered nullopt without another attempt.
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
    std::optional<QImage> picture = decode_picture(path);
    // Stores the version read before decoding, so a file replaced during the decode mismatches
    // next time and is read again.
    put(path, mtime, size, picture);
    return picture;
}

void DecodedPictureStore::put(const std::filesystem::path& path, std::filesystem::file_time_type mtime,
                              std::uintmax_t size, std::optional<QImage> picture) {
    ++decode_count_;
    // One decoded source is kept, the latest: a full-size controller picture takes megabytes,
    // and redraws at a size already made are served from the scaled pictures. Failures stay
    // remembered, they cost nothing.
    if (picture) std::erase_if(entries_, [](const auto& other) { return other.second.picture.has_value(); });
    // Assigns over an existing entry because a remembered failure for the same path survives the
    // erase above.
    entries_.insert_or_assign(path, Entry{mtime, size, std::move(picture)});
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
    // Collecting first lets a prefetched source answer this request instead of a second decode.
    collect_prefetched();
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
    // An empty result is kept too, so a picture without a box is not scanned again.
    crop_boxes_.emplace(key, box);
    return box;
}

std::optional<QPixmap> PictureCache::get_scaled_profile_image(const Profile& profile, int width, int height,
                                                              std::string_view cache_prefix) {
    // The file check precedes the cache lookup, so a deleted file yields nullopt even if its
    // pixmap is still held.
    if (width <= 0 || height <= 0 || !profile_image_path(profile)) {
        return std::nullopt;
    }
    // Must precede the lookup, since the prefetch may hold this very key.
    collect_prefetched();
    ImageKey key{std::string(cache_prefix), profile.key, width, height};
    if (const auto found = images_.find(key); found != images_.end()) {
        return found->second;
    }
    auto picture = decoded(profile);
    if (!picture) {
        return std::nullopt;
    }
    // The box is in source pixels, so cropping has to come before resizing. Without a box the
    // whole picture is scaled.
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

// Returns true only if a worker was started. A finished result still occupies the slot until it is
// collected.
bool PictureCache::prefetch_scaled_profile_image(const Profile& profile, int width, int height,
                                                 QObject* context, std::function<void()> done) {
    const auto path = profile_image_path(profile);
    if (prefetch_ || width <= 0 || height <= 0 || !path) return false;
    // The worker does not crop, so its result is filed under the overlay prefix.
    ImageKey key{std::string(OVERLAY_PREFIX), profile.key, width, height};
    if (images_.contains(key)) return false;
    // The file version is taken before the worker reads it: a file replaced meanwhile is read
    // again at the next request.
    std::error_code error;
    const auto size = std::filesystem::file_size(*path, error);
    if (error) return false;
    const auto mtime = std::filesystem::last_write_time(*path, error);
    if (error) return false;
    ensure_vips_started();  // here: starting vips changes the environment, not safe beside other threads
    std::future<Prefetched> result =
        std::async(std::launch::async, [path = *path, width, height, context, done = std::move(done)] {
            Prefetched prefetched;
            // The worker stays with QImage; the QPixmap is made on collection, as pixmaps belong
            // to the GUI thread.
            prefetched.source = decode_picture(path);
            if (prefetched.source) prefetched.scaled = resize_picture(*prefetched.source, width, height);
            // Queued to the context's thread. The context outlives the cache, whose destruction
            // waits for this worker, so it is alive here; a call still queued when it goes is
            // dropped with it.
            if (context != nullptr && done) QMetaObject::invokeMethod(context, done, Qt::QueuedConnection);
            return prefetched;
        });
    prefetch_ = Prefetch{*path, mtime, size, std::move(key), std::move(result)};
    return true;
}

bool PictureCache::collect_prefetched() {
    if (!prefetch_) return false;
    Prefetch prefetch = std::move(*prefetch_);
    prefetch_.reset();
    // Blocks until the worker ends. Its queued call can arrive slightly before that, so even a
    // collection prompted by it may wait briefly.
    Prefetched result = prefetch.result.get();
    if (result.source && !result.scaled.isNull())
        images_.insert_or_assign(prefetch.key, to_pixmap(result.scaled));
    // Failures are stored as well, which spares the next request a repeated decode of the same
    // file version.
    sources_.put(prefetch.path, prefetch.mtime, prefetch.size, std::move(result.source));
    return true;
}

void PictureCache::clear() {
    clear_images();
    clear_crop_boxes();
}

}  // namespace zorodiv
