#pragma once
// One panel of the trainer window: a filled box with a flat border and padding around its grid,
// standing inside its grid cell with margins that the intro animation closes up. The panel
// paints its own background and border, so the border pulse of the stage repaints one widget
// instead of re-polishing a style sheet; the margin area is left unpainted.
#include <QColor>
#include <QGridLayout>
#include <QMargins>
#include <QWidget>

namespace zorodiv {

class TrainerPanel : public QWidget {
    Q_OBJECT
public:
    TrainerPanel(const QString& background, const QString& border, int border_width, QMargins padding,
                 QWidget* parent = nullptr);

    // The grid inside the padding.
    QGridLayout* grid() const { return grid_; }

    QColor background() const { return background_; }
    QColor border_color() const { return border_color_; }
    int border_width() const { return border_width_; }
    void set_border_color(const QColor& colour);

    // Space between the panel's border and the edges of its grid cell.
    QMargins margins() const { return margins_; }
    void set_margins(QMargins margins);

    // The painted box (the widget without its margins), in the panel's own coordinates.
    QRect frame_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins border_margins() const;
    void apply_contents_margins();
    void update_opacity();

    QGridLayout* grid_;
    QColor background_;
    QColor border_color_;
    int border_width_;
    QMargins padding_;
    QMargins margins_;
};

}  // namespace zorodiv
