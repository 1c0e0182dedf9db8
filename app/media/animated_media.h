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

// What the blocks of a GIF file state, read without decoding any pixel.
struct GifLayout {
    // The logical screen, grown to the extent of every image that reaches beyond it.
    int width = 0;
    int height = 0;
    // Images begun in the file, the last perhaps cut short.
    int frames = 0;
    // One entry per image whose data arrived whole, in file order: the delay of its graphic
    // control block in milliseconds, or nullopt for an image without one.
    std::vector<std::optional<int>> delays;
};

// nullopt for bytes that do not begin with a GIF header. A file that ends early, or goes on
// with bytes that are no GIF block, gives what came before.
std::optional<GifLayout> gif_layout(std::string_view bytes);

// The delays of gif_layout(bytes).
std::optional<std::vector<std::optional<int>>> gif_stated_delays(std::string_view bytes);

// Decodes every frame of a file in file order (a still is one frame), fits each into the box,
// lays it out and gives it its delay (media_frame_delay with min_delay_ms). A GIF cut short
// gives the frames whose data arrived whole. A file beyond the picture bounds
// (picture_bounds_refusal) is refused from its header, before any pixel is decoded. A box
// beyond the drawn-size bound is taken as drawn_size_limit() of it. Empty on any failure:
// missing, refused or undecodable file, empty box. Safe on any thread; the frames of one file
// are resampled on up to four threads.
MediaImages decode_media_images(const std::filesystem::path& path, QSize box, int min_delay_ms,
                                MediaLayout layout);
// The same with drawable frames; on the GUI thread only (QPixmap).
AnimatedMedia decode_animated_media(const std::filesystem::path& path, QSize box, int min_delay_ms,
                                    MediaLayout layout);

// The frame of a looping animation at now_ms (see looping_frame_index); nullptr without frames.
const QPixmap* animated_media_frame(const std::vector<QPixmap>& frames, const std::vector<int>& delays,
                                    std::int64_t now_ms);

}  // namespace zorodiv
