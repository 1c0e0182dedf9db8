/*
 * Runs Settings against real files in temporary folders and checks both the live values and what
 * is left on disk. Loaded writes an optional config.json into its own folder, loads a Settings on
 * it and reads the file back through saved(), so a test can compare memory with disk. Tests that
 * need other files in place first build the folder themselves and call load() or
 * reload_profiles_from_json() afterwards, because those calls are what read the files. Heard
 * subscribes to a Settings and keeps the changes it is told, with completed saves countable apart
 * from value changes. Outside Windows, WithoutRoot lowers the effective user so that permission
 * bits can make a save fail.
 */
#include "model/settings.h"
#include "model/json_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorodiv {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// The order matters: it is the order of the built-in table, and one test compares it as a
// sequence. Profiles read from files come in file-name order instead.
const std::vector<std::string> kFactoryKeys{"genesis", "snes", "n64", "ps1", "gameboy", "gamegear", "saturn"};

// Keeps the object's own iteration order, so comparing the result with a list checks where each
// key stands and not just that it exists.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

std::vector<std::string> keys_of(const ProfileTable& table) {
    std::vector<std::string> keys;
    for (const auto& profile : table) keys.push_back(profile.key);
    return keys;
}

// A data folder with the given config.json (none when empty), loaded.
struct Loaded {
    // The file has to be written before load(), which is the call that reads it. An empty text
    // writes no file at all, which gives a first start and not an empty config.json.
    explicit Loaded(const std::string& config_text = "") : settings(dir.path()) {
        if (!config_text.empty()) write_file(dir / "config.json", config_text);
        settings.load();
    }
    // Parses the file anew at each call, so it shows what is on disk at that moment and not the
    // live settings.
    Json saved() const { return Json::parse(read_file(settings.config_path())); }

    // Must stay declared before settings: members are built in declaration order and settings
    // takes its path from dir. Destruction runs the other way, so settings goes before its folder
    // does.
    TempDir dir;
    Settings settings;
};

// Ties three things together: the built-in profiles, the JSON writer and the committed asset
// files. A wanted change to a profile or to the writer's format needs the asset file and its size
// here changed with it.
TEST(FactoryFiles, CommittedFilesAreWhatTheWriterProduces) {
    const fs::path profiles = test::source_dir() / "assets" / "controller-profiles";
    // Byte counts of the written form, line ends included. The lookup below uses at(), which
    // throws for an absent key, so a new built-in profile needs an entry here.
    const std::map<std::string, std::size_t> sizes{{"genesis", 1924}, {"snes", 2086},    {"n64", 2098},
                                                   {"ps1", 2612},     {"gameboy", 1553}, {"gamegear", 1373},
                                                   {"saturn", 2369}};
    for (const auto& profile : builtin_profiles()) {
        const std::string written = format_json(profile_to_dict(profile));
        EXPECT_EQ(written.size(), sizes.at(profile.key)) << profile.key;
        EXPECT_EQ(read_file(profiles / (profile.key + ".json")), written) << profile.key;
    }

    // This Settings is never loaded, so save_config() writes pure defaults. The config.json in
    // dist has to equal them byte for byte.
    TempDir dir;
    Settings fresh(dir.path());
    ASSERT_TRUE(fresh.save_config());
    EXPECT_EQ(read_file(test::source_dir() / "dist" / "config.json"), read_file(fresh.config_path()));
}

TEST(Settings, FirstStartWritesProfilesAndFreshConfig) {
    Loaded first;
    for (const auto& key : kFactoryKeys) {
        EXPECT_EQ(read_file(first.settings.profile_dir() / (key + ".json")),
                  format_json(default_profile_data()[key]));
    }
    // Profiles now come from the files, in file-name order.
    EXPECT_EQ(keys_of(first.settings.profiles),
              (std::vector<std::string>{"gameboy", "gamegear", "genesis", "n64", "ps1", "saturn", "snes"}));
    // The default profile stays genesis even though gameboy is now first in the table: the
    // selection goes by key and not by position.
    EXPECT_EQ(first.settings.profile_key(), "genesis");
    EXPECT_FALSE(first.settings.device_id());
    EXPECT_EQ(first.settings.scale_factor(), 0.82);

    first.settings.set_device_id(3);
    ASSERT_TRUE(first.settings.save_config());
    // Pins the exact bytes: key order, two-space indent, CRLF line ends, null for an unset
    // position and no line end after the closing brace.
    EXPECT_EQ(read_file(first.settings.config_path()),
              "{\r\n  \"profile\": \"genesis\",\r\n  \"device_id\": 3,\r\n  \"mappings\": {},\r\n"
              "  \"scale\": 0.82,\r\n  \"dpad_source\": \"axis\",\r\n  \"pos_x\": null,\r\n"
              "  \"pos_y\": null\r\n}");
}

// Keys the program does not know must survive a save with their values, and no key may move, so
// that a file written or edited elsewhere keeps its form.
TEST(Settings, UnknownKeysKeepTheirPlaceThroughSaves) {
    Loaded loaded(R"({"zeta": [1, {"k": "v"}], "profile": "snes", "pos_y": 7, "extra": "é",
                      "mappings": {"snes::1": {"b": 4}}})");
    auto& s = loaded.settings;
    EXPECT_EQ(s.profile_key(), "snes");
    s.set_scale_factor(1.25);
    // Passes the loaded pos_y of 7 back in, because set_position() takes both coordinates
    // together.
    s.set_position(-40, s.user_y());
    ASSERT_TRUE(s.save_config());
    // The file's own five keys come first, in the file's order. Known keys it lacked are appended
    // after them, and pos_x lands last although pos_y was already there.
    const std::vector<std::string> order{"zeta",      "profile", "pos_y",       "extra", "mappings",
                                         "device_id", "scale",   "dpad_source", "pos_x"};
    EXPECT_EQ(keys_of(loaded.saved()), order);
    // device_id is in the file since the first save, so this second round changes values in place
    // and the order has to stay the same.
    s.set_device_id(1);
    ASSERT_TRUE(s.save_mapping(Json{{"b", 2}}));
    const Json saved = loaded.saved();
    EXPECT_EQ(keys_of(saved), order);
    EXPECT_EQ(saved["zeta"], Json::parse(R"([1, {"k": "v"}])"));
    EXPECT_EQ(saved["extra"], "é");
    EXPECT_EQ(saved["scale"], 1.25);
    EXPECT_EQ(saved["pos_x"], -40);
    EXPECT_EQ(saved["pos_y"], 7);
}

