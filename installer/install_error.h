#pragma once
// Failures told in the user's words. The worker turns every file system failure into one of
// these before it reaches the error dialog: what failed and where, then the system's own text.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace zorodiv::installer {

// A failure whose what() is the text shown to the user.
class InstallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text for a failed file operation: "{subject} is read-only: {path} (...)" for a refused
// write, a free-space text for a full disk, otherwise "Could not {action}: {path} (...)". The
// bracket holds the system's description of ec. subject starts with a capital ("The install
// folder"); path is the folder the user knows, never a temporary one.
std::string file_failure_text(std::string_view subject, std::string_view action,
                              const std::filesystem::path& path, const std::error_code& ec);

// Runs step; a std::filesystem::filesystem_error it throws becomes an InstallError with
// file_failure_text. Other exceptions pass through unchanged.
template <typename Step>
void explain_failure(std::string_view subject, std::string_view action, const std::filesystem::path& path,
                     Step&& step) {
    try {
        step();
    } catch (const std::filesystem::filesystem_error& e) {
        throw InstallError(file_failure_text(subject, action, path, e.code()));
    }
}

}  // namespace zorodiv::installer
