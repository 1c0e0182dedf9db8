/*
 * Keeps no state of its own: each listener call becomes one direct call or one emitted signal, so
 * the audio and media objects, held by reference, must outlive this one.
 */
#include "trainer/ui/training_signals.h"

#include "trainer/trainer_audio.h"
#include "trainer/trainer_media.h"

namespace zorodiv {

TrainingSignals::TrainingSignals(TrainerAudio& audio, TrainerMedia& media, QObject* parent)
    : QObject(parent), audio_(audio), media_(media) {}

void TrainingSignals::queue_effect(const std::string& sound_name, int delay_ms) {
    audio_.queue_effect(sound_name, delay_ms);
}

void TrainingSignals::play_preview_once() {
    media_.play_preview_once();
}

void TrainingSignals::reset_preview_playback() {
    media_.reset_preview_playback();
}

void TrainingSignals::training_event(TrainingEvent event) {
    emit happened(event);
}

// Emits on every call without comparing with the previous text; fromStdString reads the bytes as
// UTF-8.
void TrainingSignals::apm_changed(const std::string& apm_text) {
    emit apm_text_changed(QString::fromStdString(apm_text));
}

}  // namespace zorodiv
