#pragma once
// The overlay window: the control panel above the controller canvas with its resize grip, and
// the handle strip (close button, slide handle) on the right. Everything that is not a widget
// is see-through.
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;

namespace zorodiv {

class Canvas;

class OverlayWindow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> close_app;
        std::function<void()> toggle_slide;
        std::function<void(int)> profile_chosen;
        std::function<void(int)> device_chosen;
        std::function<void()> toggle_calibration;
        std::function<void()> refresh_devices;
        std::function<void()> open_hotspot_editor;
        std::function<void()> launch_trainer_mode;
        std::function<void(QPoint)> start_resize;
        std::function<void(QPoint)> on_resize_drag;
        std::function<void()> end_resize;
    };

    explicit OverlayWindow(Actions actions);

    // Builds every widget of the window around the given canvas (which it takes over).
    void build_ui(Canvas* canvas);

    // Keeps the content's top-right corner against the handle strip at the window's right edge.
    void relayout();
    void set_panel_shown(bool shown);
    bool panel_shown() const;
    int panel_requested_height() const;
    void set_status(const QString& text);
    QString status() const;

    QComboBox* profile_combo = nullptr;
    QComboBox* device_combo = nullptr;
    QPushButton* close_button = nullptr;
    QPushButton* handle = nullptr;
    QPushButton* calibrate_button = nullptr;
    QPushButton* refresh_button = nullptr;
    QPushButton* edit_hotspots_button = nullptr;
    QPushButton* open_trainer_button = nullptr;
    QLabel* trainer_hint_label = nullptr;
    QLabel* status_label = nullptr;
    QWidget* content = nullptr;
    QWidget* panel = nullptr;
    QWidget* overlay_frame = nullptr;
    Canvas* canvas = nullptr;
    QLabel* resize_grip = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_panel();
    QWidget* build_handle_strip();

    Actions actions_;
    QWidget* handle_strip_ = nullptr;
};

}  // namespace zorodiv
