// Writes the files that ship with the program, with the program's own writer:
//   <root>/dist/config.json                         the settings of a first start without a device
//   <root>/assets/controller-profiles/{key}.json    the factory profile files
#include "model/settings.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(root / "dist", ec);

    bool ok = zorodiv::Settings(root / "dist").save_config();
    zorodiv::Settings assets(root);
    for (const auto& profile : zorodiv::builtin_profiles()) {
        ok = assets.save_profile_json(profile) && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "could not write every file under %s\n", root.string().c_str());
        return 1;
    }
    return 0;
}
