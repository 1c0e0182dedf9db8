/*
 * Turns controller profiles into JSON objects and back, looks them up by key and builds the
 * built-in set from tables in the code. Reading goes from read_profile_file into
 * profile_from_dict, whose member helpers convert one value at a time. A bad value throws
 * ProfileFormatError from fail, which read_profile_file turns into a message; a direct caller of
 * profile_from_dict or shape_from_dict must catch it. The built-in rows go the other way:
 * make_profile scales them where needed, and default_profile_data writes them out through
 * profile_to_dict.
 */
#include "model/profile.h"

#include "model/json_file.h"
#include "platform/translatable.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace zorodiv {

// The upper bound is applied first, so low wins when the bounds cross: clamp(5, 10, 3) gives 10. A
// NaN value comes out as high, because std::min keeps its first argument when the comparison is
// false.
double clamp(double value, double low, double high) {
    return std::max(low, std::min(high, value));
}

// Goes through decimal text because multiplying by 100 would add a rounding of its own. 1.005 is
// stored slightly below that, so it gives 1.0; 0.125 is an exact tie and goes to the even 0.12.
double round2(double value) {
    // From 2^53 on every double is a whole number already.
    if (!std::isfinite(value) || std::fabs(value) >= 9007199254740992.0) return value;
    // Fixed-precision to_chars rounds the exact binary value (exact ties to even); reading
    // the two-place decimal back gives the nearest double to it.
    char buf[400];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    if (written.ec != std::errc()) return value;
    double result = value;
    std::from_chars(buf, written.ptr, result);
    return result;
}

// whole_numbers takes no part: it steers how number_json writes a coordinate, so a built-in shape
// still equals the same shape read back from JSON.
bool Shape::operator==(const Shape& other) const {
    return kind == other.kind && x == other.x && y == other.y && w == other.w && h == other.h &&
           label == other.label;
}

// Returns the first entry of that name, or nullptr. The pointer leads into shapes itself, so
// adding or removing entries can leave it dangling.
const Shape* Profile::shape(const std::string& control) const {
    for (const auto& [key, shape] : shapes) {
        if (key == control) return &shape;
    }
    return nullptr;
}

const Profile* ProfileTable::find(const std::string& key) const {
    for (const auto& profile : profiles_) {
        if (profile.key == key) return &profile;
    }
    return nullptr;
}

Profile* ProfileTable::find(const std::string& key) {
    // std::as_const picks the const overload; without it this function would call itself forever.
    // Casting const away is allowed because this overload runs on a table that is not const.
    return const_cast<Profile*>(std::as_const(*this).find(key));
}

// A known key is overwritten in place, so index_of gives the same position as before. A new key
// goes to the end, which can move the storage and leave pointers from find dangling.
void ProfileTable::put(Profile profile) {
    if (Profile* existing = find(profile.key)) {
        *existing = std::move(profile);
    } else {
        profiles_.push_back(std::move(profile));
    }
}

int ProfileTable::index_of(const std::string& key) const {
    for (std::size_t i = 0; i < profiles_.size(); ++i) {
        if (profiles_[i].key == key) return static_cast<int>(i);
    }
    return -1;
}

// Horizontal values take sx and vertical ones sy. With both at 4/3, an x of 238 becomes 317.33 and
// a y of 303 becomes 404.0.
Shape scale_shape(const Shape& shape, double sx, double sy) {
    Shape scaled = shape;
    scaled.x = round2(shape.x * sx);
    scaled.y = round2(shape.y * sy);
    scaled.w = round2(shape.w * sx);
    scaled.h = round2(shape.h * sy);
    // Keeps scaled numbers reals in the JSON even when they land on a whole one, so 404.0 is not
    // written as 404.
    scaled.whole_numbers = false;
    return scaled;
}

