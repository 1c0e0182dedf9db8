// Where each controller picture puts its controls: the picture's frame size and, per
// control, the centred box (x, y, w, h in picture pixels) that the program's hotspot of that
// control covers. The painter draws every control inside its box so that the overlay's
// highlights land on the drawn buttons.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

namespace painter {

struct ControlSpot {
    QString key;
    QString kind;  // "rect", "oval", "capsule" or "pill"
    qreal x = 0;
    qreal y = 0;
    qreal w = 0;
    qreal h = 0;
    QString label;

    QRectF box() const { return QRectF(x - w / 2, y - h / 2, w, h); }
    QPointF centre() const { return QPointF(x, y); }
};

struct ControllerLayout {
    QString profile_key;
    QString file_name;
    QSize frame;
    std::vector<ControlSpot> spots;

    // The spot of a control; aborts the painter when the key is unknown (a typo in a
    // painting routine, never a run-time condition).
    const ControlSpot& spot(const QString& key) const;
};

// The seven controller layouts, in the program's profile order.
const std::vector<ControllerLayout>& controller_layouts();

}  // namespace painter
