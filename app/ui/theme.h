#pragma once
// The program's fonts, by role. Colours are in palette.h. The family names are the Windows
// ones; elsewhere register_font_substitutions() (styles.h) gives them stand-ins.
#include <QFont>

namespace zorodiv::theme {

// Text of labels, buttons and headings.
inline constexpr const char* UI_FAMILY = "Segoe UI";
// Move sequences, numbers and titles in the program's console look.
inline constexpr const char* MONO_FAMILY = "Consolas";

// The interface font at `points`, bold when asked.
QFont ui_font(int points, bool bold = false);
// The monospaced font at `points`, bold when asked.
QFont mono_font(int points, bool bold = false);

}  // namespace zorodiv::theme
