/*
 * Makes tiny pictures for tests in two ways: GIF bytes put together by hand, and solid-colour
 * images saved through libvips. Both hand-written makers begin with the same header and palette,
 * append one image block per frame and finish with the trailer byte. One of them encodes real
 * pixels, the other only declares a size. The libvips writers build their frames from the same
 * solid-colour helper.
 */
#include "support/media_files.h"

namespace zorodiv::test {

using vips::VImage;

namespace {

// GIF stores 16-bit fields low byte first: 300 goes out as 0x2C, 0x01. Higher bits are dropped, so
// values must stay within 0 to 65535.
void put_u16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

std::string gif_header(int width, int height) {
    std::string out = "GIF89a";
    put_u16(out, width);
    put_u16(out, height);
    // The top bit announces a global table and the low three bits hold 1, which means 2^(1+1) = 4
    // entries. This has to match the length of PALETTE.
    out += '\x81';  // global table of 4 colours
    out += '\0';
    out += '\0';
    for (const auto& rgb : PALETTE) {
        for (const int c : rgb) out += static_cast<char>(c);
    }
    return out;
}

// One image filled with a palette colour. The LZW stream sends a clear code after every two
// pixels, so every code stays three bits wide.
void put_image(std::string& out, int x, int y, int width, int height, const GifFrame& frame) {
    // Without a delay the control block is left out altogether, which is not the same as a delay
    // of 0.
    if (frame.delay_cs) {
        out += "\x21\xF9\x04";
        // Zero bytes are added one at a time because appending a literal stops at its first NUL.
        out += '\0';
        put_u16(out, *frame.delay_cs);
        out += '\0';
        out += '\0';
    }
    out += '\x2C';
    put_u16(out, x);
    put_u16(out, y);
    put_u16(out, width);
    put_u16(out, height);
    out += '\0';
    std::string codes;
    std::uint32_t bits = 0;
    int bit_count = 0;
    const auto put_code = [&](int code) {
        // Codes are packed from the low bit up: clear (4), then colour 1 twice, gives 4 + 8 + 64 =
        // 0x4C as the first byte, with one bit carried over.
        bits |= static_cast<std::uint32_t>(code) << bit_count;
        bit_count += 3;
        while (bit_count >= 8) {
            codes += static_cast<char>(bits & 0xFF);
            bits >>= 8;
            bit_count -= 8;
        }
    };
    constexpr int CLEAR = 4;
    constexpr int END = 5;
    put_code(CLEAR);
    for (int i = 0; i < width * height; ++i) {
        put_code(frame.colour);
        // The second pixel after a clear adds table entry 6. Clearing here restarts the table
        // before entry 7 would fill the three-bit range.
        if (i % 2 == 1) put_code(CLEAR);
    }
    put_code(END);
    if (bit_count > 0) codes += static_cast<char>(bits & 0xFF);
    out += '\x02';  // LZW minimum code size
    // A sub-block's length is a single byte, so 600 bytes go out as 255, 255 and 90. The zero byte
    // after the loop ends the chain.
    for (std::size_t i = 0; i < codes.size(); i += 255) {
        const std::string block = codes.substr(i, 255);
        out += static_cast<char>(block.size());
        out += block;
    }
    out += '\0';
}

}  // namespace

std::string make_gif(int width, int height, const std::vector<GifFrame>& frames) {
    std::string out = gif_header(width, height);
    for (const GifFrame& frame : frames) put_image(out, 0, 0, width, height, frame);
    out += '\x3B';
    return out;
}

// The data byte 0x2C is clear code 4 plus end code 5 shifted by three bits: 4 + 40 = 44.
std::string make_declared_gif(QSize screen, QRect image, int frames) {
    std::string out = gif_header(screen.width(), screen.height());
    for (int i = 0; i < frames; ++i) {
        out += '\x2C';
        put_u16(out, image.x());
        put_u16(out, image.y());
        put_u16(out, image.width());
        put_u16(out, image.height());
        out += '\0';
        // Code size 2; one sub-block holding a clear code and the end code; the terminator.
        out.append("\x02\x01\x2C\0", 4);
    }
    out += '\x3B';
    return out;
}

// A solid sRGB picture.
VImage solid(int width, int height, std::array<int, 3> rgb) {
    // Adding constants yields a float image, hence the cast back to 8 bits.
    return (VImage::black(width, height, VImage::option()->set("bands", 3)) +
            std::vector<double>{double(rgb[0]), double(rgb[1]), double(rgb[2])})
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// An animated GIF written by libvips: one solid frame per colour with the given delays (ms).
void save_vips_gif(const std::filesystem::path& path, int width, int height,
                   const std::vector<std::array<int, 3>>& colours, const std::vector<int>& delays) {
    std::vector<VImage> pages;
    for (const auto& rgb : colours) pages.push_back(solid(width, height, rgb));
    // Frames are stacked in one column, and page-height tells the GIF saver where to cut: three
    // frames of height 10 make a strip of height 30.
    VImage strip = VImage::arrayjoin(pages, VImage::option()->set("across", 1)).copy();
    strip.set("page-height", height);
    strip.set("delay", delays);
    strip.gifsave(path.string().c_str());
}

void save_jpeg(const std::filesystem::path& path, int width, int height) {
    solid(width, height, {200, 40, 40}).jpegsave(path.string().c_str());
}

// The image must already hold four bytes a pixel in R, G, B, A order, with x and y inside it.
std::array<int, 4> rgba_at(const QImage& image, int x, int y) {
    const uchar* p = image.constScanLine(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace zorodiv::test
