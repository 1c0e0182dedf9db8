/*
 * Compares two device lists by instance alone, so a changed name under the same instance gives no
 * event.
 */
#include "platform/pad_source.h"

namespace zorodiv::platform {

std::vector<PadEvent> device_changes(const PadNames& before, const PadNames& now) {
    std::vector<PadEvent> events;
    for (const auto& [instance, name] : now) {
        if (!before.contains(instance)) events.push_back({PadEvent::Change::added, instance, name});
    }
    // The name comes from `before`, since `now` no longer holds it.
    for (const auto& [instance, name] : before) {
        if (!now.contains(instance)) events.push_back({PadEvent::Change::removed, instance, name});
    }
    return events;
}

}  // namespace zorodiv::platform