TEST(Settings, UnusableConfigGivesFallbackAndIsReplacedBySave) {
    // The first text is valid JSON behind a UTF-8 byte order mark, and it too counts as unusable.
    // The others are a list, a cut-off object and two plain values: only an object is accepted at
    // the top level.
    const char* cases[] = {"\xEF\xBB\xBF{\"profile\": \"snes\"}", "[1, 2]", "{\"profile\":", "null",
                           "\"text\""};
    for (const char* text : cases) {
        Loaded loaded(text);
        EXPECT_EQ(loaded.settings.config(), Json::parse(R"({"profile": "genesis", "device_id": null,
                                                          "mappings": {}})"))
            << text;
        EXPECT_EQ(loaded.settings.profile_key(), "genesis");
        ASSERT_TRUE(loaded.settings.save_config());
        // The opening brace followed by CRLF shows that the program's own form has replaced the
        // unusable text.
        EXPECT_EQ(read_file(loaded.settings.config_path()).substr(0, 3), "{\r\n") << text;
        // The unreadable file is kept for the user, once.
        EXPECT_EQ(read_file(loaded.dir / "config.json.broken"), text);
        // By now config.json is readable, so a second save must not put it over the kept copy;
        // that would lose the user's original text.
        ASSERT_TRUE(loaded.settings.save_config());
        EXPECT_EQ(read_file(loaded.dir / "config.json.broken"), text);
    }
}

TEST(Settings, BrokenConfigIsKeptBesideAnEarlierKeptOne) {
    // Cut short, and a number the reader cannot hold: both would lose every calibration. Both
    // broken within one second, in one folder: each is kept under a name of its own.
    const std::vector<std::string> texts{R"({"mappings": {"genesis::0": {"a": 3}}, "sca)", R"({"scale": 1e400})"};
    TempDir dir;
    write_file(dir / "config.json.broken", "older");
    for (const std::string& text : texts) {
        write_file(dir / "config.json", text);
        // Each round uses a new Settings, as a new program start would, so each one meets its own
        // broken file.
        Settings s(dir.path());
        s.load();
        ASSERT_TRUE(s.save_config());
    }
    EXPECT_EQ(read_file(dir / "config.json.broken"), "older");
    std::vector<std::string> kept;
    // The part of the name after the dash is not fixed here, so the copies are found by prefix and
    // recognised by their contents.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("config.json.broken-", 0) == 0) kept.push_back(read_file(entry.path()));
    }
    // A directory is listed in no particular order. The sort makes the result comparable, and it
    // works because texts is itself in sorted order: "{"m..." comes before "{"s...".
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, texts);
}

// Windows names files in UTF-16: the folder's name needs a surrogate pair there.
TEST(Settings, DataFolderNamedBeyondAscii) {
    // The literal is split because a hex escape takes in as many hex digits as follow: "\xB6"
    // directly followed by the "d" of "div" would be read as one longer escape.
    const std::string name =
        "Z\xC3\xB6r\xC3\xB6"
        "div \xE2\x9C\x93 \xF0\x9F\x8E\xAE";
    EXPECT_EQ(path_utf8(utf8_path(name)), name);
    TempDir root;
    const fs::path dir = root.path() / utf8_path(name);
    write_file(dir / "config.json", R"({"profile": "snes", "sca)");
    Settings first(dir);
    first.load();
    first.set_scale_factor(1.25);
    ASSERT_TRUE(first.save_config());
    EXPECT_EQ(read_file(dir / "config.json.broken"), R"({"profile": "snes", "sca)");
    EXPECT_TRUE(fs::is_regular_file(dir / "assets" / "controller-profiles" / "snes.json"));

    // A second Settings on the same folder shows that the name also works for reading back the
    // config and listing the profile files, not just for writing.
    Settings again(dir);
    again.load();
    EXPECT_EQ(again.scale_factor(), 1.25);
    EXPECT_EQ(keys_of(again.profiles).size(), kFactoryKeys.size());
}

// A missing key means off, and saving does not add it. Once the key is in the file it is written
// back even when the value is off again.
TEST(Settings, InputHistoryIsOffInOlderFilesAndKeptOnceChosen) {
    Loaded older(R"({"profile": "snes"})");
    EXPECT_FALSE(older.settings.input_history());
    ASSERT_TRUE(older.settings.save_config());
    EXPECT_FALSE(older.saved().contains("input_history")) << "the file keeps its form until the user chooses";

    Loaded chosen(R"({"input_history": true, "input_history_length": 99})");
    EXPECT_TRUE(chosen.settings.input_history());
    // The 99 from the file is brought down to 32, the longest length accepted.
    EXPECT_EQ(chosen.settings.input_history_length(), 32);
    chosen.settings.set_input_history(false, chosen.settings.input_history_length());
    ASSERT_TRUE(chosen.settings.save_config());
    EXPECT_EQ(chosen.saved()["input_history"], false);
}

