#pragma once
// The training session's one listener on the Qt side: it plays the session's cues on the
// trainer's audio and media, and hands what happened to whoever shows the session, as Qt
// signals. Each window connects to what it shows; connected slots run in the order in which
// they were connected, so the owner connects the overlay before the trainer window.
#include "trainer/training_session.h"

#include <QObject>
#include <QString>

namespace zorodiv {

class TrainerAudio;
class TrainerMedia;

class TrainingSignals : public QObject, public TrainingListener {
    Q_OBJECT
public:
    TrainingSignals(TrainerAudio& audio, TrainerMedia& media, QObject* parent = nullptr);

    void queue_effect(const std::string& sound_name, int delay_ms) override;
    void play_preview_once() override;
    void reset_preview_playback() override;
    void training_event(TrainingEvent event) override;
    void apm_changed(const std::string& apm_text) override;

signals:
    // Every event of the session, in the order they happen.
    void happened(zorodiv::TrainingEvent event);
    // "APM {count}", when the count changed.
    void apm_text_changed(const QString& apm_text);

private:
    TrainerAudio& audio_;
    TrainerMedia& media_;
};

}  // namespace zorodiv
