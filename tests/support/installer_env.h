#pragma once
// Points LOCALAPPDATA, APPDATA and USERPROFILE at folders under a temporary folder for one
// test and restores the previous values afterwards.
#include "support/test_support.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace zorodiv::test {

class ScopedUserFolders {
public:
    explicit ScopedUserFolders(const std::filesystem::path& root) {
        set("LOCALAPPDATA", root / "Local");
        set("APPDATA", root / "Roaming");
        set("USERPROFILE", root / "Profile");
    }
    ~ScopedUserFolders() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    ScopedUserFolders(const ScopedUserFolders&) = delete;
    ScopedUserFolders& operator=(const ScopedUserFolders&) = delete;

private:
    void set(const char* name, const std::filesystem::path& value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace zorodiv::test
