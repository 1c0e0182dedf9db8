/*
 * Turns an animation tick, a nominal size or a window position into pixel coordinates, scales and
 * lit states; it draws nothing and keeps no state between calls. Moving parts start from a phase
 * between 0 and 1, a repeating sweep or a sine pulse, which small functions stretch to pixels. The
 * still layouts repeat the same margins as plain numbers, so a changed frame or slot needs its
 * media box and centre changed with it.
 */
#include "trainer/stage_geometry.h"

#include <algorithm>
#include <cmath>

namespace zorodiv::stage {

double sweep_fraction(std::int64_t anim_tick) {
    // The counter only grows, but a negative value must not sweep backwards off the stage.
    std::int64_t step = anim_tick % SWEEP_STEPS;
    // In C++ the remainder takes the sign of the tick: -1 gives -1, which becomes step 119.
    if (step < 0) step += SWEEP_STEPS;
    return static_cast<double>(step) / SWEEP_STEPS;
}

int sweep_x(int stage_width, std::int64_t anim_tick) {
    return 24 + static_cast<int>((stage_width - 48) * sweep_fraction(anim_tick));
}

// A strip under 110 pixels makes the factor negative, so the line climbs. At height 36 it starts
// at y 74, enters the strip at step 64 (74 - 39 = 35) and ends at y 1.
int feed_line_y(int strip_height, std::int64_t anim_tick) {
    return 74 + static_cast<int>((strip_height - 110) * sweep_fraction(anim_tick));
}

// Nothing caps the ratio: progress above the token count gives more than 1 and a bar longer than
// its track.
double progress_ratio(std::size_t progress, std::size_t token_count) {
    return static_cast<double>(progress) / static_cast<double>(std::max<std::size_t>(1, token_count));
}

int progress_length(int stage_width, double ratio) {
    return static_cast<int>((stage_width - 48) * ratio);
}

// The minimums take over on stages narrower than 292 or lower than 244; the box then no longer
// shrinks with the stage.
Size preview_media_box(Size stage) {
    return {std::max(220, stage.width - 72), std::max(140, stage.height - 104)};
}

Rect preview_frame_box(Size stage) {
    return {24, 44, stage.width - 24, stage.height - 34};
}

Point preview_frame_centre(Size stage) {
    return {stage.width / 2, 44 + (stage.height - 78) / 2 - 10};
}

std::array<Rect, 3> gallery_slots(int stage_width) {
    constexpr int gap = 16;
    // 48 is the two outer margins and 32 the two gaps. A 460 stage gives tiles 126 wide starting
    // at x 25, 167 and 309. Below 356 the minimum of 92 holds, and on a much narrower stage the
    // centred row overhangs both sides.
    const int slot_width = std::max(92, (stage_width - 48 - 32) / 3);
    const int left = (stage_width - (3 * slot_width + 2 * gap)) / 2;
    std::array<Rect, 3> slots{};
    for (int k = 0; k < 3; ++k) {
        const int x1 = left + k * (slot_width + gap);
        slots[static_cast<std::size_t>(k)] = Rect{x1, 48, x1 + slot_width, 176};
    }
    return slots;
}

Size gallery_media_box(const Rect& slot) {
    return {slot.x2 - slot.x1 - 10, slot.y2 - slot.y1 - 26};
}

// For a slot from y 48 to 176 the centre is y 102, so the 102-pixel media box spans 51 to 153 and
// leaves 23 pixels free beneath it.
Point gallery_media_centre(const Rect& slot) {
    return {(slot.x1 + slot.x2) / 2, slot.y1 + (slot.y2 - slot.y1 - 20) / 2};
}

double stage_scale(Size canvas, Size nominal) {
    // An empty size gives full scale, which also keeps the divisions below away from zero.
    if (canvas.width <= 0 || canvas.height <= 0 || nominal.width <= 0 || nominal.height <= 0) return 1.0;
    return std::min({1.0, static_cast<double>(canvas.width) / nominal.width,
                     static_cast<double>(canvas.height) / nominal.height});
}

double border_pulse(std::int64_t anim_tick) {
    return (std::sin(static_cast<double>(anim_tick) / 28.0) + 1.0) / 2.0;
}

// Above 0.6 means a sine above 0.2, so the border is lit for ticks 6 to 82 of a cycle of about
// 176.
bool border_lit(std::int64_t anim_tick) {
    return border_pulse(anim_tick) > 0.6;
}

Point shake_offset(std::int64_t anim_tick) {
    return {anim_tick % 2 == 0 ? 4 : -4, anim_tick % 3 == 0 ? 2 : -2};
}

// The offset is added to the resting place, not to the last shaken position, so the window cannot
// drift. Both times must come from the same clock.
Point held_window_position(Point base, std::int64_t anim_tick, double now, double shake_until) {
    if (now >= shake_until) return base;
    const Point offset = shake_offset(anim_tick);
    return {base.x + offset.x, base.y + offset.y};
}

}  // namespace zorodiv::stage

