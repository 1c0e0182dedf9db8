#pragma once
// The data folder, config.json, the profile files and the effective button mapping.
#include "model/profile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zorodiv {

inline constexpr const char* PROFILE_DIR = "controller-profiles";
inline constexpr const char* TRAINER_MEDIA_DIR = "trainer-media";
inline constexpr const char* GAME_ART_DIR = "game-art";
inline constexpr double DEFAULT_SCALE = 0.82;

// The folder that holds the running executable (the program's data folder).
std::filesystem::path executable_dir();

// Joins parts under the data folder: resource_path(dir, {"assets", "snes.png"}).
std::filesystem::path resource_path(const std::filesystem::path& data_dir,
                                    std::initializer_list<std::string> parts);

// The user's settings and the profile table, with the operations that read and write them.
// The live values (profile_key, device_id, scale_factor, user_x, user_y) are the truth while
// the program runs; save_config() copies them into `config` and writes config.json whole.
class Settings {
public:
    explicit Settings(std::filesystem::path data_dir);

    const std::filesystem::path& data_dir() const { return data_dir_; }
    std::filesystem::path config_path() const { return data_dir_ / "config.json"; }
    std::filesystem::path asset_dir() const { return data_dir_ / "assets"; }
    std::filesystem::path profile_dir() const { return asset_dir() / PROFILE_DIR; }

    // Start-up: reads config.json (fallback content when missing or not an object), picks the
    // profile key against the built-in table, sets device, scale and position fields; then
    // writes missing profile files, reloads the profiles from them and re-checks the key.
    void load();

    void ensure_profile_json_defaults();
    void reload_profiles_from_json();
    bool save_profile_json(const Profile& profile);

    const Profile& profile() const;  // the selected profile
    std::string mapping_key() const;
    ButtonMap effective_mapping() const;
    bool save_mapping(const Json& mapping);
    bool save_config();

    Json config;
    ProfileTable profiles;
    std::string profile_key = "genesis";
    std::optional<int> device_id;
    double scale_factor = DEFAULT_SCALE;
    std::optional<int> user_x;
    std::optional<int> user_y;

private:
    std::filesystem::path data_dir_;
};

}  // namespace zorodiv
