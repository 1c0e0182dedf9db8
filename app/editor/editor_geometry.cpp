/*
 * Answers geometric questions about a profile without changing it: which controls form groups,
 * which entries a list shows, what box a set of controls covers, how the frame fits a canvas and
 * what lies under a point. Grouping is the base of the rest: member lookup, list entries and hit
 * testing each derive the groups anew from the shapes the profile has at that moment. A profile
 * coordinate becomes a canvas coordinate as offset plus coordinate times scale.
 */
#include "editor/editor_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace zorodiv {

namespace {

// Both objects are function statics, so the returned reference stays valid after the call. An
// unknown profile key gets the shared empty list and therefore no buttons group.
const std::vector<std::string>& face_button_candidates(const std::string& profile_key) {
    static const std::map<std::string, std::vector<std::string>> table{
        {"genesis", {"x", "y", "z", "a", "b", "c"}},
        {"saturn", {"x", "y", "z", "a", "b", "c"}},
        {"snes", {"x", "y", "b", "a"}},
        {"n64", {"a", "b", "cUp", "cLeft", "cRight", "cDown"}},
        {"ps1", {"triangle", "square", "circle", "cross"}},
        {"gameboy", {"a", "b"}},
        {"gamegear", {"1", "2"}},
    };
    static const std::vector<std::string> none;
    const auto found = table.find(profile_key);
    return found == table.end() ? none : found->second;
}

}  // namespace

std::vector<ControlGroup> editor_control_groups(const Profile& profile) {
    std::vector<ControlGroup> groups;
    const std::vector<std::string> directions{"up", "down", "left", "right"};
    // One missing direction drops the whole group, and the directions that remain are then listed
    // as single controls.
    if (std::all_of(directions.begin(), directions.end(),
                    [&](const std::string& key) { return profile.shape(key) != nullptr; })) {
        groups.push_back({DPAD_GROUP_ID, "dpad", directions});
    }
    std::vector<std::string> buttons;
    for (const std::string& key : face_button_candidates(profile.key)) {
        if (profile.shape(key)) buttons.push_back(key);
    }
    // The buttons keep the order of the candidate table, not that of the profile's shapes. A lone
    // candidate stays an ordinary control.
    if (buttons.size() >= 2) groups.push_back({BUTTONS_GROUP_ID, "buttons", std::move(buttons)});
    return groups;
}

std::string editor_group_label(const std::string& key) {
    if (key == DPAD_GROUP_ID) return "dpad";
    if (key == BUTTONS_GROUP_ID) return "buttons";
    return key;
}

std::vector<std::string> editor_group_members(const Profile& profile, const std::string& key) {
    for (ControlGroup& group : editor_control_groups(profile)) {
        // The groups are a temporary of this call, so the members can be moved out instead of
        // copied.
        if (group.id == key) return std::move(group.members);
    }
    return {key};
}

std::vector<std::string> editor_list_entries(const Profile& profile) {
    const std::vector<ControlGroup> groups = editor_control_groups(profile);
    std::vector<std::string> entries;
    std::vector<std::string> grouped;
    for (const ControlGroup& group : groups) {
        entries.push_back(group.id);
        grouped.insert(grouped.end(), group.members.begin(), group.members.end());
    }
    for (const auto& [key, shape] : profile.shapes) {
        if (std::find(grouped.begin(), grouped.end(), key) == grouped.end()) entries.push_back(key);
    }
    return entries;
}

std::optional<EditorBounds> editor_group_bounds(const Profile& profile,
                                                const std::vector<std::string>& controls) {
    std::optional<EditorBounds> bounds;
    for (const std::string& key : controls) {
        const Shape* shape = profile.shape(key);
        if (!shape) continue;
        // Shapes are stored by their centre: x 50 with w 20 spans 40 to 60.
        const EditorBounds box{shape->x - shape->w / 2.0, shape->y - shape->h / 2.0,
                               shape->x + shape->w / 2.0, shape->y + shape->h / 2.0};
        if (!bounds) {
            bounds = box;
            continue;
        }
        bounds->left = std::min(bounds->left, box.left);
        bounds->top = std::min(bounds->top, box.top);
        bounds->right = std::max(bounds->right, box.right);
        bounds->bottom = std::max(bounds->bottom, box.bottom);
    }
    return bounds;
}

EditorTransform editor_transform_for(const Profile& profile, int canvas_width, int canvas_height) {
    // The floors of 100 here and 1 below keep the scale positive and the divisions defined.
    // Example: an 840 by 640 canvas and a 400 by 300 profile give min(800 / 400, 600 / 300) = 2,
    // and with a picture scale of 1 both offsets are 20.
    const double w = std::max(100, canvas_width);
    const double h = std::max(100, canvas_height);
    const double base =
        std::min((w - 40.0) / std::max(1, profile.width), (h - 40.0) / std::max(1, profile.height));
    // A picture scale above 1 may push the frame past the canvas: 1.5 in the example above gives s
    // = 3 and ox = (840 - 1200) / 2 = -180.
    const double s = base * std::max(0.2, profile.image_scale);
    return {s, (w - profile.width * s) / 2.0, (h - profile.height * s) / 2.0};
}

std::optional<std::string> editor_shape_at(const Profile& profile, const EditorTransform& t, double x,
                                           double y) {
    std::optional<std::string> result;
    double best = std::numeric_limits<double>::infinity();
    std::vector<std::string> grouped;
    for (const ControlGroup& group : editor_control_groups(profile)) {
        grouped.insert(grouped.end(), group.members.begin(), group.members.end());
        const auto b = editor_group_bounds(profile, group.members);
        if (!b) continue;
        if (t.ox + b->left * t.s <= x && x <= t.ox + b->right * t.s && t.oy + b->top * t.s <= y &&
            y <= t.oy + b->bottom * t.s) {
            result = group.id;
            // No distance is below 0, so the strict comparison further down fails for the single
            // controls once a group is hit.
            best = 0.0;
        }
    }
    for (const auto& [key, shape] : profile.shapes) {
        if (std::find(grouped.begin(), grouped.end(), key) != grouped.end()) continue;
        const double d = std::hypot(x - (t.ox + shape.x * t.s), y - (t.oy + shape.y * t.s));
        // A 40 by 20 shape at scale 2 is reached within 40 * 2 * 0.9 = 72 canvas units of its
        // centre, well beyond its drawn half width of 40.
        const double reach = std::max(shape.w, shape.h) * t.s * 0.9;
        if (d <= reach && d < best) {
            result = key;
            best = d;
        }
    }
    return result;
}

}  // namespace zorodiv
