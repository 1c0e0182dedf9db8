/*
 * Works out the overlay window's size and position, keeps both on the desktop, and turns wheel,
 * drag and grip input into saved settings. position_window derives the size from the controller
 * and panel and stores it; the painted and controller boxes are built from those stored values, so
 * it has to run before they mean anything. Moves made by the user or by the screen checks go
 * through move_to, which saves the position and places the window again. A slide instead leaves a
 * target that animate_slide approaches call by call.
 */
#include "overlay/window_placement.h"

#include "model/settings.h"

#include <algorithm>
#include <cmath>

namespace zorodiv {

// The sign check matters because two negative extents, such as -10 and -5, would multiply to a
// positive 50. Boxes that only touch give 0.
long long ScreenBox::overlap(const ScreenBox& other) const {
    const long long w = std::min(right, other.right) - std::max(left, other.left);
    const long long h = std::min(bottom, other.bottom) - std::max(top, other.top);
    return w > 0 && h > 0 ? w * h : 0;
}

WindowPlacement::WindowPlacement(Settings& settings, Host& host) : settings_(settings), host_(host) {
    reset_from_settings();
}

// A normal release saves by destroying the batch, so an unfinished one is discarded before the
// members are destroyed.
WindowPlacement::~WindowPlacement() {
    if (gesture_) gesture_->discard();
}

void WindowPlacement::reset_from_settings() {
    current_y_ = settings_.user_y() ? static_cast<double>(*settings_.user_y()) : WINDOW_MARGIN;
    target_y_ = current_y_;
}

int WindowPlacement::window_width_or(int fallback) const {
    const int width = host_.window_width();
    return width != 0 ? width : fallback;
}

void WindowPlacement::position_window(bool initial) {
    // The controller's width, or the panel's where the panel needs more: its texts are never
    // cut, and the controller stays right-aligned against the handle strip. The width does not
    // change with the panel shown or hidden, so the controller never jumps sideways.
    const int content_width = std::max(display_width_, host_.panel_requested_width());
    // The margin lies inside the window, left of the content. With content 400 wide the window is
    // 438, and on a 1920 screen with no saved x it docks at 1920 - 438 - 12 = 1470.
    const int width = content_width + HANDLE_WIDTH + WINDOW_MARGIN;
    const int panel_height = is_collapsed_ ? 0 : host_.panel_requested_height() + 8;
    const int height = display_height_ + panel_height;
    width_ = width;
    height_ = height;
    content_width_ = content_width;
    panel_height_ = panel_height;
    expanded_x_ = settings_.user_x() ? *settings_.user_x() : host_.screen_width() - width - WINDOW_MARGIN;
    collapsed_x_ = expanded_x_;
    // Only the initial call jumps to the saved or docked place; later calls resize the window
    // around its current position and leave a running slide alone.
    if (initial) {
        current_x_ = target_x_ = expanded_x_;
        current_y_ = target_y_ = settings_.user_y() ? *settings_.user_y() : WINDOW_MARGIN;
    }
    host_.set_window_geometry(width, height, static_cast<int>(current_x_), static_cast<int>(current_y_));
}

void WindowPlacement::collapse_menu() {
    // The flag is set first because position_window reads it to drop the panel's height.
    is_collapsed_ = true;
    target_x_ = collapsed_x_;
    host_.set_panel_shown(false);
    position_window(false);
}

void WindowPlacement::expand_menu() {
    is_collapsed_ = false;
    target_x_ = expanded_x_;
    host_.set_panel_shown(true);
    position_window(false);
}

void WindowPlacement::toggle_slide() {
    if (is_collapsed_) {
        expand_menu();
    } else {
        collapse_menu();
    }
}

void WindowPlacement::snap_to_top_right() {
    const int width = window_width_or(display_width_ + HANDLE_WIDTH + WINDOW_MARGIN);
    const int x = host_.screen_width() - width - WINDOW_MARGIN;
    // Stored before position_window runs, which then takes this x as the expanded position.
    settings_.set_position(x, SNAP_TOP);
    current_y_ = target_y_ = SNAP_TOP;
    if (!is_collapsed_) {
        current_x_ = target_x_ = x;
    }
    position_window(false);
}

void WindowPlacement::animate_slide() {
    if (!sliding()) return;
    const double distance_x = target_x_ - current_x_;
    const double distance_y = target_y_ - current_y_;
    // Each call covers 28 percent of the way, at most 38 pixels across: 200 left gives 38, 100
    // left gives 28. Under 2 pixels the target is taken exactly, since otherwise sliding() would
    // stay true long after the motion stopped being visible.
    const double step_x = std::clamp(distance_x * 0.28, -38.0, 38.0);
    const double step_y = std::clamp(distance_y * 0.28, -24.0, 24.0);
    current_x_ = std::abs(distance_x) < 2 ? target_x_ : current_x_ + step_x;
    current_y_ = std::abs(distance_y) < 2 ? target_y_ : current_y_ + step_y;
    const int width = window_width_or(display_width_ + 38);
    const int height = host_.window_height() != 0 ? host_.window_height() : display_height_ + 252;
    host_.set_window_geometry(width, height, static_cast<int>(current_x_), static_cast<int>(current_y_));
}

ScreenBox WindowPlacement::painted_box() const {
    const int x = static_cast<int>(current_x_);
    const int y = static_cast<int>(current_y_);
    return {x + width_ - HANDLE_WIDTH - content_width_, y, x + width_, y + height_};
}

ScreenBox WindowPlacement::controller_box() const {
    const int x = static_cast<int>(current_x_);
    const int y = static_cast<int>(current_y_);
    const int right = x + width_ - HANDLE_WIDTH;
    return {right - display_width_, y + panel_height_, right, y + height_};
}

std::optional<ScreenBox> WindowPlacement::screen_for(const ScreenBox& box) const {
    std::optional<ScreenBox> best;
    long long best_overlap = 0;
    double best_distance = 0.0;
    for (const ScreenBox& screen : host_.screens()) {
        const long long overlap = screen.overlap(box);
        const double dx = (screen.left + screen.right - box.left - box.right) / 2.0;
        const double dy = (screen.top + screen.bottom - box.top - box.bottom) / 2.0;
        const double distance = std::hypot(dx, dy);
        // The first screen is taken unconditionally, so a box off every screen still gets an
        // answer: all overlaps are then 0 and the nearest centre wins.
        if (!best || overlap > best_overlap || (overlap == best_overlap && distance < best_distance)) {
            best = screen;
            best_overlap = overlap;
            best_distance = distance;
        }
    }
    return best;
}

void WindowPlacement::move_to(int x, int y) {
    current_x_ = target_x_ = x;
    current_y_ = target_y_ = y;
    settings_.set_position(x, y);
    position_window(false);
}

void WindowPlacement::bring_on_screen() {
    const std::vector<ScreenBox> screens = host_.screens();
    const ScreenBox controller = controller_box();
    if (screens.empty() || std::any_of(screens.begin(), screens.end(),
                                       [&](const ScreenBox& s) { return s.contains(controller); })) {
        return;
    }
    const ScreenBox painted = painted_box();
    const ScreenBox screen = *screen_for(painted);
    // Into the screen; where the window is larger than the screen, its top-left part shows.
    int dx = std::min(0, screen.right - painted.right);
    // The left edge is applied last so that it wins. A box from 100 to 2500 on a 0 to 1920 screen
    // gets -580 from the right edge, then -100 here, and starts at 0.
    dx = std::max(dx, screen.left - painted.left);
    int dy = std::min(0, screen.bottom - painted.bottom);
    dy = std::max(dy, screen.top - painted.top);
    move_to(static_cast<int>(current_x_) + dx, static_cast<int>(current_y_) + dy);
}

void WindowPlacement::keep_growth_on_screen(const ScreenBox& before) {
    // Chosen from the box before the growth, so growing across a border cannot switch screens.
    const std::optional<ScreenBox> screen = screen_for(before);
    if (!screen) return;
    const ScreenBox after = painted_box();
    // How far past an edge the box reached before and after; only the growth is taken back, and
    // never so far that the left or top edge leaves the screen.
    const auto back = [](int edge_before, int edge_after, int limit, int start_after, int start_limit) {
        // With the limit at 1920, a right edge going from 1930 to 1950 was already 10 past it, so
        // 30 - 10 = 20 is taken back.
        const int grown = std::max(0, edge_after - limit) - std::max(0, edge_before - limit);
        if (grown <= 0) return 0;
        return std::min(grown, std::max(0, start_after - start_limit));
    };
    const int dx = back(before.right, after.right, screen->right, after.left, screen->left);
    const int dy = back(before.bottom, after.bottom, screen->bottom, after.top, screen->top);
    // Without growth to take back nothing is saved, so a docked window does not gain a fixed
    // position.
    if (dx != 0 || dy != 0) move_to(static_cast<int>(current_x_) - dx, static_cast<int>(current_y_) - dy);
}

void WindowPlacement::start_drag(int mouse_x, int mouse_y) {
    drag_origin_ = DragOrigin{mouse_x, mouse_y, current_x_, current_y_};
    // A drag and a grip resize share one batch; whichever starts second joins the open one.
    if (!gesture_) gesture_.emplace(settings_);
}

void WindowPlacement::on_drag(int mouse_x, int mouse_y) {
    if (!drag_origin_) return;
    const int dx = mouse_x - drag_origin_->mouse_x;
    const int dy = mouse_y - drag_origin_->mouse_y;
    // Measured from the start of the drag, so truncation does not add up over many motions. Only y
    // is limited, to 0 or more.
    const int x = static_cast<int>(drag_origin_->start_x + dx);
    const int y = static_cast<int>(std::max(0.0, drag_origin_->start_y + dy));
    move_to(x, y);
}

void WindowPlacement::end_drag() {
    drag_origin_.reset();
    // The batch stays open while a grip resize still runs; the last gesture to end closes it.
    if (!resize_origin_) gesture_.reset();
}

double WindowPlacement::stepped_scale(double scale, double step) {
    // The limits are applied after rounding, so rounding cannot push the scale out of range.
    return clamp(round2(scale + step), MIN_SCALE, MAX_SCALE);
}

void WindowPlacement::on_mousewheel_resize(int delta) {
    // One save for the new scale and, near an edge, the new position.
    const Settings::Batch save(settings_);
    // Taken before the rebuild: painted_box reads the stored size, which position_window
    // overwrites.
    const ScreenBox before = painted_box();
    settings_.set_scale_factor(stepped_scale(settings_.scale_factor(), delta > 0 ? 0.08 : -0.08));
    host_.rebuild_art();
    keep_growth_on_screen(before);
}

void WindowPlacement::start_resize(int mouse_x) {
    resize_origin_ = ResizeOrigin{mouse_x, settings_.scale_factor()};
    if (!gesture_) gesture_.emplace(settings_);
}

void WindowPlacement::on_resize_drag(int mouse_x) {
    if (!resize_origin_) return;
    const int dx = mouse_x - resize_origin_->mouse_x;
    const ScreenBox before = painted_box();
    // The scale follows the distance from the grip's start, not the last motion: 100 pixels right
    // adds 0.25 to the starting scale, and moving back restores it.
    settings_.set_scale_factor(stepped_scale(resize_origin_->start_scale, dx / 400.0));
    host_.rebuild_art();
    keep_growth_on_screen(before);
}

void WindowPlacement::end_resize() {
    resize_origin_.reset();
    if (!drag_origin_) gesture_.reset();
}

}  // namespace zorodiv