TEST(Settings, ReadableConfigLeavesNoKeptCopy) {
    Loaded loaded(R"({"profile": "snes"})");
    ASSERT_TRUE(loaded.settings.save_config());
    EXPECT_FALSE(fs::exists(loaded.dir / "config.json.broken"));
}

TEST(Settings, EditorSaveOverABrokenProfileFileKeepsIt) {
    Loaded loaded;
    const fs::path file = loaded.settings.profile_dir() / "snes.json";
    write_file(file, "{\"shapes\": {");
    // The file was broken after load(), so the profile in memory is still whole. The save finds
    // that the file it would replace cannot be read and keeps it under the name with ".broken"
    // added.
    ASSERT_TRUE(loaded.settings.save_profile_json(*loaded.settings.profiles.find("snes")));
    EXPECT_EQ(read_file(file.string() + ".broken"), "{\"shapes\": {");
    ASSERT_TRUE(loaded.settings.save_profile_json(*loaded.settings.profiles.find("snes")));
    EXPECT_FALSE(fs::exists(file.string() + ".broken-")) << "a readable file is replaced plainly";
}

// Sizes and image scale are treated differently. A size outside 1 to 8192 makes the whole file be
// skipped, as 8193 does, while an image scale outside 0.35 to 2.5 is pulled to the nearer limit:
// 10 becomes 2.5 and 0.01 becomes 0.35.
TEST(Settings, ProfileFilesWithSizesNoWindowCanTakeAreSkipped) {
    struct Case {
        const char* json;
        bool loads;
        double image_scale;
    };
    const Case cases[] = {
        {R"({"width": 0})", false, 0},
        {R"({"height": -5})", false, 0},
        {R"({"display_width": 2147483647})", false, 0},
        {R"({"width": 8193})", false, 0},
        {R"({"width": 8192, "display_width": 1})", true, 1.0},
        {R"({"image_scale": 10})", true, 2.5},
        {R"({"image_scale": 0.01})", true, 0.35},
        {R"({"image_scale": 1.2})", true, 1.2},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Settings s(dir.path());
        write_file(s.profile_dir() / "pad.json", c.json);
        s.reload_profiles_from_json();
        // pad.json is the folder's one file, so when it is skipped no profile loads, the built-in
        // table stays and "pad" is not found.
        const Profile* pad = s.profiles.find("pad");
        EXPECT_EQ(pad != nullptr, c.loads) << c.json;
        if (pad) {
            EXPECT_DOUBLE_EQ(pad->image_scale, c.image_scale) << c.json;
        }
    }
}

// One bad value must cost only itself: the key falls back to its default and the rest of the file
// still counts. Whole numbers written as 2.0 are taken for the device but 2.5 is refused, whereas
// positions drop their fraction toward zero, so 100.7 gives 100 and -5.5 gives -5. Numbers too
// large for an int, such as 3000000000, count as unset.
TEST(Settings, WrongTypesAtEachKeyAreIgnored) {
    struct Case {
        const char* config;
        const char* profile;
        std::optional<int> device;
        double scale;
        std::optional<int> x, y;
    };
    const Case cases[] = {
        {R"({"profile": 5})", "genesis", {}, 0.82, {}, {}},
        {R"({"profile": "snes"})", "snes", {}, 0.82, {}, {}},
        {R"({"profile": "nope"})", "genesis", {}, 0.82, {}, {}},
        {R"({"device_id": "1"})", "genesis", {}, 0.82, {}, {}},
        {R"({"device_id": 1e300})", "genesis", {}, 0.82, {}, {}},
        {R"({"device_id": 2.5})", "genesis", {}, 0.82, {}, {}},
        {R"({"device_id": 2.0})", "genesis", 2, 0.82, {}, {}},
        {R"({"device_id": 4})", "genesis", 4, 0.82, {}, {}},
        {R"({"scale": "big"})", "genesis", {}, 0.82, {}, {}},
        {R"({"scale": "NaN"})", "genesis", {}, 0.82, {}, {}},
        {R"({"scale": -1.5})", "genesis", {}, 0.82, {}, {}},
        {R"({"scale": 0})", "genesis", {}, 0.82, {}, {}},
        {R"({"scale": null})", "genesis", {}, 0.82, {}, {}},
        {R"({"scale": true})", "genesis", {}, 0.82, {}, {}},
        {R"({"scale": 1e300})", "genesis", {}, 2.25, {}, {}},  // kept in the wheel's range
        {R"({"scale": 3})", "genesis", {}, 2.25, {}, {}},
        {R"({"pos_x": 100.7, "pos_y": -5.5})", "genesis", {}, 0.82, 100, -5},
        {R"({"pos_x": 1e300, "pos_y": "12"})", "genesis", {}, 0.82, {}, {}},
        {R"({"pos_x": 3000000000, "pos_y": [1]})", "genesis", {}, 0.82, {}, {}},
        {R"({"mappings": [1], "device_id": 0})", "genesis", 0, 0.82, {}, {}},
        {R"({"mappings": {"genesis::0": 5}, "device_id": 0})", "genesis", 0, 0.82, {}, {}},
    };
    // The saved mappings in the cases are all unusable, so the profile's own buttons have to come
    // through unchanged.
    const ButtonMap genesis_default{{"a", 0}, {"b", 1}, {"c", 5}, {"x", 2}, {"y", 3}, {"z", 4}, {"start", 9}};
    for (const auto& c : cases) {
        Loaded loaded(c.config);
        const auto& s = loaded.settings;
        EXPECT_EQ(s.profile_key(), c.profile) << c.config;
        EXPECT_EQ(s.device_id(), c.device) << c.config;
        EXPECT_EQ(s.scale_factor(), c.scale) << c.config;
        EXPECT_EQ(s.user_x(), c.x) << c.config;
        EXPECT_EQ(s.user_y(), c.y) << c.config;
        if (s.profile_key() == "genesis") {
            EXPECT_EQ(s.effective_mapping(), genesis_default) << c.config;
        }
        // The bad value stays until a save writes the live value over it.
        const Json original = Json::parse(c.config);
        // Loading may not drop or move the bad entry: the first key of the held config is still
        // the first key of the file.
        EXPECT_EQ(keys_of(s.config()).front(), original.begin().key()) << c.config;
        ASSERT_TRUE(loaded.settings.save_config());
        const Json saved = loaded.saved();
        EXPECT_EQ(saved["profile"], c.profile);
        // An unset position is saved as null and not left out. Both arms are wrapped in Json
        // because the conditional operator needs one common type.
        EXPECT_EQ(saved["pos_x"], c.x ? Json(*c.x) : Json(nullptr));
    }
}

