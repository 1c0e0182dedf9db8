// Unpacking the carried archive: ZIP detection and entries that try to leave the folder.
#include "installer/payload.h"
#include "support/test_support.h"
#include "support/zip_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zorodiv::installer {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::ZipEntry;

TEST(PayloadTest, EntryPathsThatStayInside) {
    struct Case {
        const char* name;
        bool inside;
    };
    const Case cases[] = {
        {"Zorodiv", true},
        {"assets/snes.png", true},
        {"a/./b", true},
        {"..hidden/x", true},
        {"", false},
        {"../evil", false},
        {"assets/../../evil", false},
        {"..", false},
        {"/etc/passwd", false},
        {"\\evil", false},
        {"C:\\evil", false},
        {"C:evil", false},
        {"assets\\..\\..\\evil", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_contained_entry_path(c.name), c.inside) << c.name;
}

TEST(PayloadTest, RecognisesZipArchives) {
    TempDir dir;
    test::write_zip(dir / "good.zip", test::program_entries());
    test::write_zip(dir / "empty.zip", {});
    test::write_file(dir / "text.zip", "just some text, not an archive");
    EXPECT_TRUE(is_zip_archive(dir / "good.zip"));
    EXPECT_TRUE(is_zip_archive(dir / "empty.zip"));
    EXPECT_FALSE(is_zip_archive(dir / "text.zip"));
    EXPECT_FALSE(is_zip_archive(dir / "missing.zip"));
}

TEST(PayloadTest, UnpacksEveryEntryWithItsRelativePath) {
    TempDir dir;
    fs::create_directory(dir / "out");
    test::write_zip(dir / "p.zip", test::program_entries());
    extract_zip(dir / "p.zip", dir / "out");
    EXPECT_EQ(test::read_file(dir / "out" / "config.json"), "{\"profile\": \"snes\"}\n");
    EXPECT_EQ(test::read_file(dir / "out" / "assets" / "controller-profiles" / "snes.json"), "{}");
}

// Unpacking never looks at or changes the process's working folder: it works even when that
// folder has been removed meanwhile, and the working folder stays where it was.
TEST(PayloadTest, LeavesTheWorkingFolderAlone) {
    TempDir dir;
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "gone");
    test::write_zip(dir / "p.zip", test::program_entries());
    const fs::path before = fs::current_path();
    fs::current_path(dir / "gone");
    fs::remove(dir / "gone");
    EXPECT_NO_THROW(extract_zip(dir / "p.zip", dir / "out"));
    fs::current_path(before);
    EXPECT_EQ(test::read_file(dir / "out" / "config.json"), "{\"profile\": \"snes\"}\n");

    test::write_file(dir / "bad.zip", "nope");
    EXPECT_THROW(extract_zip(dir / "bad.zip", dir / "out"), PayloadError);
    EXPECT_EQ(fs::current_path(), before);
}

// Names outside ASCII and the shell's special characters unpack as they are.
TEST(PayloadTest, UnpacksIntoAnAwkwardFolder) {
    TempDir dir;
    const fs::path out = dir / "Jeux d'été 100% $HOME";
    fs::create_directories(out);
    test::write_zip(dir / "p.zip", {{"assets/été.png", "x", {}, false}});
    extract_zip(dir / "p.zip", out);
    EXPECT_EQ(test::read_file(out / "assets" / "été.png"), "x");
}

// Each hostile archive fails as a whole and writes nothing, inside or outside the folder.
TEST(PayloadTest, HostileEntriesFailWithoutWritingOutside) {
    TempDir dir;
    const fs::path outside = dir / "outside";
    fs::create_directory(outside);
    const std::string outside_abs = (outside / "abs-evil").string();
    struct Case {
        const char* label;
        std::vector<ZipEntry> entries;
    };
    const std::vector<Case> cases = {
        {"dotdot", {{"ok.txt", "fine", {}, false}, {"../evil", "x", {}, false}}},
        {"nested dotdot", {{"a/../../evil", "x", {}, false}}},
        {"absolute", {{"ok.txt", "fine", {}, false}, {outside_abs, "x", {}, false}}},
        {"symlink out", {{"link", {}, outside.string(), false}, {"link/evil", "x", {}, false}}},
        {"relative symlink out", {{"link", {}, "../outside", false}, {"link/evil", "x", {}, false}}},
    };
    for (const Case& c : cases) {
        const fs::path dest = dir / (std::string("dest-") + c.label);
        fs::create_directory(dest);
        const fs::path zip = dir / (std::string(c.label) + ".zip");
        test::write_zip(zip, c.entries);
        EXPECT_THROW(extract_zip(zip, dest), PayloadError) << c.label;
        EXPECT_TRUE(fs::is_empty(dest)) << c.label;
        EXPECT_TRUE(fs::is_empty(outside)) << c.label;
        EXPECT_FALSE(fs::exists(dir / "evil")) << c.label;
    }
}

