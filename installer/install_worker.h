#pragma once
// The installation itself, free of widgets: checks the payload and the install location,
// unpacks the payload into a staging folder beside the install folder, carries the user's own
// files over from an earlier installation, swaps the new tree in, creates the launchers and
// reports every step through the message queue. Runs on the worker thread.
#include "installer/install_folder.h"
#include "installer/install_message.h"
#include "installer/install_paths.h"
#include "installer/payload.h"
#include "installer/shortcuts.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zorodiv::installer {

// Folders an installation must never take over: installing there would bury or remove the
// user's files or the installer itself.
struct ProtectedFolders {
    std::filesystem::path home;
    std::filesystem::path installer_dir;
};

// The moments of the swap at which a failure must leave the earlier installation as it was.
enum class SwapPoint {
    Staged,      // the new tree is complete beside the install folder
    MovedAside,  // the earlier installation has been moved aside, the new one not yet moved in
};

class StagingArea;

class InstallWorker {
public:
    // paths are copied: the worker never sees later changes of the window's fields.
    InstallWorker(InstallPaths paths, std::filesystem::path payload, ProtectedFolders protected_folders,
                  MessageQueue& queue,
                  std::unique_ptr<ShortcutWriter> shortcuts = make_platform_shortcut_writer());

    // Runs every step; ends with one "done" or one "error" message, never throws.
    void run();

    // The launchers (desktop, program menu, and the taskbar where the desktop has one); a
    // taskbar failure is ignored.
    void create_shortcuts();

    // Called at each swap point; a test throws from it to fail the installation there.
    void set_swap_hook(std::function<void(SwapPoint)> hook) { swap_hook_ = std::move(hook); }
    // Answers the free space in a folder (or its nearest existing ancestor) instead of the
    // file system; a test makes a small disk of it.
    void set_free_space_probe(std::function<std::uintmax_t(const std::filesystem::path&)> probe) {
        free_space_probe_ = std::move(probe);
    }

private:
    void install();
    void send_progress(int value, Message status, std::optional<Message> detail = std::nullopt);
    void refuse_unless_replaceable(const InstallFolder& current) const;
    void check_free_space(const std::filesystem::path& parent, const PayloadSize& size) const;
    void write_new_files(const std::filesystem::path& stage, const InstallFolder& current) const;
    void swap_into_place(StagingArea& area, const std::filesystem::path& stage, bool replaces);

    InstallPaths paths_;
    std::filesystem::path payload_;
    ProtectedFolders protected_;
    MessageQueue& queue_;
    std::unique_ptr<ShortcutWriter> shortcuts_;
    std::function<void(SwapPoint)> swap_hook_;
    std::function<std::uintmax_t(const std::filesystem::path&)> free_space_probe_;
};

// The support note's text, CR LF line ends.
std::string support_note_text();

// The files of an earlier installation that a new one keeps: everything the old manifest does
// not list (without a manifest: everything the new payload does not hold), and the settings and
// profiles the user changed. old_dir is the earlier
// installation, stage the unpacked new one; kept files are copied into stage, replacing the
// shipped ones. Throws InstallError or std::filesystem::filesystem_error.
void carry_over_user_files(const std::filesystem::path& old_dir, const InstallFolder& current,
                           const std::filesystem::path& stage);

}  // namespace zorodiv::installer