// A factor no wheel step reaches made a window too large to see, move or close, and was written
// back at every start.
TEST(Settings, ScaleFromTheFileIsKeptInTheWheelRangeAndSaidOnce) {
    struct Case {
        const char* scale;
        double loaded;
        bool said;
    };
    // Positive factors outside the range go to the nearer limit with a message, so 2.3 gives 2.25
    // and 0.1 gives 0.55. The limits themselves pass silently. Zero is no usable factor, so it
    // gives the default 0.82 without the message.
    const Case cases[] = {
        {"100", 2.25, true}, {"1e308", 2.25, true}, {"2.3", 2.25, true}, {"0.1", 0.55, true},
        {"2.25", 2.25, false}, {"0.55", 0.55, false}, {"1.3", 1.3, false}, {"0", 0.82, false},
    };
    for (const Case& c : cases) {
        // Has to start before Loaded is built, because its constructor loads the file and that is
        // when the message is printed.
        testing::internal::CaptureStderr();
        Loaded loaded(std::string(R"({"scale": )") + c.scale + "}");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded.settings.scale_factor(), c.loaded) << c.scale;
        EXPECT_EQ(said.find("outside 0.55 .. 2.25") != std::string::npos, c.said) << c.scale << ": " << said;
        ASSERT_TRUE(loaded.settings.save_config());
        EXPECT_EQ(loaded.saved()["scale"], c.loaded) << c.scale;
    }
}

// The saved key is judged before the profile files are read and the selection is checked again
// afterwards. The two blocks show one effect of each step.
TEST(Settings, SavedProfileKeyIsCheckedAgainstBuiltinsThenFiles) {
    {
        TempDir dir;
        write_file(dir / "assets/controller-profiles/custom.json", R"({"label": "Custom"})");
        write_file(dir / "config.json", R"({"profile": "custom"})");
        Settings s(dir.path());
        s.load();
        // The profile does load from its file, but "custom" is no built-in key, so the saved
        // choice gives way to genesis.
        EXPECT_TRUE(s.profiles.contains("custom"));
        EXPECT_EQ(s.profile_key(), "genesis");
    }
    {
        TempDir dir;
        // genesis passes the first check as the default key, but its file cannot be read. The
        // other six are written and loaded, and since genesis is then missing from the table, the
        // first profile in file-name order, gameboy, is chosen.
        write_file(dir / "assets/controller-profiles/genesis.json", "{broken");
        Settings s(dir.path());
        s.load();
        EXPECT_EQ(read_file(s.profile_dir() / "genesis.json"), "{broken");  // not repaired
        EXPECT_FALSE(s.profiles.contains("genesis"));
        EXPECT_EQ(s.profiles.size(), 6u);
        EXPECT_EQ(s.profile_key(), "gameboy");
        EXPECT_EQ(s.profile().key, "gameboy");
    }
}

// Covers how files become table entries. Without a "key" the name minus its last extension is
// used, so a.b.json gives "a.b", and the extension may be in capitals. The wrongly typed, empty
// and list files are left out, and so is notes.txt. "Pad" comes first because capitals sort before
// small letters.
TEST(Settings, ProfileFilesReadInNameOrder) {
    TempDir dir;
    Settings s(dir.path());
    const fs::path folder = s.profile_dir();
    write_file(folder / "b.json", R"({"key": "dup", "label": "first"})");
    write_file(folder / "c.json", R"({"key": "dup", "label": "second"})");
    write_file(folder / "Pad.JSON", R"({"width": 5})");
    write_file(folder / "a.b.json", R"({"label": "dotted"})");
    write_file(folder / "bad.json", R"({"width": "wide"})");
    write_file(folder / "empty.json", "{}");
    write_file(folder / "list.json", "[1]");
    write_file(folder / "notes.txt", R"({"key": "notes"})");
    s.reload_profiles_from_json();
    EXPECT_EQ(keys_of(s.profiles), (std::vector<std::string>{"Pad", "a.b", "dup"}));
    // Both files claim "dup": c.json is read after b.json and replaces it, leaving a single entry.
    EXPECT_EQ(s.profiles.find("dup")->label, "second");
    EXPECT_EQ(s.profiles.find("Pad")->width, 5);
}

TEST(Settings, NoLoadableProfileFileKeepsBuiltins) {
    TempDir dir;
    Settings s(dir.path());
    // The shape has a wrong type, so this one file does not load. With nothing loaded, the
    // built-in table must stay as it was rather than become empty.
    write_file(s.profile_dir() / "genesis.json", R"({"shapes": {"up": "rect"}})");
    s.reload_profiles_from_json();
    EXPECT_EQ(keys_of(s.profiles), kFactoryKeys);
    // The full set of shapes shows that this is the built-in genesis and not a half-read one from
    // the file.
    EXPECT_EQ(s.profiles.find("genesis")->shapes.size(), 11u);
}

