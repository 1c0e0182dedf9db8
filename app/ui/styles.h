#pragma once
// The program-wide look: font substitutions for the Windows font names and the combo-box
// style sheet every window shares.
#include <QString>

namespace zorodiv {

// Registers stand-ins for "Segoe UI" (DejaVu Sans, then other common sans fonts) and "Consolas"
// (DejaVu Sans Mono, then other monospaced fonts) with Qt's font substitution table. Safe to
// call more than once; call after the QGuiApplication exists.
void register_font_substitutions();

// The read-only combo box look of every window: dark field, light text, bordered list.
QString combo_box_style_sheet();

}  // namespace zorodiv
