#include "media/lanczos.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define ZORODIV_LANCZOS_SSE2 1
#endif

namespace zorodiv {

namespace {

constexpr int WEIGHT_BITS = 14;
constexpr int WEIGHT_ONE = 1 << WEIGHT_BITS;
constexpr int ROUNDING = 1 << (WEIGHT_BITS - 1);

double sinc(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double lanczos3(double x) {
    return x > -3.0 && x < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
}

std::uint8_t clip8(int sum) {
    return static_cast<std::uint8_t>(std::clamp(sum >> WEIGHT_BITS, 0, 255));
}

// Two neighbouring weights as one 32-bit lane pair for _mm_madd_epi16 (the second may be 0).
std::int32_t weight_pair(std::int16_t first, std::int16_t second) {
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(first) |
                                     (static_cast<std::uint32_t>(static_cast<std::uint16_t>(second)) << 16));
}

#if ZORODIV_LANCZOS_SSE2
// The horizontal pass keeps one 32-bit sum per channel in an SSE register.

// Adds two neighbouring taps: `two` holds the first pixel's channels in its four low 16-bit
// lanes and the second's from lane `second_lane` on. The lanes are interleaved to
// c0 c1 per channel, so one multiply-add applies both weights.
template <int second_lane>
__m128i add_tap_pair(__m128i sum, __m128i two, std::int16_t first_weight, std::int16_t second_weight) {
    const __m128i paired = _mm_unpacklo_epi16(two, _mm_srli_si128(two, second_lane * 2));
    return _mm_add_epi32(sum,
                         _mm_madd_epi16(paired, _mm_set1_epi32(weight_pair(first_weight, second_weight))));
}

// Adds one tap: the pixel's bytes in the low end of `pixel`.
__m128i add_tap(__m128i sum, std::int32_t pixel, std::int16_t weight) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(pixel), zero), zero);
    return _mm_add_epi32(sum, _mm_madd_epi16(one, _mm_set1_epi32(weight_pair(weight, 0))));
}

// Rounds the sums to bytes (limited to 0..255) and stores them as one pixel, with `set_bits`
// set (an opaque alpha for RGB).
void store_sums(__m128i sum, std::uint32_t set_bits, std::uint8_t* out) {
    sum = _mm_srai_epi32(sum, WEIGHT_BITS);
    sum = _mm_packus_epi16(_mm_packs_epi32(sum, sum), sum);
    const std::uint32_t packed = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum)) | set_bits;
    std::memcpy(out, &packed, 4);
}
#endif

// One output row of the horizontal pass over a row of pixels of `bands` bytes (`row_bytes`
// long, which bounds the reads): premultiplied RGBA gives premultiplied RGBA, opaque RGB gives
// opaque RGBA.
template <int bands>
void horizontal_row(const std::uint8_t* row, int row_bytes, const LanczosResampler::Taps& taps, int to_width,
                    std::uint8_t* out) {
    for (int x = 0; x < to_width; ++x) {
        const auto index = static_cast<std::size_t>(x);
        const int first = taps.first[index];
        const int count = taps.count[index];
        const std::int16_t* weights = &taps.weights[index * static_cast<std::size_t>(taps.width)];
        const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(first) * bands;
#if ZORODIV_LANCZOS_SSE2
        const __m128i zero = _mm_setzero_si128();
        __m128i sum = _mm_set1_epi32(ROUNDING);
        const int available = row_bytes - first * bands;  // bytes that may be read from p on
        int k = 0;
        // Four taps from one 16-byte load while it stays inside the row, then pairs.
        for (; k + 3 < count && k * bands + 16 <= available; k += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k * bands));
            sum = add_tap_pair<bands>(sum, _mm_unpacklo_epi8(four, zero), weights[k], weights[k + 1]);
            sum = add_tap_pair<bands>(sum, _mm_unpacklo_epi8(_mm_srli_si128(four, 2 * bands), zero),
                                      weights[k + 2], weights[k + 3]);
        }
        for (; k + 1 < count; k += 2) {
            std::int64_t bytes = 0;
            if (k * bands + 8 <= available) {
                std::memcpy(&bytes, p + k * bands, 8);
            } else {
                std::memcpy(&bytes, p + k * bands, 2 * bands);  // the last pair of the row
            }
            sum = add_tap_pair<bands>(sum, _mm_unpacklo_epi8(_mm_cvtsi64_si128(bytes), zero), weights[k],
                                      weights[k + 1]);
        }
        if (k < count) {
            std::int32_t pixel = 0;
            std::memcpy(&pixel, p + k * bands, bands);
            sum = add_tap(sum, pixel, weights[k]);
        }
        store_sums(sum, bands == 4 ? 0U : 0xFF000000U, out + x * 4);
