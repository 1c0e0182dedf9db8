// Decoding and fitting every frame of an animated GIF, as the trainer does once per file and
// box: the move rows (164 x 92) and the preview box (388 x 158).
//
//   DecodeFit      decode, RGBA, premultiply, Lanczos3 to the fitted size: the work that
//                  bench/pillow_media.py times with Pillow for comparison
//   ComposedMedia  the full load: DecodeFit, the transparent canvas and drawable pixmaps
//   LoopingFrame   picking the frame of one looping animation for a moment (per row, per tick)
//
// Arguments: --media PATH (default: the largest GIF in assets/trainer-media), then Google
// Benchmark's own. `--write-frames DIR` instead writes the fitted frames of both boxes as
// straight-alpha PNGs (DIR/row-000.png ..., DIR/preview-000.png ...) and exits; the Pillow
// script compares them with its own.
#include "media/animated_media.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <utility>
#include <vector>

namespace {

using namespace zorodiv;

constexpr QSize PREVIEW_BOX{388, 158};  // the preview stage's box for its 460 x 250 canvas

std::filesystem::path g_media;

const std::pair<const char*, QSize> BOXES[] = {{"row", ROW_MEDIA_SIZE}, {"preview", PREVIEW_BOX}};

int write_frames(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (const auto& [place, box] : BOXES) {
        const MediaImages media =
            decode_media_images(g_media, box, ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Fitted);
        for (std::size_t i = 0; i < media.frames.size(); ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s-%03zu.png", place, i);
            const QImage straight = media.frames[i].convertToFormat(QImage::Format_RGBA8888);
            if (!straight.save(QString::fromStdString((dir / name).string()))) {
                std::cerr << "cannot write " << (dir / name).string() << "\n";
                return EXIT_FAILURE;
            }
        }
    }
    return EXIT_SUCCESS;
}

std::filesystem::path largest_shipped_gif() {
    std::filesystem::path best;
    std::uintmax_t best_size = 0;
    const auto dir = std::filesystem::path(ZORODIV_SOURCE_DIR) / "assets" / "trainer-media";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".gif" && entry.file_size() > best_size) {
            best = entry.path();
            best_size = entry.file_size();
        }
    }
    return best;
}

void BM_DecodeFit(benchmark::State& state, QSize box) {
    std::size_t frames = 0;
    for (auto _ : state) {
        const MediaImages media =
            decode_media_images(g_media, box, ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Fitted);
        frames = media.frames.size();
        benchmark::DoNotOptimize(media.frames.data());
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK_CAPTURE(BM_DecodeFit, row, ROW_MEDIA_SIZE)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_DecodeFit, preview, PREVIEW_BOX)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_ComposedMedia(benchmark::State& state, QSize box, int min_delay_ms) {
    for (auto _ : state) {
        const AnimatedMedia media = decode_animated_media(g_media, box, min_delay_ms, MediaLayout::Composed);
        benchmark::DoNotOptimize(media.frames.data());
    }
}
BENCHMARK_CAPTURE(BM_ComposedMedia, row, ROW_MEDIA_SIZE, ROW_MEDIA_MIN_DELAY_MS)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_ComposedMedia, preview, PREVIEW_BOX, PREVIEW_MIN_DELAY_MS)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_LoopingFrame(benchmark::State& state) {
    const AnimatedMedia media =
        decode_animated_media(g_media, ROW_MEDIA_SIZE, ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Composed);
    std::int64_t now_ms = 1'700'000'000'000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(animated_media_frame(media.frames, media.delays, now_ms));
        now_ms += 16;
    }
}
BENCHMARK(BM_LoopingFrame)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);  // pixmaps need it

    std::vector<char*> rest{argv[0]};
    std::filesystem::path frames_dir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--media") == 0 && i + 1 < argc) {
            g_media = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--write-frames") == 0 && i + 1 < argc) {
            frames_dir = argv[++i];
            continue;
        }
        rest.push_back(argv[i]);
    }
    if (g_media.empty()) {
        g_media = largest_shipped_gif();
    }
    const MediaImages probe =
        decode_media_images(g_media, ROW_MEDIA_SIZE, ROW_MEDIA_MIN_DELAY_MS, MediaLayout::Fitted);
    if (probe.empty()) {
        std::cerr << "cannot decode " << g_media.string() << "\n";
        return EXIT_FAILURE;
    }
    std::cerr << "media: " << g_media.string() << ", " << probe.frames.size() << " frames\n";
    if (!frames_dir.empty()) {
        return write_frames(frames_dir);
    }
    int rest_argc = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_argc, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_argc, rest.data())) {
        return EXIT_FAILURE;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
