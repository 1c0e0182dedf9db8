#pragma once
// The analog stick drawn live: a dot where the stick stands inside its gate, a short fading
// trail of where it stood in the last rounds, and the dead zone as a faint ring. One canvas
// item that keeps its geometry and paints itself, shared by the overlay and the trainer's
// controller panel.
#include "input/analog_stick.h"
#include "ui/canvas.h"

#include <QPointF>

#include <deque>

namespace zorodiv {

class StickGraphics;

class AnalogStickItem : public CanvasItem {
public:
    // Positions kept for the trail, the current one included.
    static constexpr std::size_t TRAIL_LENGTH = 8;

    // The gate whose box runs from `a` to `b` (canvas pixels).
    AnalogStickItem(QPointF a, QPointF b);

    // Takes the stick's position for this round (see stick_point) and the dead zone's share of
    // the gate; repaints only when something it shows changed.
    void show(StickPoint point, double dead_zone);

    // Where the dot's centre is drawn, in canvas pixels, and the dot's radius.
    QPointF dot_centre() const;
    QPointF dot_centre_of(StickPoint point) const;
    double dot_radius() const;
    // The dead zone ring's radius in canvas pixels.
    double dead_zone_radius() const;
    const std::deque<StickPoint>& trail() const { return trail_; }

    void apply() override;

private:
    std::size_t coord_count() const override { return 2; }
    StickGraphics& stick_graphics();

    std::deque<StickPoint> trail_;  // newest first
    double dead_zone_ = 0.0;
};

}  // namespace zorodiv
