#pragma once
// Names, texts and colours of the installer. It shares no constants with the main program.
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

inline constexpr const char* WINDOW_BG = "#06111f";
inline constexpr const char* PANEL_BG = "#091827";
inline constexpr const char* TEXT_PRIMARY = "#eef5ff";
inline constexpr const char* TEXT_SECONDARY = "#8fc8ff";
inline constexpr const char* TEXT_MUTED = "#89a4c8";
inline constexpr const char* ACCENT_BLUE = "#35a8ff";
inline constexpr const char* SUCCESS = "#57f287";
inline constexpr const char* WARNING = "#ffcc66";
inline constexpr const char* ERROR_COLOR = "#ff6b8a";

inline constexpr int BAR_SEGMENTS = 22;

}  // namespace zorodiv::installer
