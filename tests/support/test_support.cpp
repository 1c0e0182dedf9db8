/*
 * Supplies temporary folders, whole-file reading and writing, a polling wait, and a harness that
 * kills a process while it saves. The harness forks a child that saves without end, kills it after
 * a short pause, and lets the caller inspect the result before the next round. The save loop's
 * values vary in length.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zorodiv::test {

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("zorodiv-test-" + std::to_string(rd()));
        // False means the name already exists, so a folder is taken over only when this call
        // created it; otherwise another random name is tried.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // Errors land in ec and are ignored, so a failed cleanup does not throw out of the destructor.
    std::error_code ec;
    // A test may have made a folder read-only; give permissions back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // This follows symbolic links, so a link's target gains the owner bits too, while
        // remove_all below deletes just the link.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

nlohmann::ordered_json save_loop_version(int n) {
    nlohmann::ordered_json value;
    value["n"] = n;
    // Lengths run from 100 to 40099: n = 1 gives 8019 times 'b', n = 6 gives 7614 times 'g'.
    value["body"] =
        std::string(static_cast<std::size_t>(100 + (n * 7919) % 40000), static_cast<char>('a' + n % 26));
    return value;
}

void save_loop(const std::function<void(int n)>& save) {
    for (int n = 0;; ++n) save(n);
}

#ifndef _WIN32
void kill_during_save_loop(const std::function<void(int n)>& save, const std::function<void(int kill)>& check,
                           int kills) {
    // The fixed seed repeats the same sequence of pauses on every run, though where each kill
    // lands still depends on timing.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> pause_us(200, 12000);
    for (int kill = 0; kill < kills; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) save_loop(save);  // never returns
        ::usleep(static_cast<useconds_t>(pause_us(random)));
        ::kill(child, SIGKILL);
        // Waiting reaps the child and ensures it is gone before check reads its files.
        int status = 0;
        ::waitpid(child, &status, 0);
        check(kill);
    }
}
#endif

std::filesystem::path source_dir() {
    return ZORODIV_SOURCE_DIR;
}

// The condition is tested before the clock, so it is looked at once even with a limit of zero.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace zorodiv::test
