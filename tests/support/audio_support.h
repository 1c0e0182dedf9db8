#pragma once
// The SDL disk audio driver's output file, read back as samples, with the test sounds of
// audio_files.h.
#include "support/audio_files.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace zorodiv::test {

// The mixed output of the audio device. The first use points SDL at its disk driver with an
// output file of its own; call it before the first sound of the process opens.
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

}  // namespace zorodiv::test
