/*
 * Places a profile's stick gate and scales stick positions and the dead zone to it, dividing both
 * by the same checked reach.
 */
#include "input/analog_stick.h"

#include "input/input_interpreter.h"

#include <algorithm>
#include <cmath>

namespace zorodiv {
namespace {

// The stick's well on the N64 picture (1536 x 1024 frame).
constexpr StickGate N64_GATE{768.0, 611.0, 78.0};

// NaN fails both comparisons and becomes 1 too, so callers can always divide by the result.
double usable_reach(double reach) {
    return reach > 0.0 && reach <= 1.0 ? reach : 1.0;
}

}  // namespace

std::optional<StickGate> analog_stick_gate(const Profile& profile) {
    if (const Shape* stick = profile.shape("stick")) {
        return StickGate{stick->x, stick->y, std::max(1.0, std::min(stick->w, stick->h) / 2.0)};
    }
    if (profile.key == "n64") return N64_GATE;
    return std::nullopt;
}

StickPoint stick_point(double x_adj, double y_adj, double reach) {
    const double r = usable_reach(reach);
    StickPoint point{x_adj / r, y_adj / r};
    const double length = std::hypot(point.x, point.y);
    // With reach 0.8, axes (0.8, 0.8) become (1, 1), length 1.41, and are pulled back to about
    // (0.71, 0.71).
    if (length > 1.0) point = {point.x / length, point.y / length};
    return point;
}

double dead_zone_share(double reach) {
    return std::min(1.0, InputInterpreter::DIRECTION_THRESHOLD / usable_reach(reach));
}

}  // namespace zorodiv
