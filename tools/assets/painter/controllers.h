// Controller pictures: one shaded drawing per profile, every control drawn inside the box
// that the profile's hotspot of that control covers.
#pragma once

#include "controller_layouts.h"

#include <QImage>

namespace painter {

// The picture of one controller at its layout's frame size, on a transparent background.
QImage paint_controller(const ControllerLayout& layout);

// A copy of `picture` with every hotspot box of `layout` outlined and named, for checking
// by eye that each drawn control sits under its hotspot.
QImage hotspot_check(const QImage& picture, const ControllerLayout& layout);

}  // namespace painter
