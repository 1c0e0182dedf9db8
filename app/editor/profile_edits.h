#pragma once
// The profile edits of the hotspot editor, free of widgets: which profile is edited and what is
// selected, dragging shapes, groups and the picture, scaling a selection from its snapshot by a
// corner handle or the size slider, wheel steps, arrow-key nudges, and the data side of save
// and reset.
//
// The edits change the live records of Settings::profiles, so the overlay shows them at its
// next rebuild. Each operation returns what it changed; the window redraws, moves its slider
// and publishes to the overlay from that.
#include "editor/editor_geometry.h"
#include "model/profile.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorodiv {

class Settings;

// Shapes are never made smaller than this, in profile units.
inline constexpr double MIN_SHAPE_SIZE = 8.0;

// The editor canvas as the edits see it: the fit of the edited profile and the canvas's size.
// Without a canvas the fit is (1, 0, 0) and the picture offsets are left as they are.
struct EditorView {
    EditorTransform t;
    int width = 0;
    int height = 0;
    bool has_canvas = false;
};

// What one edit changed.
struct EditResult {
    bool selection = false;       // another group or control is selected
    bool shapes = false;          // positions or sizes of shapes
    bool picture_offset = false;  // image_offset_x / image_offset_y
    bool picture_scale = false;   // image_scale: every scaled picture of the profile is stale
    std::optional<int> slider{};  // what the size slider shows now; a new snapshot shows 100
};

// The outcome of writing the edited profile's file.
struct WriteResult {
    bool written = false;
    Message error{};  // why not, in words for the status line
};

// Why Settings::save_profile_json failed for a profile, told from what is on disk afterwards.
Message profile_write_error(const Settings& settings, const Profile& profile);

// Keeps the picture at least a fifth of its width and height on the canvas, and rewrites the
// offsets in hundredths (moved or not). Nothing happens without a canvas.
void clamp_editor_image_offsets(Profile& profile, const EditorView& view);

class ProfileEdits {
public:
    explicit ProfileEdits(Settings& settings);

    // --- profile and selection ----------------------------------------------------------------
    // Starts on the overlay's profile (the first one when that key is gone) with no selection.
    void start_on_overlay_profile();
    // The edited record, or the overlay's when the edited key is gone; null only when the table
    // is empty.
    Profile* profile();
    const Profile* profile() const;
    const std::string& profile_key() const { return profile_key_; }
    // Edits the profile at that index of the table, with no selection; false when out of range.
    bool choose_profile(int index);

    const std::optional<std::string>& selection() const { return selection_; }
    void select(std::optional<std::string> key) { selection_ = std::move(key); }
    // The control list's entries; the selection becomes the first entry when it is not one.
    std::vector<std::string> settle_selection();
    // Selects the entry at that row of the control list, when there is one; false when there is
    // no profile to edit.
    bool choose_entry(int row);
    std::vector<std::string> selection_members() const;
    std::optional<EditorBounds> selection_bounds() const;
    // Forgets the selection, the gesture in progress and the snapshot (the window closed).
    void forget_selection();

    bool image_mode() const { return image_mode_; }
    void toggle_image_mode() { image_mode_ = !image_mode_; }

    // --- scaling ------------------------------------------------------------------------------
    // Takes the selection's geometry as the reference of scaling; false (and no snapshot) when
    // nothing is selected.
    bool take_snapshot();
    // Scales the selection by the factor from its snapshot: a group about its centre, a single
    // control in place. Sizes never go below MIN_SHAPE_SIZE.
    EditResult scale_selection(double factor);

    // --- mouse and keyboard gestures ----------------------------------------------------------
    // Left button press at a canvas point; `handle` is the corner handle under it, if any.
    EditResult press(double x, double y, const EditorView& view, const std::optional<std::string>& handle);
    // Motion with the left button held.
    EditResult drag(double x, double y, const EditorView& view);
    // Left button release: the gesture ends and a new snapshot is taken.
    EditResult release();
    // One wheel step; only the sign counts, and a delta of 0 (sideways scrolling) is no step.
    // A step on shapes takes a new snapshot.
    EditResult wheel(int delta);
    // Moves the selection by whole profile units and takes a new snapshot.
    EditResult nudge(double dx, double dy);

    // --- save and reset -----------------------------------------------------------------------
    // Writes the edited profile's file and makes its map form what a reset returns to; nullopt
    // when there is no profile to edit.
    std::optional<WriteResult> save();
    // Replaces the edited record with its default (built-in, or last saved in this run) and
    // writes its file; nullopt, and nothing changed, when the profile has no default. The
    // record is replaced even when the file cannot be written. The caller then settles the
    // selection against the new record and takes a new snapshot.
    std::optional<WriteResult> reset();

private:
    using Geometry = std::array<double, 4>;  // x, y, w, h
    using Snapshot = std::vector<std::pair<std::string, Geometry>>;

    // After a wheel step or a nudge: the snapshot is retaken so that the slider scales the
    // edited geometry instead of bringing back the one before the edit.
    EditResult shapes_changed();

    Settings& settings_;
    // The saved map form of every profile: the built-in ones at start, replaced by each save.
    Json default_profile_data_;

    std::string profile_key_;
    std::optional<std::string> selection_;
    // Picture mode: the previous pointer position. Handle: the press position. Shape or group:
    // pointer minus the canvas position of the selection's centre.
    std::optional<std::pair<double, double>> drag_offset_;
    std::optional<std::string> resize_handle_;
    std::optional<Snapshot> snapshot_;
    bool image_mode_ = false;
};

}  // namespace zorodiv
