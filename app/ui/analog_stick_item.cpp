#include "ui/analog_stick_item.h"

#include "ui/palette.h"

#include <QColor>
#include <QGraphicsItem>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace zorodiv {
namespace {

QColor with_alpha(const char* name, int alpha) {
    QColor colour(name);
    colour.setAlpha(alpha);
    return colour;
}

}  // namespace

// Paints what the item holds; the item tells it when that changed.
class StickGraphics : public QGraphicsItem {
public:
    explicit StickGraphics(const AnalogStickItem& item) : item_(item) {
        // Moves every round: painted directly, never from a cached picture.
        setCacheMode(NoCache);
    }

    void set_box(const QRectF& box) {
        prepareGeometryChange();
        box_ = box;
    }

    QRectF boundingRect() const override {
        // The outlines straddle the gate's edge; the dot never leaves the gate.
        return box_.adjusted(-2, -2, 2, 2);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
        painter->setRenderHint(QPainter::Antialiasing);
        const QPointF centre = box_.center();
        const double gate = box_.width() / 2.0;

        // The gate's edge and the dead zone, faint, so the picture's own stick shows through;
        // dark over light, so they show on the grey N64 body and on the dark panels alike.
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(with_alpha(palette::PANEL_MUTED, 110), 1.0));
        painter->drawEllipse(centre, gate - 0.5, gate - 0.5);
        const double dead = item_.dead_zone_radius();
        if (dead > 0.0) {
            painter->setPen(QPen(with_alpha(palette::PANEL_FG, 60), 2.0));
            painter->drawEllipse(centre, dead, dead);
            painter->setPen(QPen(with_alpha(palette::PANEL_BG, 130), 1.0, Qt::DashLine));
            painter->drawEllipse(centre, dead, dead);
        }

        // The trail, a streak that thins and fades with age, oldest piece first so newer ones
        // paint over it; then the dot.
        const std::deque<StickPoint>& trail = item_.trail();
        const double r = item_.dot_radius();
        for (std::size_t i = trail.size(); i-- > 1;) {
            const double age = static_cast<double>(i) / static_cast<double>(AnalogStickItem::TRAIL_LENGTH);
            QPen streak(with_alpha(palette::VIDAVE_CYAN, static_cast<int>(200 * (1.0 - age))),
                        std::max(1.0, 1.6 * r * (1.0 - age)));
            streak.setCapStyle(Qt::RoundCap);
            painter->setPen(streak);
            painter->drawLine(item_.dot_centre_of(trail[i]), item_.dot_centre_of(trail[i - 1]));
        }
        painter->setBrush(QColor(palette::VIDAVE_CYAN));
        painter->setPen(QPen(QColor(palette::PANEL_BG), 1.5));
        painter->drawEllipse(item_.dot_centre(), r, r);
    }

private:
    const AnalogStickItem& item_;
    QRectF box_;
};

AnalogStickItem::AnalogStickItem(QPointF a, QPointF b) : CanvasItem(new StickGraphics(*this), {a, b}) {}

StickGraphics& AnalogStickItem::stick_graphics() {
    return static_cast<StickGraphics&>(*graphics_);
}

void AnalogStickItem::apply() {
    stick_graphics().set_box(QRectF(coords_[0], coords_[1]).normalized());
    graphics_->setPos(0, 0);
}

double AnalogStickItem::dot_radius() const {
    const QRectF box = QRectF(coords_[0], coords_[1]).normalized();
    return std::max(3.0, box.width() / 2.0 * 0.2);
}

QPointF AnalogStickItem::dot_centre_of(StickPoint point) const {
    const QRectF box = QRectF(coords_[0], coords_[1]).normalized();
    // Full deflection puts the dot against the gate's edge.
    const double travel = std::max(0.0, box.width() / 2.0 - dot_radius());
    return box.center() + QPointF(point.x * travel, point.y * travel);
}

QPointF AnalogStickItem::dot_centre() const {
    return dot_centre_of(trail_.empty() ? StickPoint{} : trail_.front());
}

double AnalogStickItem::dead_zone_radius() const {
    const QRectF box = QRectF(coords_[0], coords_[1]).normalized();
    return dead_zone_ * std::max(0.0, box.width() / 2.0 - dot_radius());
}

void AnalogStickItem::show(StickPoint point, double dead_zone) {
    std::deque<StickPoint> trail = trail_;
    trail.push_front(point);
    if (trail.size() > TRAIL_LENGTH) trail.pop_back();
    if (trail == trail_ && dead_zone == dead_zone_) return;  // a stick at rest repaints nothing
    trail_ = std::move(trail);
    dead_zone_ = dead_zone;
    graphics_->update();
}

}  // namespace zorodiv
