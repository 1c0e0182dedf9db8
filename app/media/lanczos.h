#pragma once
// Lanczos3 resampling of premultiplied RGBA8888 pixels, separable, in 8-bit fixed point.
//
// The filter taps depend only on the two sizes, so one LanczosResampler serves every frame of
// an animation: the taps are worked out once and each frame costs only the two convolution
// passes (SSE2 where the compiler targets it). The taps follow the usual reference resampler
// (the filter widened by the reduction factor, sample centres at pixel centres, weights
// normalised per output pixel), so results agree with common image tools.
//
// Free of GUI types and of shared state: one resampler may run on several threads at once.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zorodiv {

class LanczosResampler {
public:
    // From a from_width x from_height picture to to_width x to_height; every size at least 1.
    LanczosResampler(int from_width, int from_height, int to_width, int to_height);

    int from_width() const { return from_width_; }
    int from_height() const { return from_height_; }
    int to_width() const { return to_width_; }
    int to_height() const { return to_height_; }

    // Resamples one picture into premultiplied RGBA8888 rows of `out` (`out_stride` bytes
    // apart). The picture's rows lie `stride` bytes apart and hold `bands` bytes a pixel: 4 for
    // premultiplied RGBA8888, 3 for opaque RGB888. Every output colour channel is clamped to its
    // alpha, so the ringing of the filter never leaves an invalid premultiplied pixel.
    void resample(const std::uint8_t* pixels, std::ptrdiff_t stride, int bands, std::uint8_t* out,
                  std::ptrdiff_t out_stride) const;

    // The taps of one axis: output pixel i reads `count[i]` input pixels from `first[i]` on,
    // with the weights at weights[i * width ...], in 1/16384ths that sum to exactly 16384.
    struct Taps {
        std::vector<int> first;
        std::vector<int> count;
        std::vector<std::int16_t> weights;
        int width = 0;  // weights per output pixel, even
        bool identity = false;
    };
    static Taps taps(int from, int to);

private:
    int from_width_;
    int from_height_;
    int to_width_;
    int to_height_;
    Taps horizontal_;
    Taps vertical_;
};

}  // namespace zorodiv
