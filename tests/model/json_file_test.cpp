#include "model/json_file.h"

#include "model/settings.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include <random>

#ifndef _WIN32
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zorodiv {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

TEST(FormatJson, FileFormWithCrLfAndEscapes) {
    const Json value = Json::parse(R"({
        "list": [1, -2, true, null, "t"],
        "empty_object": {},
        "empty_list": [],
        "nested": {"a": {"b": []}},
        "text": "q\"b\\s/\n\t\r\b\f\u0001\u007f é € 😀"
    })");
    const std::string expected =
        "{\r\n"
        "  \"list\": [\r\n"
        "    1,\r\n"
        "    -2,\r\n"
        "    true,\r\n"
        "    null,\r\n"
        "    \"t\"\r\n"
        "  ],\r\n"
        "  \"empty_object\": {},\r\n"
        "  \"empty_list\": [],\r\n"
        "  \"nested\": {\r\n"
        "    \"a\": {\r\n"
        "      \"b\": []\r\n"
        "    }\r\n"
        "  },\r\n"
        "  \"text\": \"q\\\"b\\\\s/\\n\\t\\r\\b\\f\\u0001\\u007f \\u00e9 \\u20ac \\ud83d\\ude00\"\r\n"
        "}";
    EXPECT_EQ(format_json(value), expected);
    EXPECT_EQ(format_json(Json::object()), "{}");
    EXPECT_EQ(format_json(Json::array()), "[]");
    // Keys are escaped like values; the text reads back to the same value.
    const Json keyed = {{"ключ", "ü"}};
    EXPECT_EQ(format_json(keyed), "{\r\n  \"\\u043a\\u043b\\u044e\\u0447\": \"\\u00fc\"\r\n}");
    EXPECT_EQ(Json::parse(format_json(value)), value);
}

TEST(FormatJson, RealsInShortestRoundTripForm) {
    struct Case {
        double value;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.82, "0.82"},
        {1.0, "1.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {631.12, "631.12"},
        {1216.0, "1216.0"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1.2345678901234568e+17, "1.2345678901234568e+17"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {inf, "null"},
        {-inf, "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_json(Json(c.value)), c.text) << c.text;
    EXPECT_EQ(format_json(Json(std::numeric_limits<std::uint64_t>::max())), "18446744073709551615");
}

TEST(ReadJson, FallbackForEveryUnreadableFile) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"bom", "\xEF\xBB\xBF{}"},
        {"non-utf8-in-string", "{\"a\": \"\xFF\"}"},
        {"latin1-text", "{\"a\": \"caf\xE9\"}"},
        {"invalid", "{\"a\": }"},
        {"trailing", "{} x"},
        {"deep", std::string(100000, '[')},
        {"deep-valid", std::string(600, '[') + std::string(600, ']')},
    };
    const Json fallback = {{"fallback", true}};
    EXPECT_EQ(read_json(dir / "missing.json", fallback), fallback);
    EXPECT_EQ(read_json(dir.path(), fallback), fallback);  // a folder
    for (const auto& c : cases) {
        write_file(dir / c.name, c.bytes);
        EXPECT_EQ(read_json(dir / c.name, fallback), fallback) << c.name;
        EXPECT_FALSE(read_json(dir / c.name).has_value()) << c.name;
    }
}

TEST(ReadJson, ReturnsAnyParsedValue) {
    TempDir dir;
    write_file(dir / "array.json", "[1, 2]");
    write_file(dir / "nested.json", std::string(400, '[') + std::string(400, ']'));
    write_file(dir / "dup.json", R"({"a": 1, "b": 2, "a": 3})");
    EXPECT_EQ(read_json(dir / "array.json"), Json::parse("[1, 2]"));
    EXPECT_TRUE(read_json(dir / "nested.json").has_value());
    // A repeated key keeps its first place and takes the later value.
    EXPECT_EQ(read_json(dir / "dup.json")->dump(), R"({"a":3,"b":2})");
}

TEST(WriteJson, ReplacesWholeFileWithoutLeftovers) {
    TempDir dir;
    const auto path = dir / "config.json";
    write_file(path, std::string(5000, 'x'));
    ASSERT_TRUE(write_json(path, Json{{"a", 1}}));
    EXPECT_EQ(read_file(path), "{\r\n  \"a\": 1\r\n}");
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);
}

TEST(WriteJson, FailureLeavesTargetAndRemovesTemporary) {
    TempDir dir;
    // A folder where the file should go: the replacement fails.
    std::filesystem::create_directories(dir / "taken.json" / "inner");
    EXPECT_FALSE(write_json(dir / "taken.json", Json::object()));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.json" / "inner"));
    EXPECT_FALSE(write_json(dir / "no-such-folder" / "x.json", Json::object()));
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);
}

