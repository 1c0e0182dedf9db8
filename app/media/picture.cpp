// vips (through glib) must come before Qt: Qt defines "signals" as a macro, which glib's
// headers use as a member name.
#include <vips/vips8>

#include "media/picture.h"

#include "media/lanczos.h"
#include "model/settings.h"
#include "platform/startup_trace.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <tuple>

namespace zorodiv {

namespace {

using vips::VImage;

// Brings any decoded vips image to 8-bit sRGB with an alpha band (opaque when it had none).
VImage to_rgba8(VImage image) {
    const bool had_alpha = image.has_alpha();
    if (image.interpretation() != VIPS_INTERPRETATION_sRGB) {
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    }
    if (image.format() != VIPS_FORMAT_UCHAR) {
        image = image.cast(VIPS_FORMAT_UCHAR);
    }
    const int colour_bands = had_alpha ? image.bands() - 1 : image.bands();
    VImage alpha = had_alpha ? image.extract_band(image.bands() - 1)
                             : VImage::black(image.width(), image.height()) + 255;
    VImage colour = image.extract_band(0, VImage::option()->set("n", std::min(colour_bands, 3)));
    if (colour.bands() < 3) {
        // Still grey (an image labelled sRGB with fewer bands): spread the first band.
        VImage grey = colour.extract_band(0);
        colour = grey.bandjoin({grey, grey});
    }
    return colour.bandjoin(alpha.cast(VIPS_FORMAT_UCHAR))
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Copies a uchar vips image (4 bands, or 3 for Format_RGB888) into a QImage. The buffer that
// vips writes is handed to the QImage, which frees it.
QImage to_qimage(const VImage& rgba, QImage::Format format) {
    size_t size = 0;
    void* data = rgba.write_to_memory(&size);
    const int w = rgba.width();
    const int h = rgba.height();
    const int pixel_bytes = format == QImage::Format_RGB888 ? 3 : 4;
    if (data == nullptr ||
        size != static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(pixel_bytes)) {
        g_free(data);
        return {};
    }
    return QImage(static_cast<uchar*>(data), w, h, w * pixel_bytes, format, g_free, data);
}

// A file as it is now on disk: path, size and modification time.
using FileVersion = std::tuple<std::filesystem::path, std::uintmax_t, std::filesystem::file_time_type>;

std::optional<FileVersion> file_version(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    const auto mtime = std::filesystem::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    return FileVersion{path, size, mtime};
}

std::mutex refused_mutex;

std::set<FileVersion>& refused_files() {
    static std::set<FileVersion> files;
    return files;
}

std::atomic<std::size_t> header_count{0};
std::atomic<std::size_t> decode_count{0};

}  // namespace

void ensure_vips_started() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::startup_trace("vips starting");
#if !defined(_WIN32)
        // A distribution's libvips loads its optional format modules (HEIF, JPEG XL, PDF,
        // ImageMagick, OpenSlide) from its library folder at start-up: five plug-ins pulling in
        // some sixty more shared libraries, about a tenth of a second before the first picture.
        // The formats we read (PNG, JPEG, WebP, GIF) are built into libvips itself. vips looks
        // for the modules below the folder VIPSHOME names; below /dev/null nothing can ever
        // exist, so none is loaded. A VIPSHOME the user set stays as it is.
        g_setenv("VIPSHOME", "/dev/null", FALSE);
#endif
        if (VIPS_INIT("zorodiv") != 0) {
            vips_error_clear();
        }
        // Callers keep the decoded pictures themselves; vips' operation cache would hold a
        // second copy of every file.
        vips_cache_set_max(0);
        // A broken picture is an expected case (the caller falls back to a drawing); keep vips'
        // warnings about it off the console.
        g_log_set_handler(
            "VIPS", G_LOG_LEVEL_WARNING, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {},
            nullptr);
        platform::startup_trace("vips started");
    });
}

VImage vips_rgb8_or_rgba8(const VImage& image) {
    if (image.format() == VIPS_FORMAT_UCHAR && image.interpretation() == VIPS_INTERPRETATION_sRGB &&
        (image.bands() == 3 || image.bands() == 4)) {
        return image;
    }
    return to_rgba8(image);
}

void premultiply_rgba(std::uint8_t* pixels, std::size_t count) {
    for (std::uint8_t* p = pixels; p != pixels + count * 4; p += 4) {
        const unsigned alpha = p[3];
        if (alpha == 255) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const unsigned t = p[c] * alpha + 128;
            p[c] = static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
        }
    }
}

QImage vips_to_premultiplied_rgba(const VImage& image) {
    // 8-bit sRGB, the usual case: take the pixels as decoded and let Qt add the alpha and
    // premultiply in one pass; the vips band operations of to_rgba8 cost several passes.
    if (image.format() == VIPS_FORMAT_UCHAR && image.interpretation() == VIPS_INTERPRETATION_sRGB &&
        (image.bands() == 3 || image.bands() == 4)) {
        const QImage decoded =
            to_qimage(image, image.bands() == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
        return decoded.isNull() ? decoded : decoded.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    }
    QImage rgba = to_qimage(to_rgba8(image), QImage::Format_RGBA8888);
    // Qt's straight -> premultiplied conversion is a vectorised 8-bit pass, far cheaper than
    // vips' premultiply(), which works in float.
    if (!rgba.isNull()) {
        rgba.convertTo(QImage::Format_RGBA8888_Premultiplied);
    }
    return rgba;
}

std::optional<std::string> picture_bounds_refusal(std::int64_t width, std::int64_t height,
                                                  std::int64_t frames) {
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE) {
        return std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
               std::to_string(MAX_PICTURE_SIDE) + " on a side";
    }
    // Within the side bound, width * height cannot overflow, nor its product with any count
    // of frames that a file can state.
    if (width * height * frames > MAX_PICTURE_PIXELS) {
        return std::to_string(frames) + " frames of " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels, more than " + std::to_string(MAX_PICTURE_PIXELS) +
               " pixels in all";
    }
    return std::nullopt;
}