// A calibration belongs to one profile and one device number together. Its entries go over the
// defaults one by one, so only "a" changes here, from 0 to 3. Another device, or none, gets the
// plain defaults.
TEST(Settings, EffectiveMappingOverlaysSavedCalibrationOfTheDevice) {
    Loaded loaded(R"({"device_id": 0, "mappings": {"genesis::0": {"a": 3}}})");
    auto& s = loaded.settings;
    EXPECT_EQ(s.mapping_key(), "genesis::0");
    EXPECT_EQ(s.effective_mapping(),
              (ButtonMap{{"a", 3}, {"b", 1}, {"c", 5}, {"x", 2}, {"y", 3}, {"z", 4}, {"start", 9}}));
    const ButtonMap genesis_default{{"a", 0}, {"b", 1}, {"c", 5}, {"x", 2}, {"y", 3}, {"z", 4}, {"start", 9}};
    s.set_device_id(1);
    EXPECT_EQ(s.effective_mapping(), genesis_default);
    s.set_device_id(std::nullopt);
    EXPECT_EQ(s.effective_mapping(), genesis_default);
}

TEST(Settings, EffectiveMappingLeavesOutUnusableButtonsAndKeepsDefaultsForUnusableSavedOnes) {
    TempDir dir;
    // Traced through: "c" is below zero, "e" is fractional and "f" is too large, so these defaults
    // drop out, while 2.0 counts as 2. The default of "a" is text, but its saved 1 is usable. "g"
    // exists only in the saved entry and is added.
    write_file(dir / "assets/controller-profiles/pad.json",
               R"({"default_mapping": {"a": "x", "b": 40, "c": -1, "d": 2.0, "e": 2.5,
                                       "f": 1e300, "h": 6}})");
    write_file(dir / "config.json", R"({"profile": "pad", "device_id": 2,
               "mappings": {"pad::2": {"b": "no", "g": 7, "a": 1, "h": null}}})");
    Settings s(dir.path());
    s.load();
    s.set_profile_key("pad");  // a key known only from a file is not restored at start
    // A button of 32 or more stays: the input layer never sees it pressed. A saved entry that
    // is no usable number leaves the control on its default ("b", "h").
    EXPECT_EQ(s.effective_mapping(), (ButtonMap{{"a", 1}, {"b", 40}, {"d", 2}, {"h", 6}, {"g", 7}}));
}

// A new calibration is not merged with the old one for the same key: the saved 3 for "a" is gone
// afterwards and the default 0 applies again. Entries under other keys stay untouched.
TEST(Settings, SaveMappingReplacesTheWholeEntry) {
    Loaded loaded(R"({"device_id": 0, "mappings": {"genesis::0": {"a": 3, "b": 4},
                                                    "snes::0": {"b": 1}}})");
    ASSERT_TRUE(loaded.settings.save_mapping(Json{{"c", 1}}));
    const Json saved = loaded.saved();
    EXPECT_EQ(saved["mappings"], Json::parse(R"({"genesis::0": {"c": 1}, "snes::0": {"b": 1}})"));
    EXPECT_EQ(loaded.settings.effective_mapping().front(), (std::pair<std::string, int>{"a", 0}));

    // When "mappings" is no object it cannot take an entry, so saving puts a new object in its
    // place.
    Loaded broken(R"({"device_id": 1, "mappings": "none"})");
    ASSERT_TRUE(broken.settings.save_mapping(Json{{"a", 2}}));
    EXPECT_EQ(broken.saved()["mappings"], Json::parse(R"({"genesis::1": {"a": 2}})"));
}

// A known device's start mapping replaces the default; the saved calibration still goes over
// it, and its numbers below zero (inputs other than buttons) stay.
TEST(Settings, StartMappingOfAKnownDeviceReplacesTheDefault) {
    Loaded loaded(R"({"device_id": 0, "mappings": {"genesis::0": {"a": 3}}})");
    auto& s = loaded.settings;
    // Returning nullopt means the device is not known, and the profile's default mapping is then
    // used.
    s.set_start_mapping([](const Profile& profile, int device) -> std::optional<ButtonMap> {
        if (device != 0 || profile.key != "genesis") return std::nullopt;
        return ButtonMap{{"c", 8}, {"a", 2}, {"z", -17}};
    });
    // "b", "x", "y" and "start" are missing because the start mapping stands in for the whole
    // default and is not merged with it. The saved 3 for "a" still wins over its 2.
    EXPECT_EQ(s.effective_mapping(), (ButtonMap{{"c", 8}, {"a", 3}, {"z", -17}}));
    s.set_device_id(1);
    EXPECT_EQ(s.effective_mapping().front(), (std::pair<std::string, int>{"a", 0})) << "an unknown device";
}

// The learnt stick reach: read per mapping key, full when missing or unusable, and written only
// once a calibration learnt one, so older files keep their form.
TEST(Settings, StickReachIsFullUnlessLearntAndWrittenOnlyThen) {
    Loaded older(R"({"profile": "n64", "device_id": 0, "mappings": {}})");
    EXPECT_DOUBLE_EQ(older.settings.stick_reach(), 1.0);
    ASSERT_TRUE(older.settings.save_mapping(Json{{"a", 1}}));
    EXPECT_FALSE(older.saved().contains("stick_reach"));
    // The reach is rounded to two decimals on its way into the file: 0.6849 becomes 0.68.
    ASSERT_TRUE(older.settings.save_mapping(Json{{"a", 1}}, 0.6849));
    EXPECT_EQ(older.saved()["stick_reach"], Json::parse(R"({"n64::0": 0.68})"));

    // Values from 0.2 to 1 are used as they stand. Anything else counts as a full reach of 1.0 and
    // is not pulled to the nearer limit: 0.1 gives 1.0 and not 0.2.
    const struct {
        const char* value;
        double expected;
    } cases[] = {{"0.7", 0.7}, {"1", 1.0}, {"0.2", 0.2}, {"0.1", 1.0}, {"1.5", 1.0}, {"\"far\"", 1.0}, {"null", 1.0}};
    for (const auto& c : cases) {
        Loaded loaded(std::string(R"({"profile": "n64", "device_id": 0, "stick_reach": {"n64::0": )") + c.value + "}}");
        EXPECT_DOUBLE_EQ(loaded.settings.stick_reach(), c.expected) << c.value;
    }
    Loaded not_an_object(R"({"profile": "n64", "device_id": 0, "stick_reach": [0.5]})");
    EXPECT_DOUBLE_EQ(not_an_object.settings.stick_reach(), 1.0);
    // The list is replaced by an object, and the reach is stored even though the mapping saved
    // with it is empty.
    ASSERT_TRUE(not_an_object.settings.save_mapping(Json::object(), 0.5));
    EXPECT_EQ(not_an_object.saved()["stick_reach"], Json::parse(R"({"n64::0": 0.5})"));
}

