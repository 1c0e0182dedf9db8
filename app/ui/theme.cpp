/*
 * Builds fonts of two fixed families through one helper, so they differ in family alone; sizes are
 * points and must be above zero.
 */
#include "ui/theme.h"

#include <QString>

namespace zorodiv::theme {
namespace {

QFont font_of(const char* family, int points, bool bold) {
    QFont font(QString::fromLatin1(family));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

}  // namespace

QFont ui_font(int points, bool bold) {
    return font_of(UI_FAMILY, points, bold);
}

QFont mono_font(int points, bool bold) {
    return font_of(MONO_FAMILY, points, bold);
}

}  // namespace zorodiv::theme
