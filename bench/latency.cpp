// How soon a press shows, and whether a short tap shows at all, as the X server has it.
//   latency_bench [presses] [taps]
//       the program in this process with an SDL virtual pad selected; a thread of this bench
//       presses the pad's first button at random moments and, on a second X connection of its
//       own, reads the overlay window's pixels where that button's highlight appears until they
//       change: median, 99th percentile and maximum from the press to the pixels on the server;
//       the same for a tenth as many presses each after the pad rested (read less often then).
//       Then taps of 5 ms at random moments: how many never reached the server's pixels, and
//       how many of those this bench's reader may have slept through on a busy machine.
//   latency_bench idle [seconds] [rounds]
//       CPU share of one core, side by side (each side in a process of its own, `rounds` times,
//       3 by default; medians). At once: a bare Qt window with a 16 ms timer, and the program
//       with no device. Then at once: the program with a pad selected and left untouched (and
//       its input thread alone), the input thread alone following an untouched pad that has an
//       input node to wait on (a FIFO standing in for an evdev node: SDL's virtual pads have
//       none), and the floor under any reading every 4 ms: a thread that only wakes that often.
//   latency_bench cold [passes]
//       the program with no device: the time of one main-loop pass called after the caches
//       were flushed (as after 16 ms of other work), median and 90th percentile, and of the
//       same pass warm. The idle CPU above is mostly this and the wake-up around it.
// Run it under Xvfb (xvfb-run -a -s "-screen 0 1920x1080x24"); it needs an X display.
#include "input/input_thread.h"
#include "input/joystick_manager.h"
#include "overlay/ui/overlay_app.h"
#include "overlay/ui/overlay_window.h"
#include "platform/thread_timing.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const std::string INPUT_THREAD = "zorodiv-input";

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))];
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

void run_for(double seconds) {
    QTimer::singleShot(static_cast<int>(seconds * 1000), qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// A rectangle of a window's pixels, read on a connection of our own.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

class ServerPixels {
public:
    ServerPixels() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~ServerPixels() { xcb_disconnect(connection_); }
    ServerPixels(const ServerPixels&) = delete;
    ServerPixels& operator=(const ServerPixels&) = delete;

    bool ok() const { return xcb_connection_has_error(connection_) == 0; }

    // The pixels of `area` of `window` as the server holds them (empty on an error).
    std::vector<std::uint8_t> read(xcb_window_t window, const Area& area) const {
        auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(area.x),
                                    static_cast<int16_t>(area.y), static_cast<uint16_t>(area.width),
                                    static_cast<uint16_t>(area.height), ~0u);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, nullptr);
        if (!reply) return {};
        const auto* data = xcb_get_image_data(reply);
        std::vector<std::uint8_t> pixels(data, data + xcb_get_image_data_length(reply));
        std::free(reply);
        return pixels;
    }

    Area whole(xcb_window_t window) const {
        xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (!reply) return {};
        Area area{0, 0, reply->width, reply->height};
        std::free(reply);
        return area;
    }

private:
    xcb_connection_t* connection_;
};

// The 32 x 32 tile of the window where most pixels differ between two whole-window reads.
std::optional<Area> busiest_tile(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                                 const Area& whole) {
    constexpr int TILE = 32;
    if (before.size() != after.size() || before.empty()) return std::nullopt;
    const int stride = static_cast<int>(before.size()) / whole.height;
    const int bytes_per_pixel = stride / whole.width;
    const int columns = (whole.width + TILE - 1) / TILE;
    std::vector<int> counts(static_cast<std::size_t>(columns * ((whole.height + TILE - 1) / TILE)), 0);
    for (int y = 0; y < whole.height; ++y) {
        for (int x = 0; x < whole.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * stride + x * bytes_per_pixel);
            if (std::memcmp(&before[at], &after[at], static_cast<std::size_t>(bytes_per_pixel)) != 0) {
                ++counts[static_cast<std::size_t>((y / TILE) * columns + x / TILE)];
            }
        }
    }
    const auto best = std::max_element(counts.begin(), counts.end());
    if (*best == 0) return std::nullopt;
    const int index = static_cast<int>(best - counts.begin());
    const int x = (index % columns) * TILE;
    const int y = (index / columns) * TILE;
    return Area{x, y, std::min(TILE, whole.width - x), std::min(TILE, whole.height - y)};
}

