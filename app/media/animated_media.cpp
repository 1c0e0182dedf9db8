// vips (through glib) must come before Qt: Qt defines "signals" as a macro, which glib's
// headers use as a member name.
#include <vips/vips8>

#include "media/animated_media.h"

#include "media/lanczos.h"
#include "media/picture.h"
#include "model/settings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace zorodiv {

namespace {

using vips::VImage;

// The whole file, or nullopt when it is no regular file or cannot be read.
std::optional<std::string> read_bytes(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || !std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return std::nullopt;
    }
    return bytes;
}

// Whether the loader that vips picks for these bytes reads several pages (animation frames);
// stills loaders have no "n" option and only warn about one.
bool loader_reads_pages(const std::string& bytes) {
    const char* loader = vips_foreign_find_load_buffer(bytes.data(), bytes.size());
    if (loader == nullptr) {
        vips_error_clear();
        return false;
    }
    const GType type = g_type_from_name(loader);
    if (type == 0) {
        return false;
    }
    gpointer type_class = g_type_class_ref(type);
    const bool has_pages = g_object_class_find_property(G_OBJECT_CLASS(type_class), "n") != nullptr;
    g_type_class_unref(type_class);
    return has_pages;
}

// Stated delay in ms of each of `pages` frames: vips' "delay" metadata where present. vips
// reports a GIF frame without a graphic control block as 100 ms; the file's own blocks tell
// those frames apart, which then count as stating nothing.
std::vector<std::optional<int>> stated_delays(const VImage& image, int pages,
                                              const std::optional<GifLayout>& gif) {
    std::vector<std::optional<int>> delays(static_cast<std::size_t>(pages));
    if (image.get_typeof("delay") != 0) {
        const std::vector<int> vips_delays = image.get_array_int("delay");
        if (vips_delays.size() >= delays.size()) {
            std::copy_n(vips_delays.begin(), delays.size(), delays.begin());
        }
    }
    if (gif && gif->delays.size() >= delays.size()) {
        for (std::size_t i = 0; i < delays.size(); ++i) {
            if (!gif->delays[i]) {
                delays[i].reset();
            }
        }
    }
    return delays;
}

// Decodes the `pages` frames of `source` (8-bit RGB, or RGBA that is premultiplied here) in
// order on this thread, page by page through a region, and hands each decoded page to
// `resample` on helper threads as soon as it is there; once every page is decoded this thread
// resamples too. Decoding thus needs none of vips' worker threads (which only hand a
// sequential decoder's rows to each other), and on a second core the resampling overlaps the
// decoding. Every thread takes the next page that nobody has taken, so on busy cores, where a
// helper may get little time, this thread does most pages itself and waits at worst for the
// one page that a helper is still on. The number of pages decoded: all, or those before the
// first page that failed to decode.
int decode_and_resample(const VImage& source, int pages, int page_height,
                        const std::function<void(int, const std::uint8_t*, std::ptrdiff_t)>& resample) {
    const int width = source.width();
    const int bands = source.bands();
    const auto stride = static_cast<std::ptrdiff_t>(width) * bands;
    const auto page_bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(page_height);
    // Every page is written whole before it is read: not zeroed.
    const std::unique_ptr<std::uint8_t[]> strip(
        new std::uint8_t[page_bytes * static_cast<std::size_t>(pages)]);

    std::mutex mutex;
    std::condition_variable ready;
    int decoded = 0;
    bool finished = false;  // decoding has ended, after `decoded` pages
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int page = next++; page < pages; page = next++) {
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return decoded > page || finished; });
                if (decoded <= page) {
                    return;
                }
            }
            resample(page, &strip[page_bytes * static_cast<std::size_t>(page)], stride);
        }
    };

    const unsigned cores = std::thread::hardware_concurrency();
    const int helpers = std::min({cores > 1 ? static_cast<int>(cores) - 1 : 0, 3, pages - 1});
    std::vector<std::thread> threads;
    try {
        for (int i = 0; i < helpers; ++i) {
            threads.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // No thread to spare: this thread does it all.
    }
    try {
        const vips::VRegion region = vips::VRegion::new_from_image(source);
        for (int page = 0; page < pages; ++page) {
            region.prepare(0, page * page_height, width, page_height);
            std::uint8_t* out = &strip[page_bytes * static_cast<std::size_t>(page)];
            for (int row = 0; row < page_height; ++row) {
                std::memcpy(out + row * stride, region.addr(0, page * page_height + row),
                            static_cast<std::size_t>(stride));
            }
            if (bands == 4) {
                premultiply_rgba(out,
                                 static_cast<std::size_t>(width) * static_cast<std::size_t>(page_height));
            }
            {
                const std::lock_guard lock(mutex);
                decoded = page + 1;
            }
            ready.notify_all();
        }
    } catch (const vips::VError&) {
        vips_error_clear();
    }
    {
        const std::lock_guard lock(mutex);
        finished = true;
    }
    ready.notify_all();
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    return decoded;
}

}  // namespace

