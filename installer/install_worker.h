#pragma once
// The installation itself, free of widgets: checks the payload, unpacks it into a staging
// folder, puts it in place of an earlier installation, creates the shortcuts and writes the
// support note, reporting every step through the message queue. Runs on the worker thread.
#include "installer/install_message.h"
#include "installer/install_paths.h"
#include "installer/shortcuts.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace zorodiv::installer {

class InstallWorker {
public:
    // paths are copied: the worker never sees later changes of the window's fields.
    InstallWorker(InstallPaths paths, std::filesystem::path payload, MessageQueue& queue,
                  std::unique_ptr<ShortcutWriter> shortcuts = make_platform_shortcut_writer());

    // Runs every step; ends with one "done" or one "error" message, never throws.
    void run();

    // The three launch shortcuts (desktop, Start Menu, taskbar); a taskbar failure is ignored.
    void create_shortcuts();

private:
    void install();
    void send_progress(int value, std::string status, std::optional<std::string> detail = std::nullopt);
    void replace_install_dir(const std::filesystem::path& staging);
    void write_support_note() const;

    InstallPaths paths_;
    std::filesystem::path payload_;
    MessageQueue& queue_;
    std::unique_ptr<ShortcutWriter> shortcuts_;
};

// The support note's text, CR LF line ends.
std::string support_note_text();

}  // namespace zorodiv::installer