namespace {

// --- Writing the map form ---

Json number_json(double value, bool whole) {
    // Below 2^53 a whole double fits std::int64_t without loss, so the cast is exact. With whole
    // set, 337.0 is written as 337, while 337.5 stays a real.
    if (whole && std::isfinite(value) && value == std::trunc(value) &&
        std::fabs(value) < 9007199254740992.0) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

// --- Reading the map form ---

// Refuses the value of `what` (a key of the file, shown as it stands) for `problem`.
[[noreturn]] void fail(std::string_view what, Message problem) {
    throw ProfileFormatError(
        ZORODIV_MESSAGE("zorodiv::Profile", "%1: %2").arg(std::string(what)).arg(std::move(problem)));
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view spaces = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

// A whole number: integers as they are, reals truncated toward zero, and text that spells a
// whole decimal number. Anything that does not fit an int fails.
int to_whole(const Json& value, std::string_view what) {
    std::int64_t result = 0;
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        result = value.get<std::int64_t>();
    } else if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // Tested before the cast: 18446744073709551615 would otherwise wrap to -1 and pass the
        // range test at the end.
        if (u > static_cast<std::uint64_t>(INT_MAX))
            fail(what, ZORODIV_MESSAGE("zorodiv::Profile", "too large"));
        result = static_cast<std::int64_t>(u);
    } else if (value.is_number_float()) {
        // Truncating comes before the range test, so 2147483647.9 is taken as 2147483647. The
        // negated condition also refuses NaN, for which both comparisons are false.
        const double d = std::trunc(value.get<double>());
        if (!(d >= INT_MIN && d <= INT_MAX)) fail(what, ZORODIV_MESSAGE("zorodiv::Profile", "out of range"));
        result = static_cast<std::int64_t>(d);
    } else if (value.is_string()) {
        std::string_view text = trim(value.get_ref<const std::string&>());
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        if (text.empty() || text.front() == '+')
            fail(what, ZORODIV_MESSAGE("zorodiv::Profile", "not a whole number"));
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
        // The number must use up the whole text: " +42 " gives 42, but "42px" and "42.0" stop
        // early and are refused. The plus sign had to go first because from_chars does not accept
        // one.
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
            fail(what, ZORODIV_MESSAGE("zorodiv::Profile", "not a whole number"));
        }
    } else {
        fail(what, ZORODIV_MESSAGE("zorodiv::Profile", "not a whole number"));
    }
    // Catches signed integers and texts that fit 64 bits but not an int, such as "3000000000".
    if (result < INT_MIN || result > INT_MAX) fail(what, ZORODIV_MESSAGE("zorodiv::Profile", "out of range"));
    return static_cast<int>(result);
}

// A real: numbers as they are, and text that spells a finite decimal number.
double to_real(const Json& value, std::string_view what) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) fail(what, ZORODIV_MESSAGE("zorodiv::Profile", "not a number"));
    std::string_view text = trim(value.get_ref<const std::string&>());
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') fail(what, ZORODIV_MESSAGE("zorodiv::Profile", "not a number"));
    double result = 0.0;
    // from_chars ignores the locale, so "1e3" gives 1000 and "1,5" is refused for its unread rest.
    // It also accepts "inf" and "nan", which is why the result must be tested as finite.
    const auto parsed =
        std::from_chars(text.data(), text.data() + text.size(), result, std::chars_format::general);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || !std::isfinite(result)) {
        fail(what, ZORODIV_MESSAGE("zorodiv::Profile", "not a number"));
    }
    return result;
}

// A key present with null still yields a pointer, so the helpers below return their default for a
// missing key but fail on null.
const Json* member(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

std::string text_member(const Json& map, const char* key, std::string missing) {
    const Json* value = member(map, key);
    if (!value) return missing;
    if (!value->is_string()) fail(key, ZORODIV_MESSAGE("zorodiv::Profile", "not a text"));
    return value->get<std::string>();
}

int whole_member(const Json& map, const char* key, int missing) {
    const Json* value = member(map, key);
    return value ? to_whole(*value, key) : missing;
}

double real_member(const Json& map, const char* key, double missing) {
    const Json* value = member(map, key);
    return value ? to_real(*value, key) : missing;
}

// Each letter that begins a run of letters upper-case, every other letter lower-case. Bytes
// outside ASCII count as letters and stay as they are.
std::string title_case(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    bool in_word = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool ascii_letter = (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
        if (ascii_letter) {
            result += static_cast<char>(in_word ? (byte | 0x20) : (byte & ~0x20));
        } else {
            result += c;
        }
        // A digit, space or sign ends the word, so "my-pad2go" becomes "My-Pad2Go". Bytes of a
        // non-ASCII letter keep it going, so an ASCII letter right after one is made lower-case.
        in_word = ascii_letter || byte >= 0x80;
    }
    return result;
}

}  // namespace

