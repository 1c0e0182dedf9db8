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

// Boot screen: the splash without its picture (title and byline), the footer's loading text and
// byline, the loading bar's two frames and its segments before they light.
inline constexpr const char* BOOT_BACKGROUND = "#05010d";
inline constexpr const char* BOOT_TITLE = "#e8edff";
inline constexpr const char* BOOT_BYLINE = "#89b7ff";
inline constexpr const char* BOOT_LOADING_TEXT = "#4ba8ff";
inline constexpr const char* BOOT_FOOTER_BYLINE = "#f06bff";
inline constexpr const char* BOOT_BAR_FRAME = "#a52cff";
inline constexpr const char* BOOT_BAR_INNER_FRAME = "#1557ff";
inline constexpr const char* BOOT_EMPTY_SEGMENT = "#140a20";
inline constexpr const char* BOOT_FIRST_SEGMENT = "#1d8fff";

// Input history strip.
inline constexpr const char* HISTORY_SEPARATOR = "#1b2a40";

// Overlay window: its panel's buttons, the trainer's invitation, the close button and the
// handle that slides the panel, and the controller's resize grip. The trainer's sidebar has an
// Edit Hotspots button of the same colour.
inline constexpr const char* PANEL_BUTTON = "#1b3048";
inline constexpr const char* EDIT_HOTSPOTS_BUTTON = "#47246b";
inline constexpr const char* OPEN_TRAINER_BUTTON = "#4724a7";
inline constexpr const char* OPEN_TRAINER_HINT = "#ca9cff";
inline constexpr const char* CLOSE_BUTTON = "#7a1f2d";
inline constexpr const char* CLOSE_BUTTON_PRESSED = "#9c2638";
inline constexpr const char* SLIDE_HANDLE = "#122030";
inline constexpr const char* RESIZE_GRIP = "#d7e5f6";

// Trainer window: the preview stage (its background, also behind the window's other canvases,
// the background once the move is complete, scan lines, progress track, media frame and tiles)
// and the success flash over it.
inline constexpr const char* STAGE_BACKGROUND = "#090d18";
inline constexpr const char* STAGE_COMPLETE_BACKGROUND = "#0f2f17";
inline constexpr const char* STAGE_SCAN_LINE = "#121a2d";
inline constexpr const char* STAGE_TRACK = "#10192b";
inline constexpr const char* STAGE_FRAME_FILL = "#070b14";
inline constexpr const char* STAGE_TILE_FILL = "#0f1626";
inline constexpr const char* FLASH_FILL = "#45ff6a";
inline constexpr const char* FLASH_TEXT = "#eaffef";

// Trainer window: the start/stop buttons of the sidebar and of the move rows (stop while the
// move is in training), the sidebar's small buttons, Return To Overlay, and a pressed button's
// text.
inline constexpr const char* START_BUTTON = "#214a9a";
inline constexpr const char* START_BUTTON_PRESSED = "#2a61c7";
inline constexpr const char* ROW_START_BUTTON = "#264f90";
inline constexpr const char* STOP_BUTTON = "#8f2342";
inline constexpr const char* STOP_BUTTON_PRESSED = "#b72d53";
inline constexpr const char* CALIBRATE_BUTTON = "#214a9a";
inline constexpr const char* CALIBRATE_BUTTON_RUNNING = "#8f2342";
inline constexpr const char* REFRESH_BUTTON = "#243a5f";
inline constexpr const char* RETURN_BUTTON = "#3a2468";
inline constexpr const char* RETURN_BUTTON_PRESSED = "#533493";
inline constexpr const char* RETURN_BUTTON_BORDER = "#d283ff";
inline constexpr const char* BUTTON_PRESSED_TEXT = "#f8fbff";

// Trainer window: the selector lists, the scroll bars of the lists and the move rows, the move
// rows' background and the game card's art.
inline constexpr const char* LIST_BG = "#09111b";
inline constexpr const char* LIST_SELECTION = "#214a9a";
inline constexpr const char* SCROLLBAR_TRACK = "#09111b";
inline constexpr const char* SCROLLBAR_HANDLE = "#243a5f";
inline constexpr const char* SCROLLBAR_HANDLE_HOVER = "#2f6fd2";
inline constexpr const char* MOVE_ROW_BG = "#101827";
inline constexpr const char* GAME_ART_BG = "#0c1424";

// The trainer's heads-up window: its panel, the dot of an unlit state and a lit control's label.
inline constexpr const char* HUD_PANEL_BG = "#0a1120";
inline constexpr const char* HUD_PANEL_EDGE = "#21314d";
inline constexpr const char* HUD_IDLE_DOT = "#5f2744";
inline constexpr const char* HUD_LIT_LABEL = "#08101a";

