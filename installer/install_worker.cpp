#include "installer/install_worker.h"

#include "installer/installer_constants.h"
#include "installer/payload.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

namespace zorodiv::installer {

namespace fs = std::filesystem;

namespace {

std::string location_text(const std::string& label, const fs::path& dir) {
    return label + ": " + utf8(dir);
}

// A fresh "zorodiv-install-*" folder in the system's temporary folder, removed with all its
// content when the installation ends either way.
class StagingArea {
public:
    StagingArea() {
        std::random_device seed;
        std::mt19937_64 random(seed());
        const fs::path temp = fs::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path candidate = temp / ("zorodiv-install-" + std::to_string(random()));
            if (fs::create_directory(candidate)) {
                root_ = candidate;
                return;
            }
        }
        throw fs::filesystem_error("Could not create a temporary folder", temp,
                                   std::make_error_code(std::errc::file_exists));
    }
    ~StagingArea() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    StagingArea(const StagingArea&) = delete;
    StagingArea& operator=(const StagingArea&) = delete;
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// An earlier installation holds the program's executable; an empty folder holds nothing to
// lose. Anything else is the user's and is never removed.
bool may_replace(const fs::path& dir) {
    return fs::exists(dir / from_utf8(EXE_NAME)) || fs::is_empty(dir);
}

void move_folder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return;
    // Another volume: copy, then drop the staged copy.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::remove_all(from);
}

}  // namespace

std::string support_note_text() {
    return std::string(APP_NAME) + "\r\nSupport Email: " + std::string(CONTACT_EMAIL) + "\r\nInstalled by " +
           std::string(COMPANY_NAME) + " setup.\r\n";
}

InstallWorker::InstallWorker(InstallPaths paths, fs::path payload, MessageQueue& queue,
                             std::unique_ptr<ShortcutWriter> shortcuts)
    : paths_(std::move(paths)),
      payload_(std::move(payload)),
      queue_(queue),
      shortcuts_(std::move(shortcuts)) {}

void InstallWorker::send_progress(int value, std::string status, std::optional<std::string> detail) {
    queue_.push(InstallMessage::progress(value, std::move(status), std::move(detail)));
}

void InstallWorker::run() {
    try {
        install();
        queue_.push(InstallMessage::done());
    } catch (const std::exception& e) {
        queue_.push(InstallMessage::failure(e.what()));
    }
}

void InstallWorker::install() {
    if (!fs::exists(payload_)) throw PayloadError("Missing installer payload: " + utf8(payload_));
    if (!is_zip_archive(payload_)) throw PayloadError("Bundled payload is invalid: " + utf8(payload_));

    send_progress(8, "Preparing installation folders...",
                  location_text("Install location", paths_.install_dir));
    fs::create_directories(paths_.install_dir.parent_path());
    StagingArea staging_area;
    const fs::path staging = staging_area.root() / from_utf8(INSTALL_SUBDIR);
    fs::create_directory(staging);

    send_progress(24, "Extracting application files...");
    extract_zip(payload_, staging);
    if (!fs::exists(staging / from_utf8(EXE_NAME)))
        throw PayloadError("The bundled application executable was not found after extraction.");

    send_progress(56, "Replacing existing installation if needed...");
    replace_install_dir(staging);

    send_progress(74, "Creating Start Menu and desktop shortcuts...");
    create_shortcuts();

    const std::string installed_to = location_text("Installed to", paths_.install_dir);
    send_progress(92, "Finalizing installation...", installed_to);
    write_support_note();
    send_progress(100, "Installation complete.", installed_to);
}

void InstallWorker::replace_install_dir(const fs::path& staging) {
    const fs::path& dir = paths_.install_dir;
    if (fs::exists(dir)) {
        if (!fs::is_directory(dir))
            throw std::runtime_error("The install location is a file, not a folder: " + utf8(dir));
        if (!may_replace(dir))
            throw std::runtime_error(
                "The install folder already holds other files and is not an "
                "earlier Zorodiv installation: " +
                utf8(dir));
        fs::remove_all(dir);
    }
    move_folder(staging, dir);
}

void InstallWorker::create_shortcuts() {
    fs::create_directories(paths_.start_menu_dir);
    const std::string description = std::string(APP_NAME) + " by " + std::string(COMPANY_NAME);
    auto shortcut_in = [&](const fs::path& folder) {
        return Shortcut{folder, paths_.exe_path, paths_.install_dir, paths_.exe_path, description};
    };
    shortcuts_->create(shortcut_in(paths_.desktop_dir));
    shortcuts_->create(shortcut_in(paths_.start_menu_dir));
    // Pinning to the taskbar is a convenience; the installation stands without it.
    try {
        shortcuts_->create(shortcut_in(paths_.taskbar_dir));
    } catch (const std::exception&) {
    }
}

void InstallWorker::write_support_note() const {
    const fs::path note = paths_.install_dir / from_utf8(SUPPORT_NOTE_NAME);
    std::ofstream out(note, std::ios::binary | std::ios::trunc);
    out << support_note_text();
    out.close();
    if (!out) throw std::runtime_error("Could not write " + utf8(note));
}

}  // namespace zorodiv::installer
