/*
 * Applies the editor's gestures to the live profile records in Settings and reports each outcome
 * as an EditResult. A press stores the grab point and perhaps a handle, drag reads them to move or
 * scale, and release clears them and retakes the snapshot. Scaling starts from that snapshot and
 * not from the current sizes, so repeated slider or handle steps do not pile up; wheel steps and
 * nudges retake it for the same reason. The edited record is looked up by key on each call, and no
 * pointer to it is kept between calls.
 */
#include "editor/profile_edits.h"

#include "model/settings.h"
#include "platform/translatable.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zorodiv {

namespace {

// Returns a pointer into the record itself, so writing through it is already the edit. Null means
// the profile has no such control, which callers skip.
Shape* mutable_shape(Profile& profile, const std::string& key) {
    for (auto& [control, shape] : profile.shapes) {
        if (control == key) return &shape;
    }
    return nullptr;
}

// Every stored number of an edited shape is a real from now on.
void set_geometry(Shape& shape, double x, double y, double w, double h) {
    shape.x = x;
    shape.y = y;
    shape.w = w;
    shape.h = h;
    shape.whole_numbers = false;
}

}  // namespace

void clamp_editor_image_offsets(Profile& profile, const EditorView& view) {
    if (!view.has_canvas) return;
    const EditorTransform& t = view.t;
    // The same floor of 100 as in editor_transform_for, so that the limits and the fit assume the
    // same canvas size.
    const double w = std::max(100, view.width);
    const double h = std::max(100, view.height);
    const double rendered_w = profile.width * t.s;
    const double rendered_h = profile.height * t.s;
    // With a canvas 1000 wide and a picture 500 wide, left is held between -400 and 900, which
    // leaves 100 units of the picture visible at either end. The limits are w + 0.6 * rendered_w
    // apart, so they do not cross.
    const double left = clamp(t.ox + profile.image_offset_x * t.s, -0.8 * rendered_w, w - 0.2 * rendered_w);
    const double top = clamp(t.oy + profile.image_offset_y * t.s, -0.8 * rendered_h, h - 0.2 * rendered_h);
    // The floor keeps the division back to profile units defined for a zero or tiny scale.
    const double s = std::max(t.s, 0.001);
    profile.image_offset_x = round2((left - t.ox) / s);
    profile.image_offset_y = round2((top - t.oy) / s);
}

Message profile_write_error(const Settings& settings, const Profile& profile) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = settings.profile_dir();
    // The error-code overload returns false instead of throwing when the path cannot be examined,
    // so that case gets the folder message too.
    if (!fs::is_directory(folder, ec))
        return ZORODIV_MESSAGE("zorodiv::ProfileEdits", "the folder %1 could not be created")
            .arg(path_utf8(folder));
    const fs::path file = folder / utf8_path(profile.key + ".json");
    if (fs::is_directory(file, ec))
        return ZORODIV_MESSAGE("zorodiv::ProfileEdits", "%1 is a folder").arg(path_utf8(file));
    return ZORODIV_MESSAGE("zorodiv::ProfileEdits", "%1 could not be written").arg(path_utf8(file));
}

// Keeps a reference to the settings, which must outlive this object.
ProfileEdits::ProfileEdits(Settings& settings)
    : settings_(settings),
      default_profile_data_(default_profile_data()),
      profile_key_(settings.profile_key()) {}

// --- profile and selection ------------------------------------------------------------------

void ProfileEdits::start_on_overlay_profile() {
    // The overlay's key is kept for an empty table as well, because there is no first record to
    // take a key from.
    profile_key_ = settings_.profiles.contains(settings_.profile_key()) || settings_.profiles.empty()
                       ? settings_.profile_key()
                       : settings_.profiles.at(0).key;
}

const Profile* ProfileEdits::profile() const {
    // The fallbacks return another record but leave profile_key_ alone, so the returned record's
    // key can differ from profile_key().
    if (const Profile* edited = settings_.profiles.find(profile_key_)) return edited;
    if (const Profile* overlay = settings_.profiles.find(settings_.profile_key())) return overlay;
    return settings_.profiles.empty() ? nullptr : &settings_.profiles.at(0);
}

