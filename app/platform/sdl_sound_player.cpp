// Elsewhere: the sound player on SDL2_mixer. Each open alias holds one decoded sound and one
// mixer channel; the mixer sums the channels, so effects overlap each other and the music. The
// audio device opens with the first open().
//
// open() checks the file and reads its header on the calling thread; decoding the whole file
// (an MP3 of a few minutes takes close to 100 ms) runs on a decoder thread of our own, and a
// play sent before the samples are ready starts playback the moment they are. Decoded sounds
// are kept by path (while the file's size and time stay the same), so playing the same cue
// again costs no decoding at all.
#include "platform/sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace zorodiv::platform {

namespace {

// SDL2_mixer is opened when the first sound is wanted instead of being linked: with it come a
// dozen decoder libraries (FluidSynth with JACK and readline, FLAC, Opus, Vorbis, mpg123,
// modplug) whose loading and symbol binding at every program start cost several milliseconds
// before the first window, and most starts play no sound before the trainer opens.
struct MixerLibrary {
    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&::Mix_LoadMUS_RW) LoadMUS_RW = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
};

// The library's functions, or nullptr when it cannot be opened (then no sound plays, as
// without an audio device). Opened once per process; safe on any thread.
const MixerLibrary* open_mixer_library() {
    static const MixerLibrary* opened = []() -> const MixerLibrary* {
        void* handle = nullptr;
        for (const char* name : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.0.dylib", "libSDL2_mixer.so"}) {
            handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (handle != nullptr) break;
        }
        if (handle == nullptr) return nullptr;
        static MixerLibrary library;
        bool complete = true;
        const auto bind = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            complete = complete && function != nullptr;
        };
        bind(library.Init, "Mix_Init");
        bind(library.Quit, "Mix_Quit");
        bind(library.OpenAudio, "Mix_OpenAudio");
        bind(library.CloseAudio, "Mix_CloseAudio");
        bind(library.AllocateChannels, "Mix_AllocateChannels");
        bind(library.HaltChannel, "Mix_HaltChannel");
        bind(library.Playing, "Mix_Playing");
        bind(library.PlayChannel, "Mix_PlayChannel");
        bind(library.LoadMUS_RW, "Mix_LoadMUS_RW");
        bind(library.FreeMusic, "Mix_FreeMusic");
        bind(library.LoadWAV_RW, "Mix_LoadWAV_RW");
        bind(library.FreeChunk, "Mix_FreeChunk");
        return complete ? &library : nullptr;
    }();
    return opened;
}

// Only called once open_mixer_library() has answered.
const MixerLibrary& mixer() {
    return *open_mixer_library();
}

constexpr int INITIAL_CHANNELS = 32;
constexpr std::size_t SOUND_CACHE_BYTES = 64 * 1024 * 1024;  // decoded samples kept for reuse
constexpr int CHUNK_SAMPLES = 1024;                          // about 23 ms at 44.1 kHz

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Aliases are compared without regard to case.
std::string alias_key(std::string_view alias) {
    std::string key(alias);
    std::transform(key.begin(), key.end(), key.begin(), ascii_lower);
    return key;
}

