/*
 * Turns the built-in profiles into per-picture lists of control boxes and finds a box by its key.
 * The vector is built on the first call and then shared, so references to its spots stay valid as
 * long as the program runs.
 */
#include "controller_layouts.h"

#include "model/profile.h"

#include <cstdio>
#include <cstdlib>

namespace painter {

const ControlSpot& ControllerLayout::spot(const QString& key) const {
    // The first match wins, so a second spot with the same key would stay hidden.
    for (const ControlSpot& s : spots) {
        if (s.key == key) return s;
    }
    std::fprintf(stderr, "layout %s has no control %s\n", qPrintable(profile_key), qPrintable(key));
    std::abort();
}

const std::vector<ControllerLayout>& controller_layouts() {
    // The program's own built-in profiles, so pictures and hotspots can never drift apart.
    static const std::vector<ControllerLayout> layouts = [] {
        std::vector<ControllerLayout> result;
        for (const zorodiv::Profile& profile : zorodiv::builtin_profiles()) {
            ControllerLayout layout{QString::fromStdString(profile.key),
                                    QString::fromStdString(profile.image_name),
                                    QSize(profile.width, profile.height),
                                    {}};
            // Spots keep the iteration order of the profile's shapes.
            for (const auto& [key, shape] : profile.shapes) {
                layout.spots.push_back({QString::fromStdString(key), QString::fromStdString(shape.kind),
                                        shape.x, shape.y, shape.w, shape.h,
                                        QString::fromStdString(shape.label)});
            }
            result.push_back(std::move(layout));
        }
        return result;
    }();
    return layouts;
}

}  // namespace painter
