#include "ui/controller_items.h"

#include "input/input_interpreter.h"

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

void draw_static_control(Canvas& canvas, const Profile& profile, const Shape& shape, double scale) {
    if (profile.key == "n64" && shape.label.empty()) return;
    if (shape.kind == "rect") return;
    const Box box = shape_box(shape, CanvasMapping{0, 0, scale});
    if (has_oval(shape.kind)) {
        canvas.create_oval(box.x1, box.y1, box.x2, box.y2,
                           Style{static_fill(profile.key), static_outline(profile.key), 1.0});
    }
    if (!shape.label.empty()) {
        const int size = std::max(8, static_cast<int>(shape.h * scale * 0.28));
        canvas.create_text((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2, QString::fromStdString(shape.label),
                           label_style(static_label_color(profile.key, shape.label), size,
                                       rotated_label(profile.key, shape.label)));
    }
}

ControlItems create_highlight_items(Canvas& canvas, const std::string& profile_key, const Shape& shape,
                                    const QColor& colour, const CanvasMapping& mapping,
                                    const HighlightLook& look) {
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
        const int size =
            std::max(look.label_min_size, static_cast<int>(shape.h * mapping.scale * look.label_factor));
        items.text = canvas.create_text(
            (box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2, QString::fromStdString(shape.label),
            label_style(QColor(look.label_color), size, rotated_label(profile_key, shape.label)));
        canvas.set_hidden(items.text, true);
    }
    return items;
}

CanvasItemRegistry draw_overlay_shapes(Canvas& canvas, const Profile& profile, double scale) {
    CanvasItemRegistry registry;
    registry.reserve(profile.shapes.size());
    const CanvasMapping mapping{0, 0, scale};
    for (const auto& [control, shape] : profile.shapes) {
        if (!is_direction(control)) draw_static_control(canvas, profile, shape, scale);
        registry.emplace_back(
            control, create_highlight_items(canvas, profile.key, shape, highlight_color(profile.key, control),
                                            mapping, HighlightLook{}));
    }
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
    for (const auto& [control, shape] : profile.shapes) {
        if (is_direction(control) || shape.kind == "rect") continue;
        if (profile.key == "n64" && shape.label.empty()) continue;
        const Box box = shape_box(shape, mapping);
        canvas.create_oval(box.x1, box.y1, box.x2, box.y2,
                           Style{static_fill(profile.key), static_outline(profile.key), 1.0});
        if (!shape.label.empty()) {
            const int size = std::max(7, static_cast<int>(shape.h * mapping.scale * 0.26));
            canvas.create_text((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2,
                               QString::fromStdString(shape.label),
                               label_style(static_label_color(profile.key, shape.label), size,
                                           rotated_label(profile.key, shape.label)));
        }
    }
}

HudItems draw_hud(Canvas& canvas, int width, int height, const QString& apm_text,
                  const std::optional<QString>& training_hint) {
    HudItems hud;
    const int apm_width = std::max(86, static_cast<int>(width * 0.16));
    hud.apm_box =
        canvas.create_rectangle(8, 8, 8 + apm_width, 38, Style{QColor("#09111b"), QColor("#d7e5f6"), 1.0});
    TextStyle apm_style = label_style(QColor("#f4f8fc"), 10, false);
    apm_style.anchor = Anchor::W;
    hud.apm_text = canvas.create_text(16, 23, apm_text, apm_style);
    if (training_hint) {
        const int box_width = std::min(width - 20, std::max(160, static_cast<int>(width * 0.48)));
        hud.trainer_box = canvas.create_rectangle(8, height - 40, 8 + box_width, height - 10,
                                                  Style{QColor("#09111b"), QColor("#7fe29b"), 1.0});
        TextStyle hint_style = label_style(QColor("#d8ffdf"), 9, false);
        hint_style.anchor = Anchor::W;
        hud.trainer_text = canvas.create_text(16, height - 25, *training_hint, hint_style);
    }
    return hud;
}

void update_canvas_overlay_state(Canvas& canvas, const CanvasItemRegistry& items, const InputState& state,
                                 const ButtonMap& mapping) {
    for (const auto& [control, record] : items) {
        const bool hidden = !InputInterpreter::control_pressed(state, control, mapping);
        canvas.set_hidden(record.glow, hidden);
        canvas.set_hidden(record.shape, hidden);
        if (record.text != 0) canvas.set_hidden(record.text, hidden);
    }
}

}  // namespace zorodiv