QSize fit_media_size(QSize picture, QSize box) {
    if (picture.isEmpty() || box.isEmpty()) {
        return {};
    }
    if (picture.width() <= box.width() && picture.height() <= box.height()) {
        return picture;
    }
    // In integers, so that an exact tie is seen as one and goes to the floor.
    const std::int64_t w = picture.width();
    const std::int64_t h = picture.height();
    const std::int64_t box_w = box.width();
    const std::int64_t box_h = box.height();
    if (box_w * h >= w * box_h) {
        // The height limits. The width n has the aspect error |w/h - n/box_h|, which scales to
        // |w*box_h - n*h|: box_h*w = floor*h + rest, so the floor is `rest` off and the
        // ceiling h - rest.
        const std::int64_t floor = box_h * w / h;
        const std::int64_t rest = box_h * w % h;
        const std::int64_t width = 2 * rest > h ? floor + 1 : floor;
        return {static_cast<int>(std::max<std::int64_t>(1, width)), box.height()};
    }
    // The width limits. The height n has the aspect error |w/h - box_w/n| = |w*n - box_w*h| / (h*n):
    // box_w*h = floor*w + rest, so the floor is rest / floor off and the ceiling
    // (w - rest) / (floor + 1).
    const std::int64_t floor = box_w * h / w;
    const std::int64_t rest = box_w * h % w;
    if (floor == 0) {
        return {box.width(), 1};
    }
    const std::int64_t height = (w - rest) * floor < rest * (floor + 1) ? floor + 1 : floor;
    return {box.width(), static_cast<int>(height)};
}

QImage compose_media_frame(const QImage& premultiplied_frame, QSize box) {
    if (box.isEmpty()) {
        return {};
    }
    QImage canvas(box, QImage::Format_RGBA8888_Premultiplied);
    canvas.fill(Qt::transparent);
    const QImage frame = to_premultiplied_rgba(premultiplied_frame);
    // The canvas is fully transparent, so pasting with the frame's own alpha is a plain copy
    // of the covered rectangle.
    const int x = (box.width() - frame.width()) / 2;
    const int y = (box.height() - frame.height()) / 2;
    const QRect target = QRect(x, y, frame.width(), frame.height()).intersected(canvas.rect());
    for (int row = target.top(); row <= target.bottom(); ++row) {
        const uchar* from = frame.constScanLine(row - y) + (target.left() - x) * 4;
        std::memcpy(canvas.scanLine(row) + target.left() * 4, from,
                    static_cast<std::size_t>(target.width()) * 4U);
    }
    return canvas;
}

std::optional<GifLayout> gif_layout(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto u16 = [&](std::size_t i) { return at(i) | (at(i + 1) << 8); };
    if (bytes.size() < 13 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a")) {
        return std::nullopt;
    }
    GifLayout layout;
    layout.width = u16(6);
    layout.height = u16(8);
    const auto colour_table_size = [](unsigned char flags) -> std::size_t {
        return (flags & 0x80U) != 0 ? std::size_t{3} << ((flags & 0x07U) + 1) : 0;
    };
    std::size_t pos = 13 + colour_table_size(at(10));
    // Skips a chain of data sub-blocks up to and including its empty terminator; false when
    // the bytes end first.
    const auto skip_sub_blocks = [&]() {
        while (pos < bytes.size()) {
            const std::size_t length = at(pos++);
            if (length == 0) {
                return true;
            }
            pos += length;
        }
        return false;
    };

    std::optional<int> pending;  // from a graphic control block, for the next image
    while (pos < bytes.size()) {
        switch (at(pos++)) {
            case 0x21: {  // extension
                if (pos >= bytes.size()) {
                    return layout;
                }
                const unsigned char label = at(pos++);
                if (label == 0xF9 && pos + 3 < bytes.size() && at(pos) >= 3) {
                    pending = u16(pos + 2) * 10;  // hundredths -> ms
                }
                if (!skip_sub_blocks()) {
                    return layout;
                }
                break;
            }
            case 0x2C: {  // image: descriptor, local colour table, LZW code size, data
                ++layout.frames;
                if (pos + 9 > bytes.size()) {
                    return layout;
                }
                // A decoder may grow its canvas to an image that lies outside the screen.
                layout.width = std::max(layout.width, u16(pos) + u16(pos + 4));
                layout.height = std::max(layout.height, u16(pos + 2) + u16(pos + 6));
                pos += 9 + colour_table_size(at(pos + 8)) + 1;
                if (!skip_sub_blocks()) {
                    return layout;
                }
                layout.delays.push_back(pending);
                pending.reset();
                break;
            }
            case 0x3B:  // trailer
                return layout;
            default:  // no GIF block: the file is broken from here on
                return layout;
        }
    }
    return layout;  // no trailer
}

