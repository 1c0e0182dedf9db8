#pragma once
// A sound player for tests: records every call that changes something (open, play, stop,
// close) and passes it on to a real player, the system's by default, so the sounds are still
// heard (SDL's disk audio driver, or winmm under Wine).
#include "platform/sound_player.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace zorodiv::test {

struct SoundCall {
    enum class Kind { open, play, play_looping, stop, close };
    Kind kind = Kind::open;
    std::string alias;
    std::filesystem::path file;  // open only

    // "open {file} as {alias}", "play {alias}", "play {alias} looping", "stop {alias}",
    // "close {alias}"; `file` in UTF-8 as given, or its name alone with `file_name_only`.
    std::string text(bool file_name_only = false) const;
    bool operator==(const SoundCall&) const = default;
};
void PrintTo(const SoundCall& call, std::ostream* out);

SoundCall open_call(const std::filesystem::path& file, const std::string& alias);
SoundCall play_call(const std::string& alias, platform::Playback playback = platform::Playback::once);
SoundCall stop_call(const std::string& alias);
SoundCall close_call(const std::string& alias);

class SoundCallLog final : public platform::SoundPlayer {
public:
    explicit SoundCallLog(platform::SoundPlayer& player = platform::system_sound_player());

    platform::SoundResult open(const std::filesystem::path& file, std::string_view alias) override;
    platform::SoundResult play(std::string_view alias, platform::Playback playback) override;
    platform::SoundResult stop(std::string_view alias) override;
    platform::SoundResult close(std::string_view alias) override;
    bool is_playing(std::string_view alias) override;

    // The calls so far, oldest first.
    const std::vector<SoundCall>& calls() const { return calls_; }
    // The calls so far, forgetting them.
    std::vector<SoundCall> take();
    void clear() { calls_.clear(); }

private:
    platform::SoundPlayer& player_;
    std::vector<SoundCall> calls_;
};

}  // namespace zorodiv::test
