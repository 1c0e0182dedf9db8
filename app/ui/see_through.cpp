/*
 * Tells whether the desktop blends a window's alpha, and turns an image's alpha into a region. The
 * first asks the X server over Qt's own connection, waiting for two replies in turn: the atom of
 * the selection's name, then that selection's owner. A question that cannot be put or gets no
 * reply counts as blending.
 */
#include "ui/see_through.h"

#include <QBitmap>
#include <QGuiApplication>

#if defined(__linux__) || defined(__FreeBSD__)
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#endif

namespace zorodiv {

bool desktop_blends_transparency() {
#if defined(__linux__) || defined(__FreeBSD__)
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return true;
    // The default screen of the display the program runs on (":0.1" is screen 1).
    int screen = 0;
    const QByteArray display = qgetenv("DISPLAY");
    const int colon = display.lastIndexOf(':');
    const int dot = display.lastIndexOf('.');
    // The dot counts only after the colon: "host.lan:0" has its last dot at 4 and its colon at 8,
    // so the screen stays 0.
    if (colon >= 0 && dot > colon) screen = display.mid(dot + 1).toInt();
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    // The 1 asks for the atom only if it exists, so the query never creates the name it tests for.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr);
    if (!atom) return true;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) return false;  // never interned: no manager ever claimed it
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (!owner) return true;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
#else
    return true;
#endif
}

QRegion painted_region(const QImage& image) {
    if (image.isNull()) return {};
    if (!image.hasAlphaChannel()) return QRegion(image.rect());
    // createAlphaMask marks the pixels with any opacity; the bitmap becomes the region.
    return QRegion(QBitmap::fromImage(image.createAlphaMask(Qt::MonoOnly | Qt::ThresholdAlphaDither)));
}

}  // namespace zorodiv
