#include "trainer/ui/trainer_panel.h"

#include <QPainter>
#include <QRegion>

namespace zorodiv {

TrainerPanel::TrainerPanel(const QString& background, const QString& border, int border_width,
                           QMargins padding, QWidget* parent)
    : QWidget(parent),
      grid_(new QGridLayout(this)),
      background_(background),
      border_color_(border),
      border_width_(border_width),
      padding_(padding) {
    grid_->setSpacing(0);
    apply_contents_margins();
    update_opacity();
}

// Without margins the panel paints every pixel of itself, so Qt need not paint what lies beneath
// it first when something inside it changes.
void TrainerPanel::update_opacity() {
    setAttribute(Qt::WA_OpaquePaintEvent,
                 margins_.isNull() && background_.alpha() == 255 && border_color_.alpha() == 255);
}

void TrainerPanel::set_border_color(const QColor& colour) {
    if (colour == border_color_) return;
    border_color_ = colour;
    update_opacity();
    // Only the border itself: the pulse repaints a ring, not the panel's contents.
    const QRect box = frame_rect();
    update(QRegion(box).subtracted(QRegion(box.marginsRemoved(border_margins()))));
}

void TrainerPanel::set_margins(QMargins margins) {
    if (margins == margins_) return;
    margins_ = margins;
    apply_contents_margins();
    update_opacity();
    update();
}

QRect TrainerPanel::frame_rect() const {
    return rect().marginsRemoved(margins_);
}

QMargins TrainerPanel::border_margins() const {
    return {border_width_, border_width_, border_width_, border_width_};
}

void TrainerPanel::apply_contents_margins() {
    grid_->setContentsMargins(margins_ + border_margins() + padding_);
}

void TrainerPanel::paintEvent(QPaintEvent*) {
    const QRect box = frame_rect();
    if (box.isEmpty()) return;
    QPainter painter(this);
    painter.fillRect(box, border_color_);
    painter.fillRect(box.marginsRemoved(border_margins()), background_);
}

}  // namespace zorodiv