Json shape_to_dict(const Shape& shape) {
    Json map = Json::object();
    map["kind"] = shape.kind;
    map["x"] = number_json(shape.x, shape.whole_numbers);
    map["y"] = number_json(shape.y, shape.whole_numbers);
    map["w"] = number_json(shape.w, shape.whole_numbers);
    map["h"] = number_json(shape.h, shape.whole_numbers);
    map["label"] = shape.label;
    return map;
}

// Missing members get defaults, so an empty object is a 10 by 10 oval at 0, 0 without a label. Any
// text passes as the kind. whole_numbers is not read, so it keeps the default of Shape whether the
// JSON had 38 or 38.0.
Shape shape_from_dict(const Json& map) {
    if (!map.is_object()) fail("shape", ZORODIV_MESSAGE("zorodiv::Profile", "not an object"));
    Shape shape;
    shape.kind = text_member(map, "kind", "oval");
    shape.x = real_member(map, "x", 0.0);
    shape.y = real_member(map, "y", 0.0);
    shape.w = real_member(map, "w", 10.0);
    shape.h = real_member(map, "h", 10.0);
    shape.label = text_member(map, "label", "");
    return shape;
}

// Writes the same members that profile_from_dict reads; one added to a single side would be lost
// on a round trip.
Json profile_to_dict(const Profile& profile) {
    Json map = Json::object();
    map["key"] = profile.key;
    map["label"] = profile.label;
    map["image_name"] = profile.image_name;
    map["width"] = profile.width;
    map["height"] = profile.height;
    map["display_width"] = profile.display_width;
    map["default_mapping"] = profile.default_mapping;
    // Starts as an array so that a profile without an order writes [] and not null, which
    // profile_from_dict would refuse. The object for shapes below starts as {} for the same
    // reason.
    Json order = Json::array();
    for (const auto& control : profile.calibration_order) order.push_back(control);
    map["calibration_order"] = std::move(order);
    map["image_scale"] = profile.image_scale;
    map["image_offset_x"] = profile.image_offset_x;
    map["image_offset_y"] = profile.image_offset_y;
    Json shapes = Json::object();
    for (const auto& [control, shape] : profile.shapes) shapes[control] = shape_to_dict(shape);
    map["shapes"] = std::move(shapes);
    return map;
}