class SdlSoundPlayer final : public SoundPlayer {
public:
    SdlSoundPlayer() = default;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    ~SdlSoundPlayer() override {
        {
            const std::lock_guard lock(mutex_);
            quitting_ = true;
        }
        work_ready_.notify_all();
        if (decoder_.joinable()) decoder_.join();
        if (audio_ != AudioState::ready) return;
        mixer().HaltChannel(-1);
        devices_.clear();
        cache_.clear();
        mixer().CloseAudio();
        mixer().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    SoundResult open(const std::filesystem::path& file, std::string_view alias) override {
        if (!valid_alias(alias)) return SoundResult::failed;
        if (!playable_path(file)) return SoundResult::unusable_path;
        const auto u8 = file.u8string();
        const std::string path(u8.begin(), u8.end());
        const std::lock_guard lock(mutex_);
        return open_locked(path, alias_key(alias));
    }

    SoundResult play(std::string_view alias, Playback playback) override {
        if (!valid_alias(alias)) return SoundResult::unknown_alias;
        const std::lock_guard lock(mutex_);
        return play_locked(alias_key(alias), playback == Playback::looping);
    }

    SoundResult stop(std::string_view alias) override {
        if (!valid_alias(alias)) return SoundResult::unknown_alias;
        const std::lock_guard lock(mutex_);
        const auto it = devices_.find(alias_key(alias));
        if (it == devices_.end()) return SoundResult::unknown_alias;
        it->second.play_when_ready = false;
        mixer().HaltChannel(it->second.channel);
        return SoundResult::ok;
    }

    SoundResult close(std::string_view alias) override {
        if (!valid_alias(alias)) return SoundResult::unknown_alias;
        const std::lock_guard lock(mutex_);
        const auto it = devices_.find(alias_key(alias));
        if (it == devices_.end()) return SoundResult::unknown_alias;
        mixer().HaltChannel(it->second.channel);
        free_channels_.push_back(it->second.channel);
        devices_.erase(it);
        return SoundResult::ok;
    }

    bool is_playing(std::string_view alias) override {
        if (!valid_alias(alias)) return false;
        const std::lock_guard lock(mutex_);
        const auto it = devices_.find(alias_key(alias));
        if (it == devices_.end()) return false;
        return it->second.play_when_ready || mixer().Playing(it->second.channel) != 0;
    }

private:
    using Sound = std::shared_ptr<Mix_Chunk>;

    // The samples of one file: decoded, being decoded, or failed to decode.
    struct CachedSound {
        Sound sound;
        bool decoding = false;
        std::uintmax_t file_size = 0;
        std::filesystem::file_time_type file_time;
        std::uint64_t last_use = 0;
        std::uint64_t generation = 0;  // which decode of this path the entry waits for
    };

    struct Device {
        std::string path;
        Sound sound;  // empty until decoded
        int channel = -1;
        bool play_when_ready = false;
        bool repeat = false;
    };

    enum class AudioState { untried, ready, unavailable };

    // Opens the audio device once; without a device every later open() fails.
    bool ensure_audio() {
        if (audio_ == AudioState::untried) {
            audio_ = AudioState::unavailable;
            if (open_mixer_library() == nullptr) return false;
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            mixer().Init(MIX_INIT_MP3);
            if (mixer().OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, CHUNK_SAMPLES) != 0) {
                mixer().Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                return false;
            }
            audio_ = AudioState::ready;
            add_channels(INITIAL_CHANNELS);
        }
        return audio_ == AudioState::ready;
    }

    void add_channels(int count) {
        const int before = mixer().AllocateChannels(-1);
        const int after = mixer().AllocateChannels(before + count);
        for (int channel = after - 1; channel >= before; --channel)
            free_channels_.push_back(channel);  // lowest channel handed out first
    }

    int take_channel() {
        if (free_channels_.empty()) add_channels(std::max(INITIAL_CHANNELS, mixer().AllocateChannels(-1)));
        if (free_channels_.empty()) return -1;
        const int channel = free_channels_.back();
        free_channels_.pop_back();
        return channel;
    }

    SoundResult open_locked(const std::string& path, const std::string& alias) {
        if (path.empty()) return SoundResult::file_not_found;
        if (devices_.contains(alias)) return SoundResult::alias_in_use;
        if (!ensure_audio()) return SoundResult::no_device;
        SoundResult result = SoundResult::ok;
        Sound sound;
        if (!prepare(path, sound, result)) return result;
        const int channel = take_channel();
        if (channel < 0) return SoundResult::failed;
        devices_.emplace(alias, Device{path, std::move(sound), channel, false, false});
        return SoundResult::ok;
    }

    // Makes the file's samples available to a new alias: at once from the cache when the file
    // has not changed, else after the decoder thread has read it. Fails at once for a missing
    // file or one whose header no decoder accepts.
    bool prepare(const std::string& path, Sound& sound, SoundResult& error) {
        const std::filesystem::path file(std::u8string(path.begin(), path.end()));
        std::error_code failed;
        const auto file_size = std::filesystem::file_size(file, failed);
        const auto file_time =
            failed ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(file, failed);
        if (failed) {
            error = SoundResult::file_not_found;
            return false;
        }
        auto& cached = cache_[path];
        if (cached.file_size == file_size && cached.file_time == file_time &&
            (cached.sound || cached.decoding)) {
            cached.last_use = ++use_clock_;
            sound = cached.sound;  // empty while decoding: the decoder hands it over
            return true;
        }
        if (!readable_audio(path, error)) {
            cache_.erase(path);
            return false;
        }
        cached = CachedSound{nullptr, true, file_size, file_time, ++use_clock_, ++decode_generation_};
        decode_queue_.push_back({path, cached.generation});
        if (!decoder_.joinable()) decoder_ = std::thread([this] { decode_loop(); });
        work_ready_.notify_one();
        return true;
    }

