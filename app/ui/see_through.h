#pragma once
// See-through windows where the desktop cannot blend them. Per-pixel transparency needs a
// compositing manager; an X11 desktop without one (many light window managers, remote
// sessions) shows the transparent parts of a window as black. There the window is given a
// shape instead: only its painted pixels belong to it, and the desktop shows everywhere else.
#include <QImage>
#include <QRegion>

namespace zorodiv {

// True where transparent window pixels show what lies beneath: Windows, Wayland, macOS, and
// X11 while a compositing manager owns the _NET_WM_CM_S<screen> selection. Asked anew on each
// call (a compositor can start or stop while the program runs).
bool desktop_blends_transparency();

// The pixels of `image` that are not fully transparent, as a region in image coordinates.
QRegion painted_region(const QImage& image);

}  // namespace zorodiv
