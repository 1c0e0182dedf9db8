#pragma once
// Control groups, list entries and bounds of the hotspot editor: pure functions of a profile.
#include "model/profile.h"

#include <optional>
#include <string>
#include <vector>

namespace zorodiv {

// Identifiers of the two groups. The ':' keeps them apart from every control key.
inline constexpr const char* DPAD_GROUP_ID = "group:dpad";
inline constexpr const char* BUTTONS_GROUP_ID = "group:buttons";

// A named, ordered set of controls that is selected, moved, resized and scaled as one.
struct ControlGroup {
    std::string id;
    std::string label;
    std::vector<std::string> members;
};

// (left, top, right, bottom) in profile coordinates.
struct EditorBounds {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double centre_x() const { return (left + right) / 2.0; }
    double centre_y() const { return (top + bottom) / 2.0; }
};

// The d-pad group (all four directions present), then the face-button group (two or more of
// the profile key's candidates present).
std::vector<ControlGroup> editor_control_groups(const Profile& profile);

// "dpad" / "buttons" for the groups; any other key is its own label.
std::string editor_group_label(const std::string& key);

// A group's members, or the key alone for a control key.
std::vector<std::string> editor_group_members(const Profile& profile, const std::string& key);

// Group ids first, then every control that is in no group, in drawing order.
std::vector<std::string> editor_list_entries(const Profile& profile);

// Box around the shapes of those controls that the profile has; nullopt when it has none.
std::optional<EditorBounds> editor_group_bounds(const Profile& profile,
                                                const std::vector<std::string>& controls);

// Scale and offsets that fit a profile's frame, times its picture scale, into a canvas.
struct EditorTransform {
    double s = 1.0;
    double ox = 0.0;
    double oy = 0.0;
};
EditorTransform editor_transform_for(const Profile& profile, int canvas_width, int canvas_height);

// The group or control under a canvas point. A group's box (edges included) wins over every
// ungrouped control, the later group when both boxes hold the point; among ungrouped controls
// the nearest centre within 0.9 times the larger side wins, the earlier one on a tie.
std::optional<std::string> editor_shape_at(const Profile& profile, const EditorTransform& t, double x,
                                           double y);

}  // namespace zorodiv