    // Whether a decoder accepts the file: opening it as a stream reads its header and first
    // frame only.
    static bool readable_audio(const std::string& path, SoundResult& error) {
        SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
        if (stream == nullptr) {
            error = SoundResult::file_not_found;
            return false;
        }
        Mix_Music* music = mixer().LoadMUS_RW(stream, 1);
        if (music == nullptr) {
            error = SoundResult::unreadable;
            return false;
        }
        mixer().FreeMusic(music);
        return true;
    }

    // The decoder thread: decodes queued files whole, outside the lock, and hands the samples
    // to the cache and to every alias waiting for them.
    void decode_loop() {
#if defined(__linux__)
        // Decoding yields to the thread that plays the sounds (the GUI's) when cores are scarce.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
        std::unique_lock lock(mutex_);
        while (true) {
            work_ready_.wait(lock, [this] { return quitting_ || !decode_queue_.empty(); });
            if (quitting_) return;
            const auto [path, generation] = decode_queue_.front();
            decode_queue_.pop_front();
            lock.unlock();
            SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
            Mix_Chunk* chunk = stream ? mixer().LoadWAV_RW(stream, 1) : nullptr;
            Sound sound = chunk ? Sound(chunk, mixer().FreeChunk) : nullptr;
            lock.lock();
            deliver(path, generation, std::move(sound));
        }
    }

    void deliver(const std::string& path, std::uint64_t generation, Sound sound) {
        const auto cached = cache_.find(path);
        if (cached == cache_.end() || cached->second.generation != generation) return;  // file replaced
        if (!sound) {
            cache_.erase(cached);  // the next open tries again; waiting aliases stay silent
        } else {
            cached->second.sound = sound;
            cached->second.decoding = false;
        }
        for (auto& [alias, device] : devices_) {
            if (device.path != path || device.sound) continue;
            device.sound = sound;
            if (sound && device.play_when_ready) {
                mixer().PlayChannel(device.channel, sound.get(), device.repeat ? -1 : 0);
            }
            device.play_when_ready = false;
        }
        if (sound) trim_cache();
    }

    // Forgets the least recently used sounds while the cache holds more than its budget.
    void trim_cache() {
        const auto bytes = [this] {
            std::size_t total = 0;
            for (const auto& [path, cached] : cache_) total += cached.sound ? cached.sound->alen : 0;
            return total;
        };
        while (bytes() > SOUND_CACHE_BYTES) {
            auto oldest = cache_.end();
            for (auto it = cache_.begin(); it != cache_.end(); ++it) {
                if (it->second.sound &&
                    (oldest == cache_.end() || it->second.last_use < oldest->second.last_use))
                    oldest = it;
            }
            if (oldest == cache_.end() || std::count_if(cache_.begin(), cache_.end(), [](const auto& entry) {
                                              return entry.second.sound != nullptr;
                                          }) <= 1)
                return;
            // An open alias keeps its own reference, so an evicted sound lives on until it closes.
            cache_.erase(oldest);
        }
    }

    SoundResult play_locked(const std::string& alias, bool repeat) {
        const auto it = devices_.find(alias);
        if (it == devices_.end()) return SoundResult::unknown_alias;
        Device& device = it->second;
        if (!device.sound) {
            const auto cached = cache_.find(device.path);
            if (cached == cache_.end() || !cached->second.decoding) return SoundResult::unreadable;
            device.play_when_ready = true;  // starts when the decoder hands the samples over
            device.repeat = repeat;
            return SoundResult::ok;
        }
        return mixer().PlayChannel(device.channel, device.sound.get(), repeat ? -1 : 0) < 0
                   ? SoundResult::failed
                   : SoundResult::ok;
    }

    // Guards everything below: calls come on the caller's thread, samples from the decoder.
    std::mutex mutex_;
    std::condition_variable work_ready_;
    AudioState audio_ = AudioState::untried;
    std::unordered_map<std::string, Device> devices_;
    std::unordered_map<std::string, CachedSound> cache_;  // by path
    std::deque<std::pair<std::string, std::uint64_t>> decode_queue_;
    std::uint64_t use_clock_ = 0;
    std::uint64_t decode_generation_ = 0;
    std::vector<int> free_channels_;
    std::thread decoder_;
    bool quitting_ = false;
};

}  // namespace

SoundPlayer& system_sound_player() {
    static SdlSoundPlayer player;
    return player;
}

}  // namespace zorodiv::platform