// Reads `area` until it differs from `rest` or `limit_ms` passes; the time from `start` to the
// first read that differed, or nullopt. `longest_gap_ms`, when given, gets the longest time
// between two reads (on a busy machine this thread may sleep through a short change).
std::optional<double> wait_for_change(const ServerPixels& server, xcb_window_t window, const Area& area,
                                      const std::vector<std::uint8_t>& rest, Clock::time_point start,
                                      double limit_ms, double* longest_gap_ms = nullptr) {
    double last = ms_since(start);
    while (last < limit_ms) {
        const bool changed = server.read(window, area) != rest;
        const double now = ms_since(start);
        if (longest_gap_ms) *longest_gap_ms = std::max(*longest_gap_ms, now - last);
        last = now;
        if (changed) return now;
    }
    return std::nullopt;
}

void wait_until_equal(const ServerPixels& server, xcb_window_t window, const Area& area,
                      const std::vector<std::uint8_t>& rest) {
    const auto start = Clock::now();
    while (server.read(window, area) != rest && ms_since(start) < 1000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Presses and taps from this thread while the program's event loop runs on the main thread.
int measure(zorodiv::test::VirtualPad& pad, xcb_window_t window, int presses, int taps) {
    ServerPixels server;
    if (!server.ok()) {
        std::fprintf(stderr, "latency_bench: no X connection\n");
        return 1;
    }
    const Area whole = server.whole(window);
    const auto idle = server.read(window, whole);
    pad.set_button(0, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto lit = server.read(window, whole);
    pad.set_button(0, false);
    const auto tile = busiest_tile(idle, lit, whole);
    if (!tile) {
        std::fprintf(stderr, "latency_bench: the button's highlight never reached the window\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto rest_pixels = server.read(window, *tile);

    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> phase_us(0, zorodiv::POLL_MS * 1000);
    std::vector<double> latency_ms;
    int missed_presses = 0;
    for (int i = 0; i < presses; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + phase_us(random)));
        const auto start = Clock::now();
        pad.set_button(0, true);
        if (const auto seen = wait_for_change(server, window, *tile, rest_pixels, start, 500)) {
            latency_ms.push_back(*seen);
        } else {
            ++missed_presses;
        }
        pad.set_button(0, false);
        wait_until_equal(server, window, *tile, rest_pixels);
    }
    // The first press after the pad was left alone (the input thread then reads it less often).
    const int rested_presses = std::max(1, presses / 10);
    const auto rested_for = zorodiv::InputThread::RESTING_AFTER + std::chrono::milliseconds(200);
    std::vector<double> rested_ms;
    for (int i = 0; i < rested_presses; ++i) {
        std::this_thread::sleep_for(rested_for + std::chrono::microseconds(phase_us(random)));
        const auto start = Clock::now();
        pad.set_button(0, true);
        if (const auto seen = wait_for_change(server, window, *tile, rest_pixels, start, 500)) rested_ms.push_back(*seen);
        pad.set_button(0, false);
        wait_until_equal(server, window, *tile, rest_pixels);
    }
    constexpr double TAP_MS = 5.0;
    int lost = 0;
    int lost_unread = 0;  // lost while the reader went a tap's length or more without a read
    for (int i = 0; i < taps; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + phase_us(random)));
        const auto start = Clock::now();
        pad.set_button(0, true);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int>(TAP_MS * 1000)));
        pad.set_button(0, false);
        double gap = 0.0;
        if (!wait_for_change(server, window, *tile, rest_pixels, start, 100, &gap)) {
            ++lost;
            if (gap >= TAP_MS) ++lost_unread;
        }
        wait_until_equal(server, window, *tile, rest_pixels);
    }
    std::printf("press to pixels on the X server, %zu presses at random phases (%d never shown):\n",
                latency_ms.size(), missed_presses);
    std::printf("  median %.2f ms  p99 %.2f ms  max %.2f ms\n", percentile(latency_ms, 0.5),
                percentile(latency_ms, 0.99), percentile(latency_ms, 1.0));
    std::printf("the first press after the pad rested %.1f s, %zu presses (%d never shown):\n",
                std::chrono::duration<double>(rested_for).count(), rested_ms.size(),
                rested_presses - static_cast<int>(rested_ms.size()));
    std::printf("  median %.2f ms  p99 %.2f ms  max %.2f ms\n", percentile(rested_ms, 0.5),
                percentile(rested_ms, 0.99), percentile(rested_ms, 1.0));
    std::printf("taps of %.0f ms: %d of %d never shown (%d of them while this bench's reader went %.0f ms or more\n"
                "  without reading the pixels: a busy machine)\n",
                TAP_MS, lost, taps, lost_unread, TAP_MS);
    return 0;
}

