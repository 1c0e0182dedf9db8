#pragma once
// The trainer's move media: stills and animated GIFs decoded frame by frame with their delays,
// fitted into the boxes that show them (move rows, preview, gallery tiles, thumbnails), the
// caches that keep them for the process, and the preview's play-once animation.
//
// Every frame is decoded by libvips, which reports each GIF frame's own delay (a stated 0
// stays 0), premultiplied once and resized with Lanczos3 on 8-bit pixels (see picture.h).
#include "media/media_timing.h"

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace zorodiv {

inline constexpr QSize ROW_MEDIA_SIZE{164, 92};
inline constexpr QSize DEFAULT_PREVIEW_MEDIA_SIZE{240, 180};
inline constexpr QSize MOVE_THUMB_SIZE{108, 64};

// Frames and their display times in whole milliseconds, of equal length. No frames stands for
// media that could not be decoded.
struct AnimatedMedia {
    std::vector<QPixmap> frames;
    std::vector<int> delays;

    bool empty() const { return frames.empty(); }
};

// The same before the frames become drawable (premultiplied RGBA8888 images).
struct MediaImages {
    std::vector<QImage> frames;
    std::vector<int> delays;

    bool empty() const { return frames.empty(); }
};

enum class MediaLayout {
    Composed,  // each frame centred on a transparent canvas of exactly the box size
    Fitted,    // each frame at its fitted size
};

// The size of a picture reduced to fit inside the box with its aspect ratio kept. A picture
// that already fits keeps its size. Otherwise the limiting side takes the box's length and the
// other side whichever of the floor and the ceiling of its exact length keeps the aspect ratio
// closer (the floor on a tie), at least 1. An empty size for an empty picture or box.
QSize fit_media_size(QSize picture, QSize box);

// A fully transparent canvas of the box size with the frame pasted at
// ((box width - frame width) / 2, (box height - frame height) / 2), truncated toward zero.
QImage compose_media_frame(const QImage& premultiplied_frame, QSize box);

// The delays that a GIF file states, one entry per image in file order: the delay of the
// frame's graphic control block in milliseconds, or nullopt for a frame without one. nullopt
// for bytes that are not a well-formed GIF block sequence.
std::optional<std::vector<std::optional<int>>> gif_stated_delays(std::string_view bytes);

// Decodes every frame of a file in file order (a still is one frame), fits each into the box,
// lays it out and gives it its delay (media_frame_delay with min_delay_ms). Empty on any
// failure: missing or undecodable file, empty box.
MediaImages decode_media_images(const std::filesystem::path& path, QSize box, int min_delay_ms,
                                MediaLayout layout);
// The same with drawable frames.
AnimatedMedia decode_animated_media(const std::filesystem::path& path, QSize box, int min_delay_ms,
                                    MediaLayout layout);

// The frame of a looping animation at now_ms (see looping_frame_index); nullptr without frames.
const QPixmap* animated_media_frame(const std::vector<QPixmap>& frames, const std::vector<int>& delays,
                                    std::int64_t now_ms);

}  // namespace zorodiv