Profile* ProfileEdits::profile() {
    // Both overloads share one lookup and so fall back alike. The cast only takes away the const
    // that as_const added, since settings_ refers to a non-const object.
    return const_cast<Profile*>(std::as_const(*this).profile());
}

bool ProfileEdits::choose_profile(int index) {
    // Also catches the -1 that a combo box reports when no row is current.
    if (index < 0 || index >= static_cast<int>(settings_.profiles.size())) return false;
    profile_key_ = settings_.profiles.at(static_cast<std::size_t>(index)).key;
    selection_.reset();
    return true;
}

std::vector<std::string> ProfileEdits::settle_selection() {
    const Profile* edited = profile();
    std::vector<std::string> entries = edited ? editor_list_entries(*edited) : std::vector<std::string>{};
    // A selection goes stale when its record is replaced, for instance by a reset to a default
    // that lacks the control. The first entry is a group whenever the profile has one.
    if (!selection_ || std::find(entries.begin(), entries.end(), *selection_) == entries.end()) {
        selection_ = entries.empty() ? std::nullopt : std::optional<std::string>(entries.front());
    }
    return entries;
}

bool ProfileEdits::choose_entry(int row) {
    const Profile* edited = profile();
    if (!edited) return false;
    const std::vector<std::string> entries = editor_list_entries(*edited);
    // A row outside the list leaves the selection as it was, yet the result is still true.
    if (row >= 0 && row < static_cast<int>(entries.size()))
        selection_ = entries[static_cast<std::size_t>(row)];
    return true;
}

std::vector<std::string> ProfileEdits::selection_members() const {
    const Profile* edited = profile();
    if (!edited || !selection_) return {};
    // A key the profile does not have comes back as its own only member, so users of this list
    // must still check that each shape exists.
    return editor_group_members(*edited, *selection_);
}

std::optional<EditorBounds> ProfileEdits::selection_bounds() const {
    const Profile* edited = profile();
    if (!edited || !selection_) return std::nullopt;
    return editor_group_bounds(*edited, selection_members());
}

void ProfileEdits::forget_selection() {
    selection_.reset();
    drag_offset_.reset();
    resize_handle_.reset();
    snapshot_.reset();
}

// --- scaling --------------------------------------------------------------------------------

bool ProfileEdits::take_snapshot() {
    const Profile* edited = profile();
    const std::vector<std::string> members = selection_members();
    if (!edited || members.empty()) {
        snapshot_.reset();
        return false;
    }
    Snapshot snapshot;
    for (const std::string& key : members) {
        // Members without a shape are left out, so a snapshot can be present but empty.
        // scale_selection then finds no bounds and changes nothing.
        if (const Shape* shape = edited->shape(key))
            snapshot.push_back({key, {shape->x, shape->y, shape->w, shape->h}});
    }
    snapshot_ = std::move(snapshot);
    return true;
}

EditResult ProfileEdits::scale_selection(double factor) {
    Profile* edited = profile();
    if (!edited || !snapshot_ || !selection_) return {};
    std::vector<std::string> members;
    // The members come from the snapshot rather than from the selection, so this scales what was
    // selected when the snapshot was taken.
    for (const auto& [key, geometry] : *snapshot_) members.push_back(key);
    const auto bounds = editor_group_bounds(*edited, members);
    if (!bounds) return {};
    const double cx = bounds->centre_x();
    const double cy = bounds->centre_y();
    const bool several = snapshot_->size() > 1;
    for (const auto& [key, g] : *snapshot_) {
        Shape* shape = mutable_shape(*edited, key);
        if (!shape) continue;
        const auto& [x0, y0, w0, h0] = g;
        // For a group centred on 50 and a factor of 1.5, a member at x 30 goes to 50 + (30 - 50) *
        // 1.5 = 20, and a width of 10 becomes 15.
        const double x = several ? cx + (x0 - cx) * factor : x0;
        const double y = several ? cy + (y0 - cy) * factor : y0;
        // The floor applies to the stored size only. A width of 20 at factor 0.25 is stored as 8
        // instead of 5, while the snapshot keeps 20, so a larger factor later still starts from
        // 20.
        set_geometry(*shape, round2(x), round2(y), std::max(MIN_SHAPE_SIZE, round2(w0 * factor)),
                     std::max(MIN_SHAPE_SIZE, round2(h0 * factor)));
    }
    return EditResult{.shapes = true};
}