// A data folder with the shipped pictures.
void fill_data_folder(const std::filesystem::path& data) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(ZORODIV_SOURCE_DIR) / "assets";
    fs::create_directories(data / "assets");
    for (const auto& entry : fs::directory_iterator(shipped)) {
        if (entry.is_regular_file()) fs::copy(entry.path(), data / "assets" / entry.path().filename());
    }
}

// CPU seconds of this process's thread named `name` (0 when there is none).
double thread_cpu_seconds(const std::string& name) {
    namespace fs = std::filesystem;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::FILE* comm = std::fopen((task.path() / "comm").c_str(), "r");
        if (comm == nullptr) continue;
        char text[32] = {};
        const bool named = std::fgets(text, sizeof text, comm) != nullptr && std::string(text) == name + "\n";
        std::fclose(comm);
        if (!named) continue;
        // The time on a CPU in nanoseconds, where the kernel keeps it: ticks of 10 ms are too
        // coarse for a thread that runs a few milliseconds a second.
        if (std::FILE* schedstat = std::fopen((task.path() / "schedstat").c_str(), "r")) {
            unsigned long long ns = 0;
            const bool read = std::fscanf(schedstat, "%llu", &ns) == 1;
            std::fclose(schedstat);
            if (read) return static_cast<double>(ns) / 1e9;
        }
        std::FILE* stat = std::fopen((task.path() / "stat").c_str(), "r");
        if (stat == nullptr) continue;
        // After the name in parentheses: fields 3.. ; utime and stime are fields 14 and 15.
        char line[1024] = {};
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        const char* after = read ? std::strrchr(line, ')') : nullptr;
        unsigned long utime = 0, stime = 0;
        if (after && std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) == 2)
            return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return 0.0;
}

// A pad that never changes, with a FIFO for its input node.
class NodePad final : public zorodiv::platform::PadSource {
public:
    explicit NodePad(std::string node) : node_(std::move(node)) {}
    std::vector<zorodiv::platform::PadInfo> list_devices() override { return {zorodiv::platform::PadInfo{}}; }
    std::optional<zorodiv::platform::PadState> read_state(int id) override {
        if (id != 0) return std::nullopt;
        return zorodiv::platform::PadState{};
    }
    std::vector<zorodiv::platform::PadEvent> take_device_events() override { return {}; }
    std::string input_node(int id) override { return id == 0 ? node_ : std::string(); }

private:
    std::string node_;
};

// The input thread alone, following an untouched pad with an input node.
struct NodeSide {
    NodeSide() : node((dir / "event0").string()) {
        mkfifo(node.c_str(), 0600);
        writer = open(node.c_str(), O_RDWR | O_NONBLOCK);  // the pad stays plugged in
        manager.list_devices();
        input.follow(0);
    }
    ~NodeSide() { close(writer); }
    zorodiv::test::TempDir dir;
    std::string node;
    int writer = -1;
    NodePad pad{node};
    zorodiv::JoystickManager manager{pad};
    zorodiv::InputThread input{manager, [] {}};
};

