// The install worker without a window: steps and messages, the installed folder, the support
// note and the launchers, and every way the installation fails.
#include "installer/install_worker.h"
#include "installer/installer_constants.h"
#include "installer/shortcuts.h"
#include "support/installer_env.h"
#include "support/test_support.h"
#include "support/zip_writer.h"

#include <gtest/gtest.h>

namespace zorodiv::installer {
namespace {

namespace fs = std::filesystem;
using Kind = InstallMessage::Kind;

class WorkerTest : public ::testing::Test {
protected:
    WorkerTest() : env_(temp_.path()) {
        paths_ = derive_install_paths(process_environment(), temp_ / "home");
        payload_ = temp_ / "zorodiv-payload.zip";
    }

    std::vector<InstallMessage> install() {
        MessageQueue queue;
        InstallWorker(paths_, payload_, queue).run();
        return queue.take_all();
    }
    // The one failure text of a run, after checking it failed exactly once and last.
    std::string failure() {
        auto messages = install();
        EXPECT_FALSE(messages.empty());
        if (messages.empty()) return {};
        for (std::size_t i = 0; i + 1 < messages.size(); ++i) EXPECT_EQ(messages[i].kind, Kind::Progress);
        EXPECT_EQ(messages.back().kind, Kind::Error);
        return messages.back().error;
    }

    test::TempDir temp_;
    test::ScopedUserFolders env_;
    InstallPaths paths_;
    fs::path payload_;
};

TEST_F(WorkerTest, PathsComeFromTheUserFolders) {
    EXPECT_EQ(paths_.install_dir, temp_ / "Local" / "Programs" / "Zorodiv");
    EXPECT_EQ(paths_.exe_path, paths_.install_dir / EXE_NAME);
    EXPECT_EQ(paths_.start_menu_dir,
              temp_ / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Vidave");
    EXPECT_EQ(paths_.desktop_dir, temp_ / "Profile" / "Desktop");
    EXPECT_EQ(paths_.taskbar_dir, temp_ / "Roaming" / "Microsoft" / "Internet Explorer" / "Quick Launch" /
                                      "User Pinned" / "TaskBar");
    // Unset variables fall back to the same folders under home.
    const InstallPaths fallback = derive_install_paths([](const char*) { return std::nullopt; }, "/h");
    EXPECT_EQ(fallback.install_dir, fs::path("/h/AppData/Local/Programs/Zorodiv"));
    EXPECT_EQ(fallback.desktop_dir, fs::path("/h/Desktop"));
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
        EXPECT_EQ(messages[i].status, steps[i].status);
        EXPECT_EQ(messages[i].detail, steps[i].detail);
    }
    EXPECT_EQ(messages.back().kind, Kind::Done);

    EXPECT_TRUE(fs::is_regular_file(paths_.exe_path));
    EXPECT_EQ(test::read_file(paths_.install_dir / "assets" / "snes.png"), "not really a picture");
    EXPECT_EQ(
        test::read_file(paths_.install_dir / "Vidave Support.txt"),
        "Zorodiv\r\nSupport Email: " + std::string(CONTACT_EMAIL) + "\r\nInstalled by Vidave setup.\r\n");
}

TEST_F(WorkerTest, WritesTheThreeLaunchers) {
    test::write_zip(payload_, test::program_entries());
    ASSERT_EQ(install().back().kind, Kind::Done);
    for (const fs::path& folder : {paths_.desktop_dir, paths_.start_menu_dir, paths_.taskbar_dir}) {
        const fs::path file = folder / "Zorodiv.desktop";
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        const std::string text = test::read_file(file);
        EXPECT_NE(text.find("Exec=\"" + paths_.exe_path.string() + "\"\n"), std::string::npos);
        EXPECT_NE(text.find("Path=" + paths_.install_dir.string() + "\n"), std::string::npos);
        EXPECT_NE(text.find("Icon=" + paths_.exe_path.string() + "\n"), std::string::npos);
        EXPECT_NE(text.find("Comment=Zorodiv by Vidave\n"), std::string::npos);
        EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_exec, fs::perms::none);
    }
}

TEST_F(WorkerTest, ReplacesAnEarlierInstallation) {
    fs::create_directories(paths_.install_dir);
    test::write_file(paths_.exe_path, "old program");
    test::write_file(paths_.install_dir / "stale.txt", "old");
    test::write_zip(payload_, test::program_entries());
    ASSERT_EQ(install().back().kind, Kind::Done);
    EXPECT_FALSE(fs::exists(paths_.install_dir / "stale.txt"));
    EXPECT_EQ(test::read_file(paths_.exe_path), "#!/bin/sh\nexit 0\n");
}

TEST_F(WorkerTest, NeverRemovesAFolderThatIsNotAnInstallation) {
    fs::create_directories(paths_.install_dir);
    test::write_file(paths_.install_dir / "thesis.docx", "years of work");
    test::write_zip(payload_, test::program_entries());
    EXPECT_NE(failure().find("not an earlier Zorodiv installation"), std::string::npos);
    EXPECT_EQ(test::read_file(paths_.install_dir / "thesis.docx"), "years of work");
}

TEST_F(WorkerTest, MissingPayloadFailsOnceAndCreatesNothing) {
    const auto messages = install();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, Kind::Error);
    EXPECT_EQ(messages[0].error, "Missing installer payload: " + payload_.string());
    EXPECT_FALSE(fs::exists(temp_ / "Local"));
}