// A link that stays inside passes the entry check; writing through it is still refused.
TEST(PayloadTest, NeverWritesThroughAnUnpackedLink) {
    TempDir dir;
    fs::create_directory(dir / "dest");
    test::write_zip(dir / "p.zip",
                    {{"real/", {}, {}, true}, {"link", {}, "real", false}, {"link/file", "x", {}, false}});
    EXPECT_THROW(extract_zip(dir / "p.zip", dir / "dest"), PayloadError);
    EXPECT_FALSE(fs::exists(dir / "dest" / "real" / "file"));
}

// A ZIP of one stored (uncompressed) file whose local header and central directory state
// `stated_size` bytes and `crc`, followed by `data`: the fields a damaged archive gets wrong.
std::string stored_zip(const std::string& name, const std::string& data, std::uint32_t stated_size,
                       std::uint32_t crc, std::uint32_t mode = 0100644) {
    std::string bytes;
    const auto put = [&](std::uint64_t value, int count) {  // little-endian
        for (int i = 0; i < count; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    // From "version needed" to "file name length": the same in both headers.
    const auto common = [&] {
        put(20, 2);      // version needed
        put(0, 2);       // flags
        put(0, 2);       // method: stored
        put(0, 2);       // time
        put(0x5C21, 2);  // date
        put(crc, 4);
        put(static_cast<std::uint32_t>(data.size()), 4);  // stored size
        put(stated_size, 4);
        put(static_cast<std::uint32_t>(name.size()), 2);
    };
    put(0x04034B50, 4);
    common();
    put(0, 2);  // extra field length
    bytes += name + data;
    const auto directory = static_cast<std::uint32_t>(bytes.size());
    put(0x02014B50, 4);
    put(0x0314, 2);  // made by: Unix
    common();
    put(0, 2 + 2 + 2 + 2);  // extra field and comment length, disk, internal attributes
    put(mode << 16, 4);     // external attributes: a regular file
    put(0, 4);              // offset of the local header
    bytes += name;
    const auto directory_size = static_cast<std::uint32_t>(bytes.size()) - directory;
    put(0x06054B50, 4);
    put(0, 2 + 2);  // disk numbers
    put(1, 2);
    put(1, 2);
    put(directory_size, 4);
    put(directory, 4);
    put(0, 2);  // comment length
    return bytes;
}

// A file whose data is damaged or not as long as its entry states fails the whole archive
// before anything is written: a small archive stating a gigabyte must not become a file of a
// gigabyte.
TEST(PayloadTest, DamagedDataFailsBeforeAnythingIsWritten) {
    TempDir dir;
    constexpr std::uint32_t crc_of_abc = 0x352441C2;
    struct Case {
        const char* label;
        std::string zip;
    };
    const std::vector<Case> cases = {
        {"whole", stored_zip("a.txt", "abc", 3, crc_of_abc)},
        {"states a gigabyte", stored_zip("a.txt", "", 1U << 30, 0)},
        {"states less", stored_zip("a.txt", "abc", 2, crc_of_abc)},
        {"states a gigabyte, of no known file type", stored_zip("a.txt", "", 1U << 30, 0, 0070644)},
        {"bad checksum", stored_zip("a.txt", "abc", 3, crc_of_abc ^ 1)},
    };
    for (const Case& c : cases) {
        const fs::path dest = dir / (std::string("dest-") + c.label);
        fs::create_directory(dest);
        const fs::path zip = dir / (std::string(c.label) + ".zip");
        test::write_file(zip, c.zip);
        if (c.zip == cases.front().zip) {
            extract_zip(zip, dest);
            EXPECT_EQ(test::read_file(dest / "a.txt"), "abc");
            continue;
        }
        EXPECT_THROW(extract_zip(zip, dest), PayloadError) << c.label;
        EXPECT_TRUE(fs::is_empty(dest)) << c.label;
    }
}

}  // namespace
}  // namespace zorodiv::installer
