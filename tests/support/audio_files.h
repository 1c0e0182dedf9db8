#pragma once
// Test sounds as samples and WAV files, and measures of sampled output. No audio library is
// needed: the Windows build of the tests uses them too.
#include <cstdint>
#include <filesystem>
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

// The first (by name) MP3 shipped in assets/trainer-media, or an empty path when there is none.
std::filesystem::path first_shipped_mp3();

// Index of the first sample with magnitude above `threshold`, or -1.
long first_sound(const std::vector<int>& samples, int threshold = 64);
// Largest magnitude in [begin, end) (clamped to the data).
int peak(const std::vector<int>& samples, long begin, long end);
long ms_to_frames(int ms, int rate);

}  // namespace zorodiv::test