// The floor under any reading on a timer: a thread of the input thread's name that only wakes
// every RESTING_PERIOD, reads nothing and sleeps again.
struct SleeperSide {
    SleeperSide()
        : thread([this] {
              zorodiv::platform::name_this_thread(INPUT_THREAD.c_str());
              auto next = Clock::now();
              while (!stop) std::this_thread::sleep_until(next += zorodiv::InputThread::RESTING_PERIOD);
          }) {}
    ~SleeperSide() {
        stop = true;
        thread.join();
    }
    std::atomic<bool> stop{false};
    std::thread thread;
};

// One side of the idle comparison, in this process: prints "<cpu seconds> <input thread's cpu
// seconds> <wall seconds>".
int idle_side(const std::string& side, double seconds) {
    std::optional<zorodiv::test::VirtualPad> pad;
    if (side == "pad") pad.emplace("Zorodiv Latency Pad");
    std::optional<QWidget> bare;
    std::optional<QTimer> timer;
    std::optional<zorodiv::test::TempDir> data;
    std::optional<zorodiv::OverlayApp> app;
    std::optional<NodeSide> node;
    std::optional<SleeperSide> sleeper;
    if (side == "node") {
        node.emplace();
    } else if (side == "sleeper") {
        sleeper.emplace();
    } else if (side == "bare") {
        bare.emplace();
        bare->resize(400, 300);
        bare->show();
        timer.emplace();
        QObject::connect(&*timer, &QTimer::timeout, [] {});
        timer->start(zorodiv::POLL_MS);
    } else {
        data.emplace();
        fill_data_folder(data->path());
        app.emplace(zorodiv::OverlayApp::Options{data->path(), false});
    }
    run_for(2.0);  // settle: first layout, first paints
    const double cpu0 = cpu_seconds();
    const double input0 = thread_cpu_seconds(INPUT_THREAD);
    const auto start = Clock::now();
    run_for(seconds);
    std::printf("%f %f %f\n", cpu_seconds() - cpu0, thread_cpu_seconds(INPUT_THREAD) - input0,
                ms_since(start) / 1000.0);
    return 0;
}

// CPU shares of one core in percent, of one side run in a child process.
struct Share {
    double process = -1;
    double input_thread = -1;
};

// A side started in a child process, whose output is read when it ends.
struct Child {
    pid_t pid = -1;
    int output = -1;
};

Child start_side(const char* self, const char* side, double seconds) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        const std::string length = std::to_string(seconds);
        execl(self, self, "idle-side", side, length.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    return {child, out[0]};
}

Share finish_side(Child child) {
    if (child.pid < 0) return {};
    char text[128] = {};
    std::size_t got = 0;
    for (ssize_t n; got + 1 < sizeof text && (n = read(child.output, text + got, sizeof text - 1 - got)) > 0;) {
        got += static_cast<std::size_t>(n);
    }
    close(child.output);
    int status = 0;
    waitpid(child.pid, &status, 0);
    double cpu = 0, input = 0, wall = 1;
    if (std::sscanf(text, "%lf %lf %lf", &cpu, &input, &wall) != 3) return {};
    return {100.0 * cpu / wall, 100.0 * input / wall};
}

double median(std::vector<double> values) {
    return percentile(std::move(values), 0.5);
}

