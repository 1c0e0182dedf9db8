// The install worker without a window, on real files in a temporary home: steps and messages,
// the installed folder and its manifest, refusals that leave everything untouched, reinstalls
// that keep the user's files, and failures that leave the earlier installation as it was.
#include "installer/install_manifest.h"
#include "installer/install_worker.h"
#include "installer/installer_constants.h"
#include "installer/payload.h"
#include "installer/shortcuts.h"
#include "support/installer_env.h"
#include "support/test_support.h"
#include "support/zip_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

namespace zorodiv::installer {
namespace {

namespace fs = std::filesystem;
using Kind = InstallMessage::Kind;
using test::ZipEntry;

constexpr const char* STAGING_PREFIX = ".zorodiv-install-";

class WorkerTest : public ::testing::Test {
protected:
    WorkerTest() : env_(temp_.path()) {
        home_ = temp_ / "home";
        installer_dir_ = temp_ / "installer";
        fs::create_directories(installer_dir_);
        paths_ = derive_install_paths(process_environment(), home_);
        payload_ = installer_dir_ / "zorodiv-payload.zip";
    }

    std::vector<InstallMessage> install(std::function<void(SwapPoint)> hook = {}) {
        MessageQueue queue;
        InstallWorker worker(paths_, payload_, {home_, installer_dir_}, queue);
        worker.set_swap_hook(std::move(hook));
        worker.run();
        return queue.take_all();
    }
    void install_at(const fs::path& dir) {
        paths_.install_dir = dir;
        paths_.exe_path = exe_path_in(dir);
        paths_.icon_path = icon_path_in(dir);
    }
    // The one failure text of a run, after checking it failed exactly once and last.
    std::string failure(std::function<void(SwapPoint)> hook = {}) {
        auto messages = install(std::move(hook));
        EXPECT_FALSE(messages.empty());
        if (messages.empty()) return {};
        for (std::size_t i = 0; i + 1 < messages.size(); ++i) EXPECT_EQ(messages[i].kind, Kind::Progress);
        EXPECT_EQ(messages.back().kind, Kind::Error);
        const std::string text = messages.back().kind == Kind::Error ? messages.back().error.text() : "";
        EXPECT_EQ(text.find(STAGING_PREFIX), std::string::npos)
            << "a temporary path reached the user: " << text;
        return text;
    }
    void expect_installed() {
        const auto messages = install();
        ASSERT_FALSE(messages.empty());
        ASSERT_EQ(messages.back().kind, Kind::Done) << messages.back().error.text();
    }
    // No staging folder is left beside the install folder.
    void expect_no_staging_left() {
        for (const fs::directory_entry& entry : fs::directory_iterator(paths_.install_dir.parent_path()))
            EXPECT_NE(entry.path().filename().string().rfind(STAGING_PREFIX, 0), 0u) << entry.path();
    }