// Files over the limits are refused from their text, before the parser sees them, with the
// limit in the reason.
TEST(ReadJson, RefusesFilesOverTheLimitsWithAReason) {
    TempDir dir;
    const JsonLimits limits{1024, 8, 16};
    std::string many = "[";
    for (int i = 0; i < 17; ++i) many += (i ? ",1" : "1");
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;  // empty: read
    };
    const Case cases[] = {
        {"fits", "{\"a\": [[[[[[[1]]]]]]], \"b\": \"" + std::string(900, 'x') + "\"}", ""},
        {"large", "[\"" + std::string(1100, 'x') + "\"]", "larger than 1 KB"},
        {"deep", std::string(9, '[') + std::string(9, ']'), "nested deeper than 8 levels"},
        {"brackets in text", "[\"" + std::string(40, '[') + "\"]", ""},
        {"members", many + "]", "more than 16 entries in one list or object"},
        {"sixteen members", many.substr(0, many.size() - 2) + "]", ""},
        {"invalid", "{\"a\": }", "not valid JSON"},
        {"bom", "\xEF\xBB\xBF{}", "it starts with a byte-order mark"},
    };
    for (const Case& c : cases) {
        write_file(dir / c.name, c.bytes);
        const JsonRead read = read_json_file(dir / c.name, limits);
        EXPECT_TRUE(read.exists) << c.name;
        EXPECT_EQ(read.problem.text(), c.problem) << c.name;
        EXPECT_EQ(read.value.has_value(), std::string(c.problem).empty()) << c.name;
    }
    const JsonRead missing = read_json_file(dir / "missing.json");
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(missing.problem.empty());
}

#ifndef _WIN32
// A unix socket bound at path (closed again; the socket file stays).
void make_socket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

// What a JSON file name may turn out to be besides a file: each made in a temporary folder, both
// in place and behind a link. A character device is made where root may make one.
struct SpecialFile {
    const char* label;
    std::function<void(const std::filesystem::path&)> make;
    const char* problem;
    std::filesystem::file_type type;
};

std::vector<SpecialFile> special_files() {
    namespace fs = std::filesystem;
    std::vector<SpecialFile> kinds = {
        {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "a named pipe, not a file", fs::file_type::fifo},
        {"socket", [](const fs::path& p) { make_socket(p); }, "a socket, not a file", fs::file_type::socket},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder, not a file",
         fs::file_type::directory},
    };
    if (::geteuid() == 0)  // a private null device: nothing of the system's is at stake
        kinds.push_back(
            {"device",
             [](const fs::path& p) { ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 3)), 0); },
             "a device, not a file", fs::file_type::character});
    return kinds;
}

// A save never replaces a pipe, device, socket or folder, whether config.json is one or links
// to one, and says what is there; a read never opens one (a pipe without a writer would block
// this test for ever).
TEST(JsonFiles, NeverReadNorReplaceSpecialFiles) {
    namespace fs = std::filesystem;
    for (const SpecialFile& kind : special_files()) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(kind.label) + (linked ? " behind a link" : ""));
            TempDir dir;
            const fs::path config = dir / "config.json";
            const fs::path target = linked ? dir / "target" : config;
            kind.make(target);
            if (linked) fs::create_symlink("target", config);

            const JsonRead read = read_json_file(config);
            EXPECT_TRUE(read.exists);
            EXPECT_FALSE(read.value);
            EXPECT_EQ(read.problem.text(), kind.problem);
            const std::optional<Message> problem = special_file_problem(config);
            ASSERT_TRUE(problem.has_value());
            EXPECT_EQ(problem->text(), kind.problem);

            EXPECT_EQ(write_json_file(config, Json{{"a", 1}}).text(), kind.problem);
            EXPECT_FALSE(write_json(config, Json{{"a", 1}}));
            EXPECT_EQ(fs::symlink_status(target).type(), kind.type);
            EXPECT_EQ(fs::is_symlink(config), linked);
            // No temporary is left beside it.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
                      linked ? 2 : 1);
        }
    }
    // A link that leads nowhere still gets its file; a loop of links gets nothing.
    TempDir dir;
    fs::create_symlink("real.json", dir / "config.json");
    EXPECT_EQ(write_json_file(dir / "config.json", Json::object()).text(), "");
    EXPECT_EQ(read_file(dir / "real.json"), "{}");
    fs::create_symlink("b.json", dir / "a.json");
    fs::create_symlink("a.json", dir / "b.json");
    EXPECT_EQ(write_json_file(dir / "a.json", Json::object()).text(), "a link that leads round in a circle");
    EXPECT_EQ(read_json_file(dir / "a.json").problem.text(), "a link that leads round in a circle");
    EXPECT_TRUE(fs::is_symlink(dir / "a.json"));
}

