#include "ui/input_history_strip.h"

#include "ui/controller_items.h"
#include "ui/palette.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zorodiv {
namespace {

constexpr int ROW_HEIGHT = 18;
constexpr int STRIP_WIDTH = 120;
constexpr const char* SEPARATOR = "#1b2a40";
// How much of a mark's colour the row's wash takes; the rest is the strip's background.
constexpr double WASH = 0.28;

QString control_label(const Profile& profile, const std::string& control) {
    for (const auto& [key, shape] : profile.shapes) {
        if (key == control && !shape.label.empty()) return QString::fromStdString(shape.label);
    }
    return QString::fromStdString(control).toUpper();
}

int mark_of(const HistoryEntry& entry) {
    return entry.failed ? 2 : entry.advanced ? 1 : 0;
}

QColor mixed(const QColor& base, const QColor& tint, double amount) {
    return QColor::fromRgbF(static_cast<float>(base.redF() + (tint.redF() - base.redF()) * amount),
                            static_cast<float>(base.greenF() + (tint.greenF() - base.greenF()) * amount),
                            static_cast<float>(base.blueF() + (tint.blueF() - base.blueF()) * amount));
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
    // Everything is drawn again at the new size by the next show_history.
    delete_all();
    rows_.clear();
    glyphs_.clear();
}

int InputHistoryStrip::font_points() const {
    return std::max(6, static_cast<int>(std::lround(9 * scale_)));
}

QString InputHistoryStrip::row_text(std::size_t row) const {
    if (row >= rows_.size()) return {};
    return rows_[row].text + QLatin1Char(' ') + QString::number(std::min(rows_[row].frames, 999));
}

// A text drawn once, with a pixel to spare on each side, on a see-through picture.
const QPixmap& InputHistoryStrip::glyph(const QString& text, const QColor& colour, const QString& family,
                                        int points) {
    const QString key = text + QLatin1Char('\x1f') + colour.name() + QLatin1Char('\x1f') + family +
                        QLatin1Char('\x1f') + QString::number(points);
    if (const auto found = glyphs_.constFind(key); found != glyphs_.constEnd()) return *found;
    QFont font(family);
    font.setPointSize(points);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    QPixmap picture(static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 2,
                    static_cast<int>(std::ceil(metrics.height())));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(1, metrics.ascent()), text);
    painter.end();
    return *glyphs_.insert(key, picture);
}

// The row without its count: the mark, the separator under it, the arrow and the labels that fit
// before the count's three digits.
QPixmap InputHistoryStrip::row_picture(const HistoryEntry& entry, const Profile& profile, int mark) {
    const int row = row_height();
    const int font = font_points();
    const double pad = 4 * scale_;
    QPixmap picture(width(), row);
    picture.fill(background());
    QPainter painter(&picture);
    if (mark != 0) {
        const QColor& colour = mark == 2 ? warning_ : accent_;
        painter.fillRect(QRectF(0, 1, width(), row - 2), mixed(background(), colour, WASH));
        painter.fillRect(QRectF(0, 1, std::max(2.0, 3 * scale_), row - 2), colour);
    }
    painter.setPen(QColor(SEPARATOR));
    painter.drawLine(QPointF(pad, row - 0.5), QPointF(width() - pad, row - 0.5));
    const auto put = [&](const QPixmap& text, double x) {
        painter.drawPixmap(QPointF(x, (row - text.height()) / 2.0), text);
    };
    put(glyph(direction_glyph(entry.direction), QColor(palette::PANEL_FG), QStringLiteral("DejaVu Sans"),
              font + 1),
        pad + 4 * scale_);
    const double count_left = width() - pad - 3 * (digit_glyphs_[0].width() - 1);
    double x = pad + 20 * scale_;
    for (const std::string& control : entry.controls) {
        const QPixmap& label = glyph(control_label(profile, control), highlight_color(profile.key, control),
                                     QStringLiteral("Segoe UI"), font);
        if (x + label.width() > count_left) break;
        put(label, x);
        x += label.width() + 2 * scale_;
    }
    return picture;
}

