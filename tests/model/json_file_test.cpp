#include "model/json_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <random>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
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
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> pause_us(200, 12000);
    const auto check = [&](const std::filesystem::path& file, int kill) {
        const std::optional<Json> read = read_json(file);
        ASSERT_TRUE(read.has_value()) << file << " after kill " << kill;
        ASSERT_TRUE(read->contains("n")) << file << " after kill " << kill;
        EXPECT_EQ(*read, test::save_loop_version((*read)["n"].get<int>())) << file << " after kill " << kill;
    };
    for (int kill = 0; kill < 300; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) test::save_loop(dir.path());  // never returns
        ::usleep(static_cast<useconds_t>(pause_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        for (const char* name : {"config.json", "genesis.json"}) {
            if (std::filesystem::exists(dir / name)) check(dir / name, kill);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "config.json"));
}
#endif

}  // namespace
}  // namespace zorodiv
