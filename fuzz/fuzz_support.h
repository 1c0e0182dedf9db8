#pragma once
// What the fuzz harnesses share: a scratch folder per process and a hard failure that both
// libFuzzer and the corpus replay report.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace zorodiv::fuzz {

// One empty folder per process, emptied again for every input and removed at exit.
inline const std::filesystem::path& scratch() {
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("zorodiv-fuzz-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder dir;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path, ec))
        std::filesystem::remove_all(entry, ec);
    return dir.path;
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline void write_bytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) fail("cannot write the input file");
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

}  // namespace zorodiv::fuzz
