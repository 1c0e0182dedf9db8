#pragma once
// The hotspot editor: a window of its own in which the shapes of a controller profile and its
// picture are moved and resized on a canvas, then saved to the profile file or reset.
//
// The window holds the widgets, turns their events into the profile edits of ProfileEdits
// (which change the live records of Settings::profiles) and redraws, moves the slider and
// tells the overlay from what each edit changed. Files are written only by save and reset.
#include "editor/editor_geometry.h"
#include "editor/profile_edits.h"
#include "ui/canvas.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QWidget>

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
    Profile* current_editor_profile() { return edits_.profile(); }
    const Profile* current_editor_profile() const { return edits_.profile(); }
    const std::string& editor_profile_key() const { return edits_.profile_key(); }
    std::vector<ControlGroup> editor_control_groups() const;
    std::vector<std::string> editor_selection_members() const { return edits_.selection_members(); }
    std::optional<EditorBounds> editor_selection_bounds() const { return edits_.selection_bounds(); }
    const std::optional<std::string>& editor_selected_control() const { return edits_.selection(); }

    void toggle_hotspot_editor_drag_mode();
    bool editor_drag_image_mode() const { return edits_.image_mode(); }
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
    // The selection size slider's value, in percent.
    double selection_scale() const { return selection_scale_; }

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
    // What the editor tells about its last save or reset: empty unless it failed.
    QString message() const;

signals:
    // A profile's shapes or picture changed: the drawings of the profile must be rebuilt.
    void profiles_edited();
    // A message for the overlay panel's status line.
    void status_changed(const QString& text);
    // The profile table changed (save, reset): other profile selectors must be refilled.
    void profile_table_changed();

private:
    void build_window();
    void bind_canvas();
    void bind_keys();
    void style_drag_mode_button();
    void set_slider_quietly(int value);
    // Marks the selection's entry in the control list without calling the list's handler.
    void mark_selection_in_list();
    // Tells the user, in the editor, what went wrong with a save or reset; empty clears it.
    void show_message(const QString& text);
    // Shows the slider value that an edit asks for, if any.
    void show_slider(const EditResult& result);
    // The canvas's size and the fit of the edited profile in it, for the edits.
    EditorView editor_view() const;
    // Puts the one picture item where the picture offsets say; redraws when there is none.
    void move_picture_item(const EditorTransform& t);
    void publish_to_overlay();

    Settings& settings_;
    PictureCache& pictures_;
    ProfileEdits edits_;

    QPointer<QWidget> editor_window_;
    QPointer<Canvas> editor_canvas_;
    QPointer<QComboBox> editor_profile_combo_;
    QPointer<QListWidget> editor_control_listbox_;
    QPointer<QSlider> editor_scale_slider_;
    QPointer<QLabel> editor_scale_label_;
    QPointer<QPushButton> editor_drag_mode_button_;
    QPointer<QLabel> editor_message_label_;

    double selection_scale_ = 100.0;
    bool editor_slider_updating_ = false;
};

}  // namespace zorodiv
