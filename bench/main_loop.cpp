// The input part of one main-loop round with the genesis profile and a connected pad: poll,
// prepare, a running calibration that sees no new press, the effective mapping once, and the
// pressed state of every control of the profile. /0 polls the manager directly; /1 takes the
// pass's state from the input thread, which reads the pad meanwhile, as the program does.
#include "input/calibration.h"
#include "input/input_interpreter.h"
#include "input/input_thread.h"
#include "input/joystick_manager.h"
#include "support/test_support.h"
#include "support/virtual_pad.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

namespace {

using namespace zorodiv;

void BM_InputRound(benchmark::State& bench) {
    test::VirtualPad pad("Zorodiv Bench Pad");
    JoystickManager joysticks;
    const std::vector<DeviceInfo> devices = joysticks.list_devices();
    const auto device = std::find_if(devices.begin(), devices.end(),
                                     [](const DeviceInfo& d) { return d.name == "Zorodiv Bench Pad"; });
    if (device == devices.end()) throw std::runtime_error("virtual pad not listed");

    test::TempDir dir;
    Settings settings(dir.path());
    settings.load();
    settings.set_profile_key("genesis");
    settings.set_device_id(device->id);
    InputInterpreter interpreter;
    Calibration calibration(settings);
    calibration.toggle_calibration();

    const bool threaded = bench.range(0) == 1;
    InputThread input(joysticks, [] {});
    if (threaded) input.follow(settings.device_id());

    pad.set_axis(0, 20000);
    pad.set_buttons((1u << 0) | (1u << 9));  // held: no rising bit after the first round
    std::size_t pressed = 0;
    for (auto _ : bench) {
        std::optional<InputState> raw;
        if (!threaded) {
            raw = joysticks.poll(settings.device_id());
        } else if (const std::optional<LatchedInput> pass = input.take_pass()) {
            raw = pass->state;
        }
        if (!raw) throw std::runtime_error("virtual pad did not answer");
        const InputState state = interpreter.prepare_state(*raw, settings.device_id());
        benchmark::DoNotOptimize(calibration.process_calibration(state));
        const ButtonMap mapping = settings.effective_mapping();
        for (const auto& [control, shape] : settings.profile().shapes) {
            pressed += InputInterpreter::control_pressed(state, control, mapping) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(pressed);
    if (!calibration.running()) throw std::runtime_error("calibration should still be running");
}
BENCHMARK(BM_InputRound)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