bool is_refused_picture(const std::filesystem::path& path) {
    const auto version = file_version(path);
    if (!version) {
        return false;
    }
    const std::lock_guard lock(refused_mutex);
    return refused_files().contains(*version);
}

void refuse_picture(const std::filesystem::path& path, const std::string& reason) {
    const auto version = file_version(path);
    if (!version) {
        return;
    }
    {
        const std::lock_guard lock(refused_mutex);
        if (!refused_files().insert(*version).second) {
            return;
        }
    }
    qWarning("Picture not shown, refused before decoding: %s: %s", path_utf8(path).c_str(), reason.c_str());
}

PictureReadCounts picture_read_counts() {
    return {header_count.load(), decode_count.load()};
}

void count_picture_header() {
    ++header_count;
}

void count_picture_decode() {
    ++decode_count;
}

std::optional<QImage> decode_picture(const std::filesystem::path& path) {
    ensure_vips_started();
    if (is_refused_picture(path)) {
        return std::nullopt;
    }
    try {
        // Reads the header only; pixels are decoded when they are asked for.
        count_picture_header();
        // libvips takes UTF-8 names everywhere; path::string() would be the Windows code page.
        VImage image = VImage::new_from_file(path_utf8(path).c_str(),
                                             VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        const int frames = image.get_typeof(VIPS_META_N_PAGES) != 0 ? image.get_int(VIPS_META_N_PAGES) : 1;
        if (const auto refusal = picture_bounds_refusal(image.width(), image.height(), std::max(1, frames))) {
            refuse_picture(path, *refusal);
            return std::nullopt;
        }
        count_picture_decode();
        QImage rgba = vips_to_premultiplied_rgba(image);
        if (rgba.isNull()) {
            return std::nullopt;
        }
        return rgba;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

QImage to_premultiplied_rgba(const QImage& image) {
    if (image.format() == QImage::Format_RGBA8888_Premultiplied) {
        return image;
    }
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

QSize drawn_size_limit(QSize requested) {
    if (requested.isEmpty()) {
        return requested;
    }
    const double w = requested.width();
    const double h = requested.height();
    const double factor = std::min({1.0, MAX_DRAWN_SIDE / w, MAX_DRAWN_SIDE / h,
                                    std::sqrt(static_cast<double>(MAX_DRAWN_PIXELS) / (w * h))});
    if (factor >= 1.0) {
        return requested;
    }
    return {std::max(1, static_cast<int>(w * factor)), std::max(1, static_cast<int>(h * factor))};
}

QImage resize_picture(const QImage& premultiplied, int width, int height) {
    if (premultiplied.isNull() || width <= 0 || height <= 0) {
        return {};
    }
    const QImage source = to_premultiplied_rgba(premultiplied);
    const QSize size = drawn_size_limit({width, height});
    if (source.size() == size) {
        return source;
    }
    QImage result(size, QImage::Format_RGBA8888_Premultiplied);
    if (result.isNull()) {
        return {};
    }
    const LanczosResampler resampler(source.width(), source.height(), size.width(), size.height());
    resampler.resample(source.constBits(), source.bytesPerLine(), 4, result.bits(), result.bytesPerLine());
    if (size.width() != width) {
        // Served smaller than asked: drawn at the asked size all the same.
        result.setDevicePixelRatio(static_cast<double>(size.width()) / width);
    }
    return result;
}

QSize fit_size(QSize picture, int max_width, int max_height) {
    if (picture.isEmpty() || max_width <= 0 || max_height <= 0) {
        return {};
    }
    const double scale = std::min(static_cast<double>(max_width) / picture.width(),
                                  static_cast<double>(max_height) / picture.height());
    return {std::clamp(static_cast<int>(picture.width() * scale), 1, max_width),
            std::clamp(static_cast<int>(picture.height() * scale), 1, max_height)};
}

QImage fit_picture(const QImage& premultiplied, int max_width, int max_height) {
    const QSize size = fit_size(premultiplied.size(), max_width, max_height);
    return resize_picture(premultiplied, size.width(), size.height());
}

std::optional<CropBox> alpha_crop_box(const QImage& premultiplied, int alpha_threshold) {
    if (premultiplied.isNull()) {
        return std::nullopt;
    }
    const QImage image = to_premultiplied_rgba(premultiplied);
    // One pass collects both boxes: above the threshold, and any non-zero alpha.
    CropBox strong{image.width(), image.height(), 0, 0};
    CropBox any = strong;
    const auto extend = [](CropBox& box, int x, int y) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
    };
    for (int y = 0; y < image.height(); ++y) {
        const uchar* p = image.constScanLine(y) + 3;
        for (int x = 0; x < image.width(); ++x, p += 4) {
            if (*p == 0) {
                continue;
            }
            extend(any, x, y);
            if (*p > alpha_threshold) {
                extend(strong, x, y);
            }
        }
    }
    if (strong.right > strong.left) {
        return strong;
    }
    if (any.right > any.left) {
        return any;
    }
    return std::nullopt;
}

QImage crop_picture(const QImage& premultiplied, const CropBox& box) {
    const QRect rect = QRect(box.left, box.top, box.width(), box.height()).intersected(premultiplied.rect());
    return premultiplied.copy(rect);
}

QPixmap to_pixmap(const QImage& premultiplied) {
    return QPixmap::fromImage(premultiplied);
}

}  // namespace zorodiv
