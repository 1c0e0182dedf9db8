#pragma once
// The input history drawn as a strip of rows, newest at the top: the direction as an arrow,
// the held buttons by the profile's labels in its highlight colours, and the frames held.
//
// The strip is updated on every main-loop pass, so a pass does as little as it can: it keeps the
// font engine and the scene's item machinery out of the passes. A row is a picture of its mark,
// arrow and labels, put together once per input (and mark) and kept, with the count beside it in
// digit pictures drawn once; the rows are painted from these pictures over the background. A
// pass that only counts the held entry up asks for a repaint of its count and nothing else; a new
// entry is one repaint of the rows, which all move down at once.
#include "input/input_history.h"
#include "ui/canvas.h"

#include <QColor>
#include <QHash>
#include <QPixmap>

#include <array>
#include <deque>
#include <string>
#include <unordered_map>

namespace zorodiv {

// The arrow of a numpad direction; a dot for neutral.
QString direction_glyph(int numpad);

class InputHistoryStrip : public Canvas {
    Q_OBJECT
public:
    explicit InputHistoryStrip(QWidget* parent = nullptr);

    // Size in pixels at a scale (1.0 = rows of 18 px); the rows are 120 px wide at that scale
    // unless a width is given.
    void set_scale(double scale, int height, int width = 0);
    // Sizes the strip beside a controller `height` pixels tall to show `rows` rows: at the scale's
    // row height while they all fit beside it, else lower rows (down to MIN_ROW_HEIGHT, or the
    // scale's own where that is lower) with the strip's width and lettering to match, and where
    // even those do not fit, a strip taller than the controller.
    void fit_rows(double scale, int height, std::size_t rows);
    static constexpr int MIN_ROW_HEIGHT = 14;
    // Brings the rows up to date with the history. `accent` and `warning` colour the rows a
    // trainer marked: a bar at the row's left edge over a wash of the colour.
    void show_history(const InputHistory& history, const Profile& profile, double now,
                      const QColor& accent = QColor(0x72, 0xd2, 0xff),
                      const QColor& warning = QColor(0xff, 0x86, 0xdf));

    int row_height() const;
    int visible_rows() const;
    // What a shown row says, newest first: the arrow, the labels and the frame count, separated
    // by spaces ("→ A 3"); empty past the last row.
    QString row_text(std::size_t row) const;
    std::size_t rows_shown() const { return rows_.size(); }

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    // A row's picture (marks, arrow and labels, no count) and what it says.
    struct RowLook {
        QPixmap picture;
        QString text;
    };
    // An entry as a row.
    struct Row {
        double started_at = 0.0;
        int mark = 0;  // 1 advanced, 2 failed
        int frames = 0;
        RowLook look;
    };
    void make_digits();
    Row make_row(const HistoryEntry& entry, const Profile& profile, double now);
    const RowLook& row_look(const HistoryEntry& entry, const Profile& profile, int mark);
    QPixmap row_picture(const HistoryEntry& entry, const Profile& profile, int mark);
    static std::array<int, 3> count_digits(int frames);
    QPointF digit_place(std::size_t place, double row_top) const;
    const QPixmap& glyph(const QString& text, const QColor& colour, const QString& family, int points);
    int font_points() const;

    double scale_ = 0.0;
    std::size_t capacity_ = 0;  // rows there is room for
    std::deque<Row> rows_;              // newest first
    std::uint64_t shown_revision_ = 0;  // of the history the rows show
    QColor accent_;
    QColor warning_;
    QHash<QString, QPixmap> glyphs_;
    std::array<QPixmap, 10> digit_glyphs_;
    // Row pictures by profile, mark, direction and buttons (with their labels).
    std::unordered_map<std::string, RowLook> looks_;
};

}  // namespace zorodiv