namespace zorodiv::hud {

Geometry trainer_hud_geometry(int trainer_x, int trainer_y, int trainer_width) {
    return {WINDOW_WIDTH, WINDOW_HEIGHT, std::max(0, trainer_x + trainer_width - WINDOW_WIDTH - RIGHT_INSET),
            std::max(0, trainer_y + TOP_OFFSET)};
}

stage::Size panel_canvas_size() {
    constexpr int inset = 2 * (FRAME_BORDER + FRAME_PADDING);
    return {WINDOW_WIDTH - inset, WINDOW_HEIGHT - inset};
}

FrameBox crop_box_in_frame(const FrameBox& picture_box, int picture_width, int picture_height,
                           int frame_width, int frame_height) {
    if (picture_width <= 0 || picture_height <= 0 || frame_width <= 0 || frame_height <= 0) {
        return picture_box;
    }
    const double sx = static_cast<double>(frame_width) / picture_width;
    const double sy = static_cast<double>(frame_height) / picture_height;
    return {picture_box.left * sx, picture_box.top * sy, picture_box.right * sx, picture_box.bottom * sy};
}

PanelLayout controller_panel_layout(stage::Size canvas, const FrameBox& crop, double image_scale) {
    PanelLayout layout;
    layout.crop_left = crop.left;
    layout.crop_top = crop.top;
    // An empty or inverted crop counts as 1 unit wide and high, which keeps the scale finite.
    layout.crop_width = std::max(1.0, crop.right - crop.left);
    layout.crop_height = std::max(1.0, crop.bottom - crop.top);
    const double available_width = std::max(40, canvas.width - 2 * PANEL_MARGIN_X);
    const double available_height = std::max(40, canvas.height - PANEL_HEADER - 2 * PANEL_MARGIN_Y);
    // The tighter direction decides. On a 536 x 226 canvas a 400 x 200 crop allows 430.08 / 400
    // across but only 154.56 / 200 down, so the scale is 0.7728 before image_scale. An image_scale
    // above about 1.19 can outgrow the available room.
    layout.scale = std::min(available_width * PANEL_FILL / layout.crop_width,
                            available_height * PANEL_FILL / layout.crop_height) *
                   std::max(0.2, image_scale);
    const double render_width = layout.crop_width * layout.scale;
    const double render_height = layout.crop_height * layout.scale;
    layout.offset_x = (canvas.width - render_width) / 2;
    layout.offset_y = PANEL_HEADER + PANEL_MARGIN_Y + (available_height - render_height) / 2 - 6;
    layout.picture_width = static_cast<int>(render_width);
    layout.picture_height = static_cast<int>(render_height);
    return layout;
}

double ring_pulse(std::int64_t anim_tick) {
    return (std::sin(static_cast<double>(anim_tick) / 8.0) + 1.0) / 2.0;
}

double ring_radius(std::int64_t anim_tick) {
    return 10.0 + ring_pulse(anim_tick) * 4.0;
}

// Truncation gives 2, 3 or 4 pixels; 5 would need a pulse of exactly 1.
int ring_outline_width(std::int64_t anim_tick) {
    return 2 + static_cast<int>(ring_pulse(anim_tick) * 3.0);
}

}  // namespace zorodiv::hud
