/*
 * Writes ZIP archives for tests along two paths. Ordinary entries go through libarchive's ZIP
 * writer; as soon as one entry sets its own mode or stated size, the whole archive is assembled by
 * hand instead. The manual path still borrows libarchive's gzip filter to get deflate data and
 * checksums, then lays out local headers, central directory and end record itself.
 */
#include "support/zip_writer.h"

#include "installer/installer_constants.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace zorodiv::test {

namespace {

// Raw deflate data and the CRC-32 of content, taken from the gzip stream libarchive makes of it
// (a 10-byte header without a name, the deflate data, then CRC-32 and length).
struct Deflated {
    // Holds the bytes that follow the local header; for a stored entry write_raw_zip replaces them
    // with the plain content.
    std::string data;
    std::uint32_t crc = 0;
};

Deflated deflate(const std::string& content) {
    archive* raw = archive_write_new();
    archive_write_set_format_raw(raw);
    archive_write_add_filter_gzip(raw);
    // The extra eighth and 4096 bytes leave room for data that does not shrink: 1000 bytes get a
    // buffer of 5221.
    std::string buffer(content.size() + content.size() / 8 + 4096, '\0');
    size_t used = 0;
    if (archive_write_open_memory(raw, buffer.data(), buffer.size(), &used) != ARCHIVE_OK)
        throw std::runtime_error("cannot deflate test data");
    archive_entry* entry = archive_entry_new();
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
    archive_write_header(raw, entry);
    archive_write_data(raw, content.data(), content.size());
    archive_entry_free(entry);
    // Closing flushes the remaining compressed data and the gzip trailer, so used is final only
    // after this.
    archive_write_close(raw);
    archive_write_free(raw);
    // 18 is the 10-byte header plus the 8-byte trailer.
    if (used < 18) throw std::runtime_error("cannot deflate test data");
    Deflated out;
    // With used = 40, the deflate data is the 22 bytes from offset 10, the CRC sits at 32 to 35
    // and the length at 36 to 39.
    out.data = buffer.substr(10, used - 18);
    // The CRC is stored low byte first. Going through unsigned char keeps bytes above 0x7F from
    // being sign-extended.
    for (int i = 0; i < 4; ++i)
        out.crc |= static_cast<std::uint32_t>(static_cast<unsigned char>(buffer[used - 8 + i])) << (8 * i);
    return out;
}

void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}
// Low half first, so 0x04034b50 comes out as the bytes 50 4b 03 04, the "PK" mark of a local
// header.
void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

bool needs_raw(const ZipEntry& entry) {
    return entry.mode != 0 || entry.stated_size >= 0;
}

// The archive put together byte by byte: every entry deflated (links and folders stored), Unix
// modes in the external attributes, sizes as stated.
void write_raw_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    // Local headers with their data and the matching central records grow side by side. The
    // directory is appended after the loop, when its offset is known.
    std::string archive;
    std::string directory;
    for (const ZipEntry& e : entries) {
        unsigned mode = e.mode;
        std::string content = e.content;
        // A link's content is its target path, and a link target takes precedence over the
        // directory flag. Default modes apply only where the entry gives none.
        if (!e.symlink_target.empty()) {
            content = e.symlink_target;
            if (mode == 0) mode = 0120777;
        } else if (e.directory) {
            content.clear();
            if (mode == 0) mode = 040755;
        } else if (mode == 0) {
            mode = 0100755;
        }
        const bool stored = content.empty() || !e.symlink_target.empty();
        // Stored entries are deflated as well, because this is where their CRC comes from.
        Deflated data = deflate(content);
        if (stored) data.data = content;
        // Only the unpacked size can be overridden; the packed size stays true. Content of 5000
        // bytes with stated_size 10 is declared as 10 but still inflates to 5000.
        const auto stated = static_cast<std::uint32_t>(e.stated_size >= 0 ? e.stated_size : content.size());
        // These fields have the same order in local and central headers, so one lambda keeps both
        // copies in agreement.
        auto common = [&](std::string& out) {
            put16(out, 20);                        // version needed
            put16(out, 0);                         // flags
            put16(out, stored ? 0 : 8);            // method
            put16(out, 0);                         // time
            // Years since 1980 start at bit 9, the month at bit 5 and the day at bit 0: 1980 + 45
            // = 2025.
            put16(out, (45 << 9) | (1 << 5) | 1);  // date: 2025-01-01
            put32(out, data.crc);
            put32(out, static_cast<std::uint32_t>(data.data.size()));
            put32(out, stated);
            put16(out, static_cast<unsigned>(e.name.size()));
            put16(out, 0);  // extra field
        };
        // Taken before the local header is appended, since the central record must point at that
        // header's first byte.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        put32(archive, 0x04034b50);
        common(archive);
        archive += e.name;
        archive += data.data;

        put32(directory, 0x02014b50);
        // The high byte 3 tells readers to look for a Unix mode in the external attributes.
        put16(directory, (3 << 8) | 20);  // made by Unix
        common(directory);
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        // The mode fills the upper 16 bits: 0100755 becomes 0x81ED0000.
        put32(directory, static_cast<std::uint32_t>(mode) << 16);
        put32(directory, offset);
        directory += e.name;
    }
    const auto directory_offset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    // Two disk numbers, the entry count for this disk and in total, the directory's size and
    // offset, then an empty comment. The counts are 16 bits wide.
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<unsigned>(entries.size()));
    put16(archive, static_cast<unsigned>(entries.size()));
    put32(archive, static_cast<std::uint32_t>(directory.size()));
    put32(archive, directory_offset);
    put16(archive, 0);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << archive;
    // One check after writing also catches a file that could not be opened.
    if (!out) throw std::runtime_error("cannot create test zip");
}

}  // namespace

void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    // A single special entry sends the full list down the manual path, so ordinary entries beside
    // it are written there too.
    for (const ZipEntry& e : entries)
        if (needs_raw(e)) return write_raw_zip(path, entries);
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    if (archive_write_open_filename(zip, path.c_str()) != ARCHIVE_OK)
        throw std::runtime_error("cannot create test zip");
    for (const ZipEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        if (!e.symlink_target.empty()) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.symlink_target.c_str());
            archive_entry_set_perm(entry, 0777);
        } else if (e.directory) {
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0755);
            archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
        }
        archive_write_header(zip, entry);
        // Links and folders get no data, even if their content field is filled.
        if (!e.content.empty() && e.symlink_target.empty() && !e.directory)
            archive_write_data(zip, e.content.data(), e.content.size());
        archive_entry_free(entry);
    }
    // Closing writes the central directory; the archive is not complete before this.
    archive_write_close(zip);
    archive_write_free(zip);
}

// Modes and stated sizes stay at their defaults, so write_zip uses libarchive for this list. The
// controller-profiles folder has no entry of its own, so whoever unpacks the archive has to create
// it from the file's path.
std::vector<ZipEntry> program_entries() {
    return {
        {std::string(installer::EXE_NAME), "#!/bin/sh\nexit 0\n", {}, false},
        {"config.json", "{\"profile\": \"snes\"}\n", {}, false},
        {"assets/", {}, {}, true},
        {"assets/snes.png", "not really a picture", {}, false},
        {"assets/zorodiv-icon.png", "not really an icon", {}, false},
        {"assets/controller-profiles/snes.json", "{}", {}, false},
    };
}

}  // namespace zorodiv::test
