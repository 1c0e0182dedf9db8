#pragma once
// The colours the trainer's GUI-free core hands to its windows, as "#rrggbb" strings. The
// windows' own colours are in app/ui/palette.h.

namespace zorodiv::trainer_colors {

// A move's two accents (the preview stage's sequence, hints and bars), by the moves that share
// them; a move without its own pair takes the default one.
inline constexpr const char* DEFAULT_MOVE_ACCENT = "#72d2ff";
inline constexpr const char* DEFAULT_MOVE_ACCENT_2 = "#ff86df";
inline constexpr const char* HADOUKEN_ACCENT = "#38c8ff";
inline constexpr const char* HADOUKEN_ACCENT_2 = "#7a5cff";
inline constexpr const char* SHORYUKEN_ACCENT = "#ff765a";
inline constexpr const char* SHORYUKEN_ACCENT_2 = "#ffe066";
inline constexpr const char* HURRICANE_KICK_ACCENT = "#c76bff";
inline constexpr const char* HURRICANE_KICK_ACCENT_2 = "#4cc9ff";
inline constexpr const char* SPEAR_ACCENT = "#ffb21f";
inline constexpr const char* SPEAR_ACCENT_2 = "#ff4d6d";
inline constexpr const char* ICE_ACCENT = "#63dcff";  // the ice moves
inline constexpr const char* ICE_ACCENT_2 = "#bfdfff";
inline constexpr const char* FIRE_KICK_ACCENT = "#ff7b41";  // the fireballs and flying kicks
inline constexpr const char* FIRE_KICK_ACCENT_2 = "#ffe36e";

// The music button: its background, pressed background and highlight border, muted and not.
inline constexpr const char* MUTE_BUTTON = "#274b86";
inline constexpr const char* MUTE_BUTTON_PRESSED = "#3464ad";
inline constexpr const char* MUTE_BUTTON_BORDER = "#78c7ff";
inline constexpr const char* UNMUTE_BUTTON = "#6a3140";
inline constexpr const char* UNMUTE_BUTTON_PRESSED = "#844152";
inline constexpr const char* UNMUTE_BUTTON_BORDER = "#ff86b5";

}  // namespace zorodiv::trainer_colors
