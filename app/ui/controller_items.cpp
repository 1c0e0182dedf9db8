#include "ui/controller_items.h"

#include "input/input_interpreter.h"
#include "ui/analog_stick_item.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <string_view>

namespace zorodiv {
namespace {

struct ColourEntry {
    std::string_view profile;
    std::string_view key;
    const char* colour;
};

// Highlight colours by profile and control; everything else lights white.
constexpr std::array HIGHLIGHTS{
    ColourEntry{"genesis", "x", "#eef4ff"},     ColourEntry{"genesis", "y", "#eef4ff"},
    ColourEntry{"genesis", "z", "#eef4ff"},     ColourEntry{"genesis", "a", "#eef4ff"},
    ColourEntry{"genesis", "b", "#eef4ff"},     ColourEntry{"genesis", "c", "#eef4ff"},
    ColourEntry{"genesis", "start", "#eef4ff"}, ColourEntry{"saturn", "x", "#eef4ff"},
    ColourEntry{"saturn", "y", "#eef4ff"},      ColourEntry{"saturn", "z", "#eef4ff"},
    ColourEntry{"saturn", "a", "#eef4ff"},      ColourEntry{"saturn", "b", "#eef4ff"},
    ColourEntry{"saturn", "c", "#eef4ff"},      ColourEntry{"saturn", "l", "#eef4ff"},
    ColourEntry{"saturn", "r", "#eef4ff"},      ColourEntry{"saturn", "start", "#6fa2ff"},
    ColourEntry{"snes", "x", "#68a4ff"},        ColourEntry{"snes", "y", "#64d86f"},
    ColourEntry{"snes", "b", "#ffd84f"},        ColourEntry{"snes", "a", "#ff7282"},
    ColourEntry{"snes", "l", "#eef4ff"},        ColourEntry{"snes", "r", "#eef4ff"},
    ColourEntry{"ps1", "triangle", "#6ce8e1"},  ColourEntry{"ps1", "square", "#f0a2ea"},
    ColourEntry{"ps1", "circle", "#ff8e8e"},    ColourEntry{"ps1", "cross", "#98bfff"},
    ColourEntry{"n64", "a", "#67a2ff"},         ColourEntry{"n64", "b", "#49d76a"},
    ColourEntry{"n64", "cUp", "#ffd65a"},       ColourEntry{"n64", "cLeft", "#ffd65a"},
    ColourEntry{"n64", "cRight", "#ffd65a"},    ColourEntry{"n64", "cDown", "#ffd65a"},
    ColourEntry{"n64", "z", "#eef4ff"},         ColourEntry{"gameboy", "a", "#ff73c7"},
    ColourEntry{"gameboy", "b", "#ff73c7"},     ColourEntry{"gamegear", "1", "#6f7cff"},
    ColourEntry{"gamegear", "2", "#6f7cff"},
};

// Static label colours by profile and label text.
constexpr std::array LABEL_COLOURS{
    ColourEntry{"n64", "C", "#f5d86f"},  ColourEntry{"n64", "B", "#4ad06e"},
    ColourEntry{"n64", "A", "#4b7cf7"},  ColourEntry{"ps1", "T", "#57dfde"},
    ColourEntry{"ps1", "S", "#f0a0dd"},  ColourEntry{"ps1", "O", "#ff7b7b"},
    ColourEntry{"ps1", "X", "#8ab4ff"},  ColourEntry{"snes", "X", "#4b88f5"},
    ColourEntry{"snes", "Y", "#4cc95c"}, ColourEntry{"snes", "B", "#f2d245"},
    ColourEntry{"snes", "A", "#ef4c5f"},
};

struct StaticLook {
    std::string_view profile;
    const char* fill;
    const char* outline;
};

constexpr std::array STATIC_LOOKS{
    StaticLook{"snes", "#6e7076", "#c4c6cb"},     StaticLook{"gameboy", "#23272d", "#6a7079"},
    StaticLook{"ps1", "#2c3138", "#727984"},      StaticLook{"n64", "#178146", "#4a5159"},
    StaticLook{"gamegear", "#12161b", "#596270"},
};
constexpr StaticLook DEFAULT_STATIC_LOOK{"", "#15181d", "#5a616a"};

template <std::size_t N>
const char* lookup(const std::array<ColourEntry, N>& table, std::string_view profile, std::string_view key,
                   const char* fallback) {
    for (const auto& entry : table) {
        if (entry.profile == profile && entry.key == key) return entry.colour;
    }
    return fallback;
}

const StaticLook& static_look(std::string_view profile) {
    for (const auto& look : STATIC_LOOKS) {
        if (look.profile == profile) return look;
    }
    return DEFAULT_STATIC_LOOK;
}

bool is_direction(std::string_view control) {
    return control == "up" || control == "down" || control == "left" || control == "right";
}

bool rotated_label(const std::string& profile_key, const std::string& label) {
    return profile_key == "snes" && (label == "SELECT" || label == "START");
}

TextStyle label_style(const QColor& colour, int point_size, bool rotated) {
    TextStyle style;
    style.family = QStringLiteral("Segoe UI");
    style.point_size = point_size;
    style.bold = true;
    style.fill = colour;
    style.angle = rotated ? 25.0 : 0.0;
    return style;
}

struct Box {
    double x1, y1, x2, y2;
};

Box shape_box(const Shape& shape, const CanvasMapping& mapping) {
    return {mapping.x(shape.x - shape.w / 2), mapping.y(shape.y - shape.h / 2),
            mapping.x(shape.x + shape.w / 2), mapping.y(shape.y + shape.h / 2)};
}

bool has_oval(const std::string& kind) {
    return kind == "pill" || kind == "capsule" || kind == "oval";
}

double label_angle(const std::string& profile_key, const std::string& label) {
    return rotated_label(profile_key, label) ? 25.0 : 0.0;
}

// The ink of a label centred on `centre` (as a text item draws it), with a pixel to spare on
// every side, turned by its angle.
QPolygonF label_ink(const QString& text, int point_size, QPointF centre, double angle) {
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(std::max(1, point_size));
    font.setBold(true);
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(text)
                           .translated(-metrics.horizontalAdvance(text) / 2,
                                       -metrics.height() / 2 + metrics.ascent())
                           .adjusted(-1, -1, 1, 1);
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
    QString full;
    int size = 8;
    qsizetype kept = 0;  // characters kept before the ellipsis; the whole text when all
    QPolygonF ink;

    QString text() const { return kept >= full.size() ? full : full.left(kept) + QChar(0x2026); }
    void measure() { ink = label_ink(text(), size, centre, angle); }
    // One step smaller: a point less down to the floor, then a character less.
    bool shrink(int floor) {
        if (size > floor) {
            --size;
        } else if (kept > 1) {
            kept = std::min(kept, full.size()) - 1;
        } else {
            return false;
        }
        measure();
        return true;
    }
};

FittingLabel fitting_label(const Profile& profile, const std::string& control, const Shape& shape,
                           const CanvasMapping& mapping, int size, const QString& text) {
    const Box box = shape_box(shape, mapping);
    FittingLabel label{control,
                       QPointF((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2),
                       label_angle(profile.key, shape.label),
                       QString::fromStdString(shape.label),
                       size,
                       text.endsWith(QChar(0x2026)) ? text.size() - 1 : text.size(),
                       {}};
    label.measure();
    return label;
}

}  // namespace

LabelFits fit_labels(const Profile& profile, const std::vector<std::string>& controls,
                     const CanvasMapping& mapping, double factor, int minimum, const LabelFits& fixed) {
    std::vector<FittingLabel> labels;
    for (const std::string& control : controls) {
        const Shape* shape = profile.shape(control);
        if (shape == nullptr || shape->label.empty()) continue;
        const int size = std::max(minimum, static_cast<int>(shape->h * mapping.scale * factor));
        labels.push_back(
            fitting_label(profile, control, *shape, mapping, size, QString::fromStdString(shape->label)));
    }
    std::vector<FittingLabel> kept;
    for (const auto& [control, fit] : fixed) {
        if (const Shape* shape = profile.shape(control); shape != nullptr && !shape->label.empty())
            kept.push_back(fitting_label(profile, control, *shape, mapping, fit.point_size, fit.text));
    }
    const auto overlap = [](const FittingLabel& a, const FittingLabel& b) {
        return a.control != b.control && a.ink.intersects(b.ink);
    };
    // Each step makes one label smaller, and a label cannot get smaller for ever.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < labels.size() && !changed; ++i) {
            FittingLabel* other = nullptr;
            for (std::size_t j = i + 1; j < labels.size() && other == nullptr; ++j) {
                if (overlap(labels[i], labels[j])) other = &labels[j];
            }
            bool against_fixed = false;
            for (std::size_t j = 0; j < kept.size() && other == nullptr && !against_fixed; ++j)
                against_fixed = overlap(labels[i], kept[j]);
            if (other == nullptr && !against_fixed) continue;
            FittingLabel* first = &labels[i];
            if (other != nullptr &&
                (other->size > first->size ||
                 (other->size == first->size && other->text().size() > first->text().size()))) {
                std::swap(first, other);
            }
            const int floor = std::min(LABEL_MIN_FIT_SIZE, minimum);
            changed = first->shrink(floor) || (other != nullptr && other->shrink(floor));
        }
    }
    LabelFits fits;
    for (const FittingLabel& label : labels) fits.emplace_back(label.control, LabelFit{label.size, label.text()});
    return fits;
}

