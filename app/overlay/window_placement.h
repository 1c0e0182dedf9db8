#pragma once
// Where the overlay window sits and how large it is: docking at the top right, hiding and
// showing the panel, the slide animation, dragging by the controller, and resizing by the
// mouse wheel and the grip. Pure logic; the window itself is reached through `Host`.
#include "model/settings.h"

#include <optional>
#include <vector>

namespace zorodiv {

inline constexpr int HANDLE_WIDTH = 26;
inline constexpr int WINDOW_MARGIN = 12;
inline constexpr int SNAP_TOP = 0;

// A rectangle in screen pixels: a screen of the desktop, or a part of the window placed on it.
struct ScreenBox {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive

    bool contains(const ScreenBox& other) const {
        return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
    }
    long long overlap(const ScreenBox& other) const;
};

class WindowPlacement {
public:
    // What placement needs from the window toolkit.
    class Host {
    public:
        virtual ~Host() = default;
        virtual int window_width() const = 0;  // as the toolkit reports it; 0 before mapping
        virtual int window_height() const = 0;
        virtual int screen_width() const = 0;
        // Every screen of the desktop, in screen pixels; empty when the toolkit knows none.
        virtual std::vector<ScreenBox> screens() const = 0;
        virtual int panel_requested_height() const = 0;
        virtual int panel_requested_width() const = 0;
        virtual void set_window_geometry(int width, int height, int x, int y) = 0;
        virtual void set_panel_shown(bool shown) = 0;  // also sets the handle's glyph
        virtual void rebuild_art() = 0;                // redraw the controller at the new scale
    };

    WindowPlacement(Settings& settings, Host& host);
    ~WindowPlacement();  // a gesture cut short by the program's end is not saved

    // Reads the saved top position; call once the settings are loaded.
    void reset_from_settings();
    void set_display_size(int width, int height) {
        display_width_ = width;
        display_height_ = height;
    }

    void position_window(bool initial);
    void collapse_menu();
    void expand_menu();
    void toggle_slide();
    void snap_to_top_right();
    void animate_slide();
    // Brings the window back when its controller does not lie wholly on any screen (a position
    // saved on a screen that is gone): the shortest move that puts the panel, the controller and
    // the handle strip on the screen the window is most on (or nearest to). A window whose
    // controller is on a screen stays where it is. At start-up and when the screens change.
    void bring_on_screen();

    void start_drag(int mouse_x, int mouse_y);
    void on_drag(int mouse_x, int mouse_y);
    void end_drag();

    void on_mousewheel_resize(int delta);
    void start_resize(int mouse_x);
    void on_resize_drag(int mouse_x);
    void end_resize();

    bool is_collapsed() const { return is_collapsed_; }
    bool sliding() const { return current_x_ != target_x_ || current_y_ != target_y_; }
    double current_x() const { return current_x_; }
    double current_y() const { return current_y_; }
    double target_x() const { return target_x_; }
    double target_y() const { return target_y_; }
    int expanded_x() const { return expanded_x_; }

    // The scale one wheel notch or grip motion gives, limited to MIN_SCALE..MAX_SCALE.
    static double stepped_scale(double scale, double step);

private:
    struct DragOrigin {
        int mouse_x, mouse_y;
        double start_x, start_y;
    };
    struct ResizeOrigin {
        int mouse_x;
        double start_scale;
    };

    int window_width_or(int fallback) const;
    // Where the painted parts (panel, controller, handle strip) and the controller alone lie on
    // the desktop, for the window as position_window last placed it.
    ScreenBox painted_box() const;
    ScreenBox controller_box() const;
    // The screen that holds most of `box`, or the nearest one; nullopt without screens.
    std::optional<ScreenBox> screen_for(const ScreenBox& box) const;
    // After a resize: a window that grew past the right or bottom edge of its screen moves back
    // by as much, so it grows toward the screen; what was already off the edge stays off.
    void keep_growth_on_screen(const ScreenBox& before);
    // Moves the window, at once, and makes that the user's position.
    void move_to(int x, int y);

    Settings& settings_;
    Host& host_;
    int display_width_ = 0;
    int display_height_ = 0;
    double current_x_ = 0.0;
    double current_y_ = WINDOW_MARGIN;
    double target_x_ = 0.0;
    double target_y_ = WINDOW_MARGIN;
    int expanded_x_ = 0;
    int collapsed_x_ = 0;
    // The size position_window last gave the window, and its parts'.
    int width_ = 0;
    int height_ = 0;
    int content_width_ = 0;
    int panel_height_ = 0;
    bool is_collapsed_ = false;
    std::optional<DragOrigin> drag_origin_;
    std::optional<ResizeOrigin> resize_origin_;
    // A drag or a grip drag is saved once, at its release.
    std::optional<Settings::Batch> gesture_;
};

}  // namespace zorodiv
