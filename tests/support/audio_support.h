#pragma once
// Test sounds and the SDL disk audio driver's output file, read back as samples.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zorodiv::test {

inline constexpr int TONE_RATE = 44100;

// Mono 16-bit samples at TONE_RATE.
std::vector<std::int16_t> sine_tone(double seconds, double hz, double amplitude);
std::vector<std::int16_t> level_tone(double seconds, std::int16_t level);
// A 16-bit mono PCM WAV file.
std::string wav_bytes(const std::vector<std::int16_t>& samples);
void write_wav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples);

// The mixed output of the audio device. The first use points SDL at its disk driver with an
// output file of its own; call it before the first MCI "open" of the process.
class DiskOutput {
public:
    static DiskOutput& instance();

    // Bytes written so far: a mark from which later output is read.
    std::uintmax_t mark() const;
    // The output after `mark` as the first channel's samples, once it holds at least `frames`
    // of them (or `timeout_ms` passed: callers check the size they need).
    std::vector<int> read_frames(std::uintmax_t mark, long frames, int timeout_ms = 3000) const;
    // The output after `mark` once it holds `frames_after` samples past its first sound (or
    // `timeout_ms` passed).
    std::vector<int> read_after_sound(std::uintmax_t mark, long frames_after, int timeout_ms = 3000) const;
    // Output frames per second (known once the device is open).
    int rate() const;

private:
    DiskOutput();
    std::vector<int> read(std::uintmax_t mark) const;
    std::vector<int> read_until(std::uintmax_t mark, int timeout_ms,
                                const std::function<bool(const std::vector<int>&)>& done) const;
    std::filesystem::path file_;
};

// The path as wide text, as it appears in an MCI command.
std::wstring wide_path(const std::filesystem::path& path);
// "open "{path}" type mpegvideo alias {alias}"
std::wstring open_command(const std::filesystem::path& path, const std::wstring& alias);

// Index of the first sample with magnitude above `threshold`, or -1.
long first_sound(const std::vector<int>& samples, int threshold = 64);
// Largest magnitude in [begin, end) (clamped to the data).
int peak(const std::vector<int>& samples, long begin, long end);
long ms_to_frames(int ms, int rate);

}  // namespace zorodiv::test
