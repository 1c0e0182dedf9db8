#pragma once
// The overlay window: the control panel above the controller canvas with its resize grip, and
// the handle strip (close button, slide handle) on the right. Everything that is not a widget
// is see-through.
#include <QLabel>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QPushButton;
class QCheckBox;
class QSpacerItem;
class QSpinBox;

namespace zorodiv {

class Canvas;
class InputHistoryStrip;

class OverlayWindow : public QWidget {
    Q_OBJECT
public:
    OverlayWindow();

    // Builds every widget of the window around the given canvas (which it takes over).
    void build_ui(Canvas* canvas);

    // Keeps the content's top-right corner against the handle strip at the window's right edge.
    void relayout();
    // Where the desktop cannot blend transparent pixels, shapes the window to its painted
    // parts so the rest is really see-through. Queued by relayout, so it follows every rebuild
    // of the art, change of scale and showing or hiding of the panel.
    void update_shape();
    void set_panel_shown(bool shown);
    bool panel_shown() const;
    int panel_requested_height() const;
    int panel_requested_width() const;
    void set_status(const QString& text);
    QString status() const;

    Canvas& canvas() { return *canvas_; }

    // The profile choices in table order, with the current one selected (no signal).
    void set_profiles(const QStringList& labels, int current);
    int profile_index() const;
    // The device choices with the current one selected (no signal); a single read-only
    // placeholder entry when no device is listed.
    void set_devices(const QStringList& labels, int current);
    int device_index() const;
    QString device_text() const;
    void set_calibrate_caption(const QString& caption);

    // The panel's recording controls: the record toggle, the replay button (Stop Replay while one
    // plays) and how a replay plays.
    void set_recording(bool recording);
    bool recording_shown() const;
    void set_replaying(bool replaying);
    bool replay_half_speed() const;
    bool replay_looping() const;
    // Shows how the replay playing plays (no signal).
    void set_replay_options(bool half_speed, bool looping);

    // The input history strip beside the controller, and its check box and length in the panel.
    InputHistoryStrip& history_strip() { return *history_strip_; }
    void set_input_history(bool shown, int length);
    bool input_history_shown() const;

signals:
    // The close button, Escape, Alt+F4 and the system's close request.
    void close_requested();
    void slide_toggled();
    void profile_chosen(int index);
    void device_chosen(int index);
    void calibrate_clicked();
    void refresh_clicked();
    void edit_hotspots_clicked();
    void trainer_clicked();
    void record_clicked();
    void replay_clicked();
    // Mouse on the resize grip, in screen coordinates.
    void resize_started(QPoint global);
    void resize_dragged(QPoint global);
    void resize_ended();
    void input_history_changed(bool shown, int length);
    // A screen came, went or changed its size; emitted once the toolkit has settled.
    void screens_changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_panel();
    QWidget* build_handle_strip();
    void watch_screens();

    QComboBox* profile_combo_ = nullptr;
    QComboBox* device_combo_ = nullptr;
    QPushButton* handle_ = nullptr;
    QPushButton* calibrate_button_ = nullptr;
    QPushButton* record_button_ = nullptr;
    QPushButton* replay_button_ = nullptr;
    QComboBox* replay_speed_ = nullptr;
    QCheckBox* replay_loop_ = nullptr;
    bool recording_shown_ = false;
    QLabel* status_label_ = nullptr;
    QString status_;  // the whole text; the label may show it shortened
    QWidget* content_ = nullptr;
    QWidget* panel_ = nullptr;
    Canvas* canvas_ = nullptr;
    QLabel* resize_grip_ = nullptr;
    QSpacerItem* panel_gap_ = nullptr;  // between the panel and the controller; none when collapsed
    InputHistoryStrip* history_strip_ = nullptr;
    QCheckBox* history_check_ = nullptr;
    QSpinBox* history_length_ = nullptr;
    bool shape_pending_ = false;
    // The window's drawing changed while it was hidden: it is shaped again before it shows.
    bool shape_stale_ = false;
    QWidget* handle_strip_ = nullptr;
};

}  // namespace zorodiv
