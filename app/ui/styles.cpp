#include "ui/styles.h"

#include "ui/palette.h"

#include <QFont>

#include <mutex>

// Resources of a static library are registered by hand, outside any namespace.
static void init_ui_resources() {
    Q_INIT_RESOURCE(ui);
}

namespace zorodiv {

void register_font_substitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans"));
        QFont::insertSubstitution(QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"));
    });
}

QString combo_box_style_sheet() {
    static std::once_flag once;
    std::call_once(once, [] { init_ui_resources(); });
    return QStringLiteral(
               "QComboBox { background: %1; color: %2; border: 1px solid %3; padding: 6px; }"
               "QComboBox::drop-down { border: none; width: 18px; }"
               "QComboBox::down-arrow { image: url(:/zorodiv/combo-arrow.png); width: 10px; height: 6px; }"
               "QComboBox QAbstractItemView { background: %1; color: %2; border: 1px solid %3;"
               " selection-background-color: %3; selection-color: %2; }")
        .arg(palette::VIDAVE_PANEL_ALT, palette::VIDAVE_TEXT, palette::VIDAVE_BORDER);
}

}  // namespace zorodiv
