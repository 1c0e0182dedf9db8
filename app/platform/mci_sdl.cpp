// Elsewhere: an MCI command interpreter on SDL2_mixer for the command strings the program sends.
// Each open alias holds one decoded sound and one mixer channel; the mixer sums the channels,
// so effects overlap each other and the music. The audio device opens with the first "open".
//
// Like MCI, the commands return at once. "open" checks the file and reads its header on the
// calling thread; decoding the whole file (an MP3 of a few minutes takes close to 100 ms)
// runs on a decoder thread of our own, and a "play" sent before the samples are ready starts
// playback the moment they are. Decoded sounds are kept by path (while the file's size and
// time stay the same), so playing the same cue again costs no decoding at all.
#include "platform/mci.h"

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

// The winmm error codes for the failures this interpreter knows.
constexpr unsigned MCIERR_BASE = 256;
constexpr unsigned MCIERR_UNRECOGNIZED_KEYWORD = MCIERR_BASE + 3;
constexpr unsigned MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
constexpr unsigned MCIERR_HARDWARE = MCIERR_BASE + 6;
constexpr unsigned MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
constexpr unsigned MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
constexpr unsigned MCIERR_DRIVER = MCIERR_BASE + 22;
constexpr unsigned MCIERR_DUPLICATE_ALIAS = MCIERR_BASE + 33;
constexpr unsigned MCIERR_NO_CLOSING_QUOTE = MCIERR_BASE + 38;
constexpr unsigned MCIERR_INVALID_FILE = MCIERR_BASE + 40;
constexpr unsigned MCIERR_FILENAME_REQUIRED = MCIERR_BASE + 48;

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

struct Token {
    std::string text;
    bool quoted = false;
};

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), ascii_lower);
    return text;
}

bool is_keyword(const Token& token, std::string_view keyword) {
    return !token.quoted && ascii_lowered(token.text) == keyword;
}

// Splits at runs of spaces. A token that starts with a quote runs to the next quote, which must
// end the token; so a quoted path is exactly the text between its quotes and cannot carry
// further words into the command.
std::optional<std::vector<Token>> tokenize(std::string_view text, unsigned& error) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i == text.size()) return tokens;
        if (text[i] == '"') {
            const auto close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                error = MCIERR_NO_CLOSING_QUOTE;
                return std::nullopt;
            }
            if (close + 1 < text.size() && text[close + 1] != ' ') {
                error = MCIERR_UNRECOGNIZED_KEYWORD;
                return std::nullopt;
            }
            tokens.push_back({std::string(text.substr(i + 1, close - i - 1)), true});
            i = close + 1;
        } else {
            const auto end = std::min(text.find(' ', i), text.size());
            const auto word = text.substr(i, end - i);
            if (word.find('"') != std::string_view::npos) {
                error = MCIERR_UNRECOGNIZED_KEYWORD;
                return std::nullopt;
            }
            tokens.push_back({std::string(word), false});
            i = end;
        }
    }
}

class MixerMci {
public:
    static MixerMci& instance() {
        static MixerMci mci;
        return mci;
    }

    MixerMci(const MixerMci&) = delete;
    MixerMci& operator=(const MixerMci&) = delete;

