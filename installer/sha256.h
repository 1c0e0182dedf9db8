#pragma once
// SHA-256 of a file's bytes, for the install manifest: it tells a file the installer wrote from
// one the user has changed since.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zorodiv::installer {

class Sha256 {
public:
    Sha256();
    void update(const void* data, std::size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    // The digest as 64 lower-case hex digits; the object is spent afterwards.
    std::string hex_digest();

private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t total_bytes_ = 0;
};

std::string sha256_hex(std::string_view bytes);

// Digest of a file's content; throws std::filesystem::filesystem_error when it cannot be read.
std::string sha256_file(const std::filesystem::path& file);

}  // namespace zorodiv::installer
