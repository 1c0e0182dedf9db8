#pragma once
// The analog stick of the profiles that have one: where its gate sits on the controller, and
// where its position shows inside that gate once the stick's reach is taken into account.
#include "model/profile.h"

#include <optional>

namespace zorodiv {

// The round gate the stick moves in, in profile-frame pixels (like the shapes).
struct StickGate {
    double x = 0.0;       // centre
    double y = 0.0;
    double radius = 0.0;  // where full deflection ends
    bool operator==(const StickGate&) const = default;
};

// The gate of a profile's analog stick: a shape "stick" when the profile has one (the editor
// can place it), else the stick on the N64's picture; nullopt for profiles without a stick.
std::optional<StickGate> analog_stick_gate(const Profile& profile);

// A stick position inside its gate: -1..1 on each axis, never beyond the unit circle.
struct StickPoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const StickPoint&) const = default;
};

// Where the corrected axes (x_adj, y_adj) put the stick in its gate when it reaches `reach` of
// the full range: a deflection of `reach` touches the gate; further (diagonals of an octagonal
// gate) stays on it. A reach outside 0..1 counts as 1.
StickPoint stick_point(double x_adj, double y_adj, double reach);

// The dead zone as a share of the gate: inside it the stick gives no direction.
double dead_zone_share(double reach);

}  // namespace zorodiv
