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

// Coaching: the frame meter under the trainer's preview and the demonstration of a move.
inline constexpr const char* METER_BG = "#090d18";
inline constexpr const char* METER_AXIS = "#304564";
inline constexpr const char* METER_TICK = "#5b7191";
inline constexpr const char* METER_NUMBER = "#9eb3c8";
inline constexpr const char* METER_HINT = "#5b7191";
inline constexpr const char* METER_STEP = "#72d2ff";
inline constexpr const char* METER_PASSED = "#7d8fa8";   // a near miss a lenient reading passed over
inline constexpr const char* METER_SUCCESS = "#9bff9e";  // the step that completed the move
inline constexpr const char* METER_FAILURE = "#ff86df";  // the input that broke the move
inline constexpr const char* SHOW_ME_BG = "#1f5a6e";
inline constexpr const char* SHOW_ME_PRESSED = "#2b7a93";
inline constexpr const char* SHOW_ME_BORDER = "#72d2ff";
inline constexpr const char* SHOW_ME_PLAYING_BG = "#2f6b3a";
inline constexpr const char* SHOW_ME_PLAYING_BORDER = "#9bff9e";
inline constexpr const char* DEMO_BADGE_BG = "#9bff9e";
inline constexpr const char* DEMO_BADGE_TEXT = "#08101a";
inline constexpr const char* DEMO_CAPTION = "#9bff9e";

}  // namespace zorodiv::palette
