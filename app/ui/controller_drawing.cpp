/*
 * Draws stylised controller bodies and brand lettering as canvas items, placed in fractions of the
 * canvas so that one drawing fits any size. The profile key picks a drawing routine, which works
 * through a Painter that turns fractions into pixels and creates the items. Later items lie above
 * earlier ones, so the order of calls in a routine is the stacking order. The full drawing runs
 * the body, then the caller's d-pad callback, then the branding. No state is kept here between
 * calls.
 */
#include "ui/controller_drawing.h"

#include "ui/palette.h"
#include "ui/theme.h"

#include <algorithm>

namespace zorodiv {

// The floor of 2 is applied last and wins over the half-side limits. A 100 x 40 box with radius 30
// gets min(30, 50, 20) = 20, while a 100 x 3 box gets 2 although half its height is only 1.5.
double round_rect_radius(double x1, double y1, double x2, double y2, double radius) {
    return std::max(2.0, std::min({radius, (x2 - x1) / 2.0, (y2 - y1) / 2.0}));
}

// The box corners are vertices themselves because they act as control points of the arcs, each
// between a point r before it and one r after it. For a box from (0, 0) to (100, 40) with r = 10,
// the top right run is (90, 0), (100, 0), (100, 10), and its arc goes from (95, 0) to (100, 5).
// The points are joined in this order, so keep the sequence when changing one.
std::vector<QPointF> round_rect_points(double x1, double y1, double x2, double y2, double radius) {
    const double r = round_rect_radius(x1, y1, x2, y2, radius);
    return {
        {x1 + r, y1}, {x2 - r, y1}, {x2, y1}, {x2, y1 + r}, {x2, y2 - r}, {x2, y2},
        {x2 - r, y2}, {x1 + r, y2}, {x1, y2}, {x1, y2 - r}, {x1, y1 + r}, {x1, y1},
    };
}

// Smoothing has to stay on: the twelve points all lie on the sides of the box, so unsmoothed they
// would draw a plain rectangle. The radius is limited inside round_rect_points, so callers may
// pass one that is too large for the box.
ItemId create_round_rect_on(Canvas& canvas, double x1, double y1, double x2, double y2, double radius,
                            const Style& style) {
    return canvas.create_polygon(round_rect_points(x1, y1, x2, y2, radius), style, true,
                                 ROUND_RECT_SPLINE_STEPS);
}

// With a minimum of 8 and k = 0.034, a height of 300 gives 10.2 and so 10 points, while a height
// of 200 gives 6.8, cut to 6 and raised to 8.
int generated_font_size(int minimum, double k, int height) {
    return std::max(minimum, static_cast<int>(k * height));
}

namespace {

// A string that QColor cannot parse gives an invalid colour, which Style takes as "none", so a
// mistyped fill disappears without an error.
QColor colour(const char* hex) {
    return QColor(QString::fromLatin1(hex));
}

// A null fill or outline leaves that colour invalid, which means "not drawn". The width is stored
// either way but has no effect without an outline.
Style shape_style(const char* fill, const char* outline, double outline_width = 1.0) {
    Style style;
    if (fill) style.fill = colour(fill);
    if (outline) style.outline = colour(outline);
    style.outline_width = outline_width;
    return style;
}

// Fill colour with no outline at all.
Style solid(const char* fill) {
    return shape_style(fill, nullptr);
}

// Outline only, nothing filled.
Style ring(const char* outline, double outline_width) {
    return shape_style(nullptr, outline, outline_width);
}

// The dash pattern stays empty, so these lines are solid.
LineStyle stroke(const char* color, double width) {
    LineStyle style;
    style.color = colour(color);
    style.width = width;
    return style;
}

struct ShellColours {
    const char* fill;
    const char* outline;
};

// Only keys that draw_generated_body hands to draw_shell matter here; gameboy, gamegear and n64
// take their colours in their own routines. Any other unknown key gets the neutral pair.
ShellColours shell_colours(std::string_view key) {
    if (key == "genesis") return {palette::GENESIS_SHELL, palette::GENESIS_SHELL_EDGE};
    if (key == "snes") return {palette::SNES_SHELL, palette::SNES_SHELL_EDGE};
    if (key == "ps1") return {palette::PS1_SHELL, palette::PS1_SHELL_EDGE};
    if (key == "saturn") return {palette::SATURN_SHELL, palette::SATURN_SHELL_EDGE};
    return {palette::OTHER_SHELL, palette::OTHER_SHELL_EDGE};
}

// Drawing in fractions of the canvas: x(0.18) is 0.18 x W from the left.
class Painter {
public:
    // The height is kept twice: as an int for generated_font_size and as a double for the
    // fractions. The canvas is held by reference and must outlive the Painter.
    Painter(Canvas& canvas, int width, int height)
        : canvas_(canvas), height_(height), w_(width), h_(height) {}

