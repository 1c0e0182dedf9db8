#pragma once
// Controller profiles: hotspot shapes, button mappings and the built-in table.
#include <nlohmann/json.hpp>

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

struct ProfileFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The seven built-in profiles: genesis, snes, n64, ps1, gameboy, gamegear, saturn.
ProfileTable builtin_profiles();
// Map form of every built-in profile, key -> profile_to_dict(profile), in table order.
const Json& default_profile_data();

}  // namespace zorodiv
