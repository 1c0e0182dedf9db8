/*
 * Generates mono test signals, encodes them as WAV bytes and measures samples read back from an
 * output. The generators and the WAV header share TONE_RATE, so samples made for another rate
 * would play at the wrong speed and pitch. The measures work on int samples, where the magnitude
 * of -32768 still fits.
 */
#include "support/audio_files.h"

#include "support/test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace zorodiv::test {

std::vector<std::int16_t> sine_tone(double seconds, double hz, double amplitude) {
    // The count is truncated to whole samples: 0.5 s gives 22050.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * TONE_RATE));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / TONE_RATE;
        // `amplitude` is a fraction of full scale: 0.5 peaks near 16384. Keep it within -1 to 1,
        // since larger products do not fit the 16-bit cast.
        samples[i] = static_cast<std::int16_t>(
            std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * t)));
    }
    return samples;
}

std::vector<std::int16_t> level_tone(double seconds, std::int16_t level) {
    return std::vector<std::int16_t>(static_cast<std::size_t>(seconds * TONE_RATE), level);
}

std::string wav_bytes(const std::vector<std::int16_t>& samples) {
    std::string out;
    const auto put = [&out](std::uint32_t value, int bytes) {
        // Writes the lowest byte first whatever the host's byte order: 44100 (0xAC44) in 4 bytes
        // becomes 44 AC 00 00.
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
    out += "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of
    // data header, then the data. 100 samples give 236 in a file of 244 bytes.
    put(36 + data_size, 4);
    out += "WAVEfmt ";
    put(16, 4);  // format chunk size
    put(1, 2);   // PCM
    put(1, 2);   // mono
    put(TONE_RATE, 4);
    put(TONE_RATE * 2, 4);  // bytes per second
    put(2, 2);              // bytes per frame
    put(16, 2);             // bits per sample
    out += "data";
    put(data_size, 4);
    for (const auto s : samples) put(static_cast<std::uint16_t>(s), 2);
    return out;
}

void write_wav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples) {
    std::filesystem::create_directories(path.parent_path());
    write_file(path, wav_bytes(samples));
}

std::filesystem::path first_shipped_mp3() {
    std::filesystem::path mp3;
    std::error_code error;
    // With the error code, a missing directory gives an empty loop instead of an exception.
    // Directory order is unspecified, hence the search for the smallest path.
    for (const auto& entry :
         std::filesystem::directory_iterator(source_dir() / "assets" / "trainer-media", error))
        if (entry.path().extension() == ".mp3" && (mp3.empty() || entry.path() < mp3)) mp3 = entry.path();
    return mp3;
}

long first_sound(const std::vector<int>& samples, int threshold) {
    // A sample exactly at the threshold still counts as silence.
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > threshold) return static_cast<long>(i);
    return -1;
}

int peak(const std::vector<int>& samples, long begin, long end) {
    const auto size = static_cast<long>(samples.size());
    int result = 0;
    for (long i = std::max(begin, 0L); i < std::min(end, size); ++i)
        result = std::max(result, std::abs(samples[static_cast<std::size_t>(i)]));
    return result;
}

long ms_to_frames(int ms, int rate) {
    // Multiplying before dividing keeps short times exact: 20 ms at 44100 is 882 frames, while 1
    // ms truncates to 44.
    return static_cast<long>(ms) * rate / 1000;
}

}  // namespace zorodiv::test
