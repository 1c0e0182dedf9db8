/*
 * Carries out one installation from payload check to launchers, so that a failure before the swap
 * completes leaves the earlier installation usable. install() gathers what it needs to refuse
 * early, builds the complete new tree in a StagingArea next to the target, and only then exchanges
 * the two trees by renaming. The InstallFolder found by the inspection steers the later steps:
 * whether to refuse, which files to carry over and whether an old tree must be moved aside.
 * Cleanup hangs on destructors, so the declaration order of CreatedFolders and StagingArea
 * matters. Failures travel as exceptions up to run(), which turns them into a single queue
 * message.
 */
#include "installer/install_worker.h"

#include "installer/install_error.h"
#include "installer/install_manifest.h"
#include "installer/installer_constants.h"
#include "installer/payload.h"
#include "installer/sha256.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <unistd.h>

#include <cerrno>
#endif

namespace zorodiv::installer {

namespace fs = std::filesystem;

namespace {

// These name the place of a failure in the explain_failure and file_failure_text calls below.
// HOLDING_FOLDER goes with the parent path, where staging happens, so the user never reads about a
// temporary folder.
constexpr const char* INSTALL_FOLDER = ZORODIV_TR_NOOP("zorodiv::installer", "The install folder");
constexpr const char* HOLDING_FOLDER = ZORODIV_TR_NOOP("zorodiv::installer", "The folder that holds the install folder");
constexpr const char* SHORTCUT_FOLDER = ZORODIV_TR_NOOP("zorodiv::installer", "The shortcut folder");

// Removes a tree we own; a read-only folder inside it is made writable first. Best effort:
// what cannot be removed stays.
void remove_tree(const fs::path& root) {
    // Errors go into ec instead of being thrown, because this runs from the StagingArea
    // destructor, possibly while another exception is unwinding.
    std::error_code ec;
    fs::remove_all(root, ec);
    // symlink_status looks at the root itself, so a root that is already gone ends the work here
    // even if ec was set.
    if (!ec || !fs::exists(fs::symlink_status(root, ec))) return;
    // Each folder gets its owner rights when it is visited, before increment steps down into it,
    // so a locked folder can be opened in the same pass. Links are skipped because changing
    // permissions would reach their target outside the tree.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

void write_text_file(const fs::path& file, const std::string& text) {
    // Binary mode keeps the support note's CR LF ends as they are; text mode on Windows would turn
    // each LF into another CR LF.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the check flushes the buffer, so a full disk that only shows at the last
    // write is still noticed.
    out.close();
    if (!out) throw fs::filesystem_error("cannot write", file, std::make_error_code(std::errc::io_error));
}

bool same_content(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // A link never counts as the same content, even when it points to an identical file, because
    // symlink_status does not follow it.
    if (!fs::is_regular_file(fs::symlink_status(a, ec)) || !fs::is_regular_file(fs::symlink_status(b, ec)))
        return false;
    // Different sizes settle the answer without reading and hashing both files.
    if (fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
    return sha256_file(a) == sha256_file(b);
}

// Whether a reinstall keeps this file of the earlier installation.
bool keeps(const std::string& name, const fs::path& file, const InstallFolder& current,
           const fs::path& shipped) {
    // With a manifest, a listed file survives only if it is user data and no longer matches its
    // recorded entry. An edited config.json is kept, an untouched one gives way to the new
    // default, and a listed program file is dropped even when the new payload has no successor for
    // it.
    if (current.manifest) {
        const ManifestFile* listed = current.manifest->find(name);
        if (listed == nullptr) return true;  // not ours
        return is_user_data(name) && !file_matches(file, *listed);
    }
    // Without a manifest nothing tells which files an earlier installer put there: only what
    // the new payload holds itself is replaced (unless the user changed it: settings and
    // profiles); everything else may be the user's and stays.
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(shipped, ec))) return true;
    // The comparison is with the new payload's file, the only reference at hand. Settings that
    // differ from it for whatever reason are therefore kept.
    return is_user_data(name) && !same_content(file, shipped);
}

void copy_into_stage(const fs::path& from, const fs::file_status& status, const fs::path& to,
                     const std::string& name) {
    std::error_code ec;
    // A kept file cannot take the place of a shipped folder without losing the folder's contents,
    // so the user is asked to decide. The old installation is still untouched at this point.
    if (fs::is_directory(fs::symlink_status(to, ec)))
        throw InstallError(ZORODIV_MESSAGE("zorodiv::installer",
                                           "The install folder holds %1, where the new version has a folder; "
                                           "move it elsewhere and try again.")
                               .arg(name));
    // A folder the user added has no counterpart in the stage, so it is made when its first kept
    // file arrives.
    fs::create_directories(to.parent_path());
    // copy_file without an overwrite option and copy_symlink both fail on an existing target, so
    // the shipped version goes first. Removing a file that is not there is no error.
    fs::remove(to);
    // status comes from symlink_status, so a link is recreated as a link and its target is not
    // copied into the tree.
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to);
        return;
    }
    fs::copy_file(from, to);
    // copy_file does not promise to carry the modification time over, so it is set by hand.
    fs::last_write_time(to, fs::last_write_time(from));
}

