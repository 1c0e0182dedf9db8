/*
 * Turns each state-changing sound call into a comparable value, then hands the call to the wrapped
 * player and returns that player's result unchanged. The log builds its entries with the same free
 * functions a test can use for its expected calls, so the two sides compare equal field by field.
 * An entry is added before the player is asked, so a call that fails is logged too.
 */
#include "support/audio_calls.h"

#include <utility>

namespace zorodiv::test {

std::string SoundCall::text(bool file_name_only) const {
    switch (kind) {
        case Kind::open: {
            // In C++20 `u8string` yields char8_t units, which do not convert to std::string
            // directly, so the bytes are copied through iterators.
            const auto u8 = (file_name_only ? file.filename() : file).u8string();
            return "open " + std::string(u8.begin(), u8.end()) + " as " + alias;
        }
        case Kind::play:
            return "play " + alias;
        case Kind::play_looping:
            return "play " + alias + " looping";
        case Kind::stop:
            return "stop " + alias;
        case Kind::close:
            return "close " + alias;
    }
    return {};
}

void PrintTo(const SoundCall& call, std::ostream* out) {
    *out << call.text();
}

SoundCall open_call(const std::filesystem::path& file, const std::string& alias) {
    return {SoundCall::Kind::open, alias, file};
}

// The file stays empty, so two play calls differ only by alias and by looping or not.
SoundCall play_call(const std::string& alias, platform::Playback playback) {
    return {playback == platform::Playback::looping ? SoundCall::Kind::play_looping : SoundCall::Kind::play,
            alias,
            {}};
}

SoundCall stop_call(const std::string& alias) {
    return {SoundCall::Kind::stop, alias, {}};
}

SoundCall close_call(const std::string& alias) {
    return {SoundCall::Kind::close, alias, {}};
}

// Only a reference is kept: the player must outlive the log.
SoundCallLog::SoundCallLog(platform::SoundPlayer& player) : player_(player) {}

platform::SoundResult SoundCallLog::open(const std::filesystem::path& file, std::string_view alias) {
    calls_.push_back(open_call(file, std::string(alias)));
    return player_.open(file, alias);
}

platform::SoundResult SoundCallLog::play(std::string_view alias, platform::Playback playback) {
    calls_.push_back(play_call(std::string(alias), playback));
    return player_.play(alias, playback);
}

platform::SoundResult SoundCallLog::stop(std::string_view alias) {
    calls_.push_back(stop_call(std::string(alias)));
    return player_.stop(alias);
}

platform::SoundResult SoundCallLog::close(std::string_view alias) {
    calls_.push_back(close_call(std::string(alias)));
    return player_.close(alias);
}

bool SoundCallLog::is_playing(std::string_view alias) {
    return player_.is_playing(alias);
}

std::vector<SoundCall> SoundCallLog::take() {
    // The exchange leaves the log definitely empty; a plain move would leave its content
    // unspecified.
    return std::exchange(calls_, {});
}

}  // namespace zorodiv::test
