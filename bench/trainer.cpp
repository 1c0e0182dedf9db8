// One main-loop round of the trainer's input path: record_input_events with recognition of
// the tokens it produces, while a session runs on Hadouken.
#include "trainer/training_session.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zorodiv;

struct QuietListener : TrainingListener {
    void queue_effect(const std::string&, int) override {}
    void play_preview_once() override {}
    void reset_preview_playback() override {}
    void training_event(TrainingEvent) override {}
    void apm_changed(const std::string&) override {}
};

// A Genesis-sized effective mapping, handed out by value as the settings do.
const ButtonMap MAPPING{{"a", 0}, {"b", 1}, {"c", 2},     {"x", 3},
                        {"y", 4}, {"z", 5}, {"start", 6}, {"mode", 7}};

InputState prepared(double x, double y, std::uint32_t buttons) {
    InputState state;
    state.buttons_mask = buttons;
    state.x = x;
    state.y = y;
    state.x_adj = x;
    state.y_adj = y;
    return state;
}

struct Bench {
    Bench()
        : session(
              listener, [this] { return now += 0.016; }, [] { return MAPPING; }) {
        session.toggle_training();
    }
    double now = 1000.0;
    QuietListener listener;
    TrainingSession session;
};

// Nothing changes: the stick rests and no button moves.
void BM_RoundIdle(benchmark::State& state) {
    Bench bench;
    const InputState rest = prepared(0.0, 0.0, 0);
    bench.session.record_input_events(rest);
    for (auto _ : state) {
        bench.session.record_input_events(rest);
        benchmark::ClobberMemory();
    }
}

// A button rises in every round (A and B by turns), each recognised as a token.
void BM_RoundButtonRising(benchmark::State& state) {
    Bench bench;
    const InputState press_a = prepared(0.0, 0.0, 1u << 0);
    const InputState press_b = prepared(0.0, 0.0, 1u << 1);
    bool a = false;
    for (auto _ : state) {
        a = !a;
        bench.session.record_input_events(a ? press_a : press_b);
        benchmark::ClobberMemory();
    }
}

// The stick changes direction in every round (Down and Down-Right by turns).
void BM_RoundDirectionChange(benchmark::State& state) {
    Bench bench;
    const InputState down = prepared(0.0, 1.0, 0);
    const InputState down_right = prepared(0.8, 0.8, 0);
    bool d = false;
    for (auto _ : state) {
        d = !d;
        bench.session.record_input_events(d ? down : down_right);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_RoundIdle)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_RoundButtonRising)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_RoundDirectionChange)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
