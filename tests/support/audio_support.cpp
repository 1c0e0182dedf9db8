/*
 * Sends SDL's audio to a raw file and reads it back as one value per output frame. The environment
 * must be set before SDL opens its audio, because the driver is chosen then. A caller takes a
 * mark, starts a sound and asks for samples after that mark; both public reads poll through
 * `read_until`, which rereads the file from the mark each time.
 */
#include "support/audio_support.h"

#include "support/test_support.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zorodiv::test {

DiskOutput& DiskOutput::instance() {
    static DiskOutput output;
    return output;
}

DiskOutput::DiskOutput() {
    // Static, so it lasts beyond this constructor; being completed before the singleton, it is
    // also destroyed after it.
    static TempDir dir;
    file_ = dir / "mixed-output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
}

std::uintmax_t DiskOutput::mark() const {
    std::error_code error;
    const auto size = std::filesystem::file_size(file_, error);
    // Rounds down to 4 bytes, one frame of two 16-bit channels, so that a mark does not split a
    // frame: 4098 becomes 4096. A file that does not exist yet counts as 0.
    return error ? 0 : size - size % 4;
}

int DiskOutput::rate() const {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // Gives 0 while the device is not open, where `read` throws instead.
    return Mix_QuerySpec(&rate, &format, &channels) ? rate : 0;
}

std::vector<int> DiskOutput::read(std::uintmax_t mark) const {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) throw std::runtime_error("the audio device is not open");
    if (format != AUDIO_S16SYS || channels < 1) throw std::runtime_error("unexpected output format");
    std::ifstream in(file_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(mark));
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t frame_bytes = 2 * static_cast<std::size_t>(channels);
    // The division drops a frame that is only partly written: 10 bytes of stereo give 2 samples.
    std::vector<int> samples(bytes.size() / frame_bytes);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::int16_t s = 0;
        std::memcpy(&s, bytes.data() + i * frame_bytes, 2);
        samples[i] = s;
    }
    return samples;
}

std::vector<int> DiskOutput::read_until(std::uintmax_t mark, int timeout_ms,
                                        const std::function<bool(const std::vector<int>&)>& done) const {
    constexpr Uint32 STEP_MS = 20;  // about one mixer buffer
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeout_ms);
    while (true) {
        // The wait comes before the first read, so even a zero timeout gets one look at the file.
        // On timeout the samples so far are returned without an error.
        SDL_Delay(STEP_MS);
        auto samples = read(mark);
        if (done(samples) || SDL_GetTicks64() >= deadline) return samples;
    }
}

std::vector<int> DiskOutput::read_frames(std::uintmax_t mark, long frames, int timeout_ms) const {
    return read_until(mark, timeout_ms, [frames](const std::vector<int>& samples) {
        return static_cast<long>(samples.size()) >= frames;
    });
}

std::vector<int> DiskOutput::read_after_sound(std::uintmax_t mark, long frames_after, int timeout_ms) const {
    return read_until(mark, timeout_ms, [frames_after](const std::vector<int>& samples) {
        const long start = first_sound(samples);
        // Silence before the sound counts towards the size: a sound starting at sample 100 with 50
        // wanted after it needs 150 samples.
        return start >= 0 && static_cast<long>(samples.size()) >= start + frames_after;
    });
}

}  // namespace zorodiv::test