    test::TempDir temp_;
    test::ScopedUserFolders env_;
    fs::path home_;
    fs::path installer_dir_;
    InstallPaths paths_;
    fs::path payload_;
};

TEST_F(WorkerTest, PathsComeFromTheUserFolders) {
    // The user's data folder, as the freedesktop rules name it.
    EXPECT_EQ(paths_.install_dir, temp_ / "data" / "Zorodiv");
    EXPECT_EQ(paths_.exe_path, paths_.install_dir / EXE_NAME);
    // Unset variables fall back to the same folders under home.
    const EnvLookup unset = [](const char*) { return std::nullopt; };
    EXPECT_EQ(derive_install_paths(unset, "/h").install_dir, fs::path("/h/.local/share/Zorodiv"));
    EXPECT_EQ(windows_install_dir(process_environment(), home_), temp_ / "Local" / "Programs" / "Zorodiv");
    EXPECT_EQ(windows_install_dir(unset, "/h"), fs::path("/h/AppData/Local/Programs/Zorodiv"));

    const LauncherDirs windows = windows_launcher_dirs(process_environment(), home_);
    EXPECT_EQ(windows.menu,
              temp_ / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Vidave");
    EXPECT_EQ(windows.desktop, temp_ / "Profile" / "Desktop");
    EXPECT_EQ(windows.taskbar, temp_ / "Roaming" / "Microsoft" / "Internet Explorer" / "Quick Launch" /
                                   "User Pinned" / "TaskBar");
    EXPECT_EQ(windows_launcher_dirs(unset, "/h").desktop, fs::path("/h/Desktop"));

    // freedesktop: the menu under XDG_DATA_HOME (absolute only), the desktop where the user's
    // settings put it, no taskbar folder.
    const LauncherDirs xdg = freedesktop_launcher_dirs(process_environment(), "/h", fs::path("/d"));
    EXPECT_EQ(xdg.menu, temp_ / "data" / "applications");
    EXPECT_EQ(xdg.desktop, fs::path("/d"));
    EXPECT_TRUE(xdg.taskbar.empty());
    const EnvLookup relative = [](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "XDG_DATA_HOME") return "relative/data";
        return std::nullopt;
    };
    EXPECT_EQ(freedesktop_launcher_dirs(relative, "/h", std::nullopt).menu,
              fs::path("/h/.local/share/applications"));
    EXPECT_EQ(freedesktop_launcher_dirs(unset, "/h", std::nullopt).desktop, fs::path("/h/Desktop"));
}

TEST_F(WorkerTest, DesktopFolderComesFromTheUsersSettings) {
    EXPECT_EQ(xdg_desktop_dir(process_environment(), home_), home_ / "Desktop");
    test::write_file(temp_ / "config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(xdg_desktop_dir(process_environment(), home_), home_ / "Schreibtisch");
    EXPECT_EQ(derive_install_paths(process_environment(), home_).desktop_dir, home_ / "Schreibtisch");
}

// An installation that an earlier version made in the Windows-style folder is offered for the
// update, unless the data folder holds one too; a folder of other files there is no reason.
TEST_F(WorkerTest, OffersAnInstallationInTheEarlierPlace) {
    const fs::path earlier = temp_ / "Local" / "Programs" / "Zorodiv";
    const fs::path current = temp_ / "data" / "Zorodiv";
    test::write_file(earlier / "notes.txt", "not a program folder");
    EXPECT_EQ(default_install_dir(process_environment(), home_), current);

    test::write_zip(payload_, test::program_entries());
    install_at(earlier);
    fs::remove(earlier / "notes.txt");
    expect_installed();
    EXPECT_EQ(default_install_dir(process_environment(), home_), earlier);
    EXPECT_EQ(derive_install_paths(process_environment(), home_).exe_path, earlier / EXE_NAME);

    install_at(current);
    expect_installed();
    EXPECT_EQ(default_install_dir(process_environment(), home_), current);
}

TEST_F(WorkerTest, InstallDirFromTypedText) {
    EXPECT_EQ(install_dir_from_text("~/Apps/Zorodiv", "/home/u"), fs::path("/home/u/Apps/Zorodiv"));
    EXPECT_EQ(install_dir_from_text("/opt/Zorodiv/", "/home/u"), fs::path("/opt/Zorodiv"));
    EXPECT_EQ(install_dir_from_text("", "/home/u"), fs::current_path());
}

TEST_F(WorkerTest, InstallsReportingEveryStepInOrder) {
    test::write_zip(payload_, test::program_entries());
    const auto messages = install();

    const std::string location = "Install location: " + paths_.install_dir.string();
    const std::string installed = "Installed to: " + paths_.install_dir.string();
    struct Step {
        int percent;
        const char* status;
        std::optional<std::string> detail;
    };
    const std::vector<Step> steps = {
        {8, "Preparing installation folders...", location},
        {24, "Extracting application files...", std::nullopt},
        {56, "Replacing existing installation if needed...", std::nullopt},
        {74, "Creating Start Menu and desktop shortcuts...", std::nullopt},
        {92, "Finalizing installation...", installed},
        {100, "Installation complete.", installed},
    };
    ASSERT_EQ(messages.size(), steps.size() + 1);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(messages[i].kind, Kind::Progress);
        EXPECT_EQ(messages[i].percent, steps[i].percent);
        EXPECT_EQ(messages[i].status.text(), steps[i].status);
        EXPECT_EQ(messages[i].detail ? std::optional(messages[i].detail->text()) : std::nullopt, steps[i].detail);
    }
    EXPECT_EQ(messages.back().kind, Kind::Done);

    EXPECT_TRUE(fs::is_regular_file(paths_.exe_path));
    EXPECT_EQ(test::read_file(paths_.install_dir / "assets" / "snes.png"), "not really a picture");
    EXPECT_EQ(
        test::read_file(paths_.install_dir / "Vidave Support.txt"),
        "Zorodiv\r\nSupport Email: " + std::string(CONTACT_EMAIL) + "\r\nInstalled by Vidave setup.\r\n");
    expect_no_staging_left();

    // The manifest names the program and lists every installed file with its size and digest.
    const auto manifest = read_manifest(paths_.install_dir);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->program, "Zorodiv");
    std::vector<std::string> listed;
    for (const ManifestFile& file : manifest->files) {
        listed.push_back(file.path);
        EXPECT_TRUE(file_matches(paths_.install_dir / file.path, file)) << file.path;
    }
    const std::vector<std::string> expected = {
        "Vidave Support.txt",      "Zorodiv",    "assets/controller-profiles/snes.json", "assets/snes.png",
        "assets/zorodiv-icon.png", "config.json"};
    EXPECT_EQ(listed, expected);
}

TEST_F(WorkerTest, WritesTheLaunchersWhereTheDesktopLooks) {
    test::write_zip(payload_, test::program_entries());
    expect_installed();
    const fs::path menu = temp_ / "data" / "applications" / "Zorodiv.desktop";
    const fs::path desktop = home_ / "Desktop" / "Zorodiv.desktop";
    for (const fs::path& file : {menu, desktop}) {
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        const std::string text = test::read_file(file);
        EXPECT_NE(text.find("Exec=\"" + paths_.exe_path.string() + "\"\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Path=" + paths_.install_dir.string() + "\n"), std::string::npos);
        EXPECT_NE(text.find("Icon=" + (paths_.install_dir / "assets" / "zorodiv-icon.png").string() + "\n"),
                  std::string::npos);
        EXPECT_NE(text.find("Comment=Zorodiv by Vidave\n"), std::string::npos);
        EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_exec, fs::perms::none);
    }
    EXPECT_TRUE(fs::is_regular_file(paths_.install_dir / "assets" / "zorodiv-icon.png"));
    // Nothing lands in Windows folders that no Linux desktop reads.
    EXPECT_FALSE(fs::exists(temp_ / "Roaming"));
    EXPECT_FALSE(fs::exists(temp_ / "Profile"));
}

