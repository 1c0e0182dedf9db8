#pragma once
// The controls drawn over the controller body, their hidden highlight items, the heads-up
// boxes, and the highlight rule that shows a control's items exactly while it is pressed.
#include "model/profile.h"
#include "ui/canvas.h"
#include "ui/palette.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorodiv {

struct InputState;

// The items that light one control: halo, lit body and (for labelled controls) the label.
struct ControlItems {
    ItemId glow = 0;
    ItemId shape = 0;
    ItemId text = 0;  // 0 when the control has no label
    ItemId stick = 0;  // the analog stick's live drawing (an AnalogStickItem), under "stick"
};

// Control key -> its highlight items, in the order of the profile's shapes.
using CanvasItemRegistry = std::vector<std::pair<std::string, ControlItems>>;

struct HudItems {
    ItemId apm_box = 0;
    ItemId apm_text = 0;
    std::optional<ItemId> trainer_box;  // only while training
    std::optional<ItemId> trainer_text;
};

QColor highlight_color(const std::string& profile_key, const std::string& control);
QColor static_fill(const std::string& profile_key);
QColor static_outline(const std::string& profile_key);
QColor static_label_color(const std::string& profile_key, const std::string& label);

// Maps profile pixels onto a canvas: (offset + (p - crop) * scale).
struct CanvasMapping {
    double offset_x = 0.0;
    double offset_y = 0.0;
    double scale = 1.0;
    double crop_left = 0.0;
    double crop_top = 0.0;

    double x(double px) const { return offset_x + (px - crop_left) * scale; }
    double y(double py) const { return offset_y + (py - crop_top) * scale; }
};

// How a control's hidden highlight items are drawn: how far the halo and the lit body reach
// beyond the control's box, and the lit label's colour and font size, max(minimum,
// int(h x scale x factor)) points.
struct HighlightLook {
    double glow_margin = 8.0;
    double body_margin = 1.0;
    const char* label_color = palette::LIT_LABEL;
    double label_factor = 0.32;
    int label_min_size = 8;
};

// A control's label as drawn: its font size and its text, shortened with an ellipsis where even
// the smallest size does not fit between its neighbours.
struct LabelFit {
    int point_size = 8;
    QString text;
};
// Control key -> its label's fit, for the labelled controls of one drawing.
using LabelFits = std::vector<std::pair<std::string, LabelFit>>;

// Labels smaller than this are not drawn smaller; they are shortened instead.
inline constexpr int LABEL_MIN_FIT_SIZE = 6;

// The labels of `controls` (the labelled ones) centred on their shapes at `mapping`, each at
// max(minimum, int(h x scale x factor)) points unless it would overlap another label or one of
// `fixed` (labels already drawn, which stay as they are): then the larger of two overlapping
// labels shrinks a point at a time down to LABEL_MIN_FIT_SIZE, and past that the longer is
// shortened with an ellipsis. A label never has to keep clear of its own control's labels.
LabelFits fit_labels(const Profile& profile, const std::vector<std::string>& controls,
                     const CanvasMapping& mapping, double factor, int minimum, const LabelFits& fixed = {});
// The labels of a drawing that never overlap: the static labels of the overlay (factor 0.28,
// minimum 8) or of another canvas (0.26, 7).
LabelFits fit_static_labels(const Profile& profile, const CanvasMapping& mapping, double factor, int minimum);

// Creates one control's hidden halo, lit body and (for a labelled shape) lit label in `colour`:
// rectangles for kind "rect", ovals for every other kind. `label` replaces the look's size and
// the shape's text when given.
ControlItems create_highlight_items(Canvas& canvas, const std::string& profile_key, const Shape& shape,
                                    const QColor& colour, const CanvasMapping& mapping,
                                    const HighlightLook& look, const LabelFit* label = nullptr);

// Static controls and hidden highlight items of every control, at `scale` with no offset.
CanvasItemRegistry draw_overlay_shapes(Canvas& canvas, const Profile& profile, double scale);
// One static control; its label at `label`'s size and text when given.
void draw_static_control(Canvas& canvas, const Profile& profile, const Shape& shape, double scale,
                         const LabelFit* label = nullptr);
// The d-pad base and the static controls of a profile on any canvas (the trainer's panel).
void draw_static_overlay_controls(Canvas& canvas, const Profile& profile, const CanvasMapping& mapping);
// The cross under the four direction controls; nothing when one of them is missing.
void draw_dpad_base(Canvas& canvas, const Profile& profile, const CanvasMapping& mapping);

// The actions-per-minute box's size on a canvas `width` pixels wide: max(86, int(W x 0.16)) x 30.
QSizeF apm_box_size(int width);
// Where the actions-per-minute box's top-left corner goes on the controller of `profile` drawn
// at `scale` on a width x height canvas: (8, 8), unless a control lies under the box there; then
// the first place, row by row from the top, where it covers no control and leaves the move box's
// place at the bottom free. (8, 8) when there is no such place.
QPointF apm_box_place(const Profile& profile, double scale, int width, int height);

// The actions-per-minute box with its top-left corner at `apm_at` and, while training, the move
// box with its hint.
HudItems draw_hud(Canvas& canvas, int width, int height, const QString& apm_text,
                  const std::optional<QString>& training_hint, QPointF apm_at = QPointF(8, 8));

// Draws the analog stick of `profile`, if it has one, at `mapping` (sized by `scale`, the
// profile-to-canvas factor) and registers it in `items` under "stick", where
// update_canvas_overlay_state moves it. Drawn on top of what is already there.
void append_analog_stick(Canvas& canvas, const Profile& profile, const CanvasMapping& mapping,
                         CanvasItemRegistry& items);

// Shows the items of every pressed control and hides the others; moves the analog stick.
void update_canvas_overlay_state(Canvas& canvas, const CanvasItemRegistry& items, const InputState& state,
                                 const ButtonMap& mapping);

}  // namespace zorodiv