// Throws at the first bad value, so the order of the reads decides which problem is reported.
// Limits on the sizes and the scale are left to read_profile_file.
Profile profile_from_dict(const Json& map, const std::optional<std::string>& fallback_key) {
    if (!map.is_object()) fail("profile", ZORODIV_MESSAGE("zorodiv::Profile", "not an object"));
    Profile profile;

    // The key must be settled first, because the default label is made from it. A missing, null or
    // empty key gives way to fallback_key and then to "profile": with the fallback "snes" the key
    // is "snes" and the label "Snes".
    const Json* key = member(map, "key");
    if (key && !key->is_null() && !key->is_string())
        fail("key", ZORODIV_MESSAGE("zorodiv::Profile", "not a text"));
    if (key && key->is_string()) profile.key = key->get<std::string>();
    if (profile.key.empty()) profile.key = fallback_key.value_or("");
    if (profile.key.empty()) profile.key = "profile";

    profile.label = text_member(map, "label", title_case(profile.key));
    profile.image_name = text_member(map, "image_name", "");
    profile.width = whole_member(map, "width", 1000);
    profile.height = whole_member(map, "height", 1000);
    profile.display_width = whole_member(map, "display_width", 420);

    // Copied whole: only the object itself is checked, so code that uses the mapping must expect
    // any JSON value inside it.
    if (const Json* mapping = member(map, "default_mapping")) {
        if (!mapping->is_object())
            fail("default_mapping", ZORODIV_MESSAGE("zorodiv::Profile", "not an object"));
        profile.default_mapping = *mapping;
    }
    if (const Json* shapes = member(map, "shapes")) {
        if (!shapes->is_object()) fail("shapes", ZORODIV_MESSAGE("zorodiv::Profile", "not an object"));
        if (shapes->size() > MAX_PROFILE_SHAPES)
            fail("shapes",
                 ZORODIV_MESSAGE("zorodiv::Profile", "more than %1 of them").arg(MAX_PROFILE_SHAPES));
        profile.shapes.reserve(shapes->size());
        // Object keys are unique, so no control comes up twice. A problem inside a shape is
        // reported under its inner key, such as "x", without the control's name.
        for (const auto& [control, shape] : shapes->items()) {
            profile.shapes.emplace_back(control, shape_from_dict(shape));
        }
    }
    // The names are not compared with shapes, so the order may name a control for which
    // Profile::shape returns nullptr.
    if (const Json* order = member(map, "calibration_order")) {
        if (!order->is_array()) fail("calibration_order", ZORODIV_MESSAGE("zorodiv::Profile", "not a list"));
        for (const auto& control : *order) {
            if (!control.is_string())
                fail("calibration_order", ZORODIV_MESSAGE("zorodiv::Profile", "not a list of texts"));
            profile.calibration_order.push_back(control.get<std::string>());
        }
    }
    profile.image_scale = real_member(map, "image_scale", 1.0);
    profile.image_offset_x = real_member(map, "image_offset_x", 0.0);
    profile.image_offset_y = real_member(map, "image_offset_y", 0.0);
    return profile;
}

ProfileFileRead read_profile_file(const std::filesystem::path& file, const std::string& fallback_key) {
    // Far above any real profile, far below what would keep the program from starting.
    constexpr JsonLimits limits{MAX_PROFILE_FILE_BYTES, 64, 1024};
    JsonRead read = read_json_file(file, limits);
    if (!read.value)
        return {std::nullopt, read.problem.empty() ? ZORODIV_MESSAGE("zorodiv::Profile", "it does not exist")
                                                   : read.problem};
    const Json& value = *read.value;
    if (!value.is_object()) return {std::nullopt, ZORODIV_MESSAGE("zorodiv::Profile", "not a JSON object")};
    // Every member has a default, so {} would otherwise load as a complete profile under
    // fallback_key.
    if (value.empty()) return {std::nullopt, ZORODIV_MESSAGE("zorodiv::Profile", "an empty object")};
    try {
        Profile profile = profile_from_dict(value, fallback_key);
        // Sizes no window can take are as broken as a wrong type.
        for (const auto& [name, size] :
             {std::pair{"width", profile.width}, std::pair{"height", profile.height},
              std::pair{"display_width", profile.display_width}}) {
            // whole_member lets zero and negative numbers through, so they are stopped here. The
            // first size that fails gives its name to the message.
            if (size <= 0 || size > MAX_PROFILE_SIZE)
                return {std::nullopt, ZORODIV_MESSAGE("zorodiv::Profile", "%1: not between 1 and %2")
                                          .arg(name)
                                          .arg(MAX_PROFILE_SIZE)};
        }
        // An odd scale is repaired, not refused like the sizes above. The finite test is needed
        // because std::clamp hands NaN back unchanged. The offsets stay as they were read.
        profile.image_scale = std::isfinite(profile.image_scale)
                                  ? std::clamp(profile.image_scale, MIN_IMAGE_SCALE, MAX_IMAGE_SCALE)
                                  : 1.0;
        return {std::move(profile), {}};
    } catch (const ProfileFormatError& e) {
        return {std::nullopt, e.message};
    }
}