TEST(Settings, SaveProfileJsonRefusesKeysThatLeaveTheFolder) {
    TempDir dir;
    Settings s(dir.path());
    // A copy, so that changing its key below leaves the built-in table alone.
    Profile p = *builtin_profiles().find("snes");
    ASSERT_TRUE(s.save_profile_json(p));
    EXPECT_EQ(read_file(s.profile_dir() / "snes.json"), format_json(profile_to_dict(p)));
    // Both slash directions and the colon are refused on every platform, not only where they
    // separate parts of a path.
    for (const char* key : {"../../config", "a/b", "a\\b", "..", "c:d"}) {
        p.key = key;
        EXPECT_FALSE(s.save_profile_json(p)) << key;
    }
    // Where the first key would have led: two folders up from assets/controller-profiles is the
    // data folder, so "../../config" plus ".json" would be config.json itself.
    EXPECT_FALSE(fs::exists(dir / "config.json"));
}

// Records what listeners are told.
struct Heard {
    // The listener captures this, so a Heard must stay where it was built: a copy or a move would
    // leave the callback writing to the old object.
    explicit Heard(Settings& settings)
        : subscription(settings.subscribe([this](Settings::Change change) { changes.push_back(change); })) {}
    // Leaves out completed saves only. Save problems and kept broken files stay in the list along
    // with the value changes.
    std::vector<Settings::Change> values() const {
        std::vector<Settings::Change> out;
        for (const auto change : changes)
            if (change != Settings::Change::saved) out.push_back(change);
        return out;
    }
    int saves() const { return static_cast<int>(std::count(changes.begin(), changes.end(), Settings::Change::saved)); }

    // Has to be declared before subscription, so that the list exists before the listener is
    // registered and outlives it when Heard is destroyed.
    std::vector<Settings::Change> changes;
    Settings::Subscription subscription;
};

TEST(Settings, TrainerReadingIsListedInOlderFilesAndKeptOnceChosen) {
    Loaded older(R"({"profile": "snes"})");
    EXPECT_EQ(older.settings.trainer_reading(), "listed");
    ASSERT_TRUE(older.settings.save_config());
    EXPECT_FALSE(older.saved().contains("trainer_reading")) << "the file keeps its form until the user chooses";

    // An unknown word is treated like a missing key and gives "listed".
    Loaded odd(R"({"trainer_reading": "sloppy"})");
    EXPECT_EQ(odd.settings.trainer_reading(), "listed");

    Loaded chosen(R"({"trainer_reading": "lenient"})");
    EXPECT_EQ(chosen.settings.trainer_reading(), "lenient");
    Heard heard(chosen.settings);
    // The setter saves by itself, which is why the file can be checked below without
    // save_config().
    chosen.settings.set_trainer_reading("listed");
    EXPECT_EQ(heard.values(), (std::vector<Settings::Change>{Settings::Change::trainer_reading}));
    EXPECT_EQ(chosen.saved()["trainer_reading"], "listed");
}

// Separates two rules. Each setter writes the file, even when the value stays the same, but a
// value change is announced only when something differs.
TEST(SettingsChanges, EverySetSavesAndOnlyRealChangesAreAnnounced) {
    using C = Settings::Change;
    Loaded loaded;
    Settings& s = loaded.settings;
    Heard heard(s);
    struct Step {
        std::function<void()> set;
        std::vector<C> told;
    };
    // The steps share one Settings and build on each other: the second "snes" tells nothing
    // because the first already set it, and a new length of 20 after 16 counts as a change of the
    // input history.
    const Step steps[] = {
        {[&] { s.set_profile_key("snes"); }, {C::profile}},
        {[&] { s.set_profile_key("snes"); }, {}},
        {[&] { s.set_device_id(2); }, {C::device}},
        {[&] { s.set_device_id(2); }, {}},
        {[&] { s.set_scale_factor(1.3); }, {C::scale}},
        {[&] { s.set_position(40, 50); }, {C::position}},
        {[&] { s.set_position(40, std::nullopt); }, {C::position}},
        {[&] { s.set_input_history(true, 16); }, {C::input_history}},
        {[&] { s.set_input_history(true, 20); }, {C::input_history}},
        {[&] { s.save_mapping(Json{{"a", 1}}); }, {C::mappings}},
    };
    int index = 0;
    for (const Step& step : steps) {
        // Each step is judged alone, so whatever the step before it told is dropped first.
        heard.changes.clear();
        step.set();
        EXPECT_EQ(heard.values(), step.told) << "step " << index;
        EXPECT_EQ(heard.saves(), 1) << "step " << index << ": a set is a save, even of the same value";
        ++index;
    }
    const Json saved = loaded.saved();
    EXPECT_EQ(saved["profile"], "snes");
    EXPECT_EQ(saved["device_id"], 2);
    EXPECT_EQ(saved["scale"], 1.3);
    EXPECT_EQ(saved["pos_x"], 40);
    EXPECT_EQ(saved["pos_y"], nullptr);
    EXPECT_EQ(saved["input_history_length"], 20);
    // The key joins the profile of the first step with the device of the third.
    EXPECT_EQ(saved["mappings"]["snes::2"], (Json{{"a", 1}}));

    heard.subscription.reset();
    heard.changes.clear();
    s.set_scale_factor(1.4);
    EXPECT_TRUE(heard.changes.empty()) << "an ended subscription hears nothing";
}

