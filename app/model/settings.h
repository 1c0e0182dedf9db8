#pragma once
// The data folder, config.json, the profile files and the effective button mapping.
#include "model/profile.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace zorodiv {

inline constexpr const char* PROFILE_DIR = "controller-profiles";
inline constexpr const char* TRAINER_MEDIA_DIR = "trainer-media";
inline constexpr const char* GAME_ART_DIR = "game-art";
inline constexpr double DEFAULT_SCALE = 0.82;

// The folder that holds the running executable (the program's data folder).
std::filesystem::path executable_dir();

// Paths from and to UTF-8 text (the program's texts are UTF-8 on every platform).
std::filesystem::path utf8_path(std::string_view text);
std::string path_utf8(const std::filesystem::path& path);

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

    // Writes every missing built-in profile file; existing files are never replaced.
    void ensure_profile_json_defaults();
    // Replaces `profiles` with the profile files in name order; keeps them when none loads.
    // The files it skipped are in skipped_profile_files.
    void reload_profiles_from_json();
    // Writes "{key}.json"; false when the write fails or the key is no plain file name.
    bool save_profile_json(const Profile& profile);

    const Profile& profile() const;  // the selected profile
    // "{profile key}::{device id}"; "{profile key}::none" without a device.
    std::string mapping_key() const;
    // Default mapping overlaid by the saved calibration of the selected device. Entries whose
    // button is no whole number in 0..INT_MAX are left out. No file access: cheap per round.
    ButtonMap effective_mapping() const;
    // Stores a calibration under mapping_key(), replacing any earlier one, and saves.
    bool save_mapping(const Json& mapping);
    // Copies the live values into `config` and writes config.json; false when the write fails
    // (the old file stays whole and the values stay in memory).
    bool save_config();

    Json config;
    ProfileTable profiles;
    std::string profile_key = "genesis";
    std::optional<int> device_id;
    double scale_factor = DEFAULT_SCALE;
    std::optional<int> user_x;
    std::optional<int> user_y;
    // The overlay's input history strip: off unless the user turns it on, and its length.
    bool input_history = false;
    int input_history_length = 16;
    // The profile files the last reload skipped, and why.
    std::vector<SkippedProfileFile> skipped_profile_files;

private:
    // Before a write replaces a file that exists but could not be read, the file is kept
    // beside itself ("config.json.broken", or with a time stamp when that name is taken), so
    // the user can still recover its calibrations or shapes.
    static void keep_unreadable(const std::filesystem::path& file);

    std::filesystem::path data_dir_;
    bool config_unreadable_ = false;  // config.json exists but could not be read at load
};

}  // namespace zorodiv
