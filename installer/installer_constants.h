#pragma once
// Names, texts and colours of the installer. It shares no constants with the main program.
#include <array>
#include <string_view>

namespace zorodiv::installer {

inline constexpr std::string_view APP_NAME = "Zorodiv";
inline constexpr std::string_view COMPANY_NAME = "Vidave";
inline constexpr std::string_view CONTACT_EMAIL = "support@vidave.example";
inline constexpr std::string_view PAYLOAD_NAME = "zorodiv-payload.zip";
inline constexpr std::string_view INSTALL_IMAGE_NAME = "installer-screen.png";
inline constexpr std::string_view INSTALL_SUBDIR = "Zorodiv";
inline constexpr std::string_view SUPPORT_NOTE_NAME = "Vidave Support.txt";

// Written into every install folder: the program's name and the files the installer put there
// with their sizes and digests. It marks the folder as ours and tells a reinstall what it may
// replace.
inline constexpr std::string_view MANIFEST_NAME = "zorodiv-install.json";
// The launcher icon inside the install folder (Linux launchers; Windows takes the executable's).
inline constexpr std::string_view ICON_NAME = "assets/zorodiv-icon.png";
// The settings file and the profile folder, which the program rewrites: a reinstall keeps the
// user's versions.
inline constexpr std::string_view CONFIG_NAME = "config.json";
inline constexpr std::string_view PROFILE_FOLDER = "assets/controller-profiles";

// The installed program's executable inside the install folder.
#ifdef _WIN32
inline constexpr std::string_view EXE_NAME = "Zorodiv.exe";
#else
inline constexpr std::string_view EXE_NAME = "Zorodiv";
#endif

// The window's colours, by role.
inline constexpr const char* WINDOW_BG = "#06111f";
inline constexpr const char* PANEL_BG = "#091827";
inline constexpr const char* PANEL_BORDER = "#16365d";
inline constexpr const char* PICTURE_BG = "#030913";
inline constexpr const char* PICTURE_BORDER = "#17406c";
inline constexpr const char* FIELD_BG = "#071121";
inline constexpr const char* FIELD_SELECTION = "#1d3f68";
inline constexpr const char* BROWSE_BUTTON = "#1d3f68";
inline constexpr const char* SECONDARY_BUTTON = "#29415f";  // Cancel, Not Now
inline constexpr const char* INSTALLED_BUTTON = "#1f5f39";
inline constexpr const char* TEXT_PRIMARY = "#eef5ff";
inline constexpr const char* TEXT_SECONDARY = "#8fc8ff";
inline constexpr const char* TEXT_MUTED = "#89a4c8";
inline constexpr const char* ACCENT_BLUE = "#35a8ff";
inline constexpr const char* SUCCESS = "#57f287";
inline constexpr const char* WARNING = "#ffcc66";
inline constexpr const char* ERROR_COLOR = "#ff6b8a";

// The progress bar: its frame, the lit segments (the colours run along the bar as it animates)
// and the dark ones.
inline constexpr const char* BAR_BG = "#081325";
inline constexpr const char* BAR_BORDER = "#1b4d7d";
inline constexpr std::array<const char*, 4> BAR_FILLED_COLORS = {"#2f78ff", "#3797ff", "#48bcff", "#64dbff"};
inline constexpr const char* BAR_FILLED_OUTLINE = "#76deff";
inline constexpr const char* BAR_EMPTY_FILL = "#0a1730";
inline constexpr const char* BAR_EMPTY_OUTLINE = "#17375d";

// The result dialogs.
inline constexpr const char* ERROR_DIALOG_BG = "#130915";
inline constexpr const char* ERROR_DIALOG_BORDER = "#6b2944";
inline constexpr const char* ERROR_CLOSE_BUTTON = "#5f2940";
inline constexpr const char* DONE_DIALOG_BG = "#09151f";
inline constexpr const char* DONE_DIALOG_BORDER = "#255d40";
inline constexpr const char* DONE_LAUNCH_BUTTON = "#1f6a46";

inline constexpr int BAR_SEGMENTS = 22;

}  // namespace zorodiv::installer