// No files give an empty message, which a caller can test for. Several share one sentence, such as
// "2 profile files were skipped: a.json (an empty object), b.json (not valid JSON)."
Message skipped_profiles_text(const std::vector<SkippedProfileFile>& skipped) {
    if (skipped.empty()) return {};
    if (skipped.size() == 1)
        return ZORODIV_MESSAGE("zorodiv::Profile", "Profile file %1 was skipped: %2.")
            .arg(skipped[0].name)
            .arg(skipped[0].problem);
    Message list;
    // Builds the list by nesting: the text joined so far becomes %1 of the next join, so three
    // files give ((a, b), c).
    for (const SkippedProfileFile& file : skipped) {
        Message item = ZORODIV_MESSAGE("zorodiv::Profile", "%1 (%2)").arg(file.name).arg(file.problem);
        list = list.empty()
                   ? std::move(item)
                   : ZORODIV_MESSAGE("zorodiv::Profile", "%1, %2").arg(std::move(list)).arg(std::move(item));
    }
    return ZORODIV_MESSAGE("zorodiv::Profile", "%1 profile files were skipped: %2.")
        .arg(skipped.size())
        .arg(std::move(list));
}

// --- The built-in table ---

namespace {

// One row of a shape table: control, kind, x, y, w, h, label.
struct ShapeRow {
    const char* control;
    const char* kind;
    int x, y, w, h;
    const char* label;
};

struct MappingRow {
    const char* control;
    int button;
};

// The lists only refer to arrays that live as long as the table in builtin_profiles. A row must
// not be kept beyond that function, which is why make_profile copies everything it needs.
struct BuiltinProfile {
    const char* key;
    const char* label;
    const char* image_name;
    int width, height, display_width;
    std::initializer_list<MappingRow> mapping;
    std::initializer_list<const char*> calibration_order;
    std::initializer_list<ShapeRow> shapes;
    // Factors for shapes written for a smaller picture; 0 keeps them as whole numbers.
    double sx = 0.0, sy = 0.0;
};

// Each factor is the picture's size divided by the size its rows were written for. The two gear
// factors differ, so shapes are stretched a little in height: 38 by 38 becomes 55.5 by 59.22.
constexpr double kFourThirds = 1.3333333333333333;  // 1536/1152 and 1024/768
constexpr double kGearSx = 1.4604166666666667;      // 1402/960
constexpr double kGearSy = 1.5583333333333333;      // 1122/720

Profile make_profile(const BuiltinProfile& entry) {
    Profile profile;
    profile.key = entry.key;
    profile.label = entry.label;
    profile.image_name = entry.image_name;
    profile.width = entry.width;
    profile.height = entry.height;
    profile.display_width = entry.display_width;
    for (const auto& [control, button] : entry.mapping) profile.default_mapping[control] = button;
    for (const char* control : entry.calibration_order) profile.calibration_order.emplace_back(control);
    for (const auto& row : entry.shapes) {
        Shape shape{row.kind, double(row.x), double(row.y), double(row.w), double(row.h), row.label, true};
        // sx alone decides, so a row that sets it must set sy as well: left at 0, sy would turn
        // every y and h into 0.
        if (entry.sx != 0.0) shape = scale_shape(shape, entry.sx, entry.sy);
        profile.shapes.emplace_back(row.control, std::move(shape));
    }
    return profile;
}

}  // namespace

