/*
 * Turns a controller profile into canvas items: idle controls with their labels, hidden
 * highlights, the d-pad base, an analog stick and the HUD boxes. Shapes are given by centre and
 * size, and shape_box with a CanvasMapping turns them into pixel boxes. Labels are fitted before
 * drawing: their ink is measured, overlapping ones are shrunk, and the drawing code looks up the
 * result by control. draw_overlay_shapes returns a registry of item ids, and
 * update_canvas_overlay_state uses it with each input state to show or hide the highlights. The
 * registry therefore belongs with the canvas it was built on.
 */
#include "ui/controller_items.h"

#include "input/input_interpreter.h"
#include "ui/analog_stick_item.h"
#include "ui/theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <string_view>

namespace zorodiv {
namespace {

// The key is a control name in HIGHLIGHTS but the printed label text in LABEL_COLOURS. Both are
// matched exactly, so "cUp" and "cup" differ.
struct ColourEntry {
    std::string_view profile;
    std::string_view key;
    const char* colour;
};

// Highlight colours by profile and control; everything else lights white.
constexpr std::array HIGHLIGHTS{
    ColourEntry{"genesis", "x", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"genesis", "y", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"genesis", "z", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"genesis", "a", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"genesis", "b", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"genesis", "c", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"genesis", "start", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"saturn", "x", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"saturn", "y", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"saturn", "z", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"saturn", "a", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"saturn", "b", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"saturn", "c", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"saturn", "l", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"saturn", "r", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"saturn", "start", palette::SATURN_START_LIGHT},
    ColourEntry{"snes", "x", palette::SNES_X_LIGHT},
    ColourEntry{"snes", "y", palette::SNES_Y_LIGHT},
    ColourEntry{"snes", "b", palette::SNES_B_LIGHT},
    ColourEntry{"snes", "a", palette::SNES_A_LIGHT},
    ColourEntry{"snes", "l", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"snes", "r", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"ps1", "triangle", palette::PS1_TRIANGLE_LIGHT},
    ColourEntry{"ps1", "square", palette::PS1_SQUARE_LIGHT},
    ColourEntry{"ps1", "circle", palette::PS1_CIRCLE_LIGHT},
    ColourEntry{"ps1", "cross", palette::PS1_CROSS_LIGHT},
    ColourEntry{"n64", "a", palette::N64_A_LIGHT},
    ColourEntry{"n64", "b", palette::N64_B_LIGHT},
    ColourEntry{"n64", "cUp", palette::N64_C_LIGHT},
    ColourEntry{"n64", "cLeft", palette::N64_C_LIGHT},
    ColourEntry{"n64", "cRight", palette::N64_C_LIGHT},
    ColourEntry{"n64", "cDown", palette::N64_C_LIGHT},
    ColourEntry{"n64", "z", palette::FACE_BUTTON_LIGHT},
    ColourEntry{"gameboy", "a", palette::GAMEBOY_BUTTON_LIGHT},
    ColourEntry{"gameboy", "b", palette::GAMEBOY_BUTTON_LIGHT},
    ColourEntry{"gamegear", "1", palette::GAMEGEAR_BUTTON_LIGHT},
    ColourEntry{"gamegear", "2", palette::GAMEGEAR_BUTTON_LIGHT},
};

// Static label colours by profile and label text.
constexpr std::array LABEL_COLOURS{
    ColourEntry{"n64", "C", palette::N64_C_LABEL},      ColourEntry{"n64", "B", palette::N64_B_LABEL},
    ColourEntry{"n64", "A", palette::N64_A_LABEL},      ColourEntry{"ps1", "T", palette::PS1_TRIANGLE_LABEL},
    ColourEntry{"ps1", "S", palette::PS1_SQUARE_LABEL}, ColourEntry{"ps1", "O", palette::PS1_CIRCLE_LABEL},
    ColourEntry{"ps1", "X", palette::PS1_CROSS_LABEL},  ColourEntry{"snes", "X", palette::SNES_X_LABEL},
    ColourEntry{"snes", "Y", palette::SNES_Y_LABEL},    ColourEntry{"snes", "B", palette::SNES_B_LABEL},
    ColourEntry{"snes", "A", palette::SNES_A_LABEL},
};

// Fill and edge of a profile's controls while they are not pressed.
struct StaticLook {
    std::string_view profile;
    const char* fill;
    const char* outline;
};

// Profiles without a row here, such as genesis and saturn, get DEFAULT_STATIC_LOOK.
constexpr std::array STATIC_LOOKS{
    StaticLook{"snes", palette::SNES_CONTROL, palette::SNES_CONTROL_EDGE},
    StaticLook{"gameboy", palette::GAMEBOY_CONTROL, palette::GAMEBOY_CONTROL_EDGE},
    StaticLook{"ps1", palette::PS1_CONTROL, palette::PS1_CONTROL_EDGE},
    StaticLook{"n64", palette::N64_CONTROL, palette::N64_CONTROL_EDGE},
    StaticLook{"gamegear", palette::GAMEGEAR_CONTROL, palette::GAMEGEAR_CONTROL_EDGE},
};
// The empty profile name is never compared; static_look returns this entry only after its search
// has failed.
constexpr StaticLook DEFAULT_STATIC_LOOK{"", palette::CONTROL, palette::CONTROL_EDGE};

// The size is a template parameter so that both colour tables can share the search. The first
// matching row wins, so a second row for the same profile and key would have no effect.
template <std::size_t N>
const char* lookup(const std::array<ColourEntry, N>& table, std::string_view profile, std::string_view key,
                   const char* fallback) {
    for (const auto& entry : table) {
        if (entry.profile == profile && entry.key == key) return entry.colour;
    }
    return fallback;
}

// The reference is to a constant at namespace scope, so callers may keep it.
const StaticLook& static_look(std::string_view profile) {
    for (const auto& look : STATIC_LOOKS) {
        if (look.profile == profile) return look;
    }
    return DEFAULT_STATIC_LOOK;
}

// Directions are left out of the static controls because the d-pad base stands for them; they
// still get highlights.
bool is_direction(std::string_view control) {
    return control == "up" || control == "down" || control == "left" || control == "right";
}

bool rotated_label(const std::string& profile_key, const std::string& label) {
    return profile_key == "snes" && (label == "SELECT" || label == "START");
}

// The anchor stays at its default, the centre, which label_ink relies on. The 25 degrees must
// equal those in label_angle, or labels would be fitted at one tilt and drawn at another.
TextStyle label_style(const QColor& colour, int point_size, bool rotated) {
    TextStyle style;
    style.family = QString::fromLatin1(theme::UI_FAMILY);
    style.point_size = point_size;
    style.bold = true;
    style.fill = colour;
    style.angle = rotated ? 25.0 : 0.0;
    return style;
}

// Left, top, right and bottom edge in canvas pixels.
struct Box {
    double x1, y1, x2, y2;
};

// A shape's x and y are its centre, so half the size is taken off or added before mapping: x = 50
// with w = 20 spans 40 to 60 in profile units.
Box shape_box(const Shape& shape, const CanvasMapping& mapping) {
    return {mapping.x(shape.x - shape.w / 2), mapping.y(shape.y - shape.h / 2),
            mapping.x(shape.x + shape.w / 2), mapping.y(shape.y + shape.h / 2)};
}

// Kinds for which draw_static_control paints an oval. Another kind, apart from "rect", gets only
// its label there.
bool has_oval(const std::string& kind) {
    return kind == "pill" || kind == "capsule" || kind == "oval";
}

double label_angle(const std::string& profile_key, const std::string& label) {
    return rotated_label(profile_key, label) ? 25.0 : 0.0;
}

// The ink of a label centred on `centre` (as a text item draws it), with a pixel to spare on
// every side, turned by its angle.
QPolygonF label_ink(const QString& text, int point_size, QPointF centre, double angle) {
    QFont font(QString::fromLatin1(theme::UI_FAMILY));
    // Qt does not accept a point size of 0 or less, so 1 is the least.
    font.setPointSize(std::max(1, point_size));
    // The labels are drawn bold, and measuring a regular face would give ink that is too narrow.
    font.setBold(true);
    const QFontMetricsF metrics(font);
    // tightBoundingRect is relative to the start of the baseline. Half the advance moves the
    // text's middle to x = 0, and the vertical shift puts the baseline where a line centred on y =
    // 0 has it: with ascent 12 and height 15 that is 4.5 below the centre.
    const QRectF ink = metrics.tightBoundingRect(text)
                           .translated(-metrics.horizontalAdvance(text) / 2,
                                       -metrics.height() / 2 + metrics.ascent())
                           .adjusted(-1, -1, 1, 1);
    // QTransform applies the step added last first, so the ink is turned about its own centre and
    // then moved into place. Swapping the two calls would swing it around the canvas origin.
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(-angle);  // counter-clockwise on screen, as the text item turns it
    return turn.map(QPolygonF(ink));
}

// One label while the labels are fitted: what it shows and where its ink lies.
struct FittingLabel {
    std::string control;
    QPointF centre;
    double angle = 0.0;
    // The whole label, kept unchanged so that a shortened text can be rebuilt from it.
    QString full;
    int size = 8;
    qsizetype kept = 0;  // characters kept before the ellipsis; the whole text when all
    // Result of the last measure(). It goes stale when the size, text, centre or angle changes, so
    // measure() must follow such a change.
    QPolygonF ink;

