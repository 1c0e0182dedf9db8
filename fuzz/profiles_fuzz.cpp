// Any bytes as a profile file: loading never fails, and every profile that loads survives the
// map form both ways unchanged.
#include "fuzz/fuzz_support.h"
#include "model/json_file.h"
#include "model/settings.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorodiv;
    const auto& dir = fuzz::scratch();
    Settings settings(dir);
    fuzz::write_bytes(settings.profile_dir() / "pad.json", data, size);
    settings.reload_profiles_from_json();
    for (const Profile& profile : settings.profiles) {
        const Json map = profile_to_dict(profile);
        const Profile again = profile_from_dict(map, profile.key);
        if (profile_to_dict(again) != map) fuzz::fail("map form round trip changed the profile");
        // What the editor saves, the loader reads back.
        if (!settings.save_profile_json(profile)) continue;
        const std::optional<Json> saved = read_json(settings.profile_dir() / (profile.key + ".json"));
        if (!saved || *saved != map) fuzz::fail("saved profile reads back different");
    }
    return 0;
}
