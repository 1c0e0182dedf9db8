#pragma once
// The data folder, config.json, the profile files and the effective button mapping.
#include "model/profile.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorodiv {

inline constexpr const char* PROFILE_DIR = "controller-profiles";
inline constexpr const char* TRAINER_MEDIA_DIR = "trainer-media";
inline constexpr const char* GAME_ART_DIR = "game-art";
inline constexpr double DEFAULT_SCALE = 0.82;
// The shortest stick reach a calibration stores; anything shorter was no real sweep of the stick.
inline constexpr double MIN_STICK_REACH = 0.2;

// The folder that holds the running executable (the program's data folder).
std::filesystem::path executable_dir();

// Paths from and to UTF-8 text (the program's texts are UTF-8 on every platform).
std::filesystem::path utf8_path(std::string_view text);
std::string path_utf8(const std::filesystem::path& path);

// Joins parts under the data folder: resource_path(dir, {"assets", "snes.png"}).
std::filesystem::path resource_path(const std::filesystem::path& data_dir,
                                    std::initializer_list<std::string> parts);

// The wheel's and the grip's range of the scale factor; a factor read from the file is kept in it.
inline constexpr double MIN_SCALE = 0.55;
inline constexpr double MAX_SCALE = 2.25;

// The user's settings and the profile table, with the operations that read and write them.
//
// The live values (profile key, device, scale, position, input history) are the truth while
// the program runs and change only through their setters. Saving has one policy: every set
// writes config.json whole at once, even when the value stays the same (a refresh of the
// devices or the end of a drag is a save). Sets made while a Batch is open are written once,
// when the outermost Batch ends. Listeners hear of each value that really changed, before the
// write, and of the outcome of writes; views subscribe instead of being told by each caller.
class Settings {
public:
    // What a listener is told.
    enum class Change {
        profile,           // profile_key()
        device,            // device_id()
        scale,             // scale_factor()
        position,          // user_x(), user_y()
        input_history,     // input_history(), input_history_length()
        trainer_reading,   // trainer_reading()
        mappings,          // a calibration was stored
        saved,             // a write of config.json ran; save_failed() tells whether it failed
        save_problem,      // a write failed after working ones (or the first): save_problem_text()
        broken_file_kept,  // the unreadable config.json was kept aside: kept_broken_file()
    };
    using Listener = std::function<void(Change)>;

    // Unsubscribes when destroyed; it may outlive the settings.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        ~Subscription() { reset(); }
        void reset();

    private:
        friend class Settings;
        struct Slot;
        explicit Subscription(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
        std::shared_ptr<Slot> slot_;
    };

    // Holds the writes of every set made during its life back until it ends: one gesture or
    // one user action is one save. Batches nest; the outermost one writes.
    class Batch {
    public:
        explicit Batch(Settings& settings);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends without writing, when the program goes away in the middle of a gesture.
        void discard() { write_ = false; }

    private:
        Settings& settings_;
        bool write_ = true;
    };

    explicit Settings(std::filesystem::path data_dir);

    const std::filesystem::path& data_dir() const { return data_dir_; }
    std::filesystem::path config_path() const { return data_dir_ / "config.json"; }
    std::filesystem::path asset_dir() const { return data_dir_ / "assets"; }
    std::filesystem::path profile_dir() const { return asset_dir() / PROFILE_DIR; }

    // Start-up: reads config.json (fallback content when missing or not an object), picks the
    // profile key against the built-in table, sets device, scale and position fields; then
    // writes missing profile files, reloads the profiles from them and re-checks the key.
    // A scale outside MIN_SCALE..MAX_SCALE is brought into it (said on stderr). Listeners are
    // not told: whoever loads draws afterwards.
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
    // A device with a start mapping (below) starts from that instead of the default.
    ButtonMap effective_mapping() const;

    // Where a device the system knows starts: its own mapping for `profile`, or nullopt to
    // start from the profile's default. Its numbers may be below zero (inputs other than
    // buttons, which no file holds). Asked by effective_mapping for the selected device.
    using StartMapping = std::function<std::optional<ButtonMap>(const Profile& profile, int device_id)>;
    void set_start_mapping(StartMapping source) { start_mapping_ = std::move(source); }

    // How far the selected device's stick reaches (1 = the full range), as the calibration
    // under mapping_key() learnt it; 1 when it learnt none. Stored under "stick_reach", an
    // object keyed like "mappings" that a file without it simply lacks.
    double stick_reach() const;

    // --- the live values ---------------------------------------------------------------------
    const Json& config() const { return config_; }
    const std::string& profile_key() const { return profile_key_; }
    std::optional<int> device_id() const { return device_id_; }
    double scale_factor() const { return scale_factor_; }
    std::optional<int> user_x() const { return user_x_; }
    std::optional<int> user_y() const { return user_y_; }
    // The overlay's input history strip: off unless the user turns it on, and its length.
    bool input_history() const { return input_history_; }
    int input_history_length() const { return input_history_length_; }
    // How the trainer reads a move: "listed" (the default) or "lenient".
    const std::string& trainer_reading() const { return trainer_reading_; }

    void set_profile_key(std::string key);
    void set_device_id(std::optional<int> id);
    void set_scale_factor(double scale);
    void set_position(std::optional<int> x, std::optional<int> y);
    void set_input_history(bool shown, int length);
    // Anything but "lenient" is stored as "listed".
    void set_trainer_reading(std::string_view reading);
    // Stores a calibration under mapping_key(), replacing any earlier one, and saves; false
    // when the write failed. A learnt stick reach (MIN_STICK_REACH..1) is stored with it; without
    // one, a reach learnt before stays.
    bool save_mapping(const Json& mapping, std::optional<double> stick_reach = std::nullopt);

    // Copies the live values into the file's object and writes config.json now; false when the
    // write fails (the old file stays whole and the values stay in memory). The setters call it.
    bool save_config();

    // Whether the last write failed, and why, in words for the user.
    bool save_failed() const { return save_failed_; }
    const Message& save_problem_text() const { return save_problem_text_; }
    // Where the unreadable config.json was kept, once it was.
    const std::filesystem::path& kept_broken_file() const { return kept_broken_file_; }

    [[nodiscard]] Subscription subscribe(Listener listener);

    ProfileTable profiles;
    // The profile files the last reload skipped, and why.
    std::vector<SkippedProfileFile> skipped_profile_files;

private:
    void announce(Change change);
    // The write the setters ask for: now, or when the outermost Batch ends.
    void save_when_due();

    std::filesystem::path data_dir_;
    Json config_;
    std::string profile_key_ = "genesis";
    std::optional<int> device_id_;
    double scale_factor_ = DEFAULT_SCALE;
    std::optional<int> user_x_;
    std::optional<int> user_y_;
    bool input_history_ = false;
    int input_history_length_ = 16;
    std::string trainer_reading_ = "listed";

    bool config_unreadable_ = false;  // config.json exists but could not be read at load
    bool save_failed_ = false;
    Message save_problem_text_;
    std::filesystem::path kept_broken_file_;
    int batch_depth_ = 0;
    StartMapping start_mapping_;
    std::vector<std::shared_ptr<Subscription::Slot>> listeners_;
};

}  // namespace zorodiv