// Hotspot editor.
inline constexpr const char* EDITOR_CANVAS_BG = "#09111b";
inline constexpr const char* EDITOR_LIST_BG = "#08101d";
inline constexpr const char* EDITOR_LIST_SELECTION = "#365fa6";
inline constexpr const char* EDITOR_SAVE_BUTTON = "#274b86";
inline constexpr const char* EDITOR_RESET_BUTTON = "#5a3048";
inline constexpr const char* EDITOR_DRAG_ON_BUTTON = "#4a3f7d";
inline constexpr const char* EDITOR_DRAG_OFF_BUTTON = "#28404f";

// Drawn controllers: each console's shell (fill and edge), the art printed and moulded on it and
// its logo. OTHER_SHELL is the shell of a profile the program has no drawing of its own for.
inline constexpr const char* GENESIS_SHELL = "#1d2025";
inline constexpr const char* GENESIS_SHELL_EDGE = "#474d56";
inline constexpr const char* GENESIS_LOGO = "#b3bcc8";
inline constexpr const char* SATURN_SHELL = "#1f2328";
inline constexpr const char* SATURN_SHELL_EDGE = "#4d535a";
inline constexpr const char* SATURN_LOGO = "#9aa5b2";
inline constexpr const char* SEGA_PAD_RING = "#3a4048";  // the ring around the genesis and saturn pads
inline constexpr const char* SNES_SHELL = "#d6d8dd";
inline constexpr const char* SNES_SHELL_EDGE = "#9ca2aa";
inline constexpr const char* SNES_SHOULDER_LINE = "#f4f7fb";
inline constexpr const char* SNES_BUTTON_WELL = "#a9adb5";
inline constexpr const char* SNES_BUTTON_WELL_EDGE = "#81858d";
inline constexpr const char* SNES_LOGO = "#50545d";
inline constexpr const char* PS1_SHELL = "#c7c9ce";
inline constexpr const char* PS1_SHELL_EDGE = "#9197a1";
inline constexpr const char* PS1_GRIP_TOP = "#cdd0d5";
inline constexpr const char* PS1_GRIP_TOP_EDGE = "#9aa0aa";
inline constexpr const char* PS1_LOGO = "#4d535b";
inline constexpr const char* N64_SHELL = "#9ca0a6";
inline constexpr const char* N64_SHELL_EDGE = "#666d75";
inline constexpr const char* N64_TOP = "#abb0b6";
inline constexpr const char* N64_TOP_EDGE = "#7f868f";
inline constexpr const char* N64_GRIP_RING = "#7b8088";
inline constexpr const char* N64_LOGO = "#6f747d";
inline constexpr const char* GAMEBOY_SHELL = "#d8d7cf";
inline constexpr const char* GAMEBOY_SHELL_EDGE = "#8d908c";
inline constexpr const char* GAMEBOY_TOP_RIDGE = "#ece8df";
inline constexpr const char* GAMEBOY_BEZEL = "#495058";
inline constexpr const char* GAMEBOY_BEZEL_EDGE = "#8f979f";
inline constexpr const char* GAMEBOY_BEZEL_TEXT = "#d8d4d8";
inline constexpr const char* GAMEBOY_SCREEN = "#7f9158";
inline constexpr const char* GAMEBOY_BATTERY_LIGHT = "#ef5d3b";
inline constexpr const char* GAMEBOY_BATTERY_LIGHT_EDGE = "#ffcc91";
inline constexpr const char* GAMEBOY_BATTERY_TEXT = "#f4f4ee";
inline constexpr const char* GAMEBOY_LOGO = "#31458e";
inline constexpr const char* GAMEBOY_PRINT = "#33448d";  // SELECT and START
inline constexpr const char* GAMEBOY_SPEAKER = "#80838a";
inline constexpr const char* GAMEGEAR_SHELL = "#23262d";
inline constexpr const char* GAMEGEAR_SHELL_EDGE = "#575d67";
inline constexpr const char* GAMEGEAR_FACE = "#0c1117";
inline constexpr const char* GAMEGEAR_FACE_EDGE = "#4b5059";
inline constexpr const char* GAMEGEAR_BEZEL = "#06090d";
inline constexpr const char* GAMEGEAR_BEZEL_EDGE = "#49515d";
inline constexpr const char* GAMEGEAR_SCREEN = "#454c55";
inline constexpr const char* GAMEGEAR_START = "#2f68ff";
inline constexpr const char* GAMEGEAR_START_EDGE = "#8ab2ff";
inline constexpr const char* GAMEGEAR_START_TEXT = "#d8deeb";
inline constexpr const char* GAMEGEAR_NAME_TEXT = "#f4f6f7";
inline constexpr const char* GAMEGEAR_LOGO = "#d7dfe8";
inline constexpr const char* GAMEGEAR_SYSTEM_TEXT = "#22b9aa";
inline constexpr const char* GAMEGEAR_SPEAKER = "#0e1217";
inline constexpr const char* OTHER_SHELL = "#2a2e33";
inline constexpr const char* OTHER_SHELL_EDGE = "#5a616b";

