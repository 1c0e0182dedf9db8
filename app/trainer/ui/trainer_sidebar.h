#pragma once
// The trainer window's sidebar: the game, character and mode lists, the controller style and
// device choices shared with the overlay panel, the device and controller status, the
// calibrate, refresh and editor buttons, the start button and the session timer.
#include "trainer/ui/trainer_panel.h"

#include "trainer/ui/trainer_look.h"

#include <QStringList>

class QComboBox;
class QLabel;

namespace zorodiv {

class TrainerListBox;
namespace trainer_look {
class FlatButton;
class WrappedLabel;
}  // namespace trainer_look

enum class TrainerList { Game, Character, Mode };

class TrainerSidebar : public TrainerPanel {
    Q_OBJECT
public:
    explicit TrainerSidebar(QWidget* parent = nullptr);

    // Refills one list box (see TrainerListBox::sync_listbox); no signal.
    void sync_listbox(TrainerList list, const QStringList& values, const QString& selected);
    const TrainerListBox& list_box(TrainerList list) const;

    // The choices of the two combo boxes and the entry each shows; no signal.
    void set_profile_choices(const QStringList& labels, int current);
    void set_profile_index(int index);
    int profile_index() const;
    // `current` below 0 shows `text` as a single read-only placeholder entry.
    void set_device_choices(const QStringList& labels, int current, const QString& text);
    void set_device_index(int index);
    int device_index() const;
    QString profile_text() const;
    QString device_text() const;

    void set_device_name(const QString& text);
    void set_controller_status(const QString& text, const QString& colour);
    void set_calibrate_button(const QString& text, const QString& background);
    // The Record toggle ("Stop Recording" while recording) and the Replay button ("Stop Replay"
    // while one plays).
    void set_recording(bool recording);
    void set_replaying(bool replaying);
    QString record_text() const;
    // "Stop Training" or "Start Training" with its colours.
    void set_training_button(bool training);
    void set_timer_text(const QString& text);
    // How moves are read: 0 "As listed", 1 "As the games read it"; no signal.
    void set_reading_index(int index);
    int reading_index() const;

    QString device_name() const;
    const trainer_look::ElidedLabel& device_name_label() const { return *device_name_; }
    QString controller_status() const;
    QColor controller_status_colour() const;
    QString calibrate_text() const;
    QString start_text() const;
    QString timer_text() const;

signals:
    void game_chosen(const QString& game);
    void character_chosen(const QString& character);
    void mode_chosen(const QString& mode);
    void profile_chosen(int index);
    void device_chosen(int index);
    void calibrate_clicked();
    void refresh_clicked();
    void edit_hotspots_clicked();
    void record_clicked();
    void replay_clicked();
    void start_clicked();
    void reading_chosen(int index);

private:
    TrainerListBox* box(TrainerList list) const;

    TrainerListBox* game_list_ = nullptr;
    TrainerListBox* character_list_ = nullptr;
    TrainerListBox* mode_list_ = nullptr;
    QComboBox* profile_combo_ = nullptr;
    QComboBox* device_combo_ = nullptr;
    trainer_look::ElidedLabel* device_name_ = nullptr;
    trainer_look::WrappedLabel* controller_status_ = nullptr;
    trainer_look::FlatButton* calibrate_button_ = nullptr;
    trainer_look::FlatButton* record_button_ = nullptr;
    trainer_look::FlatButton* replay_button_ = nullptr;
    trainer_look::FlatButton* start_button_ = nullptr;
    QLabel* timer_label_ = nullptr;
    QComboBox* reading_combo_ = nullptr;
};

}  // namespace zorodiv
