/*
 * Checks the Lanczos resampler against a slow double-precision model of the same filter. Noise
 * pictures with padded rows go through a LanczosResampler built for one pair of sizes, and the
 * output is compared with what reference() computes from the same pixels in the same order, rows
 * first and columns second. A second test sends a single flat colour through the same size table
 * and allows no difference at all. Both tests take RGBA out, whether the input has three or four
 * bands.
 */
#include "media/lanczos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace zorodiv {
namespace {

// A picture as the resampler reads it: rows `stride` bytes apart, padding filled with a value
// that would show if it were read.
struct Pixels {
    int width = 0;
    int height = 0;
    int bands = 4;
    int stride = 0;
    std::vector<std::uint8_t> bytes;

    std::uint8_t at(int x, int y, int c) const { return bytes[y * stride + x * bands + c]; }
};

// Random premultiplied RGBA (or opaque RGB) noise: the hardest case for ringing and clamping.
Pixels noise(int width, int height, int bands, unsigned seed) {
    // Seven spare bytes per row make the stride differ from width * bands, so code that assumes
    // tightly packed rows reads 0xEE padding and fails the comparison.
    Pixels p{width, height, bands, width * bands + 7, {}};
    p.bytes.assign(static_cast<std::size_t>(p.stride) * height, 0xEE);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = &p.bytes[y * p.stride + x * bands];
            const int alpha = bands == 4 ? static_cast<int>(random() % 256) : 255;
            // The modulo keeps each colour at or below its alpha, which premultiplied pixels
            // require. With alpha 0 the only possible colour is 0; with three bands alpha counts
            // as 255 and the full range is open.
            for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>(random() % (alpha + 1));
            if (bands == 4) px[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    return p;
}

// Plain double-precision Lanczos3 of one axis: the reference the fixed-point passes must match.
std::vector<std::vector<std::pair<int, double>>> reference_taps(int from, int to) {
    const auto sinc = [](double x) {
        return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    };
    const double scale = static_cast<double>(from) / to;
    // When shrinking, the kernel is widened by the scale so that it covers all the source pixels
    // that fall into one output pixel. When enlarging it keeps its natural width of three pixels
    // to each side.
    const double filter_scale = std::max(1.0, scale);
    const double support = 3.0 * filter_scale;
    std::vector<std::vector<std::pair<int, double>>> taps(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale;
        double total = 0.0;
        // Taps outside the picture are dropped, not mirrored or repeated. For 10 pixels to 4,
        // output 0 has scale 2.5, centre 1.25 and support 7.5: the start is -5, raised to 0, and
        // the end is 9, so source pixels 0 to 8 contribute.
        for (int j = std::max(0, static_cast<int>(centre - support + 0.5));
             j < std::min(from, static_cast<int>(centre + support + 0.5)); ++j) {
            // The extra 0.5 measures from the middle of source pixel j. With equal sizes x becomes
            // j - i, so the pixel itself weighs 1 and its neighbours practically 0, and the
            // picture passes through unchanged.
            const double x = (j - centre + 0.5) / filter_scale;
            const double w = std::abs(x) < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
            taps[static_cast<std::size_t>(i)].emplace_back(j, w);
            total += w;
        }
        // Dividing by the total makes the weights sum to one even where the border cut taps off;
        // otherwise the edges would come out darker or brighter than the inside.
        for (auto& tap : taps[static_cast<std::size_t>(i)]) tap.second /= total;
    }
    return taps;
}

// Vertical then horizontal, the intermediate limited to 0..255 like any 8-bit pass, RGBA out.
std::vector<double> reference(const Pixels& p, int to_w, int to_h) {
    const auto vt = reference_taps(p.height, to_h);
    const auto ht = reference_taps(p.width, to_w);
    std::vector<double> mid(static_cast<std::size_t>(to_h) * p.width * 4);
    for (int y = 0; y < to_h; ++y) {
        for (int x = 0; x < p.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                double sum = 0.0;
                for (const auto& [j, w] : vt[static_cast<std::size_t>(y)]) {
                    // Three-band input has no alpha byte to read, so the fourth channel is taken
                    // as 255 and stays opaque because the weights sum to one.
                    sum += w * (c < p.bands ? p.at(x, j, c) : 255);
                }
                // Negative lobes can push a sum below 0 or above 255 beside a hard edge. Clamping
                // here, and not only at the end, matters because the horizontal pass would
                // otherwise mix values that a byte cannot hold.
                mid[(static_cast<std::size_t>(y) * p.width + x) * 4 + c] = std::clamp(sum, 0.0, 255.0);
            }
        }
    }
    std::vector<double> out(static_cast<std::size_t>(to_w) * to_h * 4);
    for (int y = 0; y < to_h; ++y) {
        for (int x = 0; x < to_w; ++x) {
            for (int c = 0; c < 4; ++c) {
                double sum = 0.0;
                for (const auto& [j, w] : ht[static_cast<std::size_t>(x)]) {
                    sum += w * mid[(static_cast<std::size_t>(y) * p.width + j) * 4 + c];
                }
                out[(static_cast<std::size_t>(y) * to_w + x) * 4 + c] = std::clamp(sum, 0.0, 255.0);
            }
        }
    }
    return out;
}

struct SizeCase {
    int from_w, from_h, to_w, to_h;
};
const SizeCase SIZE_CASES[] = {
    {384, 256, 138, 92},                                   // the largest shipped GIF into the row box
    {384, 256, 237, 158}, {7, 5, 3, 2},    {1, 10, 1, 3},  // only the height changes
    {10, 1, 4, 1},                                         // only the width changes
    {5, 5, 12, 9},                                         // enlarged
    {2, 2, 1, 1},         {17, 3, 17, 3},                  // unchanged
    {100, 1, 1, 1},       {31, 29, 30, 2},                 // odd widths: the SIMD parts and the tails meet
};

TEST(LanczosResampler, MatchesTheDoublePrecisionFilterWithinRounding) {
    for (const int bands : {4, 3}) {
        for (const SizeCase& c : SIZE_CASES) {
            SCOPED_TRACE(testing::Message() << c.from_w << "x" << c.from_h << " -> " << c.to_w << "x"
                                            << c.to_h << ", " << bands << " bands");
            const Pixels source = noise(c.from_w, c.from_h, bands, 7);
            const LanczosResampler resampler(c.from_w, c.from_h, c.to_w, c.to_h);
            // Four guard bytes follow each output row; they also make the output stride differ
            // from the packed width.
            const int out_stride = c.to_w * 4 + 4;
            std::vector<std::uint8_t> out(static_cast<std::size_t>(out_stride) * c.to_h, 0xEE);
            resampler.resample(source.bytes.data(), source.stride, bands, out.data(), out_stride);
            const std::vector<double> expected = reference(source, c.to_w, c.to_h);
            int worst = 0;
            for (int y = 0; y < c.to_h; ++y) {
                for (int x = 0; x < c.to_w; ++x) {
                    const std::uint8_t* px = &out[y * out_stride + x * 4];
                    const double* want = &expected[(static_cast<std::size_t>(y) * c.to_w + x) * 4];
                    for (int ch = 0; ch < 4; ++ch) {
                        // The colour clamped to the alpha, as every valid premultiplied pixel.
                        const double value = ch < 3 ? std::min(want[ch], want[3]) : want[3];
                        // The difference is rounded to the nearest whole step, so the limit of 2
                        // below accepts anything under 2.5 levels.
                        worst = std::max(worst, static_cast<int>(std::abs(px[ch] - value) + 0.5));
                    }
                    ASSERT_LE(px[0], px[3]);
                    ASSERT_LE(px[1], px[3]);
                    ASSERT_LE(px[2], px[3]);
                    if (bands == 3) {
                        ASSERT_EQ(px[3], 255);
                    }
                }
                ASSERT_EQ(out[y * out_stride + c.to_w * 4], 0xEE) << "wrote past the row";
            }
            EXPECT_LE(worst, 2);
        }
    }
}

TEST(LanczosResampler, FlatColourStaysExactlyFlat) {
    // The weights of every output pixel sum to exactly one in fixed point.
    for (const SizeCase& c : SIZE_CASES) {
        // Here the rows are packed without padding, and the pixel loop below can simply append one
        // pixel after another.
        Pixels flat{c.from_w, c.from_h, 4, c.from_w * 4, {}};
        for (int i = 0; i < c.from_w * c.from_h; ++i) flat.bytes.insert(flat.bytes.end(), {200, 100, 7, 230});
        const LanczosResampler resampler(c.from_w, c.from_h, c.to_w, c.to_h);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(c.to_w) * c.to_h * 4);
        resampler.resample(flat.bytes.data(), flat.stride, 4, out.data(), c.to_w * 4);
        for (std::size_t i = 0; i < out.size(); i += 4) {
            ASSERT_EQ(std::vector<int>(out.begin() + i, out.begin() + i + 4),
                      (std::vector<int>{200, 100, 7, 230}))
                << c.from_w << "x" << c.from_h << " -> " << c.to_w << "x" << c.to_h << " at byte " << i;
        }
    }
}

}  // namespace
}  // namespace zorodiv