    double x(double fraction) const { return fraction * w_; }
    double y(double fraction) const { return fraction * h_; }
    QPointF at(double fx, double fy) const { return {x(fx), y(fy)}; }

    // Lettering follows the height alone, so a wider canvas of the same height does not enlarge
    // it.
    int font(int minimum, double k) const { return generated_font_size(minimum, k, height_); }

    // The corners are fractions but the radius is in pixels. Callers pass p.x(...) for it so that
    // it grows with the width.
    void round_rect(double fx1, double fy1, double fx2, double fy2, double radius, const Style& style) {
        create_round_rect_on(canvas_, x(fx1), y(fy1), x(fx2), y(fy2), radius, style);
    }
    void rectangle(double fx1, double fy1, double fx2, double fy2, const Style& style) {
        canvas_.create_rectangle(x(fx1), y(fy1), x(fx2), y(fy2), style);
    }
    void oval(double fx1, double fy1, double fx2, double fy2, const Style& style) {
        canvas_.create_oval(x(fx1), y(fy1), x(fx2), y(fy2), style);
    }
    void line(double fx1, double fy1, double fx2, double fy2, const LineStyle& style) {
        canvas_.create_line(x(fx1), y(fy1), x(fx2), y(fy2), style);
    }
    void polygon(std::initializer_list<std::pair<double, double>> fractions, const Style& style,
                 bool smooth) {
        std::vector<QPointF> points;
        points.reserve(fractions.size());
        for (const auto& [fx, fy] : fractions) points.push_back(at(fx, fy));
        canvas_.create_polygon(points, style, smooth);
    }
    // Centred text; the lines of a several-line text are centred too.
    void text(double fx, double fy, const char* text, const char* color, int point_size, bool bold = true,
              double angle = 0.0) {
        TextStyle style;
        style.family = QString::fromLatin1(theme::UI_FAMILY);
        style.point_size = point_size;
        style.bold = bold;
        style.fill = colour(color);
        style.anchor = Anchor::Center;
        style.justify = Justify::Center;
        style.angle = angle;
        canvas_.create_text(x(fx), y(fy), QString::fromUtf8(text), style);
    }

private:
    Canvas& canvas_;
    int height_;
    double w_;
    double h_;
};

// The screen lies inside the bezel and the bezel inside the shell, so they must be drawn from the
// outside in or the larger one would cover the smaller.
void draw_gameboy(Painter& p) {
    const char* print_blue = palette::GAMEBOY_PRINT;
    p.round_rect(0.18, 0.05, 0.82, 0.95, p.x(0.03),
                 shape_style(palette::GAMEBOY_SHELL, palette::GAMEBOY_SHELL_EDGE, 2));
    p.line(0.23, 0.07, 0.77, 0.07, stroke(palette::GAMEBOY_TOP_RIDGE, 2));
    p.rectangle(0.28, 0.13, 0.72, 0.40, shape_style(palette::GAMEBOY_BEZEL, palette::GAMEBOY_BEZEL_EDGE, 2));
    p.rectangle(0.34, 0.18, 0.66, 0.34, solid(palette::GAMEBOY_SCREEN));
    p.oval(0.31, 0.24, 0.33, 0.26,
           shape_style(palette::GAMEBOY_BATTERY_LIGHT, palette::GAMEBOY_BATTERY_LIGHT_EDGE));
    p.text(0.33, 0.28, "BATTERY", palette::GAMEBOY_BATTERY_TEXT, p.font(5, 0.016), false);
    p.text(0.5, 0.12, "DOT MATRIX WITH STEREO SOUND", palette::GAMEBOY_BEZEL_TEXT, p.font(5, 0.016));
    p.text(0.5, 0.47, "Nintendo GAME BOY", palette::GAMEBOY_LOGO, p.font(8, 0.034));
    p.text(0.55, 0.67, "SELECT", print_blue, p.font(6, 0.02), true, 24.0);
    p.text(0.66, 0.68, "START", print_blue, p.font(6, 0.02), true, 24.0);
    for (int i = 0; i < 5; ++i) {  // speaker grille
        // Each line leans right by 0.03, the same as the step between lines, so one starts at the
        // x where the previous one ends. The first runs from 0.64 to 0.67 and the fifth from 0.76
        // to 0.79, still inside the shell's right edge at 0.82.
        const double fx = 0.64 + 0.03 * i;
        p.line(fx, 0.77, fx + 0.03, 0.90, stroke(palette::GAMEBOY_SPEAKER, 2));
    }
}

void draw_gamegear(Painter& p) {
    p.round_rect(0.05, 0.16, 0.95, 0.86, p.x(0.06),
                 shape_style(palette::GAMEGEAR_SHELL, palette::GAMEGEAR_SHELL_EDGE, 2));
    p.polygon({{0.19, 0.22}, {0.29, 0.16}, {0.71, 0.16}, {0.81, 0.22}, {0.74, 0.66}, {0.26, 0.66}},
              shape_style(palette::GAMEGEAR_FACE, palette::GAMEGEAR_FACE_EDGE, 2), true);
    p.rectangle(0.29, 0.24, 0.71, 0.61,
                shape_style(palette::GAMEGEAR_BEZEL, palette::GAMEGEAR_BEZEL_EDGE, 2));
    p.rectangle(0.35, 0.31, 0.65, 0.52, solid(palette::GAMEGEAR_SCREEN));
    p.oval(0.77, 0.23, 0.83, 0.31, shape_style(palette::GAMEGEAR_START, palette::GAMEGEAR_START_EDGE));
    p.text(0.22, 0.30, "GAME\nGEAR", palette::GAMEGEAR_NAME_TEXT, p.font(8, 0.034));
    p.text(0.72, 0.30, "SEGA", palette::GAMEGEAR_LOGO, p.font(8, 0.032));
    p.text(0.72, 0.35, "PORTABLE\nVIDEO GAME\nSYSTEM", palette::GAMEGEAR_SYSTEM_TEXT, p.font(5, 0.016));
    p.text(0.83, 0.24, "START", palette::GAMEGEAR_START_TEXT, p.font(5, 0.016));
    for (int i = 0; i < 4; ++i) {  // speaker holes, column by column
        for (int j = 0; j < 3; ++j) {
            // Four columns 0.022 apart and three rows 0.034 apart; the last hole spans 0.206 to
            // 0.216 across and 0.698 to 0.708 down. Width and height scale separately, so the
            // holes are circles only on a square canvas.
            p.oval(0.14 + 0.022 * i, 0.63 + 0.034 * j, 0.15 + 0.022 * i, 0.64 + 0.034 * j,
                   solid(palette::GAMEGEAR_SPEAKER));
        }
    }
}

// The outline is mirrored about x = 0.5 (0.2 with 0.8, 0.06 with 0.94), so a point moved on one
// side needs its partner moved too.
void draw_n64(Painter& p) {
    p.polygon({{0.2, 0.18},
               {0.38, 0.04},
               {0.62, 0.04},
               {0.8, 0.18},
               {0.94, 0.48},
               {0.76, 0.92},
               {0.58, 0.74},
               {0.42, 0.74},
               {0.24, 0.92},
               {0.06, 0.48}},
              shape_style(palette::N64_SHELL, palette::N64_SHELL_EDGE, 2), true);
    p.polygon({{0.35, 0.05}, {0.65, 0.05}, {0.59, 0.30}, {0.41, 0.30}},
              shape_style(palette::N64_TOP, palette::N64_TOP_EDGE, 2), false);
    p.oval(0.14, 0.18, 0.40, 0.60, ring(palette::N64_GRIP_RING, 2));
    p.oval(0.66, 0.18, 0.92, 0.60, ring(palette::N64_GRIP_RING, 2));
    p.text(0.5, 0.14, "Nintendo", palette::N64_LOGO, p.font(8, 0.032));
}

// The snes and ps1 bodies are put together from overlapping parts in one shell style, and their
// lettering is drawn here, thus below the d-pad base. The genesis and saturn names come later,
// from draw_branding.
void draw_shell(Painter& p, std::string_view key) {
    const ShellColours colours = shell_colours(key);
    const Style shell = shape_style(colours.fill, colours.outline, 2);
    if (key == "snes") {
        p.round_rect(0.12, 0.19, 0.92, 0.75, p.x(0.1), shell);
        p.oval(0.12, 0.21, 0.36, 0.73, shell);
        p.oval(0.68, 0.21, 0.92, 0.73, shell);
        p.line(0.18, 0.2, 0.32, 0.2, stroke(palette::SNES_SHOULDER_LINE, 2));
        p.line(0.72, 0.2, 0.86, 0.2, stroke(palette::SNES_SHOULDER_LINE, 2));
        p.oval(0.68, 0.18, 0.94, 0.58,
               shape_style(palette::SNES_BUTTON_WELL, palette::SNES_BUTTON_WELL_EDGE));
        p.text(0.59, 0.25, "SUPER NINTENDO", palette::SNES_LOGO, p.font(8, 0.032));
        p.text(0.59, 0.3, "ENTERTAINMENT SYSTEM", palette::SNES_LOGO, p.font(6, 0.02));
    } else if (key == "ps1") {
        const Style grip_top = shape_style(palette::PS1_GRIP_TOP, palette::PS1_GRIP_TOP_EDGE, 1);
        p.round_rect(0.24, 0.19, 0.76, 0.63, p.x(0.05), shell);
        p.oval(0.08, 0.2, 0.37, 0.66, shell);
        p.oval(0.63, 0.2, 0.92, 0.66, shell);
        p.polygon({{0.15, 0.42}, {0.27, 0.6}, {0.23, 0.92}, {0.08, 0.73}}, shell, true);
        p.polygon({{0.85, 0.42}, {0.73, 0.6}, {0.77, 0.92}, {0.92, 0.73}}, shell, true);
        p.round_rect(0.12, 0.16, 0.31, 0.27, p.x(0.03), grip_top);
        p.round_rect(0.69, 0.16, 0.88, 0.27, p.x(0.03), grip_top);
        p.text(0.5, 0.26, "SONY", palette::PS1_LOGO, p.font(10, 0.05));
        p.text(0.5, 0.33, "PlayStation", palette::PS1_LOGO, p.font(7, 0.026));
    } else {
        p.oval(0.06, 0.12, 0.94, 0.88, shell);
        if (key == "genesis" || key == "saturn") {
            p.oval(0.16, 0.22, 0.84, 0.70, ring(palette::SEGA_PAD_RING, 2));
        }
    }
}

}  // namespace

// Keys are compared exactly, including case. Anything unmatched, even an empty key, goes to
// draw_shell.
void draw_generated_body(Canvas& canvas, std::string_view profile_key, int width, int height) {
    Painter painter(canvas, width, height);
    if (profile_key == "gameboy") {
        draw_gameboy(painter);
    } else if (profile_key == "gamegear") {
        draw_gamegear(painter);
    } else if (profile_key == "n64") {
        draw_n64(painter);
    } else {
        draw_shell(painter, profile_key);
    }
}

void draw_branding(Canvas& canvas, std::string_view profile_key, int width, int height) {
    Painter painter(canvas, width, height);
    if (profile_key == "genesis") {
        painter.text(0.5, 0.28, "SEGA", palette::GENESIS_LOGO, painter.font(10, 0.045));
    } else if (profile_key == "saturn") {
        painter.text(0.52, 0.3, "SEGA SATURN", palette::SATURN_LOGO, painter.font(8, 0.034));
    }
}

// The callback is tested first because calling an empty std::function throws.
void draw_generated_controller(Canvas& canvas, std::string_view profile_key, int width, int height,
                               const std::function<void()>& draw_dpad_base) {
    draw_generated_body(canvas, profile_key, width, height);
    if (draw_dpad_base) draw_dpad_base();
    draw_branding(canvas, profile_key, width, height);
}

}  // namespace zorodiv