std::optional<std::vector<std::optional<int>>> gif_stated_delays(std::string_view bytes) {
    auto layout = gif_layout(bytes);
    if (!layout) {
        return std::nullopt;
    }
    return std::move(layout->delays);
}

MediaImages decode_media_images(const std::filesystem::path& path, QSize box, int min_delay_ms,
                                MediaLayout layout) {
    // A box beyond the drawn-size bound comes from a broken caller; keep the memory bounded.
    box = drawn_size_limit(box);
    if (box.isEmpty()) {
        return {};
    }
    ensure_vips_started();
    if (is_refused_picture(path)) {
        return {};
    }
    const auto bytes = read_bytes(path);
    if (!bytes || bytes->empty()) {
        return {};
    }
    count_picture_header();
    const std::optional<GifLayout> gif = gif_layout(*bytes);
    if (gif) {
        // Checked before the decoder sees the file at all.
        if (const auto refusal = picture_bounds_refusal(gif->width, gif->height, std::max(1, gif->frames))) {
            refuse_picture(path, *refusal);
            return {};
        }
        if (gif->delays.empty()) {
            return {};  // not one image arrived whole
        }
    }
    try {
        const bool paged = loader_reads_pages(*bytes);
        const auto open = [&](int pages) {
            auto* options = VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL);
            if (paged) {
                options->set("n", pages);
            }
            // `bytes` outlives every use of the image, which reads from it lazily.
            return VImage::new_from_buffer(bytes->data(), bytes->size(), "", options);
        };
        VImage image = open(-1);  // the header: size and number of frames
        const int page_height = vips_image_get_page_height(image.get_image());
        int pages = image.height() / page_height;
        if (const auto refusal = picture_bounds_refusal(image.width(), page_height, pages)) {
            refuse_picture(path, *refusal);
            return {};
        }
        // A file cut short: the decoder would fill the cut frame up with whatever it has; only
        // the frames whose data arrived whole are shown.
        if (gif && static_cast<int>(gif->delays.size()) < pages) {
            pages = static_cast<int>(gif->delays.size());
            image = open(pages);
        }
        count_picture_decode();
        const VImage source = vips_rgb8_or_rgba8(image);
        const QSize fitted_size = fit_media_size(QSize(source.width(), page_height), box);
        const LanczosResampler resampler(source.width(), page_height, fitted_size.width(),
                                         fitted_size.height());
        // Composed frames are resampled straight into their transparent canvas, at the offset
        // that centres them.
        const bool composed = layout == MediaLayout::Composed;
        const QSize frame_size = composed ? box : fitted_size;
        const int x = composed ? (box.width() - fitted_size.width()) / 2 : 0;
        const int y = composed ? (box.height() - fitted_size.height()) / 2 : 0;

        MediaImages media;
        media.frames.resize(static_cast<std::size_t>(pages));
        std::atomic<bool> failed{false};
        const int decoded = decode_and_resample(
            source, pages, page_height, [&](int page, const std::uint8_t* pixels, std::ptrdiff_t stride) {
                QImage frame(frame_size, QImage::Format_RGBA8888_Premultiplied);
                if (frame.isNull()) {
                    failed = true;
                    return;
                }
                if (composed) {
                    frame.fill(Qt::transparent);
                }
                resampler.resample(pixels, stride, source.bands(),
                                   frame.scanLine(y) + static_cast<std::ptrdiff_t>(x) * 4,
                                   frame.bytesPerLine());
                media.frames[static_cast<std::size_t>(page)] = std::move(frame);
            });
        if (failed || decoded < 1) {
            return {};
        }
        // A page that would not decode ends the animation before it.
        media.frames.resize(static_cast<std::size_t>(decoded));
        const std::vector<std::optional<int>> stated = stated_delays(image, decoded, gif);
        media.delays.reserve(media.frames.size());
        for (const auto& delay : stated) {
            media.delays.push_back(
                media_frame_delay(delay ? std::optional<double>(*delay) : std::nullopt, min_delay_ms));
        }
        return media;
    } catch (const vips::VError&) {
        vips_error_clear();
        return {};
    }
}

AnimatedMedia decode_animated_media(const std::filesystem::path& path, QSize box, int min_delay_ms,
                                    MediaLayout layout) {
    MediaImages images = decode_media_images(path, box, min_delay_ms, layout);
    AnimatedMedia media;
    media.frames.reserve(images.frames.size());
    for (const QImage& frame : images.frames) {
        media.frames.push_back(to_pixmap(frame));
    }
    media.delays = std::move(images.delays);
    return media;
}

const QPixmap* animated_media_frame(const std::vector<QPixmap>& frames, const std::vector<int>& delays,
                                    std::int64_t now_ms) {
    const auto index = looping_frame_index(delays, frames.size(), now_ms);
    return index ? &frames[*index] : nullptr;
}

}  // namespace zorodiv