#else
        (void)row_bytes;
        int sum[4] = {ROUNDING, ROUNDING, ROUNDING, ROUNDING};
        for (int k = 0; k < count; ++k) {
            for (int c = 0; c < bands; ++c) {
                sum[c] += p[k * bands + c] * weights[k];
            }
        }
        for (int c = 0; c < bands; ++c) {
            out[x * 4 + c] = clip8(sum[c]);
        }
        if (bands == 3) {
            out[x * 4 + 3] = 255;
        }
#endif
    }
}

// Lanczos ringing can leave a colour channel above its alpha, which is no valid premultiplied
// pixel and blends to garbage; every channel is clamped to its pixel's alpha.
void clamp_row_to_alpha(std::uint8_t* row, int width) {
    int x = 0;
#if ZORODIV_LANCZOS_SSE2
    for (; x + 4 <= width; x += 4) {
        std::uint8_t* p = row + x * 4;
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Each pixel's alpha in all four of its bytes; the alpha itself stays.
        __m128i alpha = _mm_srli_epi32(pixels, 24);
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_min_epu8(pixels, alpha));
    }
#endif
    for (; x < width; ++x) {
        std::uint8_t* p = row + x * 4;
        p[0] = std::min(p[0], p[3]);
        p[1] = std::min(p[1], p[3]);
        p[2] = std::min(p[2], p[3]);
    }
}

// One output row of the vertical pass: `count` rows (`stride` bytes apart, from `rows`) mixed
// with `weights`, `bytes` bytes wide.
void vertical_row(const std::uint8_t* rows, std::ptrdiff_t stride, int count, const std::int16_t* weights,
                  int bytes, std::uint8_t* out) {
    int i = 0;
#if ZORODIV_LANCZOS_SSE2
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= bytes; i += 16) {
        __m128i sum0 = _mm_set1_epi32(ROUNDING);
        __m128i sum1 = sum0;
        __m128i sum2 = sum0;
        __m128i sum3 = sum0;
        for (int k = 0; k < count; k += 2) {
            // Bytes of two rows interleaved, so one multiply-add applies both rows' weights.
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + k * stride + i));
            const __m128i b =
                k + 1 < count ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + (k + 1) * stride + i))
                              : zero;
            const __m128i w = _mm_set1_epi32(weight_pair(weights[k], k + 1 < count ? weights[k + 1] : 0));
            const __m128i lo = _mm_unpacklo_epi8(a, b);
            const __m128i hi = _mm_unpackhi_epi8(a, b);
            sum0 = _mm_add_epi32(sum0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
            sum1 = _mm_add_epi32(sum1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
            sum2 = _mm_add_epi32(sum2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
            sum3 = _mm_add_epi32(sum3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
        }
        const __m128i low =
            _mm_packs_epi32(_mm_srai_epi32(sum0, WEIGHT_BITS), _mm_srai_epi32(sum1, WEIGHT_BITS));
        const __m128i high =
            _mm_packs_epi32(_mm_srai_epi32(sum2, WEIGHT_BITS), _mm_srai_epi32(sum3, WEIGHT_BITS));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < bytes; ++i) {
        int sum = ROUNDING;
        for (int k = 0; k < count; ++k) {
            sum += rows[k * stride + i] * weights[k];
        }
        out[i] = clip8(sum);
    }
}

}  // namespace