    unsigned send(std::string_view command) {
        unsigned error = 0;
        const auto tokens = tokenize(command, error);
        if (!tokens) return error;
        if (tokens->empty()) return MCIERR_UNRECOGNIZED_COMMAND;
        const auto& t = *tokens;
        const auto verb = ascii_lowered(t[0].text);
        if (t[0].quoted) return MCIERR_UNRECOGNIZED_COMMAND;

        const std::lock_guard lock(mutex_);
        if (verb == "open") {
            // open "{path}" type mpegvideo alias {alias}
            if (t.size() != 6 || !t[1].quoted || !is_keyword(t[2], "type") ||
                !is_keyword(t[3], "mpegvideo") || !is_keyword(t[4], "alias") || t[5].quoted)
                return MCIERR_UNRECOGNIZED_KEYWORD;
            return open(t[1].text, ascii_lowered(t[5].text));
        }
        if (verb == "play") {
            // play {alias} [repeat]
            if (t.size() < 2 || t.size() > 3 || t[1].quoted || (t.size() == 3 && !is_keyword(t[2], "repeat")))
                return MCIERR_UNRECOGNIZED_KEYWORD;
            return play(ascii_lowered(t[1].text), t.size() == 3);
        }
        if (verb == "stop" || verb == "close") {
            if (t.size() != 2 || t[1].quoted) return MCIERR_UNRECOGNIZED_KEYWORD;
            return verb == "stop" ? stop(ascii_lowered(t[1].text)) : close(ascii_lowered(t[1].text));
        }
        return MCIERR_UNRECOGNIZED_COMMAND;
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

    MixerMci() = default;

    ~MixerMci() {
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

    // Opens the audio device once; without a device every later "open" fails.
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

    unsigned open(const std::string& path, const std::string& alias) {
        if (path.empty()) return MCIERR_FILENAME_REQUIRED;
        if (devices_.contains(alias)) return MCIERR_DUPLICATE_ALIAS;
        if (!ensure_audio()) return MCIERR_HARDWARE;
        unsigned error = 0;
        Sound sound;
        if (!prepare(path, sound, error)) return error;
        const int channel = take_channel();
        if (channel < 0) return MCIERR_DRIVER;
        devices_.emplace(alias, Device{path, std::move(sound), channel, false, false});
        return 0;
    }

    // Makes the file's samples available to a new alias: at once from the cache when the file
    // has not changed, else after the decoder thread has read it. Fails at once for a missing
    // file or one whose header no decoder accepts.
    bool prepare(const std::string& path, Sound& sound, unsigned& error) {
        const std::filesystem::path file(std::u8string(path.begin(), path.end()));
        std::error_code failed;
        const auto file_size = std::filesystem::file_size(file, failed);
        const auto file_time =
            failed ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(file, failed);
        if (failed) {
            error = MCIERR_FILE_NOT_FOUND;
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
    static bool readable_audio(const std::string& path, unsigned& error) {
        SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
        if (stream == nullptr) {
            error = MCIERR_FILE_NOT_FOUND;
            return false;
        }
        Mix_Music* music = mixer().LoadMUS_RW(stream, 1);
        if (music == nullptr) {
            error = MCIERR_INVALID_FILE;
            return false;
        }
        mixer().FreeMusic(music);
        return true;
    }

    // The decoder thread: decodes queued files whole, outside the lock, and hands the samples
    // to the cache and to every alias waiting for them.
    void decode_loop() {
#if defined(__linux__)
        // Decoding yields to the thread that sends the commands (the GUI's) when cores are scarce.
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

    unsigned play(const std::string& alias, bool repeat) {
        const auto it = devices_.find(alias);
        if (it == devices_.end()) return MCIERR_INVALID_DEVICE_NAME;
        Device& device = it->second;
        if (!device.sound) {
            const auto cached = cache_.find(device.path);
            if (cached == cache_.end() || !cached->second.decoding) return MCIERR_INVALID_FILE;
            device.play_when_ready = true;  // starts when the decoder hands the samples over
            device.repeat = repeat;
            return 0;
        }
        return mixer().PlayChannel(device.channel, device.sound.get(), repeat ? -1 : 0) < 0 ? MCIERR_DRIVER
                                                                                            : 0;
    }

    unsigned stop(const std::string& alias) {
        const auto it = devices_.find(alias);
        if (it == devices_.end()) return MCIERR_INVALID_DEVICE_NAME;
        it->second.play_when_ready = false;
        mixer().HaltChannel(it->second.channel);
        return 0;
    }

    unsigned close(const std::string& alias) {
        const auto it = devices_.find(alias);
        if (it == devices_.end()) return MCIERR_INVALID_DEVICE_NAME;
        mixer().HaltChannel(it->second.channel);
        free_channels_.push_back(it->second.channel);
        devices_.erase(it);
        return 0;
    }

    // Guards everything below: commands come on the caller's thread, samples from the decoder.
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

unsigned detail::send_mci_command(const wchar_t* command, wchar_t* return_buffer, unsigned return_length,
                                  void* /*hwnd*/) {
    if (return_buffer != nullptr && return_length > 0) return_buffer[0] = L'\0';
    const auto text = wide_to_utf8(command);
    if (!text) return MCIERR_UNRECOGNIZED_KEYWORD;
    return MixerMci::instance().send(*text);
}

}  // namespace zorodiv::platform
