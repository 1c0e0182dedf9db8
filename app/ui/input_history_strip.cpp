#include "ui/input_history_strip.h"

#include "ui/controller_items.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zorodiv {
namespace {

constexpr int ROW_HEIGHT = 18;
constexpr int STRIP_WIDTH = 120;
// How much of a mark's colour the row's wash takes; the rest is the strip's background.
constexpr double WASH = 0.28;
// How many row pictures are kept.
constexpr std::size_t MAX_LOOKS = 128;

// A control's label as the profile writes it; empty when it has none.
const std::string& shape_label(const Profile& profile, const std::string& control) {
    static const std::string none;
    for (const auto& [key, shape] : profile.shapes) {
        if (key == control && !shape.label.empty()) return shape.label;
    }
    return none;
}

QString control_label(const Profile& profile, const std::string& control) {
    const std::string& label = shape_label(profile, control);
    return label.empty() ? QString::fromStdString(control).toUpper() : QString::fromStdString(label);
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
    return std::max(1, drawing_height() / row_height());
}

void InputHistoryStrip::set_scale(double scale, int height, int width) {
    scale = std::clamp(scale, 0.4, 3.0);
    const int new_width = width > 0 ? width : static_cast<int>(std::lround(STRIP_WIDTH * scale));
    const bool redraw = scale != scale_ || new_width != this->drawing_width();
    scale_ = scale;
    set_size(new_width, std::max(row_height(), height));
    // No history keeps more than MAX_LENGTH entries.
    capacity_ = std::min<std::size_t>(static_cast<std::size_t>(visible_rows()), InputHistory::MAX_LENGTH);
    // The rows are shown again by the next show_history; what was drawn for this size is kept.
    rows_.clear();
    viewport()->update();
    if (!redraw) return;
    glyphs_.clear();
    looks_.clear();
    make_digits();
}

void InputHistoryStrip::fit_rows(double scale, int height, std::size_t rows) {
    rows = std::max<std::size_t>(rows, 1);
    const int count = static_cast<int>(rows);
    int row = std::max(10, static_cast<int>(std::lround(ROW_HEIGHT * std::clamp(scale, 0.4, 3.0))));
    if (count * row > height) row = std::max(height / count, std::min(row, MIN_ROW_HEIGHT));
    set_scale(static_cast<double>(row) / ROW_HEIGHT, std::max(height, count * row));
}

int InputHistoryStrip::font_points() const {
    return std::max(6, static_cast<int>(std::lround(9 * scale_)));
}

QString InputHistoryStrip::row_text(std::size_t row) const {
    if (row >= rows_.size()) return {};
    return rows_[row].look.text + QLatin1Char(' ') + QString::number(std::min(rows_[row].frames, 999));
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
    QPixmap picture(drawing_width(), row);
    picture.fill(background());
    QPainter painter(&picture);
    if (mark != 0) {
        const QColor& colour = mark == 2 ? warning_ : accent_;
        painter.fillRect(QRectF(0, 1, drawing_width(), row - 2), mixed(background(), colour, WASH));
        painter.fillRect(QRectF(0, 1, std::max(2.0, 3 * scale_), row - 2), colour);
    }
    painter.setPen(QColor(palette::HISTORY_SEPARATOR));
    painter.drawLine(QPointF(pad, row - 0.5), QPointF(drawing_width() - pad, row - 0.5));
    const auto put = [&](const QPixmap& text, double x) {
        painter.drawPixmap(QPointF(x, (row - text.height()) / 2.0), text);
    };
    put(glyph(direction_glyph(entry.direction), QColor(palette::PANEL_FG), QStringLiteral("DejaVu Sans"),
              font + 1),
        pad + 4 * scale_);
    const double count_left = drawing_width() - pad - 3 * (digit_glyphs_[0].width() - 1);
    double x = pad + 20 * scale_;
    for (const std::string& control : entry.controls) {
        const QPixmap& label = glyph(control_label(profile, control), highlight_color(profile.key, control),
                                     QString::fromLatin1(theme::UI_FAMILY), font);
        if (x + label.width() > count_left) break;
        put(label, x);
        x += label.width() + 2 * scale_;
    }
    return picture;
}

// Where a count's digit stands in a row: ones, tens, hundreds from the right.
QPointF InputHistoryStrip::digit_place(std::size_t place, double row_top) const {
    const double advance = digit_glyphs_[0].width() - 1;
    return {drawing_width() - 4 * scale_ - static_cast<double>(place + 1) * advance,
            row_top + (row_height() - digit_glyphs_[0].height()) / 2.0};
}

void InputHistoryStrip::make_digits() {
    for (int digit = 0; digit < 10; ++digit) {
        digit_glyphs_[static_cast<std::size_t>(digit)] =
            glyph(QString::number(digit), QColor(palette::PANEL_MUTED),
                  QString::fromLatin1(theme::MONO_FAMILY), font_points());
    }
}

// The picture and text of an entry's row, drawn the first time the input (with its labels and
// mark) comes up and kept for the next time.
const InputHistoryStrip::RowLook& InputHistoryStrip::row_look(const HistoryEntry& entry,
                                                              const Profile& profile, int mark) {
    std::string key = profile.key;
    key += '\x1f';
    key += static_cast<char>('0' + mark);
    key += static_cast<char>('0' + entry.direction);
    for (const std::string& control : entry.controls) {
        key += '\x1f';
        key += control;
        key += '\x1e';
        key += shape_label(profile, control);
    }
    if (const auto found = looks_.find(key); found != looks_.end()) return found->second;
    // A player's inputs are a few dozen at most; past that the oldest pictures are not worth
    // sorting out, and the shown rows keep their own.
    if (looks_.size() >= MAX_LOOKS) looks_.clear();
    RowLook look;
    look.picture = row_picture(entry, profile, mark);
    look.text = direction_glyph(entry.direction);
    for (const std::string& control : entry.controls)
        look.text += QLatin1Char(' ') + control_label(profile, control);
    return looks_.emplace(std::move(key), std::move(look)).first->second;
}

InputHistoryStrip::Row InputHistoryStrip::make_row(const HistoryEntry& entry, const Profile& profile,
                                                   double now) {
    Row row;
    row.started_at = entry.started_at;
    row.mark = mark_of(entry);
    row.frames = InputHistory::frames(entry, now);
    row.look = row_look(entry, profile, row.mark);
    return row;
}

// A count's digits, ones first, without leading zeros: -1 where no digit shows (everywhere for a
// negative count). Counts stop at 999.
std::array<int, 3> InputHistoryStrip::count_digits(int frames) {
    frames = std::min(frames, 999);
    std::array<int, 3> digits{-1, -1, -1};
    if (frames < 0) return digits;
    digits[0] = frames % 10;
    if (frames >= 10) digits[1] = frames / 10 % 10;
    if (frames >= 100) digits[2] = frames / 100;
    return digits;
}

void InputHistoryStrip::drawForeground(QPainter* painter, const QRectF& rect) {
    const int row = row_height();
    const auto put = [painter](const QPixmap& picture, QPointF at) {
        painter->save();
        painter->translate(at);
        painter->drawPixmap(QPointF(0, 0), picture);
        painter->restore();
    };
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const double top = static_cast<double>(i) * row;
        if (top >= rect.bottom() || top + row <= rect.top()) continue;
        put(rows_[i].look.picture, QPointF(0, top));
        const std::array<int, 3> digits = count_digits(rows_[i].frames);
        for (std::size_t place = 0; place < digits.size(); ++place) {
            if (digits[place] >= 0)
                put(digit_glyphs_[static_cast<std::size_t>(digits[place])], digit_place(place, top));
        }
    }
}

