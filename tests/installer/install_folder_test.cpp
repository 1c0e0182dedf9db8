// Recognising an installation of ours: the manifest and its digests, the layout from before the
// manifest, locations that are never used, and the user's words for file failures.
#include "installer/install_folder.h"
#include "installer/install_error.h"
#include "installer/install_manifest.h"
#include "installer/installer_constants.h"
#include "installer/sha256.h"
#include "support/test_support.h"

#include <functional>

#include <gtest/gtest.h>

namespace zorodiv::installer {
namespace {

namespace fs = std::filesystem;

TEST(Sha256Test, KnownDigests) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes fed in uneven pieces, across many blocks.
    Sha256 hash;
    const std::string piece(997, 'a');
    std::size_t fed = 0;
    while (fed + piece.size() <= 1000000) {
        hash.update(piece);
        fed += piece.size();
    }
    hash.update(std::string(1000000 - fed, 'a'));
    EXPECT_EQ(hash.hex_digest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");

    test::TempDir dir;
    test::write_file(dir / "abc", "abc");
    EXPECT_EQ(sha256_file(dir / "abc"), sha256_hex("abc"));
    EXPECT_THROW(sha256_file(dir / "missing"), fs::filesystem_error);
}

TEST(ManifestTest, ListsFilesAndReadsBack) {
    test::TempDir dir;
    test::write_file(dir / "Zorodiv", "program");
    test::write_file(dir / "assets" / "a b.png", "picture");
    fs::create_symlink("Zorodiv", dir / "link");
    const Manifest manifest = manifest_of_folder(dir.path());
    ASSERT_EQ(manifest.files.size(), 2u);  // links are not listed
    EXPECT_EQ(manifest.files[0].path, "Zorodiv");
    EXPECT_EQ(manifest.files[0].size, 7u);
    EXPECT_EQ(manifest.files[0].sha256, sha256_hex("program"));
    EXPECT_EQ(manifest.files[1].path, "assets/a b.png");

    test::write_file(dir.path() / MANIFEST_NAME, manifest_text(manifest));
    const auto read = read_manifest(dir.path());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->program, "Zorodiv");
    ASSERT_EQ(read->files.size(), 2u);
    ASSERT_NE(read->find("assets/a b.png"), nullptr);
    EXPECT_TRUE(file_matches(dir / "assets" / "a b.png", *read->find("assets/a b.png")));
    test::write_file(dir / "assets" / "a b.png", "pictures");
    EXPECT_FALSE(file_matches(dir / "assets" / "a b.png", *read->find("assets/a b.png")));
    EXPECT_FALSE(file_matches(dir / "link", *read->find("Zorodiv")));
    EXPECT_EQ(read->find("nothing"), nullptr);
}

// A manifest decides what a reinstall removes, so anything doubtful is no manifest at all.
TEST(ManifestTest, RefusesManifestsThatAreNotOurs) {
    const std::string file = R"({"path": "Zorodiv", "size": 1, "sha256": "00"})";
    const std::pair<const char*, std::string> cases[] = {
        {"broken JSON", "{\"program\": "},
        {"not an object", "[]"},
        {"another program", R"({"program": "Other", "files": [)" + file + "]}"},
        {"no program", R"({"files": [)" + file + "]}"},
        {"files not a list", R"({"program": "Zorodiv", "files": {}})"},
        {"a path out of the folder",
         R"({"program": "Zorodiv", "files": [{"path": "../x", "size": 1, "sha256": "0"}]})"},
        {"an absolute path",
         R"({"program": "Zorodiv", "files": [{"path": "/etc/x", "size": 1, "sha256": "0"}]})"},
        {"a size that is text",
         R"({"program": "Zorodiv", "files": [{"path": "x", "size": "1", "sha256": "0"}]})"},
    };
    for (const auto& [label, text] : cases) {
        test::TempDir dir;
        test::write_file(dir.path() / MANIFEST_NAME, text);
        EXPECT_FALSE(read_manifest(dir.path())) << label;
    }
    test::TempDir dir;
    EXPECT_FALSE(read_manifest(dir.path()));
    test::write_file(dir.path() / MANIFEST_NAME, R"({"program": "Zorodiv", "files": [)" + file + "]}");
    EXPECT_TRUE(read_manifest(dir.path()));
}

TEST(ManifestTest, UserDataIsTheSettingsAndTheProfiles) {
    const std::pair<const char*, bool> cases[] = {
        {"config.json", true},
        {"config.json.broken", true},
        {"config.json.broken-20260101-120000", true},
        {"config.jsonx", false},
        {"config.json.tmp", true},
        {"config.json.tmp-4242-0", true},
        {"other.json", false},
        {"assets/controller-profiles/snes.json.tmp-1-2", true},
        {"assets/controller-profiles/snes.jsonx", false},
        {"assets/controller-profiles/a.json.json", true},
        {"assets/controller-profiles/snes.json.broken", true},
        {"assets/controller-profiles/.json.broken", false},
        {"assets/controller-profiles/snes.json", true},
        {"assets/controller-profiles/Pad.JSON", true},
        {"assets/controller-profiles/notes.txt", false},
        {"assets/controller-profiles/sub/x.json", false},
        {"assets/config.json", false},
        {"Zorodiv", false},
        {"assets/snes.png", false},
    };
    for (const auto& [path, user] : cases) EXPECT_EQ(is_user_data(path), user) << path;
}

TEST(InstallFolderTest, TellsOurInstallationsFromEverythingElse) {
    auto program = [](const fs::path& dir) {
        test::write_file(dir / EXE_NAME, "#!/bin/sh\n");
        fs::permissions(dir / EXE_NAME, fs::perms::owner_exec, fs::perm_options::add);
        fs::create_directories(dir / "assets");
    };
    struct Case {
        const char* label;
        std::function<void(const fs::path&)> prepare;
        FolderKind kind;
    };
    const std::vector<Case> cases = {
        {"missing", [](const fs::path& dir) { fs::remove(dir); }, FolderKind::Missing},
        {"empty", [](const fs::path&) {}, FolderKind::Empty},
        {"manifest",
         [](const fs::path& dir) {
             test::write_file(dir / "anything.txt", "x");
             test::write_file(dir / MANIFEST_NAME, R"({"program": "Zorodiv", "files": []})");
         },
         FolderKind::Installation},
        {"program layout", program, FolderKind::EarlyLayout},
        {"program layout with settings, the files kept beside them and the note",
         [&](const fs::path& dir) {
             program(dir);
             test::write_file(dir / "config.json", "{}");
             test::write_file(dir / "config.json.broken", "{");
             test::write_file(dir / "config.json.tmp-17-0", "{");
             test::write_file(dir / SUPPORT_NOTE_NAME, "note");
         },
         FolderKind::EarlyLayout},
        {"program layout with a user file",
         [&](const fs::path& dir) {
             program(dir);
             test::write_file(dir / "notes.txt", "mine");
         },
         FolderKind::Foreign},
        {"program without assets",
         [](const fs::path& dir) {
             test::write_file(dir / EXE_NAME, "#!/bin/sh\n");
             fs::permissions(dir / EXE_NAME, fs::perms::owner_exec, fs::perm_options::add);
         },
         FolderKind::Foreign},
        {"program that cannot run",
         [](const fs::path& dir) {
             test::write_file(dir / EXE_NAME, "data");
             fs::create_directories(dir / "assets");
         },
         FolderKind::Foreign},
        {"program that is a folder",
         [](const fs::path& dir) {
             fs::create_directories(dir / EXE_NAME);
             fs::create_directories(dir / "assets");
         },
         FolderKind::Foreign},
        {"manifest of another program",
         [&](const fs::path& dir) {
             test::write_file(dir / MANIFEST_NAME, R"({"program": "Other", "files": []})");
         },
         FolderKind::Foreign},
        {"a file",
         [](const fs::path& dir) {
             fs::remove(dir);
             test::write_file(dir, "x");
         },
         FolderKind::NotAFolder},
        {"a link",
         [](const fs::path& dir) {
             fs::remove(dir);
             fs::create_directory_symlink(dir.parent_path(), dir);
         },
         FolderKind::Link},
    };
    for (const Case& c : cases) {
        test::TempDir root;
        const fs::path dir = root / "Zorodiv";
        fs::create_directory(dir);
        c.prepare(dir);
        const InstallFolder folder = inspect_install_folder(dir);
        EXPECT_EQ(folder.kind, c.kind) << c.label;
        EXPECT_EQ(folder.manifest.has_value(), c.kind == FolderKind::Installation) << c.label;
    }
}

TEST(InstallFolderTest, RefusedLocations) {
    test::TempDir root;
    const fs::path home = root / "home";
    const fs::path installer = root / "downloads" / "installer";
    fs::create_directories(home);
    fs::create_directories(installer);
    fs::create_directory_symlink(home, root / "home-link");
    struct Case {
        fs::path dir;
        const char* refusal;  // nullptr: allowed
    };
    const Case cases[] = {
        {"/", "cannot be the top folder of a drive"},
        {home, "cannot be your home folder"},
        {home / "", "cannot be your home folder"},
        {home / "Apps" / "..", "cannot be your home folder"},
        {root / "home-link", "cannot be your home folder"},
        {installer, "holds this installer"},
        {root / "downloads", "holds this installer"},
        {root.path(), "holds this installer"},
        {home / "Zorodiv", nullptr},
        {installer / "Zorodiv", nullptr},
        {root / "downloads" / "other", nullptr},
    };
    for (const Case& c : cases) {
        const auto refusal = refused_location(c.dir, home, installer);
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refusal) << c.dir << ": " << refusal.value_or(Message()).text();
        } else {
            ASSERT_TRUE(refusal) << c.dir;
            EXPECT_NE(refusal->text().find(c.refusal), std::string::npos) << refusal->text();
        }
    }
    EXPECT_EQ(refused_location(home, home, installer)->text(),
              "The install folder cannot be your home folder: " + home.string() +
                  ". Choose a folder inside it, such as " + (home / "Zorodiv").string() + ".");
}

