#pragma once
// The installer window: the picture, the install location, the Install / Cancel / Launch
// buttons, the animated segmented progress bar, the status and detail lines, and the result
// dialogs. The installation runs on a worker thread that reports through the message queue;
// each report signals the window, which drains the queue on its own thread.
#include "installer/install_message.h"
#include "installer/install_paths.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zorodiv {
class Canvas;
}

namespace zorodiv::installer {

class InstallerApp : public QWidget {
    Q_OBJECT

public:
    // own_dir: the installer's folder; its carried files are looked up from there.
    explicit InstallerApp(std::filesystem::path own_dir, EnvLookup env = process_environment());
    ~InstallerApp() override;
    InstallerApp(const InstallerApp&) = delete;
    InstallerApp& operator=(const InstallerApp&) = delete;

    std::filesystem::path bundled_path(std::string_view name) const;

    void start_install();
    void launch_app();
    void on_close();
    void set_progress(int value, const QString& status, const std::optional<QString>& detail);
    void process_messages();
    void redraw_progress_bar();
    void build_progress_segments();
    void refresh_image();

    // Window state, read by tests and by the worker's start.
    const InstallPaths& paths() const { return paths_; }
    bool installing() const { return installing_; }
    int progress_value() const { return progress_value_; }
    double displayed_progress() const { return displayed_progress_; }
    int segment_phase() const { return segment_phase_; }
    MessageQueue& message_queue() { return queue_; }
    Canvas* progress_canvas() const { return canvas_; }
    const std::vector<int>& segment_items() const { return segment_items_; }
    int overlay_text() const { return overlay_text_; }
    QLabel* status_label() const { return status_label_; }
    QLabel* detail_label() const { return detail_label_; }
    QLabel* picture_label() const { return picture_label_; }
    QLineEdit* install_path_field() const { return path_field_; }
    QPushButton* install_button() const { return install_button_; }
    QPushButton* cancel_button() const { return cancel_button_; }
    QPushButton* browse_button() const { return browse_button_; }
    QPushButton* launch_button() const { return launch_button_; }
    // The result dialog on screen, if any.
    QDialog* result_dialog() const { return result_dialog_; }

signals:
    // Emitted on the worker thread when it has queued a report; handled on the window's thread.
    void messages_arrived();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void load_image();
    void build_ui();
    QPushButton* make_button(QWidget* parent, const QString& text, const char* bg);
    void on_resize();
    void browse_install_dir();
    void animate_progress_bar();
    void set_detail(const QString& text);
    void set_locked(bool locked);
    void on_install_success();
    void on_install_error(const QString& error_message);
    void show_success_dialog();
    void show_error_dialog(const QString& error_message);
    QDialog* make_dialog(const QString& title, const char* bg, const char* border);
    void join_worker();

    std::filesystem::path own_dir_;
    EnvLookup env_;
    std::filesystem::path home_;
    InstallPaths paths_;
    QImage install_image_;
    bool installing_ = false;
    int progress_value_ = 0;
    double displayed_progress_ = 0.0;
    int segment_phase_ = 0;
    MessageQueue queue_;
    std::thread worker_;
    bool picture_fitted_ = false;

    QLabel* picture_label_ = nullptr;
    QLabel* detail_label_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLineEdit* path_field_ = nullptr;
    QPushButton* browse_button_ = nullptr;
    QPushButton* install_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    QPushButton* launch_button_ = nullptr;
    Canvas* canvas_ = nullptr;
    std::vector<int> segment_items_;
    int overlay_text_ = 0;
    QPointer<QDialog> result_dialog_;

    QTimer animate_timer_;
    QTimer rebuild_timer_;
};

}  // namespace zorodiv::installer
