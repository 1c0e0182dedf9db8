#pragma once
// The hotspot editor: a window of its own in which the shapes of a controller profile and its
// picture are moved and resized on a canvas, then saved to the profile file or reset.
//
// The editor edits the live records of Settings::profiles, so the overlay shows the changes at
// its next rebuild; files are written only by save and reset.
#include "editor/editor_geometry.h"
#include "ui/canvas.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorodiv {

class Canvas;
class PictureCache;
class Settings;
struct PointerEvent;

class HotspotEditor : public QObject {
    Q_OBJECT
public:
    HotspotEditor(Settings& settings, PictureCache& pictures);
    ~HotspotEditor() override;
    HotspotEditor(const HotspotEditor&) = delete;
    HotspotEditor& operator=(const HotspotEditor&) = delete;

    // --- window -------------------------------------------------------------------------------
    void open_hotspot_editor();
    void close_hotspot_editor();
    bool is_open() const { return !editor_window_.isNull(); }
    // Entries of the editor's profile combo box (the table's labels), showing the edited one.
    void refresh_profile_selectors();

    // --- profile, groups and selection --------------------------------------------------------
    // The edited record, or the overlay's profile when the edited key is gone; null only when
    // the table is empty.
    Profile* current_editor_profile();
    const Profile* current_editor_profile() const;
    const std::string& editor_profile_key() const { return editor_profile_key_; }
    std::vector<ControlGroup> editor_control_groups() const;
    std::vector<std::string> editor_selection_members() const;
    std::optional<EditorBounds> editor_selection_bounds() const;
    const std::optional<std::string>& editor_selected_control() const { return editor_selected_control_; }

    void toggle_hotspot_editor_drag_mode();
    bool editor_drag_image_mode() const { return editor_drag_image_mode_; }
    void refresh_hotspot_editor_controls();
    void on_hotspot_editor_profile_change();
    void on_hotspot_editor_control_select();

    // --- canvas -------------------------------------------------------------------------------
    EditorTransform hotspot_editor_transform() const;
    void clamp_editor_image_offsets(Profile& profile, const EditorTransform& t) const;
    void draw_hotspot_editor();

    // --- scaling ------------------------------------------------------------------------------
    void reset_editor_selection_reference();
    void apply_editor_selection_scale(double factor);
    void on_hotspot_editor_scale_slider(int value);
    double editor_scale_var() const { return editor_scale_var_; }

    // --- mouse and keyboard -------------------------------------------------------------------
    void on_hotspot_editor_click(double x, double y);
    void on_hotspot_editor_drag(double x, double y);
    void on_hotspot_editor_release();
    void on_hotspot_editor_wheel(int delta);
    void nudge_hotspot_editor(double dx, double dy);
    std::optional<std::string> editor_shape_at(double x, double y) const;
    std::optional<std::string> editor_resize_handle_at(double x, double y) const;

    // --- save and reset -----------------------------------------------------------------------
    void save_hotspot_editor_profile();
    void reset_hotspot_editor_profile();

    // --- widgets while open (null when closed) ------------------------------------------------
    QWidget* window() const { return editor_window_; }
    Canvas* canvas() const { return editor_canvas_; }
    QComboBox* profile_combo() const { return editor_profile_combo_; }
    QListWidget* control_list() const { return editor_control_listbox_; }
    QSlider* scale_slider() const { return editor_scale_slider_; }
    QPushButton* drag_mode_button() const { return editor_drag_mode_button_; }

signals:
    // A profile's shapes or picture changed: the drawings of the profile must be rebuilt.
    void profiles_edited();
    // A message for the overlay panel's status line.
    void status_changed(const QString& text);
    // The profile table changed (save, reset): other profile selectors must be refilled.
    void profile_table_changed();

private:
    using Geometry = std::array<double, 4>;  // x, y, w, h
    using Snapshot = std::vector<std::pair<std::string, Geometry>>;

    void build_window();
    void bind_canvas();
    void bind_keys();
    void style_drag_mode_button();
    void set_slider_quietly(int value);
    // Profile point of a canvas position.
    std::pair<double, double> to_profile(double x, double y, const EditorTransform& t) const;
    void publish_to_overlay();
    void select(const std::optional<std::string>& key);

    Settings& settings_;
    PictureCache& pictures_;
    // The saved map form of every profile: the built-in ones at start, replaced by each save.
    Json default_profile_data_;

    QPointer<QWidget> editor_window_;
    QPointer<Canvas> editor_canvas_;
    QPointer<QComboBox> editor_profile_combo_;
    QPointer<QListWidget> editor_control_listbox_;
    QPointer<QSlider> editor_scale_slider_;
    QPointer<QLabel> editor_scale_label_;
    QPointer<QPushButton> editor_drag_mode_button_;

    double editor_scale_var_ = 100.0;
    std::string editor_profile_key_;
    std::optional<std::string> editor_selected_control_;
    std::optional<std::pair<double, double>> editor_drag_offset_;
    std::optional<std::string> editor_resize_handle_;
    std::optional<Snapshot> editor_selection_snapshot_;
    bool editor_slider_updating_ = false;
    bool editor_drag_image_mode_ = false;
};

}  // namespace zorodiv
