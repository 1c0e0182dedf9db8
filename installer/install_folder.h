#pragma once
// What the install location holds, and which locations are never used: the installer removes
// files only inside an installation of its own.
#include "installer/install_manifest.h"
#include "platform/message.h"

#include <filesystem>
#include <optional>
#include <string>

namespace zorodiv::installer {

enum class FolderKind {
    Missing,       // nothing there yet
    Empty,         // an empty folder
    Installation,  // holds our manifest
    EarlyLayout,   // exactly the program's own layout, from before installations had a manifest
    Link,          // a link to somewhere else
    NotAFolder,    // a file or other non-folder
    Foreign,       // a folder with anything else in it: never touched
};

struct InstallFolder {
    FolderKind kind = FolderKind::Missing;
    std::optional<Manifest> manifest;  // for Installation
};

// Looks at the install location without changing anything. Throws
// std::filesystem::filesystem_error when it cannot be read.
InstallFolder inspect_install_folder(const std::filesystem::path& dir);

// Why dir may never be the install folder (the home folder, a root of the file system, the
// installer's own folder or one of its ancestors), or nullopt. Links are resolved first.
std::optional<Message> refused_location(const std::filesystem::path& dir,
                                            const std::filesystem::path& home,
                                            const std::filesystem::path& installer_dir);

// The program's executable: a regular file (not a link, not a folder) that may be run; on
// Windows a regular file named Zorodiv.exe.
bool is_program_file(const std::filesystem::path& path);

// The layout an installation had before the manifest: the executable, the assets folder, and
// at the top nothing else but config.json (with the files the program keeps beside it) and the
// support note.
bool has_program_layout(const std::filesystem::path& dir);

}  // namespace zorodiv::installer