// Controls on a drawn controller: the unlit controls of each console (fill and edge) and the
// d-pad's base under the arrows (lighter on the light shells).
inline constexpr const char* SNES_CONTROL = "#6e7076";
inline constexpr const char* SNES_CONTROL_EDGE = "#c4c6cb";
inline constexpr const char* PS1_CONTROL = "#2c3138";
inline constexpr const char* PS1_CONTROL_EDGE = "#727984";
inline constexpr const char* N64_CONTROL = "#178146";
inline constexpr const char* N64_CONTROL_EDGE = "#4a5159";
inline constexpr const char* GAMEBOY_CONTROL = "#23272d";
inline constexpr const char* GAMEBOY_CONTROL_EDGE = "#6a7079";
inline constexpr const char* GAMEGEAR_CONTROL = "#12161b";
inline constexpr const char* GAMEGEAR_CONTROL_EDGE = "#596270";
inline constexpr const char* CONTROL = "#15181d";  // every other console
inline constexpr const char* CONTROL_EDGE = "#5a616a";
inline constexpr const char* DPAD_BASE = "#161a20";
inline constexpr const char* LIGHT_DPAD_BASE = "#323741";  // snes and gameboy
inline constexpr const char* DPAD_BASE_EDGE = "#596270";

// Printed labels of the controls; LABEL where the console prints no colour.
inline constexpr const char* SNES_X_LABEL = "#4b88f5";
inline constexpr const char* SNES_Y_LABEL = "#4cc95c";
inline constexpr const char* SNES_B_LABEL = "#f2d245";
inline constexpr const char* SNES_A_LABEL = "#ef4c5f";
inline constexpr const char* PS1_TRIANGLE_LABEL = "#57dfde";
inline constexpr const char* PS1_SQUARE_LABEL = "#f0a0dd";
inline constexpr const char* PS1_CIRCLE_LABEL = "#ff7b7b";
inline constexpr const char* PS1_CROSS_LABEL = "#8ab4ff";
inline constexpr const char* N64_A_LABEL = "#4b7cf7";
inline constexpr const char* N64_B_LABEL = "#4ad06e";
inline constexpr const char* N64_C_LABEL = "#f5d86f";
inline constexpr const char* LABEL = "#f1f5fb";

// A pressed control lights in its button's colour; BUTTON_LIGHT where it has none.
inline constexpr const char* FACE_BUTTON_LIGHT =
    "#eef4ff";  // genesis and saturn buttons, snes shoulders, n64 Z
inline constexpr const char* SATURN_START_LIGHT = "#6fa2ff";
inline constexpr const char* SNES_X_LIGHT = "#68a4ff";
inline constexpr const char* SNES_Y_LIGHT = "#64d86f";
inline constexpr const char* SNES_B_LIGHT = "#ffd84f";
inline constexpr const char* SNES_A_LIGHT = "#ff7282";
inline constexpr const char* PS1_TRIANGLE_LIGHT = "#6ce8e1";
inline constexpr const char* PS1_SQUARE_LIGHT = "#f0a2ea";
inline constexpr const char* PS1_CIRCLE_LIGHT = "#ff8e8e";
inline constexpr const char* PS1_CROSS_LIGHT = "#98bfff";
inline constexpr const char* N64_A_LIGHT = "#67a2ff";
inline constexpr const char* N64_B_LIGHT = "#49d76a";
inline constexpr const char* N64_C_LIGHT = "#ffd65a";
inline constexpr const char* GAMEBOY_BUTTON_LIGHT = "#ff73c7";
inline constexpr const char* GAMEGEAR_BUTTON_LIGHT = "#6f7cff";
inline constexpr const char* BUTTON_LIGHT = "#ffffff";
inline constexpr const char* LIT_BODY_EDGE = "#f6fbff";  // the edge of a lit control

// The boxes drawn over a controller: the APM count and, while training, the move.
inline constexpr const char* HUD_BOX = "#09111b";
inline constexpr const char* APM_BOX_EDGE = "#d7e5f6";
inline constexpr const char* APM_TEXT = "#f4f8fc";
inline constexpr const char* MOVE_BOX_EDGE = "#7fe29b";
inline constexpr const char* MOVE_BOX_TEXT = "#d8ffdf";
inline constexpr const char* LIT_LABEL = "#0d1520";  // a control's label while it is lit

}  // namespace zorodiv::palette
