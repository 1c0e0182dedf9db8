#pragma once
// The input history drawn as a strip of rows, newest at the top: the direction as an arrow,
// the held buttons by the profile's labels in its highlight colours, and the frames held. Rows
// are built when the history changes; on other passes only the held row's count is rewritten.
#include "input/input_history.h"
#include "ui/canvas.h"

#include <QColor>

#include <vector>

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
    // Brings the rows up to date: rebuilt when the entries changed, else the count of the
    // held row only. `accent` and `warning` colour the rows a trainer marked: a bar at the row's
    // left edge over a light wash of the colour.
    void show_history(const InputHistory& history, const Profile& profile, double now,
                      const QColor& accent = QColor("#72d2ff"), const QColor& warning = QColor("#ff86df"));

    int row_height() const;
    int visible_rows() const;

private:
    void rebuild(const InputHistory& history, const Profile& profile, double now, const QColor& accent,
                 const QColor& warning);

    double scale_ = 1.0;
    // What the rows show now: the entries' start times and marks, to tell a change.
    std::vector<double> shown_starts_;
    std::vector<int> shown_marks_;
    QColor shown_accent_;
    QColor shown_warning_;
    ItemId held_count_ = 0;
    int held_frames_ = -1;
};

}  // namespace zorodiv