// Megabytes for a message, rounded up.
Message megabytes(std::uintmax_t bytes) {
    // For example, 1 byte gives 1 MB, 1048576 bytes give 1 MB and 1048577 give 2 MB; 0 stays 0.
    return ZORODIV_MESSAGE("zorodiv::installer", "%1 MB").arg((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

// The folder itself if it exists, else its nearest existing ancestor.
fs::path nearest_existing(const fs::path& dir) {
    fs::path existing = dir;
    std::error_code ec;
    // The climb stops at a root, which has no relative part, or at the empty path when a relative
    // path runs out. With only /home/u present, /home/u/apps/new ends at /home/u.
    while (!existing.empty() && !fs::exists(existing, ec) && existing.has_relative_path())
        existing = existing.parent_path();
    return existing;
}

std::uintmax_t free_space(const fs::path& dir) {
    std::error_code ec;
    const fs::space_info info = fs::space(nearest_existing(dir), ec);
    // The cast gives the largest possible value, so an unknown amount passes the comparison in
    // check_free_space.
    return ec ? static_cast<std::uintmax_t>(-1) : info.available;  // unknown: let the writes tell
}

// The folders create_directories makes for a path; those still empty are removed again unless
// the installation succeeded, so a refused installation leaves no empty folder behind.
class CreatedFolders {
public:
    // Must be built before create_directories runs, since it records what is missing at that
    // moment. For /home/u/a/b with only /home/u present it stores /home/u/a/b, then /home/u/a.
    explicit CreatedFolders(const fs::path& dir) {
        std::error_code ec;
        for (fs::path missing = dir;
             !missing.empty() && missing.has_relative_path() && !fs::exists(fs::symlink_status(missing, ec));
             missing = missing.parent_path())
            missing_.push_back(missing);
    }
    ~CreatedFolders() {
        if (kept_) return;
        std::error_code ec;
        for (const fs::path& folder : missing_) {  // deepest first
            // A folder that still holds something ends the loop, because its parents hold that
            // folder and cannot be empty either.
            if (!fs::is_directory(fs::symlink_status(folder, ec)) || !fs::is_empty(folder, ec)) break;
            fs::remove(folder, ec);
        }
    }
    CreatedFolders(const CreatedFolders&) = delete;
    CreatedFolders& operator=(const CreatedFolders&) = delete;
    void keep() { kept_ = true; }

private:
    std::vector<fs::path> missing_;
    bool kept_ = false;
};

}  // namespace

// A fresh ".zorodiv-install-*" folder beside the install folder, on the same volume, so the
// new tree moves into place by renaming. Holds the staged tree and, after the swap, the earlier
// installation; removed with both when the installation ends either way, unless kept.
class StagingArea {
public:
    explicit StagingArea(const fs::path& parent) {
        std::random_device seed;
        std::mt19937_64 random(seed());
        // create_directory returns false when the name is already taken, and another number is
        // tried; any other trouble, such as a missing or read-only parent, throws at once. The
        // parent must therefore exist beforehand.
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path candidate = parent / (".zorodiv-install-" + std::to_string(random()));
            if (fs::create_directory(candidate)) {
                root_ = candidate;
                return;
            }
        }
        throw fs::filesystem_error("cannot create a staging folder", parent,
                                   std::make_error_code(std::errc::file_exists));
    }
    ~StagingArea() {
        // Whatever lies under the root goes, including an earlier installation moved there by
        // swap_into_place, unless keep() was called.
        if (!keep_) remove_tree(root_);
    }
    StagingArea(const StagingArea&) = delete;
    StagingArea& operator=(const StagingArea&) = delete;
    const fs::path& root() const { return root_; }
    // The area holds the only copy of the earlier installation: it stays.
    void keep() { keep_ = true; }

private:
    fs::path root_;
    bool keep_ = false;
};

std::string support_note_text() {
    return std::string(APP_NAME) + "\r\nSupport Email: " + std::string(CONTACT_EMAIL) + "\r\nInstalled by " +
           std::string(COMPANY_NAME) + " setup.\r\n";
}

void carry_over_user_files(const fs::path& old_dir, const InstallFolder& current, const fs::path& stage) {
    // This iterator throws on a folder it cannot read. Skipping such a folder would lose its
    // files, because the old tree is deleted after the swap. Links to folders are not entered;
    // they arrive as single entries.
    for (auto it = fs::recursive_directory_iterator(old_dir); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path relative = it->path().lexically_relative(old_dir);
        const std::string name = manifest_path(relative);
        const fs::file_status status = it->symlink_status();
        if (fs::is_directory(status)) {
            // Only empty folders are made here; others appear with their first kept file. A folder
            // whose files are all dropped thus vanishes from the new tree.
            if (fs::is_empty(it->path())) fs::create_directories(stage / relative);
            continue;
        }
        if (name == MANIFEST_NAME || name == SUPPORT_NOTE_NAME) continue;  // written anew
        // Sockets, pipes and the like stop the installation instead of being passed over, since
        // they would disappear with the old tree.
        if (!fs::is_regular_file(status) && !fs::is_symlink(status))
            throw InstallError(
                ZORODIV_MESSAGE("zorodiv::installer",
                                "The install folder holds %1, which is neither a file nor a folder and "
                                "cannot be carried over; move it elsewhere and try again.")
                    .arg(name));
        // The stage must already be unpacked: keeps() compares with the shipped file there, and
        // the copy then replaces it.
        if (keeps(name, it->path(), current, stage / relative))
            copy_into_stage(it->path(), status, stage / relative, name);
    }
}

// The queue is held by reference and must outlive the worker; paths, payload and shortcut writer
// belong to the worker.
InstallWorker::InstallWorker(InstallPaths paths, fs::path payload, ProtectedFolders protected_folders,
                             MessageQueue& queue, std::unique_ptr<ShortcutWriter> shortcuts)
    : paths_(std::move(paths)),
      payload_(std::move(payload)),
      protected_(std::move(protected_folders)),
      queue_(queue),
      shortcuts_(std::move(shortcuts)) {}

void InstallWorker::send_progress(int value, Message status, std::optional<Message> detail) {
    queue_.push(InstallMessage::progress(value, std::move(status), std::move(detail)));
}

void InstallWorker::run() {
    // filesystem_error has to be caught ahead of std::exception, its base, or its what() text with
    // raw paths would reach the user.
    try {
        install();
        queue_.push(InstallMessage::done());
    } catch (const fs::filesystem_error& e) {
        // Every step explains its own file failures; this is the last guard, and it never shows
        // a bare temporary path.
        queue_.push(InstallMessage::failure(
            file_failure_text(INSTALL_FOLDER, ZORODIV_TR_NOOP("zorodiv::installer", "install"), paths_.install_dir, e.code())));
    } catch (const InstallError& e) {
        queue_.push(InstallMessage::failure(e.message()));
    } catch (const std::exception& e) {
        queue_.push(InstallMessage::failure(Message::plain(e.what())));
    }
}

void InstallWorker::refuse_unless_replaceable(const InstallFolder& current) const {
    const std::string dir = utf8(paths_.install_dir);
    // Leaving the switch counts as acceptance, so a new FolderKind that must be refused needs its
    // own case here.
    switch (current.kind) {
        case FolderKind::Missing:
        case FolderKind::Empty:
        case FolderKind::Installation:
        case FolderKind::EarlyLayout:
            return;
        case FolderKind::Link:
            throw InstallError(
                ZORODIV_MESSAGE("zorodiv::installer",
                                "The install folder is a link to another place: %1. Nothing was changed; "
                                "choose the folder it points to, or another folder.")
                    .arg(dir));
        case FolderKind::NotAFolder:
            throw InstallError(
                ZORODIV_MESSAGE("zorodiv::installer", "The install location is a file, not a folder: %1")
                    .arg(dir));
        case FolderKind::Foreign: {
            // For a foreign folder /home/u/docs the advice names /home/u/docs/Zorodiv. If the
            // folder is itself called Zorodiv no example is given, which avoids suggesting
            // Zorodiv/Zorodiv.
            const Message advice =
                paths_.install_dir.filename() != from_utf8(INSTALL_SUBDIR)
                    ? ZORODIV_MESSAGE("zorodiv::installer", "Choose an empty or new folder, such as %1")
                          .arg(utf8(paths_.install_dir / from_utf8(INSTALL_SUBDIR)))
                    : ZORODIV_MESSAGE("zorodiv::installer", "Choose an empty or new folder");
            throw InstallError(
                ZORODIV_MESSAGE("zorodiv::installer",
                                "The install folder already holds other files and is not an earlier Zorodiv "
                                "installation: %1. Nothing in it was changed. %2.")
                    .arg(dir)
                    .arg(advice));
        }
    }
}

void InstallWorker::check_free_space(const fs::path& parent, const PayloadSize& size) const {
    // Each file takes at least a block of its own.
    const std::uintmax_t needed = size.bytes + size.entries * 4096;
    const std::uintmax_t available = free_space_probe_ ? free_space_probe_(parent) : free_space(parent);
    // Exactly the needed amount is enough.
    if (available < needed)
        throw InstallError(ZORODIV_MESSAGE("zorodiv::installer",
                                           "There is not enough free space for the installation: %1. It "
                                           "needs %2, and the disk has %3 free. Nothing was changed.")
                               .arg(utf8(parent))
                               .arg(megabytes(needed))
                               .arg(megabytes(available)));
}

void InstallWorker::install() {
    const fs::path& dir = paths_.install_dir;
    // The payload is examined before the target, so a missing or damaged one is reported without
    // looking at the install folder.
    if (!fs::exists(payload_))
        throw PayloadError(
            ZORODIV_MESSAGE("zorodiv::installer", "Missing installer payload: %1").arg(utf8(payload_)));
    if (!is_zip_archive(payload_)) throw PayloadError(invalid_payload_text(payload_));
    // Hostile names and kinds of entry are refused, and the size taken, before anything is made.
    const PayloadSize size = payload_size(payload_);

    send_progress(8, ZORODIV_MESSAGE("zorodiv::installer", "Preparing installation folders..."),
                  ZORODIV_MESSAGE("zorodiv::installer", "Install location: %1").arg(utf8(dir)));
    if (auto reason = refused_location(dir, protected_.home, protected_.installer_dir))
        throw InstallError(std::move(*reason));
    // Inspected once, before anything is created, and reused by the refusal, the carry-over and
    // the swap.
    InstallFolder current;
    explain_failure(INSTALL_FOLDER, ZORODIV_TR_NOOP("zorodiv::installer", "read the install folder"), dir,
                    [&] { current = inspect_install_folder(dir); });
    refuse_unless_replaceable(current);

    const fs::path parent = dir.parent_path();
    // The parent is measured, not the install folder, because the staged tree is written there.
    check_free_space(parent, size);
    CreatedFolders created(parent);  // outlives the staging area, which is removed first
    // Optional, so that it can be built inside the explained step and destroyed early, before
    // success is reported.
    std::optional<StagingArea> area;
    explain_failure(HOLDING_FOLDER, ZORODIV_TR_NOOP("zorodiv::installer", "create the install folder"), parent, [&] {
        fs::create_directories(parent);
        area.emplace(parent);
    });
    const fs::path stage = area->root() / from_utf8(INSTALL_SUBDIR);

    send_progress(24, ZORODIV_MESSAGE("zorodiv::installer", "Extracting application files..."));
    explain_failure(HOLDING_FOLDER, ZORODIV_TR_NOOP("zorodiv::installer", "unpack the program"), parent, [&] {
        fs::create_directory(stage);
        extract_zip(payload_, stage);
    });
    // Checked while the earlier installation is still in place, so a payload without a usable
    // program cannot replace a working one.
    if (!is_program_file(stage / from_utf8(EXE_NAME)))
        throw PayloadError(ZORODIV_MESSAGE(
            "zorodiv::installer", "The bundled application executable was not found after extraction."));

    send_progress(56, ZORODIV_MESSAGE("zorodiv::installer", "Replacing existing installation if needed..."));
    write_new_files(stage, current);
    // An existing empty folder also counts as replaced: it is moved aside first, so the rename
    // finds its target name free.
    swap_into_place(*area, stage, current.kind != FolderKind::Missing);
    // From here on the new tree stays, even if a required shortcut fails and run() reports an
    // error.
    created.keep();

    send_progress(74, ZORODIV_MESSAGE("zorodiv::installer", "Creating Start Menu and desktop shortcuts..."));
    create_shortcuts();

    const Message installed_to = ZORODIV_MESSAGE("zorodiv::installer", "Installed to: %1").arg(utf8(dir));
    send_progress(92, ZORODIV_MESSAGE("zorodiv::installer", "Finalizing installation..."), installed_to);
    // Deleting the old tree may take a while, so it happens before the 100 percent message.
    area.reset();  // the staging area now holds the earlier installation
    send_progress(100, ZORODIV_MESSAGE("zorodiv::installer", "Installation complete."), installed_to);
}

// Completes the staged tree: the support note, the user's files from the earlier installation
// and the manifest of what this installation ships.
void InstallWorker::write_new_files(const fs::path& stage, const InstallFolder& current) const {
    const fs::path parent = paths_.install_dir.parent_path();
    Manifest manifest;
    // The manifest is taken before the user's files join the stage, so it lists shipped files with
    // their shipped digests. An edited config.json copied in later still differs from its entry,
    // and the next reinstall recognises it as changed; a file the user added stays unlisted and is
    // kept again.
    explain_failure(HOLDING_FOLDER, ZORODIV_TR_NOOP("zorodiv::installer", "write the new installation"), parent, [&] {
        write_text_file(stage / from_utf8(SUPPORT_NOTE_NAME), support_note_text());
        manifest = manifest_of_folder(stage);
    });
    // The other accepted kinds, Missing and Empty, have nothing to carry over.
    if (current.kind == FolderKind::Installation || current.kind == FolderKind::EarlyLayout)
        explain_failure(INSTALL_FOLDER, ZORODIV_TR_NOOP("zorodiv::installer", "carry over your files from the install folder"), paths_.install_dir,
                        [&] { carry_over_user_files(paths_.install_dir, current, stage); });
    explain_failure(HOLDING_FOLDER, ZORODIV_TR_NOOP("zorodiv::installer", "write the new installation"), parent,
                    [&] { write_text_file(stage / from_utf8(MANIFEST_NAME), manifest_text(manifest)); });
}

void InstallWorker::swap_into_place(StagingArea& area, const fs::path& stage, bool replaces) {
    const fs::path& dir = paths_.install_dir;
    // At this point nothing of the earlier installation has been moved, so an exception from the
    // hook needs no undoing.
    if (swap_hook_) swap_hook_(SwapPoint::Staged);
    if (!replaces) {
        explain_failure(HOLDING_FOLDER, ZORODIV_TR_NOOP("zorodiv::installer", "put the new installation in place"), dir.parent_path(),
                        [&] { fs::rename(stage, dir); });
        return;
    }
#ifndef _WIN32
    // Renaming would succeed, but the earlier files could not be removed afterwards.
    if (::access(dir.c_str(), W_OK) != 0)
        throw InstallError(file_failure_text(INSTALL_FOLDER, ZORODIV_TR_NOOP("zorodiv::installer", "replace the install folder"), dir,
                                             std::error_code(errno, std::generic_category())));
#endif
    // Being inside the staging area, the old tree stays on the same volume and is removed along
    // with the area after success.
    const fs::path previous = area.root() / "previous";
    try {
        // If this rename fails the old tree is still at its place, so there is nothing to move
        // back.
        fs::rename(dir, previous);
    } catch (const fs::filesystem_error& e) {
        throw InstallError(ZORODIV_MESSAGE("zorodiv::installer",
                                           "The earlier installation could not be moved aside: %1 (%2). "
                                           "Close Zorodiv if it is running and try again.")
                               .arg(utf8(dir))
                               .arg(e.code().message()));
    }
    // Undoes the first rename. If that fails too, area.keep() must come before the throw, or
    // unwinding would delete the only copy of the earlier installation. The exception thrown here
    // then replaces the one being handled, and its text tells the user where the copy lies.
    auto move_back = [&] {
        std::error_code ec;
        fs::rename(previous, dir, ec);
        if (!ec) return;
        area.keep();
        throw InstallError(ZORODIV_MESSAGE("zorodiv::installer",
                                           "The new installation could not be put in place, and the earlier "
                                           "one could not be moved back; it is kept in %1 (%2)")
                               .arg(utf8(previous))
                               .arg(ec.message()));
    };
    try {
        if (swap_hook_) swap_hook_(SwapPoint::MovedAside);
        fs::rename(stage, dir);
    } catch (const fs::filesystem_error& e) {
        move_back();
        throw InstallError(
            file_failure_text(INSTALL_FOLDER, ZORODIV_TR_NOOP("zorodiv::installer", "put the new installation in place"), dir, e.code()));
    } catch (...) {
        move_back();
        throw;
    }
}

void InstallWorker::create_shortcuts() {
    const std::string description = std::string(APP_NAME) + " by " + std::string(COMPANY_NAME);
    auto create_in = [&](const fs::path& folder) {
        explain_failure(SHORTCUT_FOLDER, ZORODIV_TR_NOOP("zorodiv::installer", "create the shortcut"), folder, [&] {
            shortcuts_->create(
                Shortcut{folder, paths_.exe_path, paths_.install_dir, paths_.icon_path, description});
        });
    };
    // Only the program menu folder is created here; the desktop and taskbar folders are handed to
    // the writer as they are.
    explain_failure(SHORTCUT_FOLDER, ZORODIV_TR_NOOP("zorodiv::installer", "create the shortcut folder"), paths_.start_menu_dir,
                    [&] { fs::create_directories(paths_.start_menu_dir); });
    // A failure here or in the next call propagates to the caller, so the later launchers are then
    // not attempted.
    create_in(paths_.desktop_dir);
    create_in(paths_.start_menu_dir);
    // Pinning to the taskbar is a convenience; the installation stands without it.
    if (paths_.taskbar_dir.empty()) return;
    // Failures derived from std::exception are dropped without a message, so the installation
    // still ends as done.
    try {
        create_in(paths_.taskbar_dir);
    } catch (const std::exception&) {
    }
}

}  // namespace zorodiv::installer
