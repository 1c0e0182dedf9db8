// Controller pictures at overlay size (1536 x 1024 RGBA -> 385 x 257, Lanczos3):
//   BM_CachedScaledImage    get_scaled_profile_image at a size already in the cache
//   BM_NewSizeFromSource    get_scaled_profile_image at a size not in the cache (the file is
//                           already decoded): resize, premultiplied image -> pixmap, store
//   BM_ResizeOnly           resize_picture alone on the decoded, premultiplied source
//   BM_HugeRequest          get_scaled_profile_image at 9593 x 6400, what the hotspot editor
//                           asks for at image_scale 10 (served within the drawn-size bound)
//   BM_DecodePicture        decode + RGBA + premultiply of the file (done once per picture)
//
// The picture is assets/segagenesis.png when present, otherwise a generated picture of the
// same size and kind. `pictures_bench --write-picture <file>` writes that generated picture
// and exits; `--picture <file>` benchmarks another file.
#include "media/picture.h"
#include "media/picture_cache.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace zorodiv;
namespace fs = std::filesystem;

constexpr int TARGET_W = 385;
constexpr int TARGET_H = 257;

fs::path g_picture;

// A controller-like picture: a shaded body with buttons and fine detail on a transparent
// margin, so both the alpha edge and the PNG's compressed content resemble the real thing.
QImage generated_picture() {
    QImage image(1536, 1024, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.addRoundedRect(QRectF(90, 180, 1356, 700), 300, 300);
    QLinearGradient shade(0, 180, 0, 880);
    shade.setColorAt(0, QColor("#3a3f47"));
    shade.setColorAt(1, QColor("#14171b"));
    p.fillPath(body, shade);
    p.setPen(QPen(QColor("#6d7580"), 6));
    p.drawPath(body);
    QRandomGenerator random(7);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor::fromHsv(static_cast<int>(random.bounded(360)), 160, 220));
        p.drawEllipse(QPointF(980 + (i % 3) * 130, 420 + (i / 3) * 150), 55, 55);
    }
    p.setBrush(QColor("#23262b"));
    p.drawRect(QRectF(260, 430, 260, 90));
    p.drawRect(QRectF(345, 345, 90, 260));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4000; ++i) {  // speckle, like a photo's texture
        p.setBrush(QColor(255, 255, 255, static_cast<int>(random.bounded(20))));
        p.drawEllipse(QPointF(200 + random.bounded(1136.0), 250 + random.bounded(560.0)), 2, 2);
    }
    p.end();
    return image;
}

fs::path default_picture() {
    const fs::path asset = fs::path(ZORODIV_SOURCE_DIR) / "assets" / "segagenesis.png";
    if (fs::exists(asset)) {
        return asset;
    }
    const fs::path generated = fs::temp_directory_path() / "zorodiv-bench-picture.png";
    generated_picture().save(QString::fromStdString(generated.string()));
    return generated;
}

Profile bench_profile() {
    Profile profile;
    profile.key = "bench";
    profile.image_name = g_picture.filename().string();
    return profile;
}

void BM_CachedScaledImage(benchmark::State& state) {
    PictureCache cache(g_picture.parent_path());
    const Profile profile = bench_profile();
    if (!cache.get_scaled_profile_image(profile, TARGET_W, TARGET_H)) {
        state.SkipWithError("picture does not decode");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.get_scaled_profile_image(profile, TARGET_W, TARGET_H));
    }
}
BENCHMARK(BM_CachedScaledImage)->Repetitions(15)->ReportAggregatesOnly(true);

// get_scaled_profile_image at a size that is not in the cache; the file is decoded already.
void new_size_from_source(benchmark::State& state, int width, int height) {
    PictureCache cache(g_picture.parent_path());
    const Profile profile = bench_profile();
    if (!cache.get_scaled_profile_image(profile, 10, 10)) {  // decodes the file once
        state.SkipWithError("picture does not decode");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        cache.clear_images();
        state.ResumeTiming();
        benchmark::DoNotOptimize(cache.get_scaled_profile_image(profile, width, height));
    }
}

void BM_NewSizeFromSource(benchmark::State& state) {
    new_size_from_source(state, TARGET_W, TARGET_H);
}
BENCHMARK(BM_NewSizeFromSource)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_ResizeOnly(benchmark::State& state) {
    const auto source = decode_picture(g_picture);
    if (!source) {
        state.SkipWithError("picture does not decode");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(resize_picture(*source, TARGET_W, TARGET_H));
    }
}
BENCHMARK(BM_ResizeOnly)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_HugeRequest(benchmark::State& state) {
    new_size_from_source(state, 9593, 6400);
}
BENCHMARK(BM_HugeRequest)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DecodePicture(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode_picture(g_picture));
    }
}
BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);  // pixmaps need it

    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write-picture") == 0 && i + 1 < argc) {
            return generated_picture().save(argv[i + 1]) ? EXIT_SUCCESS : EXIT_FAILURE;
        }
        if (std::strcmp(argv[i], "--picture") == 0 && i + 1 < argc) {
            g_picture = argv[++i];
            continue;
        }
        rest.push_back(argv[i]);
    }
    if (g_picture.empty()) {
        g_picture = default_picture();
    }
    std::cerr << "picture: " << g_picture.string() << "\n";
    int rest_argc = static_cast<int>(rest.size());
    benchmark::Initialize(&rest_argc, rest.data());
    if (benchmark::ReportUnrecognizedArguments(rest_argc, rest.data())) {
        return EXIT_FAILURE;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
