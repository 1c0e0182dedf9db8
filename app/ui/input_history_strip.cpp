#include "ui/input_history_strip.h"

#include "ui/controller_items.h"
#include "ui/palette.h"

#include <algorithm>
#include <cmath>

namespace zorodiv {
namespace {

constexpr int ROW_HEIGHT = 18;
constexpr int STRIP_WIDTH = 120;

QString control_label(const Profile& profile, const std::string& control) {
    for (const auto& [key, shape] : profile.shapes) {
        if (key == control && !shape.label.empty()) return QString::fromStdString(shape.label);
    }
    return QString::fromStdString(control).toUpper();
}

}  // namespace

QString direction_glyph(int numpad) {
    static const char16_t* const GLYPHS[] = {u"\u2199", u"\u2193", u"\u2198", u"\u2190", u"\u2022",
                                             u"\u2192", u"\u2196", u"\u2191", u"\u2197"};
    return numpad >= 1 && numpad <= 9 ? QString::fromUtf16(GLYPHS[numpad - 1]) : QString();
}

InputHistoryStrip::InputHistoryStrip(QWidget* parent) : Canvas(parent) {
    set_background(QColor(palette::PANEL_BG));
    set_scale(1.0, 10 * ROW_HEIGHT);
}

int InputHistoryStrip::row_height() const {
    return std::max(10, static_cast<int>(std::lround(ROW_HEIGHT * scale_)));
}

int InputHistoryStrip::visible_rows() const {
    return std::max(1, height() / row_height());
}

void InputHistoryStrip::set_scale(double scale, int height) {
    scale_ = std::clamp(scale, 0.4, 3.0);
    set_size(static_cast<int>(std::lround(STRIP_WIDTH * scale_)), std::max(row_height(), height));
    shown_starts_.clear();  // rebuilt at the next show_history
}

void InputHistoryStrip::show_history(const InputHistory& history, const Profile& profile, double now,
                                     const QColor& accent, const QColor& warning) {
    std::vector<double> starts;
    std::vector<int> marks;
    const std::size_t rows = std::min<std::size_t>(history.entries().size(), visible_rows());
    for (std::size_t i = 0; i < rows; ++i) {
        const HistoryEntry& entry = history.entries()[i];
        starts.push_back(entry.started_at);
        marks.push_back((entry.advanced ? 1 : 0) | (entry.failed ? 2 : 0));
    }
    if (starts != shown_starts_ || marks != shown_marks_) {
        shown_starts_ = std::move(starts);
        shown_marks_ = std::move(marks);
        rebuild(history, profile, now, accent, warning);
        return;
    }
    // Only the held row counts up.
    if (held_count_ != 0 && !history.entries().empty()) {
        const int frames = InputHistory::frames(history.entries().front(), now);
        if (frames != held_frames_) {
            held_frames_ = frames;
            set_text(held_count_, QString::number(std::min(frames, 999)));
        }
    }
}

void InputHistoryStrip::rebuild(const InputHistory& history, const Profile& profile, double now,
                                const QColor& accent, const QColor& warning) {
    delete_all();
    held_count_ = 0;
    held_frames_ = -1;
    const int row = row_height();
    const int font = std::max(6, static_cast<int>(std::lround(9 * scale_)));
    const double pad = 4 * scale_;
    for (std::size_t i = 0; i < shown_starts_.size(); ++i) {
        const HistoryEntry& entry = history.entries()[i];
        const double top = static_cast<double>(i) * row;
        const double middle = top + row / 2.0;
        if (entry.failed || entry.advanced) {
            create_rectangle(0, top + 1, width(), top + row - 1,
                             Style{entry.failed ? warning : accent, QColor(), 0.0, Stipple::Gray25});
        }
        if (i > 0) create_line(pad, top, width() - pad, top, LineStyle{QColor("#1b2a40"), 1.0});
        // Frames held, right-aligned; the held row counts up.
        const int frames = InputHistory::frames(entry, now);
        TextStyle count{QStringLiteral("Consolas"), font, true, QColor(palette::PANEL_MUTED), Anchor::E};
        const ItemId count_item =
            create_text(width() - pad, middle, QString::number(std::min(frames, 999)), count);
        if (i == 0) {
            held_count_ = count_item;
            held_frames_ = frames;
        }
        // Direction, then the buttons in the profile's colours.
        TextStyle arrow{QStringLiteral("DejaVu Sans"), font + 1, true, QColor(palette::PANEL_FG), Anchor::W};
        create_text(pad, middle, direction_glyph(entry.direction), arrow);
        double x = pad + 16 * scale_;
        for (const std::string& control : entry.controls) {
            TextStyle label{QStringLiteral("Segoe UI"), font, true, highlight_color(profile.key, control),
                            Anchor::W};
            const ItemId id = create_text(x, middle, control_label(profile, control), label);
            x = bbox(id).right() + 3 * scale_;
        }
    }
}

}  // namespace zorodiv
