// Any bytes as config.json: loading never fails, and what a save writes loads back the same.
#include "fuzz/fuzz_support.h"
#include "model/settings.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorodiv;
    // The input is compared with nothing directly. What counts is the state first reached after
    // loading it, so whatever load made of malformed bytes has to survive the save.
    const auto& dir = fuzz::scratch();
    fuzz::write_bytes(dir / "config.json", data, size);
    Settings first(dir);
    first.load();
    if (!first.save_config()) fuzz::fail("save_config failed");

    // A new object on the same folder knows only what is on disk, so a value that first held in
    // memory but did not write shows up as a difference below.
    Settings second(dir);
    second.load();
    if (second.profile_key() != first.profile_key()) fuzz::fail("profile key changed");
    if (second.device_id() != first.device_id()) fuzz::fail("device id changed");
    if (second.scale_factor() != first.scale_factor()) fuzz::fail("scale changed");
    if (second.user_x() != first.user_x() || second.user_y() != first.user_y()) fuzz::fail("position changed");
    if (second.config() != first.config()) fuzz::fail("config members changed");
    if (second.effective_mapping() != first.effective_mapping()) fuzz::fail("mapping changed");
    return 0;
}
