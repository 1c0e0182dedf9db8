#pragma once
// Picture decoding and resampling shared by every window that shows a picture.
//
// Pictures are held as QImage::Format_RGBA8888_Premultiplied: 8-bit RGBA with premultiplied
// alpha. Premultiplying once, right after decoding, lets every later Lanczos resize run on
// 8-bit pixels (fast) without the dark fringes that straight-alpha resampling leaves where
// opaque pixels meet transparent ones.
#include <QImage>
#include <QPixmap>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vips {
class VImage;
}

namespace zorodiv {

// A box in picture pixels: left/top the first covered column/row, right/bottom one past the
// last covered column/row.
struct CropBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const CropBox&) const = default;
};

// Starts libvips once for the process (idempotent, thread-safe). Every function below calls
// it, so callers never need to.
void ensure_vips_started();

// The largest picture file the program decodes: at most MAX_PICTURE_SIDE pixels on a side
// and at most MAX_PICTURE_PIXELS pixels in all its frames together (8-bit RGBA: 256 MB).
// Larger files are refused from their header, before any pixel is decoded: a small file can
// declare a picture of gigabytes (a GIF of 30000 x 30000 is a few hundred kilobytes and used
// to take the program down).
inline constexpr int MAX_PICTURE_SIDE = 8192;
inline constexpr std::int64_t MAX_PICTURE_PIXELS = std::int64_t{MAX_PICTURE_SIDE} * MAX_PICTURE_SIDE;

// Why a picture of `frames` frames of width x height pixels is refused, or nullopt when it is
// within the bounds above.
std::optional<std::string> picture_bounds_refusal(std::int64_t width, std::int64_t height,
                                                  std::int64_t frames);

// Picture files refused from their header are remembered for the process by path, size and
// modification time: asked for again, such a file is refused without being read, until it is
// replaced. The first refusal of a file is reported once through qWarning (the program keeps
// no log of its own; Qt's message handler writes to stderr). Safe on any thread.
bool is_refused_picture(const std::filesystem::path& path);
void refuse_picture(const std::filesystem::path& path, const std::string& reason);

// How often picture file headers were read and pixels decoded in this process, for tests and
// diagnostics: a refused file adds to `headers` only.
struct PictureReadCounts {
    std::size_t headers = 0;
    std::size_t decodes = 0;
};
PictureReadCounts picture_read_counts();
void count_picture_header();
void count_picture_decode();

// Decodes a PNG, JPEG, WebP or GIF (first frame) file into 8-bit premultiplied RGBA: grey
// becomes sRGB, a missing alpha channel becomes opaque. nullopt when the file cannot be read
// or decoded, or is refused as too large (picture_bounds_refusal; for an animation all frames
// count). Safe on any thread.
std::optional<QImage> decode_picture(const std::filesystem::path& path);

// Converts an image that libvips decoded (grey or colour, with or without alpha, any sample
// format) into 8-bit premultiplied RGBA. Runs the image's pipeline, so the decoding errors of
// a broken file surface here as vips::VError; a null image when the pixels cannot be copied.
QImage vips_to_premultiplied_rgba(const vips::VImage& image);

// The image as 8-bit sRGB with 3 bands (no alpha) or 4 (straight alpha), still as a lazy
// vips pipeline: the form whose pixels the program copies out. Grey becomes sRGB.
vips::VImage vips_rgb8_or_rgba8(const vips::VImage& image);

// Premultiplies `count` straight-alpha RGBA8888 pixels in place (each channel times alpha / 255,
// rounded to the nearest).
void premultiply_rgba(std::uint8_t* pixels, std::size_t count);

// Converts any QImage to the premultiplied RGBA8888 form the functions below expect.
QImage to_premultiplied_rgba(const QImage& image);

// The most pixels the program resamples a picture to: a side of MAX_DRAWN_SIDE and about two
// 4K screens in all. Nothing larger fits on a screen, and resampling to it would hold the
// program up for seconds and take hundreds of megabytes (a profile can ask for a huge
// image_scale or display size).
inline constexpr int MAX_DRAWN_SIDE = 8192;
inline constexpr std::int64_t MAX_DRAWN_PIXELS = std::int64_t{4096} * 4096;

// The requested size itself when it is within the bounds above; otherwise the largest size
// within them with about the same aspect ratio (each side at least 1).
QSize drawn_size_limit(QSize requested);

// Resizes a premultiplied RGBA picture to exactly width x height with Lanczos3 (aspect ratio
// not kept). A request beyond the drawn-size bounds is resampled to drawn_size_limit() of it
// and given the device pixel ratio that draws it at the requested size. A null image when the
// source is null or a size is not positive. Safe on any thread.
QImage resize_picture(const QImage& premultiplied, int width, int height);

// The largest size with the picture's aspect ratio that fits into max_width x max_height
// (each side at least 1), and the picture resized to it.
QSize fit_size(QSize picture, int max_width, int max_height);
QImage fit_picture(const QImage& premultiplied, int max_width, int max_height);

// Bounding box of the pixels whose alpha is strictly greater than alpha_threshold; when there
// are none, of the pixels with non-zero alpha; nullopt when the picture is fully transparent
// or null.
std::optional<CropBox> alpha_crop_box(const QImage& premultiplied, int alpha_threshold = 64);

// The part of the picture inside the box (clamped to the picture).
QImage crop_picture(const QImage& premultiplied, const CropBox& box);

// A drawable pixmap that keeps the alpha channel.
QPixmap to_pixmap(const QImage& premultiplied);

}  // namespace zorodiv
