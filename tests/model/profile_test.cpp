/*
 * Tests profiles from the arithmetic up to start-up: rounding and scaling of shapes, conversion
 * between JSON and Profile, the ordered table of built-in profiles, and the reading of profile
 * files from a folder. Conversion is tested on JSON text through from_text, where a bad member
 * throws; the file tests go through read_profile_file, which reports a problem text and gives no
 * profile instead. The last test runs Settings::load over a prepared folder, so sweeping, reading
 * and listing are seen together. File tests write into a TempDir of their own and share no files.
 */
#include "model/profile.h"
#include "model/json_file.h"
#include "model/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zorodiv {
namespace {

// Text must be valid JSON, since the parse comes before the conversion and a syntax error would
// not surface as the ProfileFormatError that the tests expect.
Profile from_text(const std::string& json, const std::optional<std::string>& fallback = {}) {
    return profile_from_dict(Json::parse(json), fallback);
}

TEST(Round2, NearestTwoPlaceDecimalOfTheBinaryValue) {
    struct Case {
        double input;
        double expected;
    };
    // The factors are written out in binary precision because the result depends on which side of
    // a half the product falls. Multiplying by 100 and rounding is not enough in general: that
    // product can itself round onto the tie and send 509.57 to 509.58.
    const Case cases[] = {
        {405 * 1.5583333333333333, 631.12},  // exactly 631.125: tie to even
        {327 * 1.5583333333333333, 509.57},  // just below 509.575
        {36 * 1.4604166666666667, 52.58},    // just above 52.575
        {912 * 1.3333333333333333, 1216.0},
        {238 * 1.3333333333333333, 317.33},
        {0.375, 0.38},  // exact tie, odd digit before it rounds up
        {-0.125, -0.12},
        {1e300, 1e300},
    };
    // Compared without tolerance: round2 has to return the very double that the two-place literal
    // denotes.
    for (const auto& c : cases) EXPECT_EQ(round2(c.input), c.expected) << c.input;
    // NaN is unequal to itself, so it needs isnan instead of a row in the table.
    EXPECT_TRUE(std::isnan(round2(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Clamp, LowWinsWhenRangeIsEmpty) {
    EXPECT_EQ(clamp(5, 0, 3), 3);
    EXPECT_EQ(clamp(-1, 0, 3), 0);
    EXPECT_EQ(clamp(1.5, 0, 3), 1.5);
    // The upper bound is applied first and the lower one last: min(2, 0) is 0, then max(0, 3) is
    // 3. The other order would return 0 here.
    EXPECT_EQ(clamp(2, 3, 0), 3);
}

TEST(ScaleShape, RoundsEachProductAndKeepsKindAndLabel) {
    const Shape shape{"pill", 405, 327, 912, 238, "START", true};
    // The first factor applies to x and w, the second to y and h: 405 * 1.5583 gives 631.12 and
    // 912 * 1.5583 gives 1421.2, while 327 * 1.3333 gives 436.0 and 238 * 1.3333 gives 317.33.
    const Shape scaled = scale_shape(shape, 1.5583333333333333, 1.3333333333333333);
    EXPECT_EQ(scaled, (Shape{"pill", 631.12, 436.0, 1421.2, 317.33, "START"}));
    // Scaled values are reals even where one comes out whole, like 436.0, so the mark set on the
    // input must not carry over.
    EXPECT_FALSE(scaled.whole_numbers);
}

TEST(ProfileFromDict, MissingKeysTakeDefaults) {
    const Profile pad = from_text("{}", "pad");
    EXPECT_EQ(pad.key, "pad");
    EXPECT_EQ(pad.label, "Pad");
    EXPECT_EQ(pad.image_name, "");
    EXPECT_EQ(pad.width, 1000);
    EXPECT_EQ(pad.height, 1000);
    EXPECT_EQ(pad.display_width, 420);
    EXPECT_EQ(pad.default_mapping, Json::object());
    EXPECT_TRUE(pad.shapes.empty());
    EXPECT_TRUE(pad.calibration_order.empty());
    EXPECT_EQ(pad.image_scale, 1.0);
    EXPECT_EQ(pad.image_offset_x, 0.0);
    EXPECT_EQ(pad.image_offset_y, 0.0);

    EXPECT_EQ(from_text("{}").key, "profile");
    EXPECT_EQ(from_text("{}").label, "Profile");
    // An empty key counts as missing and gives way to the fallback; an empty label, in the last of
    // these checks, is kept as written.
    EXPECT_EQ(from_text(R"({"key": ""})", "snes").key, "snes");
    // Without a label the key is put in title case: a letter that follows a non-letter becomes a
    // capital and the other letters become small. Digits and underscores count as non-letters,
    // hence "Pad2X" and "My_Pad".
    EXPECT_EQ(from_text(R"({"key": "gamegear"})").label, "Gamegear");
    EXPECT_EQ(from_text(R"({"key": "ps1"})").label, "Ps1");
    EXPECT_EQ(from_text(R"({"key": "my_pad"})").label, "My_Pad");
    EXPECT_EQ(from_text(R"({"key": "MY pad2x"})").label, "My Pad2X");
    EXPECT_EQ(from_text(R"({"key": "pad", "label": ""})").label, "");

    const Profile shaped = from_text(R"({"shapes": {"s": {}}})");
    ASSERT_EQ(shaped.shapes.size(), 1u);
    EXPECT_EQ(shaped.shapes[0].second, (Shape{"oval", 0, 0, 10, 10, ""}));
}

TEST(ProfileFromDict, ConvertsNumbersOrFailsTheWholeProfile) {
    // Each row: the JSON text of one member, and its converted value or nullopt for a failure.
    const auto check = [](const char* key, const char* json, auto expected, auto field) {
        const std::string text = std::string("{\"") + key + "\": " + json + "}";
        if (expected) {
            EXPECT_EQ(field(from_text(text)), *expected) << text;
        } else {
            EXPECT_THROW(from_text(text), ProfileFormatError) << text;
        }
    };
    // JSON reals are cut toward zero, so -2.7 gives -2. Strings are stricter: blanks around the
    // number and one sign are accepted, a fraction is not. Values beyond int fail instead of
    // wrapping, and booleans do not count as numbers. Negative widths pass here, because this
    // conversion checks no range.
    const std::pair<const char*, std::optional<int>> whole_cases[] = {
        {"1535.9", 1535},   {"-2.7", -2},
        {"\"1536\"", 1536}, {"\" 42 \"", 42},
        {"\"+7\"", 7},      {"\"-7\"", -7},
        {"\"abc\"", {}},    {"\"\"", {}},
        {"null", {}},       {"\"1.5\"", {}},
        {"\"++1\"", {}},    {"1e300", {}},
        {"3000000000", {}}, {"\"99999999999\"", {}},
        {"true", {}},       {"[1]", {}},
    };
    for (const auto& [json, width] : whole_cases) {
        check("width", json, width, [](const Profile& p) { return p.width; });
    }
    // The result must be finite: "nan" and "inf" are refused although they are common spellings of
    // reals, and "1e999" because it overflows a double.
    const std::pair<const char*, std::optional<double>> real_cases[] = {
        {"2", 2.0},      {"\"1.25\"", 1.25}, {"\" 1e2 \"", 100.0}, {"\"-.5\"", -0.5},
        {"\"nan\"", {}}, {"\"inf\"", {}},    {"\"1e999\"", {}},    {"\"x\"", {}},
        {"\"\"", {}},    {"null", {}},       {"false", {}},
    };
    for (const auto& [json, scale] : real_cases) {
        check("image_scale", json, scale, [](const Profile& p) { return p.image_scale; });
    }

    // Wrong types never fall back to defaults; those are for absent members. A single bad entry
    // deep inside, such as the x of one shape, rejects the whole profile.
    const char* broken[] = {
        R"({"shapes": {"a": 5}})",
        R"({"shapes": []})",
        R"({"shapes": {"a": {"x": "left"}}})",
        R"({"default_mapping": [1]})",
        R"({"calibration_order": ["a", 1]})",
        R"({"calibration_order": "a"})",
        R"({"label": 3})",
        R"({"key": 3})",
        R"([])",
    };
    for (const char* json : broken) EXPECT_THROW(from_text(json), ProfileFormatError) << json;
}

TEST(ProfileFromDict, DefaultMappingValuesAreCopiedUnconverted) {
    const Profile p = from_text(R"({"default_mapping": {"b": "x", "a": 2.5}})");
    // Comparing the dumped text checks the order too: "b" stays before "a", and the string "x" is
    // not turned into a number.
    EXPECT_EQ(p.default_mapping.dump(), R"({"b":"x","a":2.5})");
}

TEST(BuiltinProfiles, TableOrderAndStoredValues) {
    const ProfileTable table = builtin_profiles();
    std::vector<std::string> keys;
    for (const auto& p : table) keys.push_back(p.key);
    const std::vector<std::string> expected{"genesis", "snes", "n64", "ps1", "gameboy", "gamegear", "saturn"};
    EXPECT_EQ(keys, expected);

    std::vector<std::string> data_keys;
    for (const auto& [key, value] : default_profile_data().items()) data_keys.push_back(key);
    EXPECT_EQ(data_keys, expected);

    // The data keeps whole numbers and reals apart, which decides whether a value is written as
    // 337 or 337.0. In ps1, r2 has x stored as 1216.0, a real despite its whole value.
    for (const char* key : {"genesis", "snes", "n64"}) {
        for (const auto& [control, shape] : default_profile_data()[key]["shapes"].items()) {
            EXPECT_TRUE(shape["x"].is_number_integer()) << key << " " << control;
            EXPECT_TRUE(shape["h"].is_number_integer()) << key << " " << control;
        }
    }
    EXPECT_TRUE(default_profile_data()["ps1"]["shapes"]["r2"]["x"].is_number_float());

    EXPECT_EQ(table.find("genesis")->width, 1535);
    EXPECT_EQ(*table.find("ps1")->shape("r2"), (Shape{"capsule", 1216.0, 90.67, 114.67, 45.33, "R2"}));
    EXPECT_EQ(*table.find("gamegear")->shape("start"), (Shape{"oval", 1109.92, 345.95, 52.58, 56.1, "S"}));
    EXPECT_EQ(*table.find("saturn")->shape("down"), (Shape{"oval", 224.9, 631.12, 43.81, 46.75, ""}));
    EXPECT_EQ(table.find("n64")->default_mapping.dump(),
              R"({"a":0,"b":1,"cLeft":2,"cUp":3,"cRight":4,"cDown":5,"z":6,"start":9})");
    EXPECT_EQ(table.index_of("saturn"), 6);
    EXPECT_EQ(table.index_of("nope"), -1);
}

TEST(ProfileDict, RoundTripKeepsValuesAndOrder) {
    for (const auto& profile : builtin_profiles()) {
        const Json dict = profile_to_dict(profile);
        const Profile back = profile_from_dict(dict);
        EXPECT_EQ(back, profile) << profile.key;
        // Key order of every map survives a second trip.
        EXPECT_EQ(profile_to_dict(back).dump(),
                  profile_to_dict(profile_from_dict(profile_to_dict(back))).dump());
        EXPECT_EQ(back.shapes.front().first, profile.shapes.front().first);
    }
    // A profile read from a file writes its whole-number shapes as reals.
    const Profile read = profile_from_dict(profile_to_dict(*builtin_profiles().find("genesis")));
    // format_json writes a real with at least one decimal, so "337.0," must appear and "337," must
    // not; the comma in the search text keeps the two from matching each other.
    const std::string text = format_json(profile_to_dict(read));
    EXPECT_NE(text.find("\"x\": 337.0,"), std::string::npos);
    EXPECT_EQ(text.find("\"x\": 337,"), std::string::npos);
}

TEST(ProfileTable, PutReplacesInPlaceOrAppends) {
    ProfileTable table = builtin_profiles();
    // A copy, so that the table still holds the old label until put is called.
    Profile snes = *table.find("snes");
    snes.label = "Changed";
    table.put(snes);
    EXPECT_EQ(table.index_of("snes"), 1);
    EXPECT_EQ(table.find("snes")->label, "Changed");
    Profile pad;
    pad.key = "pad";
    table.put(pad);
    // The seven built-in profiles hold places 0 to 6, and replacing snes added none, so the new
    // key lands at 7.
    EXPECT_EQ(table.index_of("pad"), 7);
}

// A genesis.json with `shapes` shapes, in the file form, as a user or a tool might write it.
std::string profile_file_with_shapes(int shapes) {
    Json map = profile_to_dict(*builtin_profiles().find("genesis"));
    Json& table = map["shapes"];
    table = Json::object();
    // Built as text: the ordered map takes quadratic time to insert this many keys.
    std::string text = format_json(map);
    std::string rows;
    for (int i = 0; i < shapes; ++i) {
        if (i > 0) rows += ",\r\n";
        rows += "    \"s" + std::to_string(i) +
                "\": {\"kind\": \"oval\", \"x\": 1.0, \"y\": 2.0, \"w\": 3.0, \"h\": 4.0, \"label\": \"S\"}";
    }
    // Relies on format_json writing an empty object as {} on the same line as its key. If that
    // form changed, find would return npos and replace would throw std::out_of_range.
    const std::string empty = "\"shapes\": {}";
    text.replace(text.find(empty), empty.size(), "\"shapes\": {\r\n" + rows + "\r\n  }");
    return text;
}

// Each way a profile file can be broken skips it with a reason a user can act on; the limits
// are checked before the file is parsed, so a huge file costs no time.
TEST(ReadProfileFile, SkipsBrokenFilesWithAReason) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        const char* problem;  // empty: the profile loads
    };
    // Each row has to trip only the limit it names. 300 shapes come to roughly 26 KB, well under
    // the size limit, and stay below 1024 entries, so the shape count is what stops them. The
    // empty object is refused here although profile_from_dict would fill it with defaults, and the
    // range of height is checked here as well.
    const Case cases[] = {
        {"fine.json", profile_file_with_shapes(200), ""},
        {"huge.json", profile_file_with_shapes(400000), "larger than 256 KB"},
        {"many.json", profile_file_with_shapes(300), "shapes: more than 256 of them"},
        {"members.json",
         [] {
             // One 0 to start with and 1099 more make 1100 entries. They sit under a key that
             // profiles do not use, so the limit covers the whole file and not just known members.
             std::string list = "{\"extra\": [0";
             for (int i = 1; i < 1100; ++i) list += ",0";
             return list + "]}";
         }(),
         "more than 1024 entries in one list or object"},
        {"deep.json", "{\"extra\": " + std::string(70, '[') + std::string(70, ']') + "}",
         "nested deeper than 64 levels"},
        {"text.json", "{\"key\": \"pad\",", "not valid JSON"},
        {"list.json", "[1, 2]", "not a JSON object"},
        {"empty.json", "{}", "an empty object"},
        {"width.json", "{\"width\": \"wide\"}", "width: not a whole number"},
        {"zero.json", "{\"height\": 0}", "height: not between 1 and 8192"},
    };
    for (const Case& c : cases) {
        test::write_file(dir / c.name, c.text);
        const ProfileFileRead read = read_profile_file(dir / c.name, "pad");
        EXPECT_EQ(read.problem.text(), c.problem) << c.name;
        EXPECT_EQ(read.profile.has_value(), std::string(c.problem).empty()) << c.name;
    }
    EXPECT_EQ(read_profile_file(dir / "fine.json", "pad").profile->shapes.size(), 200u);
    EXPECT_EQ(read_profile_file(dir / "missing.json", "pad").problem.text(), "it does not exist");
#ifndef _WIN32
    // Opening a pipe that has no writer would block, so the kind of file has to be found out
    // before any open.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0644), 0);
    EXPECT_EQ(read_profile_file(dir / "pipe.json", "pad").problem.text(), "a named pipe, not a file");
#endif
}

TEST(ReadProfileFile, SkippedFilesInOneStatusLine) {
    const auto skipped = [](const char* name, const char* problem) {
        return SkippedProfileFile{name, Message::plain(problem)};
    };
    // The wording depends on the count: nothing for none, a full sentence for one, and for several
    // a count followed by each name with its reason in brackets.
    EXPECT_EQ(skipped_profiles_text({}).text(), "");
    EXPECT_EQ(skipped_profiles_text({skipped("snes.json", "not valid JSON")}).text(),
              "Profile file snes.json was skipped: not valid JSON.");
    EXPECT_EQ(skipped_profiles_text({skipped("a.json", "not valid JSON"), skipped("b.json", "larger than 256 KB")})
                  .text(),
              "2 profile files were skipped: a.json (not valid JSON), b.json (larger than 256 KB).");
}

// At start the program sweeps away what killed saves left and loads the profiles it can; the
// skipped ones are listed with their reasons, and the rest load as usual.
TEST(ReadProfileFile, StartUpListsSkippedFilesAndSweepsTemporaries) {
    test::TempDir dir;
    Settings settings(dir.path());
    test::write_file(settings.profile_dir() / "genesis.json", profile_file_with_shapes(400000));
    test::write_file(settings.profile_dir() / "snes.json", "{\"width\": [");
    // The chosen profile is one whose file is about to be skipped; loading must get through that
    // as well.
    test::write_file(dir / "config.json", "{\"profile\": \"genesis\"}");
    // The number after "tmp-" is the process that was saving. 999999999 lies far above the highest
    // process number Linux gives out (4194304), so no running process can own these files.
    test::write_file(dir / "config.json.tmp-999999999-4", "{\"prof");
    test::write_file(settings.profile_dir() / "snes.json.tmp-999999999-5", "{");
    settings.load();
    const std::vector<std::pair<std::string, std::string>> skipped = {{"genesis.json", "larger than 256 KB"},
                                                                      {"snes.json", "not valid JSON"}};
    std::vector<std::pair<std::string, std::string>> listed;
    for (const SkippedProfileFile& file : settings.skipped_profile_files) listed.emplace_back(file.name, file.problem.text());
    EXPECT_EQ(listed, skipped);
    // A broken file takes its built-in profile out of the table instead of leaving the default in
    // place. Profiles without a file, such as n64, stay, which leaves 7 - 2 = 5.
    EXPECT_FALSE(settings.profiles.contains("genesis"));
    EXPECT_TRUE(settings.profiles.contains("n64"));
    EXPECT_EQ(settings.profiles.size(), 5u);
    EXPECT_FALSE(std::filesystem::exists(dir / "config.json.tmp-999999999-4"));
    EXPECT_FALSE(std::filesystem::exists(settings.profile_dir() / "snes.json.tmp-999999999-5"));
    // The broken files are left as they are.
    EXPECT_EQ(test::read_file(settings.profile_dir() / "snes.json"), "{\"width\": [");
}

}  // namespace
}  // namespace zorodiv
