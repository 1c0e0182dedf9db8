#pragma once
// Controller profiles: hotspot shapes, button mappings and the built-in table.
#include "platform/message.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zorodiv {

using Json = nlohmann::ordered_json;

// An ordered map from control key to button number (bit 0..31 of the button mask).
using ButtonMap = std::vector<std::pair<std::string, int>>;

// Value limited to [low, high]; low wins when low > high.
double clamp(double value, double low, double high);

// Nearest two-place decimal of the binary value (exact ties to even), as the nearest double.
double round2(double value);

struct Shape {
    std::string kind;
    double x = 0.0;
    double y = 0.0;
    double w = 10.0;
    double h = 10.0;
    std::string label;
    // True when the numbers were given as whole numbers (the built-in table); they are then
    // written without a fraction. Shapes read from files are reals and written as such.
    bool whole_numbers = false;

    // Compares the values; how the numbers are written (whole_numbers) is not part of them.
    bool operator==(const Shape& other) const;
};

struct Profile {
    std::string key;
    std::string label;
    std::string image_name;
    int width = 1000;
    int height = 1000;
    int display_width = 420;
    Json default_mapping = Json::object();              // control key -> button number, as stored
    std::vector<std::pair<std::string, Shape>> shapes;  // drawing order
    std::vector<std::string> calibration_order;
    double image_scale = 1.0;
    double image_offset_x = 0.0;
    double image_offset_y = 0.0;

    const Shape* shape(const std::string& control) const;
    bool operator==(const Profile&) const = default;
};

// The program's ordered table of profiles; its order is the order of every profile selector.
class ProfileTable {
public:
    ProfileTable() = default;
    explicit ProfileTable(std::vector<Profile> profiles) : profiles_(std::move(profiles)) {}

    const Profile* find(const std::string& key) const;
    Profile* find(const std::string& key);
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    // Replaces the entry with the same key in place, or appends.
    void put(Profile profile);
    int index_of(const std::string& key) const;  // -1 when absent

    const std::vector<Profile>& items() const { return profiles_; }
    std::size_t size() const { return profiles_.size(); }
    bool empty() const { return profiles_.empty(); }
    const Profile& at(std::size_t i) const { return profiles_.at(i); }
    auto begin() const { return profiles_.begin(); }
    auto end() const { return profiles_.end(); }

private:
    std::vector<Profile> profiles_;
};

Shape scale_shape(const Shape& shape, double sx, double sy);

Json shape_to_dict(const Shape& shape);
// Throws ProfileFormatError when a value cannot be converted.
Shape shape_from_dict(const Json& map);
Json profile_to_dict(const Profile& profile);
Profile profile_from_dict(const Json& map, const std::optional<std::string>& fallback_key = {});

// The range of a profile's picture scale (the editor's steps stay inside it).
inline constexpr double MIN_IMAGE_SCALE = 0.35;
inline constexpr double MAX_IMAGE_SCALE = 2.5;
// The largest frame or display size a profile file may give, in pixels.
inline constexpr int MAX_PROFILE_SIZE = 8192;
// The most shapes a profile may have (a controller has a few dozen controls at most).
inline constexpr std::size_t MAX_PROFILE_SHAPES = 256;
// The largest profile file that is read at all (the built-in ones are about 2 KB).
inline constexpr std::uintmax_t MAX_PROFILE_FILE_BYTES = 256 * 1024;

// A value that cannot be converted; what() is message.text().
struct ProfileFormatError : std::runtime_error {
    explicit ProfileFormatError(Message why) : std::runtime_error(why.text()), message(std::move(why)) {}
    Message message;
};

// What reading one profile file gave: the profile, or why the file is skipped.
struct ProfileFileRead {
    std::optional<Profile> profile;
    // A short phrase for a message ("not valid JSON", "larger than 256 KB", "width: not a whole
    // number"); empty when the profile was read.
    Message problem;
};

// Reads a profile file: a regular file of at most MAX_PROFILE_FILE_BYTES, shallow JSON, one
// non-empty object that converts with profile_from_dict (fallback_key is the key when the
// file gives none), with sizes a window can take; the picture scale is kept in its range.
ProfileFileRead read_profile_file(const std::filesystem::path& file, const std::string& fallback_key);

struct SkippedProfileFile {
    std::string name;  // the file name, "snes.json"
    Message problem;
    bool operator==(const SkippedProfileFile&) const = default;
};

// One status line naming skipped profile files and why: "Profile file snes.json was skipped:
// not valid JSON." or "2 profile files were skipped: a.json (not valid JSON), b.json (...)."
// Empty when nothing was skipped.
Message skipped_profiles_text(const std::vector<SkippedProfileFile>& skipped);

// The seven built-in profiles: genesis, snes, n64, ps1, gameboy, gamegear, saturn.
ProfileTable builtin_profiles();
// Map form of every built-in profile, key -> profile_to_dict(profile), in table order.
const Json& default_profile_data();

}  // namespace zorodiv