// Locations that are not an installation of ours: the installation is refused before anything
// is written, and every file under the temporary root stays as it was.
TEST_F(WorkerTest, RefusesLocationsThatAreNotOurs) {
    test::write_zip(payload_, test::program_entries());
    struct Case {
        const char* label;
        std::function<void()> prepare;
        std::string typed;    // the install location field's text
        bool from_home;       // the installer was started from the home folder
        const char* refusal;  // part of the message
    };
    auto user_files = [&] {
        test::write_file(home_ / "Documents" / "thesis.odt", "years of work");
        test::write_file(home_ / ".ssh" / "id_ed25519", "secret");
        test::write_file(home_ / "Music" / "song.ogg", "la la");
    };
    const std::vector<Case> cases = {
        {"a folder holding an installation folder",
         [&] {
             test::write_file(home_ / "Apps" / "Zorodiv" / "Zorodiv", "#!/bin/sh\n");
             fs::permissions(home_ / "Apps" / "Zorodiv" / "Zorodiv", fs::perms::owner_exec,
                             fs::perm_options::add);
             fs::create_directories(home_ / "Apps" / "Zorodiv" / "assets");
             test::write_file(home_ / "Apps" / "OtherTool" / "data.txt", "other tool's data");
             test::write_file(home_ / "Apps" / "notes.txt", "my notes");
         },
         "~/Apps", false, "is not an earlier Zorodiv installation"},
        {"the home folder",
         [&] {
             user_files();
             fs::create_directories(home_ / "Zorodiv" / "assets");
         },
         "~", false, "cannot be your home folder"},
        {"an empty field started from home",
         [&] {
             user_files();
             test::write_file(home_ / "Zorodiv", "a file named like the program");
         },
         "", true, "cannot be your home folder"},
        {"the installer's own folder", [] {}, (temp_ / "installer").string(), false, "holds this installer"},
        {"an ancestor of the installer", [] {}, temp_.path().string(), false, "holds this installer"},
        {"a file", [&] { test::write_file(home_ / "Apps" / "Zorodiv", "a file"); }, "~/Apps/Zorodiv", false,
         "is a file, not a folder"},
        {"a link to a folder",
         [&] {
             test::write_file(home_ / "Elsewhere" / "keep.txt", "keep");
             fs::create_directory_symlink(home_ / "Elsewhere", home_ / "Linked");
         },
         "~/Linked", false, "is a link"},
        {"the program's layout with a file of the user's",
         [&] {
             const fs::path dir = home_ / "Old" / "Zorodiv";
             test::write_file(dir / "Zorodiv", "#!/bin/sh\n");
             fs::permissions(dir / "Zorodiv", fs::perms::owner_exec, fs::perm_options::add);
             test::write_file(dir / "assets" / "snes.png", "picture");
             test::write_file(dir / "config.json", "{}");
             test::write_file(dir / "budget.xlsx", "numbers");
         },
         "~/Old/Zorodiv", false, "is not an earlier Zorodiv installation"},
        {"a program folder whose executable is a folder",
         [&] {
             const fs::path dir = home_ / "Odd" / "Zorodiv";
             test::write_file(dir / "Zorodiv" / "inside.txt", "not a program");
             test::write_file(dir / "assets" / "snes.png", "picture");
         },
         "~/Odd/Zorodiv", false, "is not an earlier Zorodiv installation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(home_);
        fs::create_directories(home_);
        c.prepare();
        if (c.from_home) fs::current_path(home_);
        install_at(install_dir_from_text(c.typed, home_));
        const auto before = test::tree_snapshot(temp_.path());
        const std::string text = failure();
        EXPECT_NE(text.find(c.refusal), std::string::npos) << text;
        EXPECT_EQ(test::tree_snapshot(temp_.path()), before);
        fs::current_path(temp_.path());
    }
}

TEST_F(WorkerTest, RefusesARootOfTheFileSystem) {
    test::write_zip(payload_, test::program_entries());
    install_at("/");
    EXPECT_NE(failure().find("cannot be the top folder of a drive: /."), std::string::npos);
}

// The executable must be a regular file that may be run; anything else fails the installation
// and leaves the earlier one in place.
TEST_F(WorkerTest, PayloadWithoutARunnableProgramKeepsTheEarlierInstallation) {
    test::write_zip(payload_, test::program_entries());
    expect_installed();
    const auto before = test::tree_snapshot(paths_.install_dir.parent_path());

    auto without_program = [] {
        auto entries = test::program_entries();
        entries.erase(entries.begin());
        return entries;
    };
    struct Case {
        const char* label;
        std::vector<ZipEntry> program;
    };
    const std::vector<Case> cases = {
        {"missing", {}},
        {"a folder", {{"Zorodiv/", {}, {}, true}, {"Zorodiv/inside.txt", "x", {}, false}}},
        {"a link", {{"real-program", "#!/bin/sh\n", {}, false}, {"Zorodiv", {}, "real-program", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto entries = without_program();
        entries.insert(entries.end(), c.program.begin(), c.program.end());
        test::write_zip(payload_, entries);
        EXPECT_EQ(failure(), "The bundled application executable was not found after extraction.");
        EXPECT_EQ(test::tree_snapshot(paths_.install_dir.parent_path()), before);
    }
}

// A payload whose program file is not executable counts as missing too.
TEST_F(WorkerTest, ProgramWithoutExecutePermissionIsNotAProgram) {
    fs::create_directories(temp_ / "p");
    test::write_file(temp_ / "p" / "Zorodiv", "data");
    fs::permissions(temp_ / "p" / "Zorodiv", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(is_program_file(temp_ / "p" / "Zorodiv"));
    fs::permissions(temp_ / "p" / "Zorodiv", fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_TRUE(is_program_file(temp_ / "p" / "Zorodiv"));
    EXPECT_FALSE(is_program_file(temp_ / "p"));
}

std::vector<ZipEntry> version_one() {
    auto entries = test::program_entries();
    entries.push_back({"assets/old-only.png", "dropped in version two", {}, false});
    entries.push_back({"assets/controller-profiles/genesis.json", "{\"v\": 1}", {}, false});
    return entries;
}

std::vector<ZipEntry> version_two() {
    auto entries = test::program_entries();
    entries[0].content = "#!/bin/sh\n# version two\nexit 0\n";
    entries.push_back({"assets/controller-profiles/genesis.json", "{\"v\": 2}", {}, false});
    entries.push_back({"assets/controller-profiles/snes.json", "{\"shipped\": 2}", {}, false});
    return entries;
}

// The user's settings, an edited profile and the user's own files outlive a reinstall; what only
// the old version shipped goes, and unedited shipped files are updated.
TEST_F(WorkerTest, ReinstallKeepsTheUsersFiles) {
    test::write_zip(payload_, version_one());
    expect_installed();
    const fs::path& dir = paths_.install_dir;
    test::write_file(dir / "config.json", "{\"profile\": \"n64\", \"scale\": 1.2, \"later_key\": 7}");
    test::write_file(dir / "assets" / "controller-profiles" / "snes.json", "{\"edited\": true}");
    test::write_file(dir / "notes.txt", "my combo notes");
    test::write_file(dir / "saves" / "slot1", "save data");
    fs::create_directories(dir / "empty-folder-of-mine");

    test::write_zip(payload_, version_two());
    expect_installed();
    EXPECT_EQ(test::read_file(dir / "config.json"),
              "{\"profile\": \"n64\", \"scale\": 1.2, \"later_key\": 7}");
    EXPECT_EQ(test::read_file(dir / "assets" / "controller-profiles" / "snes.json"), "{\"edited\": true}");
    EXPECT_EQ(test::read_file(dir / "notes.txt"), "my combo notes");
    EXPECT_EQ(test::read_file(dir / "saves" / "slot1"), "save data");
    EXPECT_TRUE(fs::is_directory(dir / "empty-folder-of-mine"));
    EXPECT_FALSE(fs::exists(dir / "assets" / "old-only.png"));
    EXPECT_EQ(test::read_file(dir / "assets" / "controller-profiles" / "genesis.json"), "{\"v\": 2}");
    EXPECT_EQ(test::read_file(paths_.exe_path), "#!/bin/sh\n# version two\nexit 0\n");
    expect_no_staging_left();

    // The new manifest lists what version two ships, with the shipped digests: the edited
    // profile still counts as edited at the next reinstall, the user's files are not listed.
    const auto manifest = read_manifest(dir);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->find("assets/old-only.png"), nullptr);
    EXPECT_EQ(manifest->find("notes.txt"), nullptr);
    ASSERT_NE(manifest->find("assets/controller-profiles/snes.json"), nullptr);
    EXPECT_FALSE(file_matches(dir / "assets" / "controller-profiles" / "snes.json",
                              *manifest->find("assets/controller-profiles/snes.json")));

    expect_installed();
    EXPECT_EQ(test::read_file(dir / "assets" / "controller-profiles" / "snes.json"), "{\"edited\": true}");
    EXPECT_EQ(test::read_file(dir / "notes.txt"), "my combo notes");
}

// A folder laid out by an installer from before the manifest is recognised and updated: what
// the new payload holds is replaced, except the settings and profiles the user changed; with
// no manifest to tell the old program's files from the user's, everything else stays.
TEST_F(WorkerTest, ReplacesAnInstallationFromBeforeTheManifest) {
    const fs::path& dir = paths_.install_dir;
    test::write_file(paths_.exe_path, "old program");
    fs::permissions(paths_.exe_path, fs::perms::owner_exec, fs::perm_options::add);
    test::write_file(dir / "assets" / "stale.png", "old");
    test::write_file(dir / "assets" / "my-skin.png", "the user's own skin");
    test::write_file(dir / "assets" / "snes.png", "the old picture");
    test::write_file(dir / "assets" / "controller-profiles" / "snes.json", "{\"edited\": true}");
    test::write_file(dir / "assets" / "controller-profiles" / "genesis.json", "{\"v\": 2}");
    test::write_file(dir / "config.json", "{\"scale\": 1.5}");
    test::write_file(dir / "config.json.broken", "{\"scale\": ");
    test::write_file(dir / "Vidave Support.txt", "old note");
    test::write_zip(payload_, version_two());
    expect_installed();
    EXPECT_EQ(test::read_file(dir / "assets" / "stale.png"), "old");
    EXPECT_EQ(test::read_file(dir / "assets" / "my-skin.png"), "the user's own skin");
    EXPECT_EQ(test::read_file(dir / "assets" / "snes.png"), "not really a picture");
    EXPECT_EQ(test::read_file(paths_.exe_path), "#!/bin/sh\n# version two\nexit 0\n");
    EXPECT_EQ(test::read_file(dir / "config.json"), "{\"scale\": 1.5}");
    EXPECT_EQ(test::read_file(dir / "config.json.broken"), "{\"scale\": ");
    EXPECT_EQ(test::read_file(dir / "assets" / "controller-profiles" / "snes.json"), "{\"edited\": true}");
    EXPECT_EQ(test::read_file(dir / "assets" / "controller-profiles" / "genesis.json"), "{\"v\": 2}");
    // The kept files are not listed as shipped: the next update keeps them as well.
    const auto manifest = read_manifest(dir);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->find("assets/my-skin.png"), nullptr);
    EXPECT_NE(manifest->find("assets/snes.png"), nullptr);
    expect_installed();
    EXPECT_EQ(test::read_file(dir / "assets" / "my-skin.png"), "the user's own skin");
}

TEST_F(WorkerTest, InstallsIntoAnEmptyFolder) {
    fs::create_directories(paths_.install_dir);
    test::write_zip(payload_, test::program_entries());
    expect_installed();
    EXPECT_TRUE(is_program_file(paths_.exe_path));
}

// A failure between staging and the swap leaves the earlier installation, the user's files in
// it and the folder beside it exactly as they were. Permissions do not stop root, so the swap
// hook injects the failure (as the file system would report a refused write).
TEST_F(WorkerTest, FailureAtTheSwapLeavesTheEarlierInstallation) {
    test::write_zip(payload_, version_one());
    expect_installed();
    test::write_file(paths_.install_dir / "notes.txt", "my notes");
    test::write_file(paths_.install_dir / "config.json", "{\"scale\": 2.0}");
    test::write_zip(payload_, version_two());
    const auto before = test::tree_snapshot(paths_.install_dir.parent_path());

    for (SwapPoint point : {SwapPoint::Staged, SwapPoint::MovedAside}) {
        SCOPED_TRACE(static_cast<int>(point));
        const std::string text = failure([point](SwapPoint at) {
            if (at == point)
                throw fs::filesystem_error("injected",
                                           std::make_error_code(std::errc::read_only_file_system));
        });
        EXPECT_EQ(text.rfind("The install folder is read-only: " + paths_.install_dir.string(), 0), 0u)
            << text;
        EXPECT_EQ(test::tree_snapshot(paths_.install_dir.parent_path()), before);
    }
}

// The same with a real read-only install folder, for a user that permissions bind.
TEST_F(WorkerTest, ReadOnlyInstallFolderLeavesTheEarlierInstallation) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions; the swap hook test covers this";
    test::write_zip(payload_, version_one());
    expect_installed();
    test::write_zip(payload_, version_two());
    fs::permissions(paths_.install_dir, fs::perms::owner_write, fs::perm_options::remove);
    const auto before = test::tree_snapshot(paths_.install_dir.parent_path());
    EXPECT_EQ(failure().rfind("The install folder is read-only: " + paths_.install_dir.string(), 0), 0u);
    EXPECT_EQ(test::tree_snapshot(paths_.install_dir.parent_path()), before);

    fs::permissions(paths_.install_dir, fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(paths_.install_dir.parent_path(), fs::perms::owner_write, fs::perm_options::remove);
    const std::string text = failure();
    EXPECT_EQ(text.rfind("The folder that holds the install folder is read-only: " +
                             paths_.install_dir.parent_path().string(),
                         0),
              0u)
        << text;
    fs::permissions(paths_.install_dir.parent_path(), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(WorkerTest, MissingPayloadFailsOnceAndCreatesNothing) {
    const auto messages = install();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, Kind::Error);
    EXPECT_EQ(messages[0].error.text(), "Missing installer payload: " + payload_.string());
    EXPECT_FALSE(fs::exists(paths_.install_dir.parent_path()));
}

TEST_F(WorkerTest, PayloadThatIsNotAZipFails) {
    test::write_file(payload_, "MZ this is not a zip");
    EXPECT_EQ(failure(), "Bundled payload is invalid: " + payload_.string());
}

// A payload whose data was damaged in transit says so in words, and changes nothing.
TEST_F(WorkerTest, DamagedPayloadSaysSo) {
    test::write_zip(payload_, test::program_entries());
    expect_installed();
    const auto before = test::tree_snapshot(paths_.install_dir.parent_path());

    auto entries = test::program_entries();
    // A large entry that deflate codes with Huffman tables; four flipped bytes in the middle of
    // its data make the stream end at the wrong length, as a broken download does.
    std::string lines;
    for (int i = 0; i < 20000; ++i) lines += "line " + std::to_string(i * 7919 % 10007) + "\n";
    entries.push_back({"assets/big.txt", lines, {}, false});
    test::write_zip(payload_, entries);
    std::string bytes = test::read_file(payload_);
    for (std::size_t i = 0; i < 4; ++i) bytes[bytes.size() / 2 + i] ^= 0x5a;
    test::write_file(payload_, bytes);

    const std::string text = failure();
    EXPECT_EQ(text.rfind("The installer's payload is damaged; download the installer again. (", 0), 0u)
        << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << "the library's line end stays out of the dialog";
    EXPECT_EQ(test::tree_snapshot(paths_.install_dir.parent_path()), before);
}

TEST_F(WorkerTest, HostilePayloadFailsWithoutWritingOutside) {
    auto entries = test::program_entries();
    entries.push_back({"../../evil", "x", {}, false});
    test::write_zip(payload_, entries);
    const std::string text = failure();
    EXPECT_EQ(text.rfind("The installer's payload is damaged", 0), 0u);
    EXPECT_NE(text.find("../../evil"), std::string::npos);
    EXPECT_FALSE(fs::exists(paths_.install_dir));
    EXPECT_FALSE(fs::exists(paths_.install_dir.parent_path().parent_path() / "evil"));
}

TEST_F(WorkerTest, TaskbarFailureDoesNotFailTheInstallation) {
    // A file where the taskbar folder's parent belongs makes that folder impossible.
    paths_.taskbar_dir = temp_ / "blocked" / "TaskBar";
    test::write_file(temp_ / "blocked", "in the way");
    test::write_zip(payload_, test::program_entries());
    expect_installed();
    EXPECT_TRUE(fs::exists(paths_.desktop_dir / "Zorodiv.desktop"));
}

TEST_F(WorkerTest, DesktopFailureFailsTheInstallation) {
    fs::create_directories(paths_.desktop_dir.parent_path());
    test::write_file(paths_.desktop_dir, "in the way");
    test::write_zip(payload_, test::program_entries());
    const std::string text = failure();
    EXPECT_EQ(text.rfind("Could not create the shortcut: " + paths_.desktop_dir.string() + " (", 0), 0u)
        << text;
    EXPECT_TRUE(fs::is_regular_file(paths_.exe_path));  // what was done stays done
}

// Payloads refused for what they hold say why in the payload's words, leave an earlier
// installation as it was and leave no folder behind where there was none: the install folder
// here lies below folders that do not exist yet.
TEST_F(WorkerTest, RefusedPayloadsChangeNothing) {
    install_at(temp_ / "new" / "apps" / "Zorodiv");
    std::string bomb(64 * 1024 * 1024, '\0');  // deflates to some 64 KB
    struct Case {
        const char* label;
        ZipEntry entry;
        const char* message;  // follows "The installer's payload is damaged; download the installer again. ("
    };
    const std::vector<Case> cases = {
        {"a character device",
         {"assets/null", {}, {}, false, S_IFCHR | 0666},
         "it holds a device, pipe or socket"},
        {"a block device",
         {"assets/disk", {}, {}, false, S_IFBLK | 0660},
         "it holds a device, pipe or socket"},
        {"a socket", {"assets/socket", {}, {}, false, S_IFSOCK | 0755}, "it holds a device, pipe or socket"},
        {"data far past its stated size",
         {"assets/big.bin", bomb, {}, false, 0, 100},
         "assets/big.bin states 100 bytes and holds more"},
        {"data short of its stated size", {"assets/short.bin", "abc", {}, false, 0, 5}, "assets/short.bin: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto entries = test::program_entries();
        entries.push_back(c.entry);
        test::write_zip(payload_, entries);
        const auto before = test::tree_snapshot(temp_.path());
        const std::string text = failure();
        EXPECT_EQ(text.rfind("The installer's payload is damaged; download the installer again. (", 0), 0u)
            << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_EQ(test::tree_snapshot(temp_.path()), before);
        EXPECT_FALSE(fs::exists(temp_ / "new"));
    }
}

// No file comes out set-user-id, set-group-id or sticky, even for root.
TEST_F(WorkerTest, FilesGetPlainPermissions) {
    auto entries = test::program_entries();
    entries.push_back({"assets/tool", "#!/bin/sh\n", {}, false, S_IFREG | 04755});
    entries.push_back({"assets/group-tool", "#!/bin/sh\n", {}, false, S_IFREG | 02755});
    entries.push_back({"assets/shared/", {}, {}, true, S_IFDIR | 01777});
    // The archive library reads a named pipe entry as an empty file; it never becomes a pipe.
    entries.push_back({"assets/pipe", {}, {}, false, S_IFIFO | 0644});
    test::write_zip(payload_, entries);
    expect_installed();
    EXPECT_FALSE(fs::is_fifo(fs::symlink_status(paths_.install_dir / "assets" / "pipe")));
    struct stat info {};
    for (const char* name : {"assets/tool", "assets/group-tool", "assets/shared"}) {
        ASSERT_EQ(::stat((paths_.install_dir / name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 07000, 0u) << name;
        EXPECT_NE(info.st_mode & S_IXUSR, 0u) << name;
    }
}

// The unpacked size is weighed against the free space before anything is written.
TEST_F(WorkerTest, TooLittleFreeSpaceIsSaidBeforeAnythingIsWritten) {
    install_at(temp_ / "new" / "Zorodiv");
    auto entries = test::program_entries();
    entries.push_back({"assets/movie.bin", std::string(3 * 1024 * 1024, 'm'), {}, false});
    test::write_zip(payload_, entries);
    MessageQueue queue;
    InstallWorker worker(paths_, payload_, {home_, installer_dir_}, queue);
    std::vector<fs::path> asked;
    worker.set_free_space_probe([&](const fs::path& dir) {
        asked.push_back(dir);
        return std::uintmax_t{2 * 1024 * 1024};
    });
    worker.run();
    const auto messages = queue.take_all();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().kind, Kind::Error);
    EXPECT_EQ(messages.back().error.text(),
              "There is not enough free space for the installation: " + (temp_ / "new").string() +
                  ". It needs 4 MB, and the disk has 2 MB free. Nothing was changed.");
    EXPECT_EQ(asked, std::vector<fs::path>{temp_ / "new"});
    EXPECT_FALSE(fs::exists(temp_ / "new"));

    // With the space the same payload installs.
    worker.set_free_space_probe([](const fs::path&) { return std::uintmax_t{5 * 1024 * 1024}; });
    worker.run();
    EXPECT_EQ(queue.take_all().back().kind, Kind::Done);
}

// A payload whose executable is missing is refused after unpacking: the folders made for it go
// again.
TEST_F(WorkerTest, PayloadWithoutTheProgramLeavesNoFolderBehind) {
    install_at(temp_ / "new" / "apps" / "Zorodiv");
    auto entries = test::program_entries();
    entries.erase(entries.begin());
    test::write_zip(payload_, entries);
    EXPECT_EQ(failure(), "The bundled application executable was not found after extraction.");
    EXPECT_FALSE(fs::exists(temp_ / "new"));
}

// A program entry whose name was damaged in transit is told as damage, not as a missing program.
TEST_F(WorkerTest, DamagedEntryNameIsToldAsDamage) {
    test::write_zip(payload_, test::program_entries());
    std::string bytes = test::read_file(payload_);
    ASSERT_EQ(bytes.substr(30, 7), "Zorodiv");  // the first entry's own header holds its name here
    bytes[31] = 'O';
    test::write_file(payload_, bytes);
    EXPECT_EQ(failure(), damaged_payload_text(Message::plain("an entry's name differs from its name in the archive's "
                                                             "directory: Zorodiv / ZOrodiv"))
                             .text());
    EXPECT_FALSE(fs::exists(paths_.install_dir.parent_path()));
}

}  // namespace
}  // namespace zorodiv::installer