// Batches nest, and only the end of the outermost one writes. Listeners do not wait for that: they
// hear each change as it is set, so a display can follow a drag while the disk is spared.
TEST(SettingsChanges, ABatchWritesOnceWhenTheOutermostEnds) {
    Loaded loaded;
    Settings& s = loaded.settings;
    Heard heard(s);
    {
        Settings::Batch gesture(s);
        s.set_position(10, 20);
        {
            Settings::Batch inner(s);
            s.set_position(11, 21);
            s.set_scale_factor(1.1);
        }
        EXPECT_EQ(heard.saves(), 0) << "the inner end writes nothing";
        EXPECT_EQ(heard.values(), (std::vector{Settings::Change::position, Settings::Change::position,
                                               Settings::Change::scale}))
            << "changes are told at once";
        // Loading without a config.json does not create one, so its absence shows that nothing has
        // been written yet.
        EXPECT_FALSE(fs::exists(s.config_path()));
    }
    EXPECT_EQ(heard.saves(), 1);
    // The outer batch began with 10 and the inner one set 11; the single write takes the values
    // live at its end.
    EXPECT_EQ(loaded.saved()["pos_x"], 11);
    {
        Settings::Batch nothing_set(s);  // a press and release without motion is still a save
    }
    EXPECT_EQ(heard.saves(), 2);
    {
        // A discarded batch writes nothing when it ends, so the file still holds the 11 from
        // before.
        Settings::Batch cut_short(s);
        s.set_position(99, 99);
        cut_short.discard();
    }
    EXPECT_EQ(heard.saves(), 2);
    EXPECT_EQ(loaded.saved()["pos_x"], 11);
}

// Guards the loop that tells the listeners: one that removes itself in the middle of a call must
// neither break the loop nor make the listener registered after it miss a change.
TEST(SettingsChanges, AListenerMayEndItsOwnSubscriptionWhileTold) {
    Loaded loaded;
    // Declared before the subscription is made because the callback refers to it; the first change
    // comes only after the assignment is done.
    Settings::Subscription once;
    int told = 0;
    once = loaded.settings.subscribe([&](Settings::Change) {
        ++told;
        once.reset();
    });
    Heard other(loaded.settings);
    loaded.settings.set_device_id(1);
    loaded.settings.set_device_id(2);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(other.values().size(), 2u);
}

TEST(SettingsChanges, ABrokenFileIsToldOnceWhenKept) {
    // The second round puts a file at config.json.broken beforehand, so the copy has to take a
    // name with a dash and a suffix, and the text read back shows that the older file was not
    // picked.
    for (const char* name : {"config.json.broken", "config.json.broken-"}) {
        Loaded loaded;
        write_file(loaded.dir / "config.json", "{\"mappings\": {\"genesis::0\": ");
        if (std::string(name) == "config.json.broken-") write_file(loaded.dir / "config.json.broken", "older");
        // A second Settings on the same folder: the one inside Loaded read the folder before the
        // broken text was written.
        Settings s(loaded.dir.path());
        s.load();
        Heard heard(s);
        ASSERT_TRUE(s.save_config());
        ASSERT_TRUE(s.save_config());
        EXPECT_EQ(std::count(heard.changes.begin(), heard.changes.end(), Settings::Change::broken_file_kept), 1);
        // rfind with position 0 tests for a prefix, since the suffix after the dash is not known
        // here.
        EXPECT_EQ(path_utf8(s.kept_broken_file().filename()).rfind(name, 0), 0u) << name;
        EXPECT_EQ(read_file(s.kept_broken_file()), "{\"mappings\": {\"genesis::0\": ");
    }
}

