#include "ui/styles.h"

#include "ui/palette.h"
#include "ui/theme.h"

#include <QFont>
#include <QStringList>

#include <mutex>

// Resources of a static library are registered by hand, outside any namespace.
static void init_ui_resources() {
    Q_INIT_RESOURCE(ui);
}

namespace zorodiv {

void register_font_substitutions() {
    static std::once_flag once;
    // Where the Windows fonts are installed they are used as they are; elsewhere the first of
    // these that the platform has stands in (DejaVu on Debian). The monospaced ones all carry
    // the arrows the move sequences are written in.
    std::call_once(once, [] {
        QFont::insertSubstitutions(
            QString::fromLatin1(theme::UI_FAMILY),
            QStringList{"DejaVu Sans", "Noto Sans", "Liberation Sans", "Helvetica Neue"});
        QFont::insertSubstitutions(
            QString::fromLatin1(theme::MONO_FAMILY),
            QStringList{"DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono", "Menlo"});
    });
}

QString combo_box_style_sheet() {
    static std::once_flag once;
    std::call_once(once, [] { init_ui_resources(); });
    // The list drops down under the field in the field's colours, frame included (a menu-like
    // popup would paint the platform's light colour above and below the list), and the chosen
    // entry is shown without a highlight, like the field.
    return QStringLiteral(
               "QComboBox { background: %1; color: %2; border: 1px solid %3; padding: 6px;"
               " combobox-popup: 0; }"
               "QComboBox::drop-down { border: none; width: 18px; }"
               "QComboBox::down-arrow { image: url(:/zorodiv/combo-arrow.png); width: 10px; height: 6px; }"
               "QComboBox QFrame { background: %1; border: 1px solid %3; }"
               "QComboBox QAbstractItemView { background: %1; color: %2; border: none; outline: 0px;"
               " selection-background-color: %1; selection-color: %2; }"
               "QComboBox QAbstractItemView::item { padding: 3px 4px; }")
        .arg(palette::VIDAVE_PANEL_ALT, palette::VIDAVE_TEXT, palette::VIDAVE_BORDER);
}

}  // namespace zorodiv
