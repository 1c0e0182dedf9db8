#pragma once
// The trainer's heads-up window and its controller panel.
//
// While the trainer is open a small borderless window floats on top near the trainer window's
// top-right corner. Its one canvas shows the current controller profile: the picture cropped to
// its visible part and fitted, the static controls over it, and per control a hidden highlight
// set (halo, lit body, label) that shows while the player presses that control, by the same
// rule as on the overlay. A ring in the corner pulses while a device is selected.
//
// Retained drawing. The panel is drawn on every main-loop pass, but ControllerPanel builds its
// items only when what they depend on changes: the profile (its shapes, sizes, picture
// settings), the crop box, the scaled picture (a new pixmap after the hotspot editor emptied
// the picture cache) or the canvas. Every other pass only moves and restyles the device ring,
// recolours its dot and applies the last input state to the highlight items, which switches
// the visibility of the few items whose control changed. The picture and crop box come from
// the shared picture cache, so neither a rebuild nor a pass decodes or resizes a picture once
// that size is cached.
#include "input/input_history.h"
#include "input/input_state.h"
#include "model/profile.h"
#include "trainer/stage_geometry.h"
#include "ui/canvas.h"
#include "ui/controller_items.h"
#include "ui/input_history_strip.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace zorodiv {

class PictureCache;

// Highlight colour of a control on the panel: the overlay's, except that the four directions of
// the genesis and saturn pads light palette::FACE_BUTTON_LIGHT like their buttons.
QColor trainer_highlight_color(const std::string& profile_key, const std::string& control);

// Fill and outline of the drawn controller body that stands in for a missing picture.
struct ShellColours {
    QColor fill;
    QColor outline;
};
ShellColours trainer_shell_colours(const std::string& profile_key);

// Creates the hidden highlight items of every control of the profile, after (and so above) all
// static controls: halo 10 pixels beyond the control, lit body 2, dark label.
CanvasItemRegistry draw_trainer_controller_highlights(Canvas& canvas, const Profile& profile,
                                                      const CanvasMapping& mapping);

// What one drawing of the panel reads.
struct PanelView {
    const Profile* profile = nullptr;
    bool device_active = false;  // a device is selected and the device list is not empty
    std::int64_t anim_tick = 0;
    const InputState* last_state = nullptr;  // the last prepared state, if any
    const ButtonMap* mapping = nullptr;      // the effective mapping that lights controls
};

// The controller drawing on a canvas of a given size.
class ControllerPanel {
public:
    ControllerPanel(Canvas& canvas, PictureCache& pictures, stage::Size size);
    ControllerPanel(const ControllerPanel&) = delete;
    ControllerPanel& operator=(const ControllerPanel&) = delete;

    // Shows the view: builds the items when the profile, crop box or picture changed, pulses the
    // device ring and applies the last state to the highlight items.
    void draw(const PanelView& view);
    // The highlight rule alone: shows the items of every pressed control, hides the others.
    void apply_state(const InputState& state, const ButtonMap& mapping);
    // Forgets the items and empties the canvas.
    void clear();

    const CanvasItemRegistry& items() const { return items_; }
    const hud::PanelLayout& layout() const { return layout_; }
    bool shows_picture() const { return picture_key_ != 0; }
    int build_count() const { return build_count_; }

private:
    struct Source {
        Profile profile;
        std::optional<hud::FrameBox> crop;
        bool operator==(const Source&) const = default;
    };

    hud::FrameBox frame_crop_box(const Profile& profile);
    void build(const Profile& profile, const std::optional<QPixmap>& picture);
    void draw_shell(const Profile& profile);
    void update_ring(const PanelView& view);

    QPointer<Canvas> canvas_;
    PictureCache& pictures_;
    stage::Size size_;
    std::optional<Source> source_;
    hud::PanelLayout layout_;
    qint64 picture_key_ = 0;
    int build_count_ = 0;
    CanvasItemRegistry items_;
    ItemId ring_ = 0;
    ItemId dot_ = 0;
    std::optional<bool> ring_active_;
    std::int64_t ring_tick_ = -1;
};

// The input history under the controller panel: rows of 18 pixels across the panel's width,
// 6 pixels below it. Showing it makes the window taller by HISTORY_GAP + HISTORY_HEIGHT; the
// panel keeps its size and place.
inline constexpr int HISTORY_ROWS = 6;
inline constexpr int HISTORY_GAP = 6;
inline constexpr int HISTORY_HEIGHT = HISTORY_ROWS * 18;

// The heads-up window beside the trainer window.
class TrainerHud : public QObject {
public:
    explicit TrainerHud(PictureCache& pictures);
    ~TrainerHud() override;
    TrainerHud(const TrainerHud&) = delete;
    TrainerHud& operator=(const TrainerHud&) = delete;

    // Creates the window with its frame and canvas as a secondary window of the trainer window
    // (borderless, on top, no taskbar entry), shows it and places it; an existing window is
    // only placed.
    void ensure_window(QWidget& trainer_window);
    // Destroys the window and forgets the panel's items.
    void destroy_window();
    bool exists() const { return window_ != nullptr; }

    // Where the window belongs beside the trainer window; nullopt without a trainer window.
    std::optional<hud::Geometry> geometry() const;
    // Moves the window there (only when it is elsewhere).
    void position();
    // Draws the controller panel; nothing without a window.
    void draw_panel(const PanelView& view);
    // Applies an input state to the panel's highlights; nothing without a window.
    void apply_state(const InputState& state, const ButtonMap& mapping);

    // Shows or hides the input history under the panel, growing or shrinking the window to
    // match; nothing without a window. A new window starts without it.
    void set_history_shown(bool shown);
    bool history_shown() const { return strip_ != nullptr; }
    // Brings the input history up to date: entries that advanced the move in `accent`, the one
    // that broke it in pink. Nothing while it is hidden.
    void show_history(const InputHistory& history, const Profile& profile, double now, const QColor& accent);
    // For tests and screenshots: the window, its canvas and the panel (nullptr while closed).
    const QWidget* window() const { return window_; }
    Canvas* canvas() const { return canvas_; }
    const ControllerPanel* panel() const { return panel_.get(); }
    InputHistoryStrip* history_strip() const { return strip_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    PictureCache& pictures_;
    QPointer<QWidget> trainer_window_;
    QPointer<QWidget> window_;
    QPointer<Canvas> canvas_;
    QPointer<InputHistoryStrip> strip_;
    std::unique_ptr<ControllerPanel> panel_;
};

}  // namespace zorodiv