LanczosResampler::Taps LanczosResampler::taps(int from, int to) {
    Taps taps;
    taps.identity = from == to;
    const double scale = static_cast<double>(from) / to;
    const double filter_scale = std::max(1.0, scale);
    const double support = 3.0 * filter_scale;
    const int kernel = static_cast<int>(std::ceil(support)) * 2 + 1;
    taps.width = kernel + kernel % 2;
    taps.first.resize(static_cast<std::size_t>(to));
    taps.count.resize(static_cast<std::size_t>(to));
    taps.weights.assign(static_cast<std::size_t>(to) * static_cast<std::size_t>(taps.width), 0);
    std::vector<double> exact(static_cast<std::size_t>(taps.width));
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale;
        const int first = std::max(0, static_cast<int>(centre - support + 0.5));
        const int last = std::min(from, static_cast<int>(centre + support + 0.5));
        const int count = std::clamp(last - first, 1, taps.width);
        double total = 0.0;
        for (int k = 0; k < count; ++k) {
            exact[static_cast<std::size_t>(k)] = lanczos3((first + k - centre + 0.5) / filter_scale);
            total += exact[static_cast<std::size_t>(k)];
        }
        std::int16_t* weights =
            &taps.weights[static_cast<std::size_t>(i) * static_cast<std::size_t>(taps.width)];
        if (total == 0.0) {
            weights[0] = WEIGHT_ONE;  // cannot happen for a sane size; take the nearest pixel
        } else {
            // Rounded to fixed point, with the rounding error moved into the largest weight, so
            // the weights sum to exactly one and a flat area stays exactly flat.
            int sum = 0;
            int largest = 0;
            for (int k = 0; k < count; ++k) {
                weights[k] = static_cast<std::int16_t>(
                    std::lround(exact[static_cast<std::size_t>(k)] / total * WEIGHT_ONE));
                sum += weights[k];
                if (weights[k] > weights[largest]) {
                    largest = k;
                }
            }
            weights[largest] = static_cast<std::int16_t>(weights[largest] + WEIGHT_ONE - sum);
        }
        taps.first[static_cast<std::size_t>(i)] = first;
        taps.count[static_cast<std::size_t>(i)] = count;
    }
    return taps;
}

LanczosResampler::LanczosResampler(int from_width, int from_height, int to_width, int to_height)
    : from_width_(std::max(1, from_width)),
      from_height_(std::max(1, from_height)),
      to_width_(std::max(1, to_width)),
      to_height_(std::max(1, to_height)),
      horizontal_(taps(from_width_, to_width_)),
      vertical_(taps(from_height_, to_height_)) {}

void LanczosResampler::resample(const std::uint8_t* pixels, std::ptrdiff_t stride, int bands,
                                std::uint8_t* out, std::ptrdiff_t out_stride) const {
    const int out_bytes = to_width_ * 4;
    // The vertical pass first: it mixes whole rows, whatever the pixel layout, and leaves the
    // horizontal pass, which works pixel by pixel, only the output's rows.
    const std::uint8_t* rows = pixels;
    std::ptrdiff_t rows_stride = stride;
    const int row_bytes = from_width_ * bands;
    std::unique_ptr<std::uint8_t[]> mixed;  // written whole before it is read: not zeroed
    if (!vertical_.identity) {
        rows_stride = row_bytes;
        mixed.reset(
            new std::uint8_t[static_cast<std::size_t>(to_height_) * static_cast<std::size_t>(row_bytes)]);
        for (int y = 0; y < to_height_; ++y) {
            const auto index = static_cast<std::size_t>(y);
            vertical_row(pixels + vertical_.first[index] * stride, stride, vertical_.count[index],
                         &vertical_.weights[index * vertical_.width], row_bytes,
                         &mixed[index * static_cast<std::size_t>(row_bytes)]);
        }
        rows = mixed.get();
    }
    for (int y = 0; y < to_height_; ++y) {
        const std::uint8_t* row = rows + y * rows_stride;
        std::uint8_t* target = out + y * out_stride;
        if (horizontal_.identity && bands == 4) {
            std::memcpy(target, row, static_cast<std::size_t>(out_bytes));
        } else if (horizontal_.identity) {
            for (int x = 0; x < to_width_; ++x) {
                target[x * 4] = row[x * 3];
                target[x * 4 + 1] = row[x * 3 + 1];
                target[x * 4 + 2] = row[x * 3 + 2];
                target[x * 4 + 3] = 255;
            }
        } else if (bands == 4) {
            horizontal_row<4>(row, row_bytes, horizontal_, to_width_, target);
        } else {
            horizontal_row<3>(row, row_bytes, horizontal_, to_width_, target);
        }
        if (bands == 4) {
            clamp_row_to_alpha(target, to_width_);
        }
    }
}

}  // namespace zorodiv