LabelFits fit_static_labels(const Profile& profile, const CanvasMapping& mapping, double factor, int minimum) {
    std::vector<std::string> controls;
    for (const auto& [control, shape] : profile.shapes) {
        if (is_direction(control) || shape.kind == "rect") continue;
        controls.push_back(control);
    }
    return fit_labels(profile, controls, mapping, factor, minimum);
}

namespace {

const LabelFit* fit_of(const LabelFits& fits, const std::string& control) {
    for (const auto& [key, fit] : fits) {
        if (key == control) return &fit;
    }
    return nullptr;
}

}  // namespace

QColor highlight_color(const std::string& profile_key, const std::string& control) {
    return QColor(lookup(HIGHLIGHTS, profile_key, control, "#ffffff"));
}

QColor static_fill(const std::string& profile_key) {
    return QColor(static_look(profile_key).fill);
}

QColor static_outline(const std::string& profile_key) {
    return QColor(static_look(profile_key).outline);
}

QColor static_label_color(const std::string& profile_key, const std::string& label) {
    return QColor(lookup(LABEL_COLOURS, profile_key, label, "#f1f5fb"));
}

void draw_static_control(Canvas& canvas, const Profile& profile, const Shape& shape, double scale,
                         const LabelFit* label) {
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

ControlItems create_highlight_items(Canvas& canvas, const std::string& profile_key, const Shape& shape,
                                    const QColor& colour, const CanvasMapping& mapping,
                                    const HighlightLook& look, const LabelFit* label) {
    const Box box = shape_box(shape, mapping);
    const Style glow{colour, QColor(), 1.0, Stipple::Gray25};
    const Style body{colour, QColor("#f6fbff"), 2.0, Stipple::Gray50};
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

CanvasItemRegistry draw_overlay_shapes(Canvas& canvas, const Profile& profile, double scale) {
    CanvasItemRegistry registry;
    registry.reserve(profile.shapes.size());
    const CanvasMapping mapping{0, 0, scale};
    const HighlightLook look;
    // The static labels keep clear of each other; a lit label keeps clear of the other controls'
    // labels too, lit or not, since it shows over them.
    const LabelFits static_labels = fit_static_labels(profile, mapping, 0.28, 8);
    std::vector<std::string> controls;
    for (const auto& entry : profile.shapes) controls.push_back(entry.first);
    const LabelFits lit_labels =
        fit_labels(profile, controls, mapping, look.label_factor, look.label_min_size, static_labels);
    for (const auto& [control, shape] : profile.shapes) {
        if (!is_direction(control)) draw_static_control(canvas, profile, shape, scale, fit_of(static_labels, control));
        registry.emplace_back(control, create_highlight_items(canvas, profile.key, shape,
                                                              highlight_color(profile.key, control), mapping,
                                                              look, fit_of(lit_labels, control)));
    }
    append_analog_stick(canvas, profile, mapping, registry);
    return registry;
}

void draw_dpad_base(Canvas& canvas, const Profile& profile, const CanvasMapping& mapping) {
    const Shape* up = profile.shape("up");
    const Shape* down = profile.shape("down");
    const Shape* left = profile.shape("left");
    const Shape* right = profile.shape("right");
    if (up == nullptr || down == nullptr || left == nullptr || right == nullptr) return;
    const double left_edge = mapping.x(left->x - left->w / 2);
    const double right_edge = mapping.x(right->x + right->w / 2);
    const double top_edge = mapping.y(up->y - up->h / 2);
    const double bottom_edge = mapping.y(down->y + down->h / 2);
    const double centre_x = mapping.x((left->x + right->x) / 2);
    const double centre_y = mapping.y((up->y + down->y) / 2);
    const double arm_w = std::max(10.0, up->w * mapping.scale * 0.68);
    const double arm_h = std::max(10.0, up->h * mapping.scale * 0.68);
    const double core = std::max(12.0, std::min(arm_w, arm_h) * 0.72);
    const bool light = profile.key == "snes" || profile.key == "gameboy";
    const Style style{QColor(light ? "#323741" : "#161a20"), QColor("#596270"), 1.0};
    canvas.create_rectangle(centre_x - arm_w / 2, top_edge, centre_x + arm_w / 2, bottom_edge, style);
    canvas.create_rectangle(left_edge, centre_y - arm_h / 2, right_edge, centre_y + arm_h / 2, style);
    canvas.create_rectangle(centre_x - core / 2, centre_y - core / 2, centre_x + core / 2,
                            centre_y + core / 2, style);
}

void draw_static_overlay_controls(Canvas& canvas, const Profile& profile, const CanvasMapping& mapping) {
    draw_dpad_base(canvas, profile, mapping);
    const LabelFits labels = fit_static_labels(profile, mapping, 0.26, 7);
    for (const auto& [control, shape] : profile.shapes) {
        if (is_direction(control) || shape.kind == "rect") continue;
        if (profile.key == "n64" && shape.label.empty()) continue;
        const Box box = shape_box(shape, mapping);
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

int move_box_width(int width) {
    return std::min(width - 20, std::max(160, static_cast<int>(width * 0.48)));
}

}  // namespace

QSizeF apm_box_size(int width) {
    return {static_cast<double>(std::max(86, static_cast<int>(width * 0.16))), 30.0};
}

QPointF apm_box_place(const Profile& profile, double scale, int width, int height) {
    // The box keeps a little clear of the controls, so a lit control's outline shows whole.
    constexpr double CLEARANCE = 2.0;
    const QSizeF size = apm_box_size(width);
    std::vector<QRectF> taken;
    for (const auto& entry : profile.shapes) {
        const Box box = shape_box(entry.second, CanvasMapping{0, 0, scale});
        taken.emplace_back(QPointF(box.x1, box.y1), QPointF(box.x2, box.y2));
    }
    taken.emplace_back(8.0, height - 40.0, move_box_width(width), 30.0);
    const auto free = [&](QPointF at) {
        const QRectF box = QRectF(at, size).adjusted(-CLEARANCE, -CLEARANCE, CLEARANCE, CLEARANCE);
        return std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return box.intersects(t); });
    };
    const QPointF corner(8, 8);
    if (free(corner)) return corner;
    for (double y = 8; y + size.height() <= height - 8; y += 2) {
        for (double x = 8; x + size.width() <= width - 8; x += 2) {
            if (free(QPointF(x, y))) return {x, y};
        }
    }
    return corner;
}

HudItems draw_hud(Canvas& canvas, int width, int height, const QString& apm_text,
                  const std::optional<QString>& training_hint, QPointF apm_at) {
    HudItems hud;
    const QSizeF apm_size = apm_box_size(width);
    hud.apm_box = canvas.create_rectangle(apm_at.x(), apm_at.y(), apm_at.x() + apm_size.width(),
                                          apm_at.y() + apm_size.height(),
                                          Style{QColor("#09111b"), QColor("#d7e5f6"), 1.0});
    TextStyle apm_style = label_style(QColor("#f4f8fc"), 10, false);
    apm_style.anchor = Anchor::W;
    hud.apm_text = canvas.create_text(apm_at.x() + 8, apm_at.y() + 15, apm_text, apm_style);
    if (training_hint) {
        const int box_width = move_box_width(width);
        hud.trainer_box = canvas.create_rectangle(8, height - 40, 8 + box_width, height - 10,
                                                  Style{QColor("#09111b"), QColor("#7fe29b"), 1.0});
        TextStyle hint_style = label_style(QColor("#d8ffdf"), 9, false);
        hint_style.anchor = Anchor::W;
        hud.trainer_text = canvas.create_text(16, height - 25, *training_hint, hint_style);
    }
    return hud;
}

void append_analog_stick(Canvas& canvas, const Profile& profile, const CanvasMapping& mapping,
                         CanvasItemRegistry& items) {
    const std::optional<StickGate> gate = analog_stick_gate(profile);
    if (!gate) return;
    const QPointF a(mapping.x(gate->x - gate->radius), mapping.y(gate->y - gate->radius));
    const QPointF b(mapping.x(gate->x + gate->radius), mapping.y(gate->y + gate->radius));
    ControlItems record;
    record.stick = canvas.add_item(std::make_unique<AnalogStickItem>(a, b));
    items.emplace_back("stick", record);
}

void update_canvas_overlay_state(Canvas& canvas, const CanvasItemRegistry& items, const InputState& state,
                                 const ButtonMap& mapping) {
    for (const auto& [control, record] : items) {
        if (record.stick != 0) {
            if (auto* stick = canvas.item_as<AnalogStickItem>(record.stick)) {
                stick->show(stick_point(state.x_adj.value_or(state.x), state.y_adj.value_or(state.y), state.stick_reach),
                            dead_zone_share(state.stick_reach));
            }
            continue;
        }
        const bool hidden = !InputInterpreter::control_pressed(state, control, mapping);
        canvas.set_hidden(record.glow, hidden);
        canvas.set_hidden(record.shape, hidden);
        if (record.text != 0) canvas.set_hidden(record.text, hidden);
    }
}

}  // namespace zorodiv
