#pragma once
// Colours shared by the main program's windows.

namespace zorodiv::palette {

// Colour key of the overlay window: where it is painted the desktop shows through. Qt windows
// use per-pixel transparency instead; the canvas treats this colour as fully transparent.
inline constexpr const char* TRANSPARENT_COLOR = "#010203";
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

}  // namespace zorodiv::palette