// config.json a folder: every save fails. The user hears it once, not at every wheel step, and
// again when saving fails anew after it worked.
TEST(SettingsChanges, AFailingSaveIsToldOnceAndAgainAfterItWorked) {
    Loaded loaded;
    Settings& s = loaded.settings;
    fs::create_directory(s.config_path());
    Heard heard(s);
    const auto problems = [&] {
        return std::count(heard.changes.begin(), heard.changes.end(), Settings::Change::save_problem);
    };
    testing::internal::CaptureStderr();
    for (int step = 0; step < 3; ++step) s.set_scale_factor(1.0 + step / 10.0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(problems(), 1);
    EXPECT_TRUE(s.save_failed());
    EXPECT_EQ(s.save_problem_text().text(), "config.json is a folder, not a file");
    // The first and the last place of the words are the same, so they do not occur twice.
    EXPECT_EQ(said.find("not saved"), said.rfind("not saved")) << "said once on stderr: " << said;
    EXPECT_TRUE(fs::is_directory(s.config_path())) << "the folder is left alone";

    fs::remove(s.config_path());
    s.set_scale_factor(1.5);
    EXPECT_FALSE(s.save_failed());
    EXPECT_EQ(loaded.saved()["scale"], 1.5);
    fs::remove(s.config_path());
    // Saving worked in between, so this failure counts as a new one and is told again. The folder
    // has something in it this time.
    fs::create_directories(s.config_path() / "not empty");
    s.set_scale_factor(1.6);
    EXPECT_EQ(problems(), 2);
}

#ifndef _WIN32
// Drops the effective user for the scope when running as root, so that folder permissions apply.
class WithoutRoot {
public:
    WithoutRoot() : was_root_(geteuid() == 0) {
        // Root is not bound by permission bits, so the folder modes set in the tests would have no
        // effect. Only the effective user is changed; the saved one stays root, which is what
        // allows the destructor to switch back.
        if (was_root_) dropped_ = seteuid(65534) == 0;
    }
    ~WithoutRoot() {
        // Undoes only a drop that really took place. The result is ignored because a destructor
        // has no way to report it.
        if (was_root_ && dropped_) (void)seteuid(0);
    }
    // True when there was nothing to drop as well; false only when running as root and the switch
    // failed, where the permission tests would prove nothing.
    bool ok() const { return !was_root_ || dropped_; }

private:
    bool was_root_;
    bool dropped_ = false;
};

TEST(Settings, FailedSaveKeepsOldFileAndLiveValues) {
    Loaded loaded(R"({"profile": "snes", "scale": 1.1})");
    auto& s = loaded.settings;
    ASSERT_TRUE(s.save_config());
    const std::string before = read_file(s.config_path());

    // Read and search but no write: existing files can still be opened, but none can be created,
    // renamed or removed in the folder.
    chmod(loaded.dir.path().c_str(), 0555);
    {
        // Lives in a scope of its own so that the former user is back before the chmod below,
        // which only the folder's owner or root may do.
        WithoutRoot unprivileged;
        if (!unprivileged.ok()) GTEST_SKIP() << "cannot drop root";
        s.set_scale_factor(1.6);
        s.set_device_id(2);
        EXPECT_FALSE(s.save_config());
        EXPECT_FALSE(s.save_mapping(Json{{"b", 3}}));
    }
    chmod(loaded.dir.path().c_str(), 0755);
    EXPECT_EQ(read_file(s.config_path()), before);
    // The failed saves must not roll back what the user set: scale and calibration stay in use,
    // and the save at the end brings the scale into the file.
    EXPECT_EQ(s.scale_factor(), 1.6);
    EXPECT_EQ(s.effective_mapping().front(), (std::pair<std::string, int>{"b", 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(loaded.dir.path()), fs::directory_iterator()),
              2);  // config.json and assets: no temporary left behind
    ASSERT_TRUE(s.save_config());
    EXPECT_EQ(loaded.saved()["scale"], 1.6);
}

// Both setters try to save and both fail, but only the first failure is announced, so that turning
// the wheel does not repeat the message at each step.
TEST(SettingsChanges, AReadOnlyDataFolderIsToldOnce) {
    Loaded loaded(R"({"profile": "snes"})");
    Settings& s = loaded.settings;
    Heard heard(s);
    chmod(loaded.dir.path().c_str(), 0555);
    {
        WithoutRoot unprivileged;
        if (!unprivileged.ok()) GTEST_SKIP() << "cannot drop root";
        s.set_scale_factor(1.1);
        s.set_scale_factor(1.2);
    }
    chmod(loaded.dir.path().c_str(), 0755);
    EXPECT_EQ(std::count(heard.changes.begin(), heard.changes.end(), Settings::Change::save_problem), 1);
    EXPECT_EQ(s.save_problem_text().text(), "the folder " + loaded.dir.path().string() + " is read-only");
}

// A config.json the program may not read cannot be copied aside either: it is then not replaced
// (it may hold every calibration), and the user is told that nothing is saved.
TEST(SettingsChanges, AnUnreadableFileThatCannotBeKeptIsNotReplaced) {
    TempDir dir;
    const std::string text = R"({"mappings": {"genesis::0": {"a": 3}}})";
    write_file(dir / "config.json", text);
    // The folder is opened to everyone so that its own permissions do not stop the save. What
    // counts is the file mode below, which leaves reading to the owner alone.
    chmod(dir.path().c_str(), 0777);
    chmod((dir / "config.json").c_str(), 0600);
    const fs::path profile = dir / "assets" / "controller-profiles" / "snes.json";
    write_file(profile, "{\"shapes\": ");
    for (const fs::path& folder : {dir / "assets", profile.parent_path()}) chmod(folder.c_str(), 0777);
    chmod(profile.c_str(), 0600);
    // These carry the results out of the inner scope, because reading the files back below needs
    // the former user's rights. They start as true so that the checks for false cannot pass by
    // default.
    bool saved = true;
    bool profile_saved = true;
    std::string problem;
    {
        WithoutRoot unprivileged;
        if (!unprivileged.ok()) GTEST_SKIP() << "cannot drop root";
        Settings s(dir.path());
        s.load();
        saved = s.save_config();
        problem = s.save_problem_text().text();
        profile_saved = s.save_profile_json(*builtin_profiles().find("snes"));
    }
    chmod(dir.path().c_str(), 0755);
    EXPECT_FALSE(saved);
    EXPECT_EQ(problem, "the unreadable config.json could not be kept aside");
    EXPECT_EQ(read_file(dir / "config.json"), text);
    EXPECT_FALSE(profile_saved);
    EXPECT_EQ(read_file(profile), "{\"shapes\": ");
}
#endif

TEST(ResourcePath, JoinsPartsUnderTheDataFolder) {
    // The expected path converts the last part with utf8_path(), because on Windows a plain narrow
    // string is not taken as UTF-8 when a path is made from it.
    EXPECT_EQ(resource_path("/d", {"assets", "trainer-media", "é.mp3"}),
              fs::path("/d") / "assets" / "trainer-media" / utf8_path("é.mp3"));
    EXPECT_TRUE(fs::exists(executable_dir()));
}

}  // namespace
}  // namespace zorodiv
