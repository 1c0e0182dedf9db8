#pragma once
// Arithmetic of the segmented progress bar: layout for a canvas width, easing of the shown
// percentage toward its target, and how many segments a percentage fills.
#include "installer/installer_constants.h"

#include <algorithm>
#include <cmath>

namespace zorodiv::installer {

inline constexpr int BAR_MIN_WIDTH = 860;
inline constexpr int BAR_MIN_HEIGHT = 34;
inline constexpr int BAR_PADDING = 12;
inline constexpr int BAR_GAP = 4;
inline constexpr int BAR_INSET_Y = 8;
inline constexpr double BAR_RISE_STEP = 1.5;
inline constexpr double BAR_FALL_STEP = 3.0;

// Width of one segment for a canvas laid out at least BAR_MIN_WIDTH wide.
inline int bar_segment_width(int canvas_width) {
    const int width = std::max(canvas_width, BAR_MIN_WIDTH);
    return std::max(20, (width - 2 * BAR_PADDING - BAR_GAP * (BAR_SEGMENTS - 1)) / BAR_SEGMENTS);
}

// One easing step of the shown percentage: up by 1.5 or down by 3.0, never past the target.
inline double ease_progress(double displayed, double target) {
    if (displayed < target) return std::min(displayed + BAR_RISE_STEP, target);
    if (displayed > target) return std::max(displayed - BAR_FALL_STEP, target);
    return displayed;
}

// Segments filled at a shown percentage; halves round to even (25 % -> 5.5 -> 6).
inline int filled_segments(double displayed) {
    const double exact = displayed / 100.0 * BAR_SEGMENTS;
    return std::clamp(static_cast<int>(std::nearbyint(exact)), 0, BAR_SEGMENTS);
}

}  // namespace zorodiv::installer