TEST_F(WorkerTest, PayloadThatIsNotAZipFails) {
    test::write_file(payload_, "MZ this is not a zip");
    EXPECT_EQ(failure(), "Bundled payload is invalid: " + payload_.string());
}

TEST_F(WorkerTest, PayloadWithoutTheProgramKeepsTheEarlierInstallation) {
    fs::create_directories(paths_.install_dir);
    test::write_file(paths_.exe_path, "old program");
    test::write_zip(payload_, {{"config.json", "{}", {}, false}});
    EXPECT_EQ(failure(), "The bundled application executable was not found after extraction.");
    EXPECT_EQ(test::read_file(paths_.exe_path), "old program");
}

TEST_F(WorkerTest, HostilePayloadFailsWithoutWritingOutside) {
    auto entries = test::program_entries();
    entries.push_back({"../../evil", "x", {}, false});
    test::write_zip(payload_, entries);
    EXPECT_NE(failure().find("../../evil"), std::string::npos);
    EXPECT_FALSE(fs::exists(paths_.install_dir));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path().parent_path() / "evil"));
}

TEST_F(WorkerTest, TaskbarFailureDoesNotFailTheInstallation) {
    // A file where the taskbar folder's parent belongs makes that folder impossible.
    fs::create_directories(paths_.taskbar_dir.parent_path().parent_path());
    test::write_file(paths_.taskbar_dir.parent_path(), "in the way");
    test::write_zip(payload_, test::program_entries());
    EXPECT_EQ(install().back().kind, Kind::Done);
    EXPECT_TRUE(fs::exists(paths_.desktop_dir / "Zorodiv.desktop"));
}

TEST_F(WorkerTest, DesktopFailureFailsTheInstallation) {
    fs::create_directories(paths_.desktop_dir.parent_path());
    test::write_file(paths_.desktop_dir, "in the way");
    test::write_zip(payload_, test::program_entries());
    failure();
    EXPECT_TRUE(fs::is_regular_file(paths_.exe_path));  // what was done stays done
}

TEST(ShortcutTextTest, PowerShellQuotesAreDoubled) {
    EXPECT_EQ(powershell_escape("C:\\Users\\O'Neil"), "C:\\Users\\O''Neil");
    EXPECT_EQ(powershell_escape("a\u2018b\u2019c\u201Ad\u201Be"),
              "a\u2018\u2018b\u2019\u2019c\u201A\u201Ad\u201B\u201Be");
    EXPECT_EQ(powershell_escape("$(calc) \"x\" `y`"), "$(calc) \"x\" `y`");

    const Shortcut shortcut{"/d", "/u/O'Neil/Zorodiv.exe", "/u/O'Neil", "/u/O'Neil/Zorodiv.exe",
                            "Zorodiv by Vidave"};
    EXPECT_EQ(powershell_shortcut_command("/d/Zorodiv.lnk", shortcut),
              "$shell = New-Object -ComObject WScript.Shell; $shortcut = "
              "$shell.CreateShortcut('/d/Zorodiv.lnk'); $shortcut.TargetPath = "
              "'/u/O''Neil/Zorodiv.exe'; $shortcut.WorkingDirectory = '/u/O''Neil'; "
              "$shortcut.IconLocation = '/u/O''Neil/Zorodiv.exe'; $shortcut.Description = "
              "'Zorodiv by Vidave'; $shortcut.Save();");
}

TEST(ShortcutTextTest, DesktopEntryQuotesTheTarget) {
    const Shortcut shortcut{"/d", "/home/a b/$HOME/100%/Zorodiv", "/home/a b", "/i\\x.png",
                            "Zorodiv by Vidave"};
    const std::string text = desktop_entry_text(shortcut, "Zorodiv");
    EXPECT_NE(text.find("Exec=\"/home/a b/\\\\$HOME/100%%/Zorodiv\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Path=/home/a b\n"), std::string::npos);
    EXPECT_NE(text.find("Icon=/i\\\\x.png\n"), std::string::npos);
    EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\nName=Zorodiv\n", 0), 0u);
}

}  // namespace
}  // namespace zorodiv::installer
