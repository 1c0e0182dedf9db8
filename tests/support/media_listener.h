#pragma once
// A training listener for tests and benchmarks that drive a session without windows or sound:
// the success animation of the preview plays and stops, everything else is ignored.
#include "trainer/trainer_media.h"
#include "trainer/training_session.h"

#include <string>

namespace zorodiv::test {

class MediaListener : public TrainingListener {
public:
    explicit MediaListener(TrainerMedia& media) : media_(media) {}
    void queue_effect(const std::string&, int) override {}
    void play_preview_once() override { media_.play_preview_once(); }
    void reset_preview_playback() override { media_.reset_preview_playback(); }
    void training_event(TrainingEvent) override {}
    void apm_changed(const std::string&) override {}

private:
    TrainerMedia& media_;
};

}  // namespace zorodiv::test