    // "SELECT" with three characters kept shows as "SEL" and the ellipsis; with six or more kept
    // it shows whole.
    QString text() const { return kept >= full.size() ? full : full.left(kept) + QChar(0x2026); }
    void measure() { ink = label_ink(text(), size, centre, angle); }
    // One step smaller: a point less down to the floor, then a character less.
    bool shrink(int floor) {
        // The size goes first because a smaller label can still be read in full. Characters are
        // dropped only at the floor, and one always remains; false then tells the caller that this
        // label is used up.
        if (size > floor) {
            --size;
        } else if (kept > 1) {
            // A count above the text length is first brought down to it, so that each step really
            // removes a character: "START" goes from 5 kept to 4.
            kept = std::min(kept, full.size()) - 1;
        } else {
            return false;
        }
        // Without a new measurement the overlap test would go on seeing the old ink and shrink the
        // label further than needed.
        measure();
        return true;
    }
};

FittingLabel fitting_label(const Profile& profile, const std::string& control, const Shape& shape,
                           const CanvasMapping& mapping, int size, const QString& text) {
    const Box box = shape_box(shape, mapping);
    // The initialisers follow the order of the fields in FittingLabel. A text ending in an
    // ellipsis comes from an earlier fit, so the ellipsis is not counted as kept: "SEL" plus
    // ellipsis has size 4 and keeps 3. This restores the label just as it was fitted.
    FittingLabel label{control,
                       QPointF((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2),
                       label_angle(profile.key, shape.label),
                       QString::fromStdString(shape.label),
                       size,
                       text.endsWith(QChar(0x2026)) ? text.size() - 1 : text.size(),
                       {}};
    // The ink is empty until measured, and an empty polygon would never count as an overlap.
    label.measure();
    return label;
}

}  // namespace

// Gives each labelled control a starting size, then shrinks labels one step at a time until no
// overlap can be reduced further. The labels in fixed act only as obstacles: they are neither
// changed nor returned. The result keeps the order of controls, without those that are unknown or
// have no label.
LabelFits fit_labels(const Profile& profile, const std::vector<std::string>& controls,
                     const CanvasMapping& mapping, double factor, int minimum, const LabelFits& fixed) {
    std::vector<FittingLabel> labels;
    for (const std::string& control : controls) {
        const Shape* shape = profile.shape(control);
        if (shape == nullptr || shape->label.empty()) continue;
        // A height of 40 at scale 1.5 with factor 0.28 gives 16.8, cut to 16; a height of 10 at
        // scale 1 gives 2, raised to the minimum.
        const int size = std::max(minimum, static_cast<int>(shape->h * mapping.scale * factor));
        labels.push_back(
            fitting_label(profile, control, *shape, mapping, size, QString::fromStdString(shape->label)));
    }
    std::vector<FittingLabel> kept;
    // Obstacles are measured at their fitted size and with their possibly shortened text, since
    // that is what gets drawn.
    for (const auto& [control, fit] : fixed) {
        if (const Shape* shape = profile.shape(control); shape != nullptr && !shape->label.empty())
            kept.push_back(fitting_label(profile, control, *shape, mapping, fit.point_size, fit.text));
    }
    // A control's lit label lies right on top of its own static label, so that pair must not
    // count; otherwise each lit label would be shrunk for nothing.
    const auto overlap = [](const FittingLabel& a, const FittingLabel& b) {
        return a.control != b.control && a.ink.intersects(b.ink);
    };
    // Each step makes one label smaller, and a label cannot get smaller for ever.
    for (bool changed = true; changed;) {
        // Any change ends the pass and the scan starts again from the first label, because the new
        // ink may have settled other overlaps. The loop ends after a full pass without a change.
        changed = false;
        for (std::size_t i = 0; i < labels.size() && !changed; ++i) {
            FittingLabel* other = nullptr;
            // Only later labels are tried, as each pair needs one test.
            for (std::size_t j = i + 1; j < labels.size() && other == nullptr; ++j) {
                if (overlap(labels[i], labels[j])) other = &labels[j];
            }
            // The fixed labels are looked at only when no movable label is in the way.
            bool against_fixed = false;
            for (std::size_t j = 0; j < kept.size() && other == nullptr && !against_fixed; ++j)
                against_fixed = overlap(labels[i], kept[j]);
            if (other == nullptr && !against_fixed) continue;
            // Of two movable labels the larger gives way first, then at equal size the one with
            // the longer text, then the earlier one. With "SELECT" at 12 points and "START" at 10,
            // "SELECT" shrinks until the sizes are equal, and then once more because its text is
            // longer.
            FittingLabel* first = &labels[i];
            if (other != nullptr &&
                (other->size > first->size ||
                 (other->size == first->size && other->text().size() > first->text().size()))) {
                std::swap(first, other);
            }
            // A caller's minimum may lie below LABEL_MIN_FIT_SIZE. Taking the smaller keeps the
            // floor from being above a label's starting size.
            const int floor = std::min(LABEL_MIN_FIT_SIZE, minimum);
            // If the preferred label is used up, the other one is tried. If neither can shrink,
            // the overlap stays and the scan moves on to the next label, which is what lets the
            // loop end.
            changed = first->shrink(floor) || (other != nullptr && other->shrink(floor));
        }
    }
    LabelFits fits;
    for (const FittingLabel& label : labels) fits.emplace_back(label.control, LabelFit{label.size, label.text()});
    return fits;
}

// Fits just the labels that are drawn as static ones. Directions and "rect" shapes are left out
// here as in the drawing functions; the two must agree, or labels would make room for text that is
// never shown.
LabelFits fit_static_labels(const Profile& profile, const CanvasMapping& mapping, double factor, int minimum) {
    std::vector<std::string> controls;
    for (const auto& [control, shape] : profile.shapes) {
        if (is_direction(control) || shape.kind == "rect") continue;
        controls.push_back(control);
    }
    return fit_labels(profile, controls, mapping, factor, minimum);
}

namespace {

// The pointer leads into fits, so it is valid only while that list lives unchanged. Null means the
// control has no fitted label: the drawing functions that take a LabelFit pointer then work out a
// size themselves, while draw_static_overlay_controls draws no text.
const LabelFit* fit_of(const LabelFits& fits, const std::string& control) {
    for (const auto& [key, fit] : fits) {
        if (key == control) return &fit;
    }
    return nullptr;
}

}  // namespace

// Looked up by control name; a pair not in HIGHLIGHTS gets palette::BUTTON_LIGHT.
QColor highlight_color(const std::string& profile_key, const std::string& control) {
    return QColor(lookup(HIGHLIGHTS, profile_key, control, palette::BUTTON_LIGHT));
}

QColor static_fill(const std::string& profile_key) {
    return QColor(static_look(profile_key).fill);
}

QColor static_outline(const std::string& profile_key) {
    return QColor(static_look(profile_key).outline);
}

// Looked up by the printed text rather than the control, so one "C" row serves any n64 shape
// labelled that way.
QColor static_label_color(const std::string& profile_key, const std::string& label) {
    return QColor(lookup(LABEL_COLOURS, profile_key, label, palette::LABEL));
}

// Draws one idle control with the canvas origin as the picture's origin. Without a fit the label
// takes its size from the shape, by the same factor 0.28 and minimum 8 that draw_overlay_shapes
// uses for fitting, but with no regard to its neighbours.
void draw_static_control(Canvas& canvas, const Profile& profile, const Shape& shape, double scale,
                         const LabelFit* label) {
    // An n64 shape without a label is left undrawn altogether, oval included.
    if (profile.key == "n64" && shape.label.empty()) return;
    if (shape.kind == "rect") return;
    const Box box = shape_box(shape, CanvasMapping{0, 0, scale});
    if (has_oval(shape.kind)) {
        canvas.create_oval(box.x1, box.y1, box.x2, box.y2,
                           Style{static_fill(profile.key), static_outline(profile.key), 1.0});
    }
    if (!shape.label.empty()) {
        const int size = label ? label->point_size : std::max(8, static_cast<int>(shape.h * scale * 0.28));
        canvas.create_text((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2,
                           label ? label->text : QString::fromStdString(shape.label),
                           label_style(static_label_color(profile.key, shape.label), size,
                                       rotated_label(profile.key, shape.label)));
    }
}

// Creates the glow, the body and, if the shape has a label, the text, all hidden until
// update_canvas_overlay_state shows them. They are created in that order so that the body lies
// over the glow and the text over both. Unlike the static drawing, any kind other than "rect"
// becomes an oval.
ControlItems create_highlight_items(Canvas& canvas, const std::string& profile_key, const Shape& shape,
                                    const QColor& colour, const CanvasMapping& mapping,
                                    const HighlightLook& look, const LabelFit* label) {
    const Box box = shape_box(shape, mapping);
    // The invalid outline colour means the glow has no edge. Both styles are stippled so that the
    // picture beneath shows through, the glow more thinly than the body.
    const Style glow{colour, QColor(), 1.0, Stipple::Gray25};
    const Style body{colour, QColor(palette::LIT_BODY_EDGE), 2.0, Stipple::Gray50};
    // The margins are in canvas pixels and are not scaled. A margin of 5 turns a box from 40 to 80
    // into one from 35 to 85.
    const double g = look.glow_margin;
    const double b = look.body_margin;
    ControlItems items;
    if (shape.kind == "rect") {
        items.glow = canvas.create_rectangle(box.x1 - g, box.y1 - g, box.x2 + g, box.y2 + g, glow);
        items.shape = canvas.create_rectangle(box.x1 - b, box.y1 - b, box.x2 + b, box.y2 + b, body);
    } else {
        items.glow = canvas.create_oval(box.x1 - g, box.y1 - g, box.x2 + g, box.y2 + g, glow);
        items.shape = canvas.create_oval(box.x1 - b, box.y1 - b, box.x2 + b, box.y2 + b, body);
    }
    canvas.set_hidden(items.glow, true);
    canvas.set_hidden(items.shape, true);
    // Shapes without a label get no text item, which is why the update tests the text id against 0
    // before using it.
    if (!shape.label.empty()) {
        const int size = label ? label->point_size
                               : std::max(look.label_min_size,
                                          static_cast<int>(shape.h * mapping.scale * look.label_factor));
        items.text = canvas.create_text(
            (box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2,
            label ? label->text : QString::fromStdString(shape.label),
            label_style(QColor(look.label_color), size, rotated_label(profile_key, shape.label)));
        canvas.set_hidden(items.text, true);
    }
    return items;
}

// Builds the live overlay: both sets of labels are fitted first, then each control gets its static
// drawing and its hidden highlight, and the stick comes last. The returned registry is what
// update_canvas_overlay_state needs.
CanvasItemRegistry draw_overlay_shapes(Canvas& canvas, const Profile& profile, double scale) {
    CanvasItemRegistry registry;
    registry.reserve(profile.shapes.size());
    const CanvasMapping mapping{0, 0, scale};
    const HighlightLook look;
    // The static labels keep clear of each other; a lit label keeps clear of the other controls'
    // labels too, lit or not, since it shows over them.
    const LabelFits static_labels = fit_static_labels(profile, mapping, 0.28, 8);
    // Directions and "rect" shapes are included here, since they can light up with a label
    // although they have no static one.
    std::vector<std::string> controls;
    for (const auto& entry : profile.shapes) controls.push_back(entry.first);
    const LabelFits lit_labels =
        fit_labels(profile, controls, mapping, look.label_factor, look.label_min_size, static_labels);
    for (const auto& [control, shape] : profile.shapes) {
        // The static part is drawn before the highlight so that a lit control covers its own idle
        // look.
        if (!is_direction(control)) draw_static_control(canvas, profile, shape, scale, fit_of(static_labels, control));
        registry.emplace_back(control, create_highlight_items(canvas, profile.key, shape,
                                                              highlight_color(profile.key, control), mapping,
                                                              look, fit_of(lit_labels, control)));
    }
    append_analog_stick(canvas, profile, mapping, registry);
    return registry;
}

// Draws a cross from two bars and a small centre square. The bars reach to the outer edges of the
// four direction shapes, while their thickness comes from the "up" shape alone.
void draw_dpad_base(Canvas& canvas, const Profile& profile, const CanvasMapping& mapping) {
    const Shape* up = profile.shape("up");
    const Shape* down = profile.shape("down");
    const Shape* left = profile.shape("left");
    const Shape* right = profile.shape("right");
    // The cross needs all four directions; with one missing nothing is drawn.
    if (up == nullptr || down == nullptr || left == nullptr || right == nullptr) return;
    const double left_edge = mapping.x(left->x - left->w / 2);
    const double right_edge = mapping.x(right->x + right->w / 2);
    const double top_edge = mapping.y(up->y - up->h / 2);
    const double bottom_edge = mapping.y(down->y + down->h / 2);
    // The centre is halfway between opposite directions, so it need not be the middle of the bars
    // if the shapes differ in size.
    const double centre_x = mapping.x((left->x + right->x) / 2);
    const double centre_y = mapping.y((up->y + down->y) / 2);
    // For an "up" shape of 40 x 30 at scale 1, the upright bar is 27.2 wide, the level bar 20.4
    // high and the core 0.72 x 20.4, about 14.7. The lower limits keep the cross visible at small
    // scales.
    const double arm_w = std::max(10.0, up->w * mapping.scale * 0.68);
    const double arm_h = std::max(10.0, up->h * mapping.scale * 0.68);
    const double core = std::max(12.0, std::min(arm_w, arm_h) * 0.72);
    const bool light = profile.key == "snes" || profile.key == "gameboy";
    const Style style{QColor(light ? palette::LIGHT_DPAD_BASE : palette::DPAD_BASE),
                      QColor(palette::DPAD_BASE_EDGE), 1.0};
    // The square comes last so that its outline shows on top of the crossing bars.
    canvas.create_rectangle(centre_x - arm_w / 2, top_edge, centre_x + arm_w / 2, bottom_edge, style);
    canvas.create_rectangle(left_edge, centre_y - arm_h / 2, right_edge, centre_y + arm_h / 2, style);
    canvas.create_rectangle(centre_x - core / 2, centre_y - core / 2, centre_x + core / 2,
                            centre_y + core / 2, style);
}

// Draws the idle look only, with no highlights and no registry. Its mapping may be offset, and its
// labels start a little smaller than the overlay's (factor 0.26, minimum 7).
void draw_static_overlay_controls(Canvas& canvas, const Profile& profile, const CanvasMapping& mapping) {
    draw_dpad_base(canvas, profile, mapping);
    const LabelFits labels = fit_static_labels(profile, mapping, 0.26, 7);
    for (const auto& [control, shape] : profile.shapes) {
        if (is_direction(control) || shape.kind == "rect") continue;
        if (profile.key == "n64" && shape.label.empty()) continue;
        const Box box = shape_box(shape, mapping);
        // Any kind that gets this far is drawn as an oval, whereas draw_static_control checks the
        // kind first.
        canvas.create_oval(box.x1, box.y1, box.x2, box.y2,
                           Style{static_fill(profile.key), static_outline(profile.key), 1.0});
        if (const LabelFit* label = fit_of(labels, control)) {
            canvas.create_text((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2, label->text,
                               label_style(static_label_color(profile.key, shape.label), label->point_size,
                                           rotated_label(profile.key, shape.label)));
        }
    }
}

namespace {

// Just under half the width, at least 160, but leaving 20 pixels in total beside it; that last
// limit wins. A width of 610 gives 292, 300 gives 160 and 170 gives 150.
int move_box_width(int width) {
    return std::min(width - 20, std::max(160, static_cast<int>(width * 0.48)));
}

}  // namespace

// The height is fixed and the width has a floor: a canvas 610 wide gives 97, one 400 wide gives
// 86.
QSizeF apm_box_size(int width) {
    return {static_cast<double>(std::max(86, static_cast<int>(width * 0.16))), 30.0};
}

// Finds a place for the APM box where it covers neither a control nor the strip of the training
// hint. It uses zero offset, so it suits an overlay drawn by draw_overlay_shapes at the same
// scale.
QPointF apm_box_place(const Profile& profile, double scale, int width, int height) {
    // The box keeps a little clear of the controls, so a lit control's outline shows whole.
    constexpr double CLEARANCE = 2.0;
    const QSizeF size = apm_box_size(width);
    std::vector<QRectF> taken;
    for (const auto& entry : profile.shapes) {
        const Box box = shape_box(entry.second, CanvasMapping{0, 0, scale});
        taken.emplace_back(QPointF(box.x1, box.y1), QPointF(box.x2, box.y2));
    }
    // The training hint's strip is kept free whether or not a hint is shown. Its numbers repeat
    // those of trainer_box in draw_hud and must change with them.
    taken.emplace_back(8.0, height - 40.0, move_box_width(width), 30.0);
    const auto free = [&](QPointF at) {
        const QRectF box = QRectF(at, size).adjusted(-CLEARANCE, -CLEARANCE, CLEARANCE, CLEARANCE);
        return std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return box.intersects(t); });
    };
    // The top left corner is preferred and spares the search when it is free.
    const QPointF corner(8, 8);
    if (free(corner)) return corner;
    // Goes row by row from the top in steps of 2 pixels, 8 pixels clear of the canvas edges, so
    // the first hit is the highest free place and the leftmost in its row.
    for (double y = 8; y + size.height() <= height - 8; y += 2) {
        for (double x = 8; x + size.width() <= width - 8; x += 2) {
            if (free(QPointF(x, y))) return {x, y};
        }
    }
    // With no free place the box goes to the corner and overlaps what is there.
    return corner;
}

// Draws the APM box at apm_at, normally the result of apm_box_place for the same width, and the
// training hint if there is one.
HudItems draw_hud(Canvas& canvas, int width, int height, const QString& apm_text,
                  const std::optional<QString>& training_hint, QPointF apm_at) {
    HudItems hud;
    const QSizeF apm_size = apm_box_size(width);
    hud.apm_box = canvas.create_rectangle(
        apm_at.x(), apm_at.y(), apm_at.x() + apm_size.width(), apm_at.y() + apm_size.height(),
        Style{QColor(palette::HUD_BOX), QColor(palette::APM_BOX_EDGE), 1.0});
    TextStyle apm_style = label_style(QColor(palette::APM_TEXT), 10, false);
    // Anchoring at the left keeps the start of the text in place when its length changes.
    apm_style.anchor = Anchor::W;
    // The 15 is half the fixed box height of 30, which centres the text vertically.
    hud.apm_text = canvas.create_text(apm_at.x() + 8, apm_at.y() + 15, apm_text, apm_style);
    // Only a missing hint skips the box; an empty string still draws it, ready for a later text.
    if (training_hint) {
        const int box_width = move_box_width(width);
        hud.trainer_box =
            canvas.create_rectangle(8, height - 40, 8 + box_width, height - 10,
                                    Style{QColor(palette::HUD_BOX), QColor(palette::MOVE_BOX_EDGE), 1.0});
        TextStyle hint_style = label_style(QColor(palette::MOVE_BOX_TEXT), 9, false);
        hint_style.anchor = Anchor::W;
        // The box runs from height - 40 to height - 10, so height - 25 is its middle; 16 is its
        // left edge plus 8 pixels.
        hud.trainer_text = canvas.create_text(16, height - 25, *training_hint, hint_style);
    }
    return hud;
}

// Adds the stick item and its registry entry; a profile without a gate is left as it was.
void append_analog_stick(Canvas& canvas, const Profile& profile, const CanvasMapping& mapping,
                         CanvasItemRegistry& items) {
    const std::optional<StickGate> gate = analog_stick_gate(profile);
    if (!gate) return;
    // Opposite corners of the square around the gate's circle.
    const QPointF a(mapping.x(gate->x - gate->radius), mapping.y(gate->y - gate->radius));
    const QPointF b(mapping.x(gate->x + gate->radius), mapping.y(gate->y + gate->radius));
    ControlItems record;
    // Only the stick id is set. A non-zero stick id is what marks this entry for the update.
    record.stick = canvas.add_item(std::make_unique<AnalogStickItem>(a, b));
    items.emplace_back("stick", record);
}

// Brings the items in line with one input state. Each entry is set on every call without comparing
// it to the state before, so a skipped call leaves nothing to catch up on.
void update_canvas_overlay_state(Canvas& canvas, const CanvasItemRegistry& items, const InputState& state,
                                 const ButtonMap& mapping) {
    for (const auto& [control, record] : items) {
        // A stick entry has no highlight items, so it must not reach the show and hide calls
        // below.
        if (record.stick != 0) {
            if (auto* stick = canvas.item_as<AnalogStickItem>(record.stick)) {
                // Each axis falls back on its own: x_adj is used if set, else x, and likewise for
                // y.
                stick->show(stick_point(state.x_adj.value_or(state.x), state.y_adj.value_or(state.y), state.stick_reach),
                            dead_zone_share(state.stick_reach));
            }
            continue;
        }
        const bool hidden = !InputInterpreter::control_pressed(state, control, mapping);
        // The glow, body and text of a control are shown and hidden together.
        canvas.set_hidden(record.glow, hidden);
        canvas.set_hidden(record.shape, hidden);
        if (record.text != 0) canvas.set_hidden(record.text, hidden);
    }
}

}  // namespace zorodiv