// Builds a fresh table on each call, which the caller may change freely. The order of the rows is
// the order of the table, so index_of gives 0 for "genesis" and 6 for "saturn". In each row
// calibration_order names the same controls as the mapping, and each of them has a shape; up,
// down, left and right have shapes but no button.
ProfileTable builtin_profiles() {
    const BuiltinProfile table[] = {
        {"genesis",
         "Sega Genesis 6 Button",
         "segagenesis.png",
         1535,
         1024,
         470,
         {{"a", 0}, {"b", 1}, {"c", 5}, {"x", 2}, {"y", 3}, {"z", 4}, {"start", 9}},
         {"a", "b", "c", "x", "y", "z", "start"},
         {{"up", "rect", 337, 384, 38, 38, ""},
          {"down", "rect", 337, 546, 38, 38, ""},
          {"left", "rect", 256, 465, 38, 38, ""},
          {"right", "rect", 418, 465, 38, 38, ""},
          {"x", "oval", 936, 446, 54, 54, "X"},
          {"y", "oval", 1021, 378, 54, 54, "Y"},
          {"z", "oval", 1108, 344, 54, 54, "Z"},
          {"a", "oval", 972, 589, 56, 56, "A"},
          {"b", "oval", 1066, 523, 56, 56, "B"},
          {"c", "oval", 1158, 476, 56, 56, "C"},
          {"start", "capsule", 767, 495, 92, 34, "START"}}},
        {"snes",
         "SNES Controller",
         "snes.png",
         1536,
         1024,
         450,
         {{"b", 0}, {"a", 1}, {"y", 2}, {"x", 3}, {"l", 4}, {"r", 5}, {"select", 8}, {"start", 9}},
         {"b", "a", "y", "x", "l", "r", "select", "start"},
         {{"l", "capsule", 364, 168, 170, 52, "L"},
          {"r", "capsule", 1174, 168, 170, 52, "R"},
          {"up", "oval", 432, 417, 30, 30, ""},
          {"down", "oval", 432, 539, 30, 30, ""},
          {"left", "oval", 371, 478, 30, 30, ""},
          {"right", "oval", 493, 478, 30, 30, ""},
          {"select", "pill", 704, 539, 60, 20, "SELECT"},
          {"start", "pill", 823, 539, 60, 20, "START"},
          {"y", "oval", 1002, 479, 50, 50, "Y"},
          {"x", "oval", 1088, 394, 50, 50, "X"},
          {"b", "oval", 1088, 565, 50, 50, "B"},
          {"a", "oval", 1170, 479, 50, 50, "A"}}},
        {"n64",
         "Nintendo 64",
         "n64.png",
         1536,
         1024,
         430,
         {{"a", 0}, {"b", 1}, {"cLeft", 2}, {"cUp", 3}, {"cRight", 4}, {"cDown", 5}, {"z", 6}, {"start", 9}},
         {"a", "b", "cLeft", "cUp", "cRight", "cDown", "z", "start"},
         {{"up", "oval", 341, 417, 24, 24, ""},
          {"down", "oval", 341, 513, 24, 24, ""},
          {"left", "oval", 293, 465, 24, 24, ""},
          {"right", "oval", 389, 465, 24, 24, ""},
          {"start", "oval", 768, 420, 38, 38, "S"},
          {"z", "capsule", 778, 186, 132, 42, "Z"},
          {"b", "oval", 1018, 409, 38, 38, "B"},
          {"a", "oval", 1099, 508, 44, 44, "A"},
          {"cUp", "oval", 1184, 340, 34, 34, "C"},
          {"cLeft", "oval", 1145, 388, 34, 34, "C"},
          {"cRight", "oval", 1223, 388, 34, 34, "C"},
          {"cDown", "oval", 1184, 436, 34, 34, "C"}}},
        {"ps1",
         "PlayStation 1",
         "ps1.png",
         1536,
         1024,
         470,
         {{"cross", 0},
          {"circle", 1},
          {"square", 2},
          {"triangle", 3},
          {"select", 8},
          {"start", 9},
          {"l1", 4},
          {"r1", 5},
          {"l2", 6},
          {"r2", 7}},
         {"cross", "circle", "square", "triangle", "l1", "r1", "l2", "r2", "select", "start"},
         {{"l2", "capsule", 238, 68, 86, 34, "L2"},
          {"r2", "capsule", 912, 68, 86, 34, "R2"},
          {"l1", "capsule", 278, 114, 98, 42, "L1"},
          {"r1", "capsule", 872, 114, 98, 42, "R1"},
          {"up", "oval", 242, 303, 30, 30, ""},
          {"down", "oval", 242, 413, 30, 30, ""},
          {"left", "oval", 187, 358, 30, 30, ""},
          {"right", "oval", 297, 358, 30, 30, ""},
          {"select", "pill", 487, 419, 66, 28, "SELECT"},
          {"start", "pill", 627, 419, 74, 34, "START"},
          {"triangle", "oval", 842, 302, 42, 42, "T"},
          {"square", "oval", 787, 357, 42, 42, "S"},
          {"circle", "oval", 897, 357, 42, 42, "O"},
          {"cross", "oval", 842, 412, 42, 42, "X"}},
         kFourThirds,
         kFourThirds},
        {"gameboy",
         "Game Boy",
         "gameboy.png",
         1536,
         1024,
         300,
         {{"b", 0}, {"a", 1}, {"select", 8}, {"start", 9}},
         {"b", "a", "select", "start"},
         {{"up", "oval", 392, 489, 46, 46, ""},
          {"down", "oval", 392, 611, 46, 46, ""},
          {"left", "oval", 331, 550, 46, 46, ""},
          {"right", "oval", 453, 550, 46, 46, ""},
          {"b", "oval", 672, 553, 48, 48, "B"},
          {"a", "oval", 755, 523, 48, 48, "A"},
          {"select", "pill", 520, 646, 86, 30, "SELECT"},
          {"start", "pill", 624, 655, 86, 30, "START"}},
         kFourThirds,
         kFourThirds},
        {"gamegear",
         "Game Gear",
         "gamegear.png",
         1402,
         1122,
         430,
         {{"1", 0}, {"2", 1}, {"start", 9}},
         {"1", "2", "start"},
         {{"up", "oval", 124, 317, 38, 38, ""},
          {"down", "oval", 124, 411, 38, 38, ""},
          {"left", "oval", 77, 364, 38, 38, ""},
          {"right", "oval", 171, 364, 38, 38, ""},
          {"start", "oval", 760, 222, 36, 36, "S"},
          {"1", "oval", 736, 365, 50, 50, "1"},
          {"2", "oval", 814, 311, 50, 50, "2"}},
         kGearSx,
         kGearSy},
        {"saturn",
         "Sega Saturn",
         "saturn.png",
         1402,
         1122,
         430,
         {{"a", 0}, {"b", 1}, {"c", 5}, {"x", 2}, {"y", 3}, {"z", 4}, {"l", 6}, {"r", 7}, {"start", 9}},
         {"a", "b", "c", "x", "y", "z", "l", "r", "start"},
         {{"l", "capsule", 200, 132, 120, 44, "L"},
          {"r", "capsule", 760, 132, 120, 44, "R"},
          {"up", "oval", 154, 327, 30, 30, ""},
          {"down", "oval", 154, 405, 30, 30, ""},
          {"left", "oval", 115, 366, 30, 30, ""},
          {"right", "oval", 193, 366, 30, 30, ""},
          {"start", "pill", 500, 427, 78, 30, "START"},
          {"y", "oval", 678, 334, 36, 36, "Y"},
          {"x", "oval", 744, 301, 36, 36, "X"},
          {"z", "oval", 810, 287, 36, 36, "Z"},
          {"a", "oval", 687, 451, 40, 40, "A"},
          {"b", "oval", 756, 417, 40, 40, "B"},
          {"c", "oval", 823, 387, 40, 40, "C"}},
         kGearSx,
         kGearSy},
    };
    std::vector<Profile> profiles;
    for (const auto& entry : table) profiles.push_back(make_profile(entry));
    return ProfileTable(std::move(profiles));
}

// Built once, on the first call, and shared from then on; the reference stays valid until the
// program's statics are destroyed. Each value under a profile key has the form that
// profile_from_dict reads.
const Json& default_profile_data() {
    static const Json data = [] {
        Json map = Json::object();
        // The loop keeps the returned table alive while it runs, so profile may refer into it.
        for (const auto& profile : builtin_profiles()) map[profile.key] = profile_to_dict(profile);
        return map;
    }();
    return data;
}

}  // namespace zorodiv