void InputHistoryStrip::show_history(const InputHistory& history, const Profile& profile, double now,
                                     const QColor& accent, const QColor& warning) {
    const auto& entries = history.entries();
    // Most passes only count the held entry up.
    if (history.revision() == shown_revision_ && !rows_.empty() && accent == accent_ && warning == warning_ &&
        mark_of(entries.front()) == rows_.front().mark) {
        Row& held = rows_.front();
        const int frames = InputHistory::frames(entries.front(), now);
        if (frames != held.frames) {
            const bool count_changes = std::min(frames, 999) != std::min(held.frames, 999);
            held.frames = frames;
            if (count_changes) {
                const int left = static_cast<int>(std::floor(digit_place(2, 0).x()));
                viewport()->update(QRect(left, 0, drawing_width() - left, row_height()));
            }
        }
        return;
    }
    shown_revision_ = history.revision();
    const std::size_t rows = std::min(entries.size(), capacity_);
    if (rows == 0 && rows_.empty()) return;
    const std::size_t shown = rows_.size();
    if (accent != accent_ || warning != warning_) {
        accent_ = accent;
        warning_ = warning;
        looks_.clear();
        rows_.clear();
    }
    // How many entries came in above the row shown at the top, and whether the rows below are
    // still the entries (and marks) they show; anything else is made again (from the kept
    // pictures, mostly).
    std::size_t added = 0;
    if (!rows_.empty()) {
        while (added < rows && entries[added].started_at != rows_.front().started_at) ++added;
    }
    bool same = !rows_.empty() && added < rows && rows - added <= rows_.size();
    for (std::size_t i = 0; same && i < rows - added; ++i) {
        same = entries[added + i].started_at == rows_[i].started_at &&
               mark_of(entries[added + i]) == rows_[i].mark;
    }
    if (!same) {
        rows_.clear();
        added = rows;
    }
    // The rows move down, the last ones fall off and the new ones come in at the top. The held row
    // counts up; the one that was held until now keeps its last count.
    while (rows_.size() > rows - added) rows_.pop_back();
    for (std::size_t i = added; i-- > 0;) rows_.push_front(make_row(entries[i], profile, now));
    if (added < rows_.size()) rows_[added].frames = InputHistory::frames(entries[added], now);
    viewport()->update(QRect(0, 0, drawing_width(), static_cast<int>(std::max(shown, rows_.size())) * row_height()));
}

}  // namespace zorodiv