// --- mouse and keyboard gestures ------------------------------------------------------------

EditResult ProfileEdits::press(double x, double y, const EditorView& view,
                               const std::optional<std::string>& handle) {
    // Tested first, so in picture mode neither a handle nor a shape can be grabbed and the
    // selection stays.
    if (image_mode_) {
        drag_offset_ = {x, y};
        return {};
    }
    if (handle) {
        resize_handle_ = handle;
        drag_offset_ = {x, y};
        EditResult result;
        // The size at the press becomes the reference for this gesture, and the slider goes to 100
        // to match it.
        if (take_snapshot()) result.slider = 100;
        return result;
    }
    const Profile* edited = profile();
    if (!edited) return {};
    const auto hit = editor_shape_at(*edited, view.t, x, y);
    // A press beside the hotspots keeps the selection and sets no offset. A drag from there brings
    // the selection's centre to the pointer.
    if (!hit) return {};
    const EditorTransform& t = view.t;
    if (const auto bounds = editor_group_bounds(*edited, editor_group_members(*edited, *hit))) {
        // A control's bounds are its own box, whose centre is the shape's centre.
        drag_offset_ = {x - (t.ox + bounds->centre_x() * t.s), y - (t.oy + bounds->centre_y() * t.s)};
    }
    selection_ = hit;
    // Reported for each hit, even when that entry was selected before.
    return EditResult{.selection = true};
}

EditResult ProfileEdits::drag(double x, double y, const EditorView& view) {
    Profile* edited = profile();
    if (!edited) return {};
    const EditorTransform& t = view.t;
    const double s = std::max(t.s, 0.001);

    if (image_mode_) {
        if (!drag_offset_) return {};
        // The stored position is the pointer's, not the clamped picture's: at a limit the
        // picture stops, and follows again as soon as the pointer comes back.
        const auto [lx, ly] = *drag_offset_;
        // Canvas distance is divided by the scale: 30 units of pointer movement at scale 2 shift
        // the offset by 15.
        edited->image_offset_x = round2(edited->image_offset_x + (x - lx) / s);
        edited->image_offset_y = round2(edited->image_offset_y + (y - ly) / s);
        clamp_editor_image_offsets(*edited, view);
        drag_offset_ = {x, y};
        return EditResult{.picture_offset = true};
    }

    if (resize_handle_ && drag_offset_ && selection_) {
        const auto bounds = selection_bounds();
        if (!bounds) return {};
        // Uniform scaling by how much farther from the centre the pointer is than at the press.
        const double cx = t.ox + bounds->centre_x() * t.s;
        const double cy = t.oy + bounds->centre_y() * t.s;
        const auto [sx, sy] = *drag_offset_;
        // The larger of the two axis distances counts, and the floor of 8 keeps a press near the
        // centre from giving a huge or undefined factor. Pressed 40 from the centre and now 60
        // away, the factor is 1.5.
        const double base = std::max({std::abs(sx - cx), std::abs(sy - cy), 8.0});
        const double current = std::max({std::abs(x - cx), std::abs(y - cy), 8.0});
        const double factor = clamp(current / base, 0.25, 3.0);
        scale_selection(factor);
        return EditResult{.shapes = true, .slider = static_cast<int>(std::nearbyint(factor * 100.0))};
    }

    if (!selection_) return {};
    // The grabbed point stays under the pointer; without a press offset the centre follows it.
    const auto [dx, dy] = drag_offset_.value_or(std::pair{0.0, 0.0});
    // With s = 2, ox = 20 and a grab 6 right of the centre, a pointer at 126 gives (126 - 6 - 20)
    // / 2 = 50 as the new centre.
    const double target_x = round2((x - dx - t.ox) / s);
    const double target_y = round2((y - dy - t.oy) / s);
    const std::vector<std::string> members = selection_members();
    // A single control is its own only member, whereas a group's id differs from its members'
    // keys. This tells the two apart.
    if (members.size() == 1 && *selection_ == members.front()) {
        Shape* shape = mutable_shape(*edited, members.front());
        if (!shape) return {};
        set_geometry(*shape, target_x, target_y, shape->w, shape->h);
    } else {
        const auto bounds = editor_group_bounds(*edited, members);
        if (!bounds) return {};
        // One common step is worked out for the whole group, so its members keep their distances
        // up to rounding.
        const double move_x = target_x - round2(bounds->centre_x());
        const double move_y = target_y - round2(bounds->centre_y());
        for (const std::string& key : members) {
            if (Shape* shape = mutable_shape(*edited, key)) {
                set_geometry(*shape, round2(shape->x + move_x), round2(shape->y + move_y), shape->w,
                             shape->h);
            }
        }
    }
    return EditResult{.shapes = true};
}

