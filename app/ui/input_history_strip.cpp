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

void InputHistoryStrip::set_scale(double scale, int height, int width) {
    scale_ = std::clamp(scale, 0.4, 3.0);
    const int own_width = static_cast<int>(std::lround(STRIP_WIDTH * scale_));
    set_size(width > 0 ? width : own_width, std::max(row_height(), height));
    shown_starts_.clear();  // rebuilt at the next show_history
    shown_marks_.clear();
}

void InputHistoryStrip::show_history(const InputHistory& history, const Profile& profile, double now,
                                     const QColor& accent, const QColor& warning) {
    // Called on every main-loop pass: compare in place, without building anything, and rebuild
    // only when the shown entries, their marks or the mark colours changed.
    const auto& entries = history.entries();
    const std::size_t rows = std::min<std::size_t>(entries.size(), static_cast<std::size_t>(visible_rows()));
    const auto mark_of = [](const HistoryEntry& entry) {
        return (entry.advanced ? 1 : 0) | (entry.failed ? 2 : 0);
    };
    bool same = rows == shown_starts_.size() && accent == shown_accent_ && warning == shown_warning_;
    for (std::size_t i = 0; same && i < rows; ++i) {
        same = entries[i].started_at == shown_starts_[i] && mark_of(entries[i]) == shown_marks_[i];
    }
    if (!same) {
        shown_starts_.clear();
        shown_marks_.clear();
        for (std::size_t i = 0; i < rows; ++i) {
            shown_starts_.push_back(entries[i].started_at);
            shown_marks_.push_back(mark_of(entries[i]));
        }
        shown_accent_ = accent;
        shown_warning_ = warning;
        rebuild(history, profile, now, accent, warning);
        return;
    }
    // Only the held row counts up.
    if (held_count_ != 0 && !entries.empty()) {
        const int frames = InputHistory::frames(entries.front(), now);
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
            // A broken move wins over a step it advanced in the same input.
            const QColor& mark = entry.failed ? warning : accent;
            create_rectangle(0, top + 1, width(), top + row - 1, Style{mark, QColor(), 0.0, Stipple::Gray25});
            create_rectangle(0, top + 1, std::max(2.0, 3 * scale_), top + row - 1, Style{mark});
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
