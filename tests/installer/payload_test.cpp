// Unpacking the carried archive: ZIP detection and entries that try to leave the folder.
#include "installer/payload.h"
#include "support/test_support.h"
#include "support/zip_writer.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zorodiv::installer
