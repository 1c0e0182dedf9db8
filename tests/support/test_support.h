#pragma once
// Helpers shared by the test executables.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace zorodiv::test {

// A fresh folder under the system's temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// The n-th of the values the save loop writes: a number and a body whose length changes with it.
nlohmann::ordered_json save_loop_version(int n);
// Calls save(n) for n = 0, 1, 2... (each a new version of the file it writes) until the
// process is killed.
[[noreturn]] void save_loop(const std::function<void(int n)>& save);
#ifndef _WIN32
// Runs save_loop(save) in a child process and kills it after a random pause, `kills` times;
// after each kill, check(kill) looks at what the child left behind.
void kill_during_save_loop(const std::function<void(int n)>& save, const std::function<void(int kill)>& check,
                           int kills = 300);
#endif

// The source tree (for shipped assets).
std::filesystem::path source_dir();

// Waits until `done` holds, looking every 200 µs; false when it still does not after `limit`
// (for work another thread does, such as the input thread's reads).
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace zorodiv::test
