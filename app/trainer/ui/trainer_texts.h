#pragma once
// Texts that more than one part of the trainer window shows, translated once here.
#include "trainer/training_session.h"
#include "ui/texts.h"

#include <QCoreApplication>
#include <QString>

namespace zorodiv::trainer_texts {

// The caption of a button that starts or stops training a move.
inline QString train_button(bool training) {
    return training ? QCoreApplication::translate("zorodiv::trainer_texts", "Stop Training")
                    : QCoreApplication::translate("zorodiv::trainer_texts", "Start Training");
}
// The session timer before training starts.
inline QString idle_timer() {
    return texts::translated("zorodiv::TrainingSession", TrainingSession::IDLE_TIMER);
}
// The widest text the session timer shows, which its label is sized for.
inline QString widest_timer() {
    return QCoreApplication::translate("zorodiv::trainer_texts", "TIME 99999.99s");
}

}  // namespace zorodiv::trainer_texts
