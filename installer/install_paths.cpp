#include "installer/install_paths.h"

#include "installer/installer_constants.h"

#include <cstdlib>
#include <system_error>

namespace zorodiv::installer {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

fs::path from_utf8(std::string_view text) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

bool has_dotdot_component(std::string_view name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

bool is_rooted_text(std::string_view name) {
    if (name.empty()) return false;
    if (name[0] == '/' || name[0] == '\\') return true;
    return name.size() >= 2 && name[1] == ':';  // "C:", "C:\", "C:/"
}

bool is_contained_entry_path(std::string_view name) {
    return !name.empty() && !is_rooted_text(name) && !has_dotdot_component(name);
}

EnvLookup process_environment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') return std::nullopt;
        return std::string(value);
    };
}

namespace {

fs::path env_dir(const EnvLookup& env, const char* name, const fs::path& fallback) {
    if (auto value = env(name)) return from_utf8(*value);
    return fallback;
}

}  // namespace

InstallPaths derive_install_paths(const EnvLookup& env, const fs::path& home) {
    const fs::path local = env_dir(env, "LOCALAPPDATA", home / "AppData" / "Local");
    const fs::path roaming = env_dir(env, "APPDATA", home / "AppData" / "Roaming");
    const fs::path profile = env_dir(env, "USERPROFILE", home);

    InstallPaths paths;
    paths.install_dir = local / "Programs" / from_utf8(INSTALL_SUBDIR);
    paths.exe_path = paths.install_dir / from_utf8(EXE_NAME);
    paths.start_menu_dir =
        roaming / "Microsoft" / "Windows" / "Start Menu" / "Programs" / from_utf8(COMPANY_NAME);
    paths.desktop_dir = profile / "Desktop";
    paths.taskbar_dir =
        roaming / "Microsoft" / "Internet Explorer" / "Quick Launch" / "User Pinned" / "TaskBar";
    return paths;
}

fs::path install_dir_from_text(const std::string& text, const fs::path& home) {
    fs::path dir;
    if (!text.empty() && text[0] == '~' && (text.size() == 1 || text[1] == '/' || text[1] == '\\')) {
        dir = home;
        if (text.size() > 2) dir /= from_utf8(text.substr(2));
    } else {
        dir = from_utf8(text);
    }
    std::error_code ec;
    if (dir.empty()) dir = fs::current_path(ec);
    fs::path absolute = fs::absolute(dir, ec);
    fs::path normal = (ec ? dir : absolute).lexically_normal();
    // "C:/Apps/Zorodiv/" names the same folder as "C:/Apps/Zorodiv".
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    return normal;
}

fs::path home_dir(const EnvLookup& env) {
    if (auto home = env("HOME")) return from_utf8(*home);
    if (auto profile = env("USERPROFILE")) return from_utf8(*profile);
    std::error_code ec;
    return fs::current_path(ec);
}

fs::path bundled_path(std::string_view name, const fs::path& data_root, const fs::path& own_dir) {
    const fs::path file = from_utf8(name);
    const fs::path candidates[] = {data_root / "assets" / file, data_root / file, own_dir / "assets" / file};
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        if (fs::exists(candidate, ec)) return candidate;
    }
    return candidates[0];
}

}  // namespace zorodiv::installer