TEST(InstallErrorTest, FileFailuresInTheUsersWords) {
    const fs::path dir = "/home/u/Apps/Zorodiv";
    const std::pair<std::errc, std::string> cases[] = {
        {std::errc::permission_denied,
         "The install folder is read-only: /home/u/Apps/Zorodiv (Permission denied)"},
        {std::errc::read_only_file_system,
         "The install folder is read-only: /home/u/Apps/Zorodiv (Read-only file system)"},
        {std::errc::no_space_on_device,
         "There is not enough free space for the installation: /home/u/Apps/Zorodiv (No space left on "
         "device)"},
        {std::errc::io_error, "Could not unpack the program: /home/u/Apps/Zorodiv (Input/output error)"},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(
            file_failure_text("The install folder", "unpack the program", dir, std::make_error_code(error)).text(),
            text);

    try {
        explain_failure("The install folder", "unpack the program", dir, [&] {
            throw fs::filesystem_error("cannot copy", "/tmp/.zorodiv-install-1/Zorodiv", dir,
                                       std::make_error_code(std::errc::permission_denied));
        });
        FAIL() << "no exception";
    } catch (const InstallError& e) {
        EXPECT_STREQ(e.what(), "The install folder is read-only: /home/u/Apps/Zorodiv (Permission denied)");
    }
}

}  // namespace
}  // namespace zorodiv::installer