// The program's own files, end to end: a pipe as config.json or as a profile file neither
// blocks the start nor is replaced by a save, which fails instead.
TEST(JsonFiles, SettingsAndProfilesLeaveAPipeAlone) {
    namespace fs = std::filesystem;
    TempDir dir;
    Settings settings(dir.path());
    fs::create_directories(settings.profile_dir());
    ASSERT_EQ(::mkfifo(settings.config_path().c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((settings.profile_dir() / "snes.json").c_str(), 0644), 0);
    settings.load();
    EXPECT_FALSE(settings.save_config());
    EXPECT_FALSE(settings.save_profile_json(*builtin_profiles().find("snes")));
    EXPECT_TRUE(fs::is_fifo(settings.config_path()));
    EXPECT_TRUE(fs::is_fifo(settings.profile_dir() / "snes.json"));
    EXPECT_FALSE(settings.profiles.contains("snes"));
    EXPECT_TRUE(settings.profiles.contains("genesis"));
}

// A folder the user may not write: the reason names it, and the file stays as it was. Root
// writes anyway; this runs as an unprivileged user.
TEST(JsonFiles, ReadOnlyFolderIsNamedInTheReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    TempDir dir;
    const auto config = dir / "data" / "config.json";
    write_file(config, "{}");
    ::chmod((dir / "data").c_str(), 0555);
    EXPECT_EQ(write_json_file(config, Json{{"a", 1}}).text(),
              "the folder " + (dir / "data").string() + " is read-only");
    ::chmod((dir / "data").c_str(), 0755);
    EXPECT_EQ(read_file(config), "{}");
}

// Temporaries of saves that were killed are removed; those of a save still running in another
// process, and files that only look alike, stay.
TEST(JsonFiles, RemovesStaleTemporariesOfOurOwn) {
    namespace fs = std::filesystem;
    TempDir dir;
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    const std::string self = std::to_string(::getpid());
    const std::vector<std::string> stale = {"config.json.tmp-" + dead + "-0",
                                            "genesis.json.tmp-" + dead + "-17",
                                            "config.json.tmp-" + self + "-3"};
    const std::vector<std::string> kept = {"config.json.tmp-1-2",  // process 1 runs
                                           "notes.txt.tmp-" + dead + "-0", "config.json.tmp-" + dead,
                                           "config.json.tmp-" + dead + "-x", "config.json.tmp-" + dead + "-"};
    for (const auto& name : stale) write_file(dir / name, "{\"half");
    for (const auto& name : kept) write_file(dir / name, "{\"half");
    fs::create_directory(dir / ("profile.json.tmp-" + dead + "-1"));
    EXPECT_EQ(remove_stale_temporaries(dir.path()), 3);
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / ("profile.json.tmp-" + dead + "-1")));
    EXPECT_EQ(remove_stale_temporaries(dir / "missing"), 0);
}
#endif

#ifndef _WIN32
TEST(WriteJson, KeepsPermissionsLinksAndIgnoresStaleTemporaries) {
    TempDir dir;
    const auto real = dir / "real.json";
    write_file(real, "{}");
    ::chmod(real.c_str(), 0600);
    std::filesystem::create_symlink("real.json", dir / "config.json");
    // A stale folder under the old fixed temporary name must not block saves.
    std::filesystem::create_directory(dir / "config.json.tmp");
    std::filesystem::create_directory(dir / "real.json.tmp");

    ASSERT_TRUE(write_json(dir / "config.json", Json{{"a", 2}}));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "config.json")) << "the link stays a link";
    EXPECT_EQ(read_file(real), "{\r\n  \"a\": 2\r\n}");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // A new file gets the usual mode of new files.
    const mode_t old_mask = ::umask(022);
    ASSERT_TRUE(write_json(dir / "new.json", Json::object()));
    ::umask(old_mask);
    ASSERT_EQ(::stat((dir / "new.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// A child process saves both files in a loop with changing contents and is killed at random
// moments: every kill leaves each file whole, holding one of the versions written.
TEST(WriteJson, KilledMidSaveLeavesAWholeFile) {
    TempDir dir;
    const auto save = [&](int n) {
        write_json(dir / "config.json", test::save_loop_version(n));
        write_json(dir / "genesis.json", test::save_loop_version(n));
    };
    const auto check = [&](const std::filesystem::path& file, int kill) {
        const std::optional<Json> read = read_json(file);
        ASSERT_TRUE(read.has_value()) << file << " after kill " << kill;
        ASSERT_TRUE(read->contains("n")) << file << " after kill " << kill;
        EXPECT_EQ(*read, test::save_loop_version((*read)["n"].get<int>())) << file << " after kill " << kill;
    };
    test::kill_during_save_loop(save, [&](int kill) {
        for (const char* name : {"config.json", "genesis.json"}) {
            if (std::filesystem::exists(dir / name)) check(dir / name, kill);
        }
    });
    EXPECT_TRUE(std::filesystem::exists(dir / "config.json"));
}
#endif

}  // namespace
}  // namespace zorodiv