// The sides run side by side, `rounds` times; medians over the rounds.
int compare_idle(const char* self, double seconds, int rounds) {
    std::vector<double> bare, none, pad, input, node, sleeper;
    for (int r = 0; r < rounds; ++r) {
        // The sides compared run at once, so that whatever else the machine does meets each of
        // them alike: the bare window and the program without a device; then the three ways an
        // untouched pad is waited for.
        const Child bare_child = start_side(self, "bare", seconds);
        const Child none_child = start_side(self, "none", seconds);
        bare.push_back(finish_side(bare_child).process);
        none.push_back(finish_side(none_child).process);
        const Child pad_child = start_side(self, "pad", seconds);
        const Child node_child = start_side(self, "node", seconds);
        const Child sleeper_child = start_side(self, "sleeper", seconds);
        const Share with_pad = finish_side(pad_child);
        pad.push_back(with_pad.process);
        input.push_back(with_pad.input_thread);
        node.push_back(finish_side(node_child).input_thread);
        sleeper.push_back(finish_side(sleeper_child).input_thread);
        std::fprintf(
            stderr,
            "round %d: bare %.2f %%, no device %.2f %%; pad %.2f %% (input thread %.2f %%), node %.3f %%, "
            "sleeper %.2f %%\n",
            r + 1, bare.back(), none.back(), pad.back(), input.back(), node.back(), sleeper.back());
    }
    const double b = median(bare), n = median(none), p = median(pad);
    std::printf("idle CPU, %.0f s, medians of %d rounds run side by side, %% of one core:\n", seconds, rounds);
    std::printf("  bare Qt window with a 16 ms timer   %.2f %%\n", b);
    std::vector<double> ratios;  // each round's: both sides met the same machine
    for (std::size_t r = 0; r < bare.size(); ++r) {
        if (bare[r] > 0) ratios.push_back(none[r] / bare[r]);
    }
    std::printf(
        "  program, no device                  %.2f %%  (%.2f x the bare window; the rounds' ratios: "
        "median %.2f, from %.2f to %.2f)\n",
        n, b > 0 ? n / b : 0.0, median(ratios), percentile(ratios, 0.0), percentile(ratios, 1.0));
    std::printf("  program, a pad selected, untouched  %.2f %%  (+%.2f %% of one core over no device;\n"
                "                                               the input thread alone %.2f %%)\n",
                p, p - n, median(input));
    std::printf("  the input thread alone, an untouched pad with an input node to wait on  %.3f %%\n",
                median(node));
    std::printf("  beside them, a thread that only wakes every %lld ms and reads nothing      %.3f %%\n",
                static_cast<long long>(zorodiv::InputThread::RESTING_PERIOD.count() / 1000), median(sleeper));
    return 0;
}

// Cold and warm idle passes, in this process.
int cold_passes(int passes) {
    zorodiv::test::TempDir data;
    fill_data_folder(data.path());
    zorodiv::OverlayApp app(zorodiv::OverlayApp::Options{data.path(), false});
    run_for(1.0);
    std::vector<unsigned char> flush(64u << 20);
    std::vector<double> cold, warm;
    for (int i = 0; i < passes; ++i) {
        for (std::size_t at = 0; at < flush.size(); at += 64)
            flush[at] = static_cast<unsigned char>(flush[at] + i);
        auto start = Clock::now();
        app.tick();
        cold.push_back(ms_since(start) * 1000.0);
        start = Clock::now();
        app.tick();
        warm.push_back(ms_since(start) * 1000.0);
        QCoreApplication::processEvents();
    }
    std::printf("idle pass, no device, %d passes: cold median %.2f us, p90 %.2f us; warm median %.2f us\n",
                passes, percentile(cold, 0.5), percentile(cold, 0.9), percentile(warm, 0.5));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "latency_bench: needs an X display (run it under xvfb-run)\n");
        return 1;
    }
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "idle")
        return compare_idle(argv[0], argc > 2 ? std::atof(argv[2]) : 20.0, argc > 3 ? std::max(1, std::atoi(argv[3])) : 3);
    QApplication qt(argc, argv);
    if (mode == "idle-side" && argc > 3) return idle_side(argv[2], std::atof(argv[3]));
    if (mode == "cold") return cold_passes(argc > 2 ? std::max(1, std::atoi(argv[2])) : 500);

    const int presses = argc > 1 ? std::atoi(argv[1]) : 300;
    const int taps = argc > 2 ? std::atoi(argv[2]) : 1000;
    zorodiv::test::VirtualPad pad("Zorodiv Latency Pad", 2, 16, 1);
    zorodiv::test::TempDir data;
    fill_data_folder(data.path());
    zorodiv::OverlayApp app(zorodiv::OverlayApp::Options{data.path(), false});
    run_for(2.0);
    const auto window = static_cast<xcb_window_t>(app.window().winId());
    std::atomic<int> result{0};
    std::thread presser([&] {
        result = measure(pad, window, presses, taps);
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    presser.join();
    return result;
}
