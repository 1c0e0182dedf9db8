// Any bytes as a picture or move animation file: the GIF block reader, the still decode and the
// frame-by-frame decode (with the picture bounds) never fail badly, and what they give is whole:
// one delay per frame, every frame of the asked size.
#include "fuzz/fuzz_support.h"
#include "media/animated_media.h"
#include "media/picture.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorodiv;
    // Small files reach every header and block path; larger ones only make each run slower.
    if (size > 16 * 1024) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const auto layout = gif_layout(bytes)) {
        if (layout->width < 0 || layout->height < 0) fuzz::fail("GIF layout with a negative size");
        if (static_cast<int>(layout->delays.size()) > layout->frames) fuzz::fail("more delays than frames");
    }

    const auto path = fuzz::scratch() / "media";
    fuzz::write_bytes(path, data, size);

    if (const auto picture = decode_picture(path)) {
        if (picture->isNull() || picture->format() != QImage::Format_RGBA8888_Premultiplied)
            fuzz::fail("decoded picture is null or not premultiplied RGBA");
        if (picture->width() > MAX_PICTURE_SIDE || picture->height() > MAX_PICTURE_SIDE)
            fuzz::fail("decoded picture beyond the bounds");
    }

    constexpr int min_delay = 20;
    for (const auto& [box, layout] : {std::pair{ROW_MEDIA_SIZE, MediaLayout::Composed},
                                      std::pair{MOVE_THUMB_SIZE, MediaLayout::Fitted}}) {
        const MediaImages media = decode_media_images(path, box, min_delay, layout);
        if (media.frames.size() != media.delays.size()) fuzz::fail("frames and delays differ in number");
        for (std::size_t i = 0; i < media.frames.size(); ++i) {
            const QImage& frame = media.frames[i];
            if (frame.isNull() || frame.format() != QImage::Format_RGBA8888_Premultiplied)
                fuzz::fail("frame is null or not premultiplied RGBA");
            if (layout == MediaLayout::Composed
                    ? frame.size() != box
                    : frame.width() > box.width() || frame.height() > box.height())
                fuzz::fail("frame of the wrong size");
            if (media.delays[i] < min_delay) fuzz::fail("delay below the minimum");
        }
    }
    return 0;
}