InputHistoryStrip::Row InputHistoryStrip::make_row(const HistoryEntry& entry, const Profile& profile,
                                                   std::size_t position, double now) {
    Row row;
    row.started_at = entry.started_at;
    row.mark = mark_of(entry);
    const double top = static_cast<double>(position) * row_height();
    row.picture = create_image(0, top, row_picture(entry, profile, row.mark), Anchor::NW);
    const double advance = digit_glyphs_[0].width() - 1;
    const double digit_top = top + (row_height() - digit_glyphs_[0].height()) / 2.0;
    for (std::size_t i = 0; i < row.digits.size(); ++i) {
        row.digits[i] = create_image(width() - 4 * scale_ - static_cast<double>(i + 1) * advance, digit_top,
                                     digit_glyphs_[0], Anchor::NW);
        set_hidden(row.digits[i], true);  // until show_count gives it a digit
    }
    show_count(row, InputHistory::frames(entry, now));
    row.text = direction_glyph(entry.direction);
    for (const std::string& control : entry.controls)
        row.text += QLatin1Char(' ') + control_label(profile, control);
    return row;
}

void InputHistoryStrip::show_count(Row& row, int frames) {
    row.frames = frames;
    frames = std::min(frames, 999);
    for (std::size_t i = 0; i < row.digits.size(); ++i) {
        const int power = i == 0 ? 1 : i == 1 ? 10 : 100;
        const int digit = i == 0 || frames >= power ? frames / power % 10 : -1;
        if (digit == row.shown[i]) continue;
        if (digit >= 0) set_image(row.digits[i], digit_glyphs_[static_cast<std::size_t>(digit)]);
        if ((digit < 0) != (row.shown[i] < 0)) set_hidden(row.digits[i], digit < 0);
        row.shown[i] = digit;
    }
}

void InputHistoryStrip::rebuild(const InputHistory& history, const Profile& profile, double now) {
    delete_all();
    rows_.clear();
    for (int digit = 0; digit < 10; ++digit) {
        digit_glyphs_[static_cast<std::size_t>(digit)] = glyph(
            QString::number(digit), QColor(palette::PANEL_MUTED), QStringLiteral("Consolas"), font_points());
    }
    const auto& entries = history.entries();
    const std::size_t rows = std::min<std::size_t>(entries.size(), static_cast<std::size_t>(visible_rows()));
    for (std::size_t i = 0; i < rows; ++i) rows_.push_back(make_row(entries[i], profile, i, now));
}

void InputHistoryStrip::show_history(const InputHistory& history, const Profile& profile, double now,
                                     const QColor& accent, const QColor& warning) {
    const auto& entries = history.entries();
    const std::size_t rows = std::min<std::size_t>(entries.size(), static_cast<std::size_t>(visible_rows()));
    if (rows == 0 && rows_.empty()) return;
    if (accent != accent_ || warning != warning_ || rows_.empty() || rows == 0) {
        accent_ = accent;
        warning_ = warning;
        rebuild(history, profile, now);
        return;
    }
    // How many entries came in above the row shown at the top, and whether the rows below are
    // still the entries (and marks) they show; anything else is drawn again.
    std::size_t added = 0;
    while (added < rows && entries[added].started_at != rows_.front().started_at) ++added;
    bool same = added < rows && rows - added <= rows_.size();
    for (std::size_t i = 0; same && i < rows - added; ++i) {
        same = entries[added + i].started_at == rows_[i].started_at &&
               mark_of(entries[added + i]) == rows_[i].mark;
    }
    if (!same) {
        rebuild(history, profile, now);
        return;
    }
    if (added > 0) {
        // The held row is done and keeps its last count. The rows move down, the last ones fall
        // off, and the new ones come in at the top.
        show_count(rows_.front(), InputHistory::frames(entries[added], now));
        while (rows_.size() > rows - added) {
            delete_item(rows_.back().picture);
            for (const ItemId digit : rows_.back().digits) delete_item(digit);
            rows_.pop_back();
        }
        const double down = static_cast<double>(added) * row_height();
        for (const Row& row : rows_) {
            move(row.picture, 0, down);
            for (const ItemId digit : row.digits) move(digit, 0, down);
        }
        for (std::size_t i = added; i-- > 0;) rows_.push_front(make_row(entries[i], profile, i, now));
        return;
    }
    show_count(rows_.front(), InputHistory::frames(entries.front(), now));
}

}  // namespace zorodiv
