#pragma once
// The main program's colours, named for what they colour and grouped by window. Values are
// "#rrggbb" strings, read by QColor and written into style sheets.

namespace zorodiv::palette {

// Colour key of the overlay window: where it is painted the desktop shows through. Qt windows
// use per-pixel transparency instead; the canvas treats this colour as fully transparent.
inline constexpr const char* TRANSPARENT_COLOR = "#010203";

// Shared by every window.
inline constexpr const char* PANEL_BG = "#0d1623";
inline constexpr const char* PANEL_FG = "#eef4fb";
inline constexpr const char* PANEL_MUTED = "#9eb3c8";
inline constexpr const char* VIDAVE_BG = "#0b1020";
inline constexpr const char* VIDAVE_PANEL = "#121a2c";
inline constexpr const char* VIDAVE_PANEL_ALT = "#172235";
inline constexpr const char* VIDAVE_BORDER = "#304564";
inline constexpr const char* VIDAVE_CYAN = "#72d2ff";
inline constexpr const char* VIDAVE_PINK = "#ff86df";
inline constexpr const char* VIDAVE_LIME = "#9bff9e";
inline constexpr const char* VIDAVE_TEXT = "#f4f8ff";

// Hotspot editor.
inline constexpr const char* EDITOR_CANVAS_BG = "#09111b";
inline constexpr const char* EDITOR_LIST_BG = "#08101d";
inline constexpr const char* EDITOR_LIST_SELECTION = "#365fa6";
inline constexpr const char* EDITOR_SAVE_BUTTON = "#274b86";
inline constexpr const char* EDITOR_RESET_BUTTON = "#5a3048";
inline constexpr const char* EDITOR_DRAG_ON_BUTTON = "#4a3f7d";
inline constexpr const char* EDITOR_DRAG_OFF_BUTTON = "#28404f";

}  // namespace zorodiv::palette
