#pragma once
// Failures told in the user's words. The worker turns every file system failure into one of
// these before it reaches the error dialog: what failed and where, then the system's own text.
// The texts are messages (platform/message.h) under the context "zorodiv::installer", so the
// window shows them translated.
#include "platform/message.h"
#include "platform/translatable.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zorodiv::installer {

// A text of the installer's core: `source` marked where it is written with
// ZORODIV_TR_NOOP("zorodiv::installer", ...).
inline Message phrase(const char* source) {
    return Message("zorodiv::installer", source);
}

// A failure told to the user: message() for the window, what() its English text.
class InstallError : public std::runtime_error {
public:
    explicit InstallError(Message message) : std::runtime_error(message.text()), message_(std::move(message)) {}
    const Message& message() const { return message_; }

private:
    Message message_;
};

// The text for a failed file operation: "{subject} is read-only: {path} (...)" for a refused
// write, a free-space text for a full disk, otherwise "Could not {action}: {path} (...)". The
// bracket holds the system's description of ec. subject starts with a capital ("The install
// folder"); path is the folder the user knows, never a temporary one. subject and action are
// marked texts of the "zorodiv::installer" context.
Message file_failure_text(const char* subject, const char* action, const std::filesystem::path& path,
                          const std::error_code& ec);

// Runs step; a std::filesystem::filesystem_error it throws becomes an InstallError with
// file_failure_text. Other exceptions pass through unchanged.
template <typename Step>
void explain_failure(const char* subject, const char* action, const std::filesystem::path& path, Step&& step) {
    try {
        step();
    } catch (const std::filesystem::filesystem_error& e) {
        throw InstallError(file_failure_text(subject, action, path, e.code()));
    }
}

}  // namespace zorodiv::installer
