// The overlay's drawing work, with the genesis profile at the default size and the shipped
// picture:
//   BM_LoadProfileArtCached   a whole rebuild of the overlay (load_profile_art) at a size whose
//                             picture is already cached: what a profile change costs (the
//                             event loop runs between rebuilds, untimed, as in the program)
//   BM_HighlightPass          the highlight rule for every control of one poll, alternating
//                             between all pressed and none, so every item changes visibility
// Runs on Qt's offscreen platform when no display is set. Medians are printed.
#include "overlay/ui/overlay_app.h"

#include <benchmark/benchmark.h>
#include <QApplication>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace zorodiv;
namespace fs = std::filesystem;

// A data folder holding a copy of the shipped pictures, removed at exit.
struct DataFolder {
    fs::path path = fs::temp_directory_path() / ("zorodiv-bench-" + std::to_string(::getpid()));
    DataFolder() {
        fs::create_directories(path / "assets");
        for (const auto& entry : fs::directory_iterator(fs::path(ZORODIV_SOURCE_DIR) / "assets")) {
            if (entry.is_regular_file()) fs::copy(entry.path(), path / "assets" / entry.path().filename());
        }
    }
    ~DataFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

OverlayApp& app() {
    static DataFolder folder;
    static OverlayApp instance(OverlayApp::Options{folder.path, false});
    return instance;
}

void BM_LoadProfileArtCached(benchmark::State& state) {
    OverlayApp& overlay = app();
    overlay.load_profile_art();  // fills the picture cache for this size
    for (auto _ : state) {
        overlay.load_profile_art();
        // The event loop runs between two rebuilds in the program; without it the scene's
        // queue of pending item updates would only grow.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadProfileArtCached)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_HighlightPass(benchmark::State& state) {
    OverlayApp& overlay = app();
    overlay.load_profile_art();
    const ButtonMap mapping = overlay.settings().effective_mapping();
    InputState pressed;
    pressed.buttons_mask = 0xFFFFFFFFu;
    pressed.x_adj = 0.8;
    pressed.y_adj = -0.8;
    InputState released;
    released.x_adj = 0.0;
    released.y_adj = 0.0;
    bool toggle = false;
    for (auto _ : state) {
        toggle = !toggle;
        update_canvas_overlay_state(overlay.canvas(), overlay.canvas_items(), toggle ? pressed : released,
                                    mapping);
    }
}
BENCHMARK(BM_HighlightPass)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
