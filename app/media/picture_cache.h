#pragma once
// The controller-picture caches shared by the overlay, the hotspot editor and the trainer's
// controller panel.
//
//  - Decoded sources: a picture file is decoded and premultiplied once and kept in memory,
//    keyed by path, until another file is decoded (one source is kept); a file replaced on
//    disk (other modification time or size) is read again.
//  - Scaled pictures: (prefix, profile key, width, height) -> pixmap. Only successes are
//    stored, so a picture that appears on disk is shown from the next request on.
//  - Crop boxes: (profile key, alpha threshold) -> box or absent; failures are stored too.
//
// Pixmaps already handed out stay valid after clear(): QPixmap is implicitly shared, so a
// canvas keeps showing its picture until it is redrawn.
#include "media/picture.h"
#include "model/profile.h"

#include <QImage>
#include <QPixmap>

class QObject;

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace zorodiv {

inline constexpr int DEFAULT_CROP_ALPHA_THRESHOLD = 64;
inline constexpr std::string_view OVERLAY_PREFIX = "overlay";
inline constexpr std::string_view EDITOR_PREFIX = "hotspot-editor";
inline constexpr std::string_view TRAINER_CROPPED_PREFIX = "trainer-cropped";

// Decoded, premultiplied picture files by path: the latest one decoded. A decoding failure is remembered for
// the same file version too, so an unreadable file is not decoded again on every redraw; replacing the file
// clears that.
class DecodedPictureStore {
public:
    // The decoded picture, or nullopt when the file is missing or cannot be decoded.
    std::optional<QImage> get(const std::filesystem::path& path);
    // Stores a picture decoded elsewhere (a worker thread) for the file version it was decoded
    // from, as get() stores its own; counts as one decode.
    void put(const std::filesystem::path& path, std::filesystem::file_time_type mtime, std::uintmax_t size,
             std::optional<QImage> picture);
    void clear() { entries_.clear(); }
    // How many times a file was actually decoded (for tests and diagnostics).
    std::size_t decode_count() const { return decode_count_; }

private:
    struct Entry {
        std::filesystem::file_time_type mtime;
        std::uintmax_t size = 0;
        std::optional<QImage> picture;
    };
    std::map<std::filesystem::path, Entry> entries_;
    std::size_t decode_count_ = 0;
};

class PictureCache {
public:
    // asset_dir: the folder the profiles' image_name values are relative to.
    explicit PictureCache(std::filesystem::path asset_dir);

    const std::filesystem::path& asset_dir() const { return asset_dir_; }

    // asset_dir / image_name, or nullopt when nothing exists there.
    std::optional<std::filesystem::path> profile_image_path(const Profile& profile) const;

    // Box around the picture's covered pixels (see alpha_crop_box), computed once per
    // (profile key, threshold); absent results are remembered until clear_crop_boxes().
    std::optional<CropBox> profile_crop_box(const Profile& profile,
                                            int alpha_threshold = DEFAULT_CROP_ALPHA_THRESHOLD);

    // The profile's picture resized to exactly width x height (Lanczos3), cropped to its crop
    // box first when the prefix begins with "trainer-cropped". nullopt when the picture is
    // missing or unreadable or a size is not positive; failures are not stored.
    std::optional<QPixmap> get_scaled_profile_image(const Profile& profile, int width, int height,
                                                    std::string_view cache_prefix = OVERLAY_PREFIX);

    // Decodes the profile's picture and resizes it to width x height for the overlay on a worker
    // thread, so that the calling thread goes on at once. Returns false, and starts nothing,
    // when there is no picture file, that size is cached already or a decode is running. When
    // the worker is done, `done` runs on the thread of `context`, which must outlive the cache
    // (its owner, say); collect_prefetched() then files the result into the caches. Every other request
    // collects it first, waiting for the worker if need be, so a file is never decoded twice.
    bool prefetch_scaled_profile_image(const Profile& profile, int width, int height, QObject* context,
                                       std::function<void()> done);
    // Files a finished or running prefetch into the caches (waiting for it); false when none
    // was pending.
    bool collect_prefetched();
    bool prefetch_pending() const { return prefetch_.has_value(); }

    void clear_images() {
        collect_prefetched();
        images_.clear();
    }
    void clear_crop_boxes() { crop_boxes_.clear(); }
    // Empties both caches (what the hotspot editor does after an edit).
    void clear();

    std::size_t image_count() const { return images_.size(); }
    std::size_t crop_box_count() const { return crop_boxes_.size(); }
    const DecodedPictureStore& sources() const { return sources_; }

private:
    using ImageKey = std::tuple<std::string, std::string, int, int>;  // prefix, key, w, h
    using CropKey = std::tuple<std::string, int>;                     // key, threshold

    std::optional<QImage> decoded(const Profile& profile);

    struct Prefetched {
        std::optional<QImage> source;
        QImage scaled;
    };
    struct Prefetch {
        std::filesystem::path path;
        std::filesystem::file_time_type mtime;
        std::uintmax_t size = 0;
        ImageKey key;
        std::future<Prefetched> result;
    };

    std::filesystem::path asset_dir_;
    std::optional<Prefetch> prefetch_;
    DecodedPictureStore sources_;
    std::map<ImageKey, QPixmap> images_;
    std::map<CropKey, std::optional<CropBox>> crop_boxes_;
};

}  // namespace zorodiv
