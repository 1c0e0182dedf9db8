#pragma once
// The numbers behind the trainer's animated drawings, free of any GUI type: where the preview
// stage puts its sweep line, progress bar and gallery tiles, how the panel borders and the
// device ring pulse, how the window shakes, where the heads-up window sits beside the trainer
// window and how the controller panel fits the profile into its canvas.
//
// Every stage and panel coordinate is computed from the canvas's nominal size, the size it was
// created with, so a canvas that a layout stretches keeps its drawing in the top-left corner.
// "int" below truncates toward zero.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zorodiv::stage {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    bool operator==(const Rect&) const = default;
};

// Nominal sizes of the preview canvas and the feed strip under the game card.
inline constexpr Size PREVIEW_SIZE{460, 250};
inline constexpr Size FEED_SIZE{320, 36};

// Animation steps for one crossing of the scan line.
inline constexpr int SWEEP_STEPS = 120;

// (tick mod 120) / 120: where the scan line stands in its crossing, in [0, 1).
double sweep_fraction(std::int64_t anim_tick);
// x of the stage's vertical scan line: 24 + int((W - 48) * sweep).
int sweep_x(int stage_width, std::int64_t anim_tick);
// y of the feed strip's horizontal line: 74 + int((h - 110) * sweep). The formula expects a
// strip at least 110 pixels tall; on the 36-pixel strip the line is inside only for the last
// part of each crossing and rises from the bottom edge.
int feed_line_y(int strip_height, std::int64_t anim_tick);

// Matched tokens over the move's length (at least 1).
double progress_ratio(std::size_t progress, std::size_t token_count);
// Length of the progress bar: int((W - 48) * ratio).
int progress_length(int stage_width, double ratio);

// The training frame box (24, 44, W - 24, H - 34) with its 2-pixel outline and, along its
// bottom, the caption.
Rect preview_frame_box(Size stage);
// The box the chosen move's animation is fitted into, max(220, W - 72) x max(140, H - 104), and
// the point it is centred at, (W / 2, 44 + (H - 78) / 2 - 10). On the nominal stage the
// animation spans y 47 to 193: inside the frame box's outline and above its caption.
Size preview_media_box(Size stage);
Point preview_frame_centre(Size stage);

// The three gallery tiles, left to right: width max(92, int((W - 80) / 3)), 16 apart, centred,
// from y 48 to 176.
std::array<Rect, 3> gallery_slots(int stage_width);
// The box a tile's animation is fitted into: (x2 - x1 - 10) x (y2 - y1 - 26).
Size gallery_media_box(const Rect& slot);
// Where a tile's animation is centred: ((x1 + x2) / 2, y1 + (y2 - y1 - 20) / 2).
Point gallery_media_centre(const Rect& slot);

// (sin(tick / 28) + 1) / 2.
// How much a stage of the nominal size is scaled down to show whole on a canvas of the given
// size: 1.0 when the canvas holds it, else the larger factor below 1 at which it fits.
double stage_scale(Size canvas, Size nominal);

double border_pulse(std::int64_t anim_tick);
// The header and hero borders are lit (cyan) while the pulse is above 0.6.
bool border_lit(std::int64_t anim_tick);

// Offset of the shaking window from its resting place: +4 / -4 across on even / odd ticks,
// +2 / -2 down when the tick is / is not divisible by 3.
Point shake_offset(std::int64_t anim_tick);
// Where the trainer window belongs on this step: shaken around the base while now is before
// shake_until, else the base itself.
Point held_window_position(Point base, std::int64_t anim_tick, double now, double shake_until);

}  // namespace zorodiv::stage

namespace zorodiv::hud {

// The heads-up window: 560 x 250, 28 pixels in from the trainer window's right edge and 118
// below its top, never off the left or top of the screen.
inline constexpr int WINDOW_WIDTH = 560;
inline constexpr int WINDOW_HEIGHT = 250;
inline constexpr int RIGHT_INSET = 28;
inline constexpr int TOP_OFFSET = 118;
// The frame inside the window: a 2-pixel border and 10 pixels of padding on every side.
inline constexpr int FRAME_BORDER = 2;
inline constexpr int FRAME_PADDING = 10;

struct Geometry {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    bool operator==(const Geometry&) const = default;
};

// (560, 250, max(0, x + width - 588), max(0, y + 118)) for a trainer window at (x, y).
Geometry trainer_hud_geometry(int trainer_x, int trainer_y, int trainer_width);

// The controller panel's canvas as the frame leaves it: 536 x 226.
stage::Size panel_canvas_size();

// A box in profile-frame units (the frame the shapes are stated in).
struct FrameBox {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    bool operator==(const FrameBox&) const = default;
};

// A crop box measured on a picture of picture_width x picture_height pixels, converted to the
// profile's width x height frame (the picture is always stretched to that frame). Unchanged
// when the sizes agree or a size is not positive.
FrameBox crop_box_in_frame(const FrameBox& picture_box, int picture_width, int picture_height,
                           int frame_width, int frame_height);

inline constexpr int PANEL_HEADER = 26;
inline constexpr int PANEL_MARGIN_X = 12;
inline constexpr int PANEL_MARGIN_Y = 8;
inline constexpr double PANEL_FILL = 0.84;

// How the controller panel maps the profile onto a W x H canvas.
struct PanelLayout {
    double scale = 1.0;
    double crop_left = 0.0;
    double crop_top = 0.0;
    double crop_width = 1.0;
    double crop_height = 1.0;
    double offset_x = 0.0;
    double offset_y = 0.0;
    int picture_width = 0;   // int(crop width * scale)
    int picture_height = 0;  // int(crop height * scale)
    bool operator==(const PanelLayout&) const = default;
};

// The cropped profile fitted into the panel below its 26-pixel header at 84 % of the room, times
// the profile's image_scale (at least 0.2), centred across and slightly above the middle.
PanelLayout controller_panel_layout(stage::Size canvas, const FrameBox& crop, double image_scale);

// (sin(tick / 8) + 1) / 2: the device ring's pulse.
double ring_pulse(std::int64_t anim_tick);
// Ring radius 10 + 4 * pulse and outline width 2 + int(3 * pulse).
double ring_radius(std::int64_t anim_tick);
int ring_outline_width(std::int64_t anim_tick);

}  // namespace zorodiv::hud
