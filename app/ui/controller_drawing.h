#pragma once
// The drawn substitute for a controller picture: a stylised body in the console's colours with
// its printed lettering, used when a profile's picture is missing or cannot be decoded. Also
// the rounded rectangle, which other panels use for their own drawn bodies.
#include "ui/canvas.h"

#include <QPointF>

#include <functional>
#include <string_view>
#include <vector>

namespace zorodiv {

// Corner radius actually used for a rounded rectangle: the requested radius, but no more than
// half the width or half the height, and never below 2 pixels.
double round_rect_radius(double x1, double y1, double x2, double y2, double radius);

// The twelve vertices of the smoothed polygon that draws the rounded rectangle, clockwise from
// the top edge. Smoothed, each corner becomes a quadratic arc that starts r/2 before the corner
// and ends r/2 after it; the sides stay straight.
std::vector<QPointF> round_rect_points(double x1, double y1, double x2, double y2, double radius);

// Straight pieces per corner arc of a rounded rectangle.
inline constexpr int ROUND_RECT_SPLINE_STEPS = 18;

// Draws a rounded rectangle on any canvas; style (fill, outline, outline width) is passed
// through. Returns the polygon item.
ItemId create_round_rect_on(Canvas& canvas, double x1, double y1, double x2, double y2, double radius,
                            const Style& style);

// Font size of the drawn lettering on a canvas `height` pixels tall: k x height points,
// truncated, but at least `minimum`.
int generated_font_size(int minimum, double k, int height);

// Draws the controller body of the profile key on a canvas of width x height pixels (the items
// of the key's table, bottom to top). Keys without a body of their own get the plain oval shell.
void draw_generated_body(Canvas& canvas, std::string_view profile_key, int width, int height);

// Draws the brand lettering of the profile key ("SEGA", "SEGA SATURN"); nothing for other keys.
void draw_branding(Canvas& canvas, std::string_view profile_key, int width, int height);

// The whole substitute drawing: the body, then the d-pad base drawn by draw_dpad_base (which
// may be empty, and is expected to draw nothing for profiles without the four directions),
// then the brand lettering on top.
void draw_generated_controller(Canvas& canvas, std::string_view profile_key, int width, int height,
                               const std::function<void()>& draw_dpad_base);

}  // namespace zorodiv
