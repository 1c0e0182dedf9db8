#pragma once
// The input history drawn as a strip of rows, newest at the top: the direction as an arrow,
// the held buttons by the profile's labels in its highlight colours, and the frames held.
//
// The strip is updated on every main-loop pass, so it keeps the font engine out of the passes:
// every arrow, label and digit is drawn once into a small cached picture, a row is one picture
// put together from those plus three digit pictures for its count. A new entry adds one row at
// the top, moves the others down and drops the one that falls off; on other passes only the
// held row's digits change.
#include "input/input_history.h"
#include "ui/canvas.h"

#include <QColor>
#include <QHash>
#include <QPixmap>

#include <array>
#include <deque>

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
    // Brings the rows up to date with the history. `accent` and `warning` colour the rows a
    // trainer marked: a bar at the row's left edge over a wash of the colour.
    void show_history(const InputHistory& history, const Profile& profile, double now,
                      const QColor& accent = QColor("#72d2ff"), const QColor& warning = QColor("#ff86df"));

    int row_height() const;
    int visible_rows() const;
    // What a shown row says, newest first: the arrow, the labels and the frame count, separated
    // by spaces ("→ A 3"); empty past the last row.
    QString row_text(std::size_t row) const;
    std::size_t rows_shown() const { return rows_.size(); }

private:
    struct Row {
        double started_at = 0.0;
        int mark = 0;        // 1 advanced, 2 failed
        ItemId picture = 0;  // marks, arrow and labels
        // The count, right-aligned: ones, tens, hundreds; -1 where no digit shows.
        std::array<ItemId, 3> digits{};
        std::array<int, 3> shown{-1, -1, -1};
        int frames = 0;
        QString text;  // arrow and labels
    };

    void rebuild(const InputHistory& history, const Profile& profile, double now);
    Row make_row(const HistoryEntry& entry, const Profile& profile, std::size_t position, double now);
    QPixmap row_picture(const HistoryEntry& entry, const Profile& profile, int mark);
    void show_count(Row& row, int frames);
    const QPixmap& glyph(const QString& text, const QColor& colour, const QString& family, int points);
    int font_points() const;

    double scale_ = 1.0;
    std::deque<Row> rows_;  // newest first
    QColor accent_;
    QColor warning_;
    QHash<QString, QPixmap> glyphs_;
    std::array<QPixmap, 10> digit_glyphs_;
};

}  // namespace zorodiv