EditResult ProfileEdits::shapes_changed() {
    EditResult result{.shapes = true};
    if (take_snapshot()) result.slider = 100;
    return result;
}

EditResult ProfileEdits::release() {
    drag_offset_.reset();
    // A handle left set would make the next shape drag scale the selection instead of moving it.
    resize_handle_.reset();
    EditResult result;
    if (take_snapshot()) result.slider = 100;
    return result;
}

EditResult ProfileEdits::wheel(int delta) {
    Profile* edited = profile();
    // Sideways scrolling reaches here as a delta of 0; it is no step in either direction.
    if (!edited || delta == 0) return {};
    const double step = delta > 0 ? 1.0 : -1.0;
    if (image_mode_) {
        // Rounding after each step keeps the binary error of 0.04 from building up over many
        // steps.
        edited->image_scale =
            round2(clamp(edited->image_scale + 0.04 * step, MIN_IMAGE_SCALE, MAX_IMAGE_SCALE));
        return EditResult{.picture_scale = true};
    }
    if (!selection_) return {};
    for (const std::string& key : selection_members()) {
        if (Shape* shape = mutable_shape(*edited, key)) {
            // Each shape grows or shrinks by 2 units about its own centre. The positions stay, so
            // the members of a group do not spread apart as they do in scale_selection.
            set_geometry(*shape, shape->x, shape->y, std::max(MIN_SHAPE_SIZE, round2(shape->w + 2.0 * step)),
                         std::max(MIN_SHAPE_SIZE, round2(shape->h + 2.0 * step)));
        }
    }
    return shapes_changed();
}

EditResult ProfileEdits::nudge(double dx, double dy) {
    Profile* edited = profile();
    if (!edited || !selection_) return {};
    for (const std::string& key : selection_members()) {
        if (Shape* shape = mutable_shape(*edited, key)) {
            set_geometry(*shape, round2(shape->x + dx), round2(shape->y + dy), shape->w, shape->h);
        }
    }
    return shapes_changed();
}

// --- save and reset -------------------------------------------------------------------------

std::optional<WriteResult> ProfileEdits::save() {
    const Profile* edited = profile();
    if (!edited) return std::nullopt;
    if (!settings_.save_profile_json(*edited))
        return WriteResult{.error = profile_write_error(settings_, *edited)};
    // Updated only after a successful write, so a failed save leaves the earlier reset target in
    // place.
    default_profile_data_[edited->key] = profile_to_dict(*edited);
    return WriteResult{.written = true};
}

std::optional<WriteResult> ProfileEdits::reset() {
    const std::string key = profile_key_;
    if (!default_profile_data_.contains(key)) return std::nullopt;
    Profile fresh = profile_from_dict(default_profile_data_[key], key);
    fresh.key = key;  // replaced under the edited key, whatever the stored entry names
    settings_.profiles.put(fresh);
    if (!settings_.save_profile_json(fresh))
        return WriteResult{.error = profile_write_error(settings_, fresh)};
    return WriteResult{.written = true};
}

}  // namespace zorodiv
