#pragma once
// Pictures of the trainer to look at: the window at its least size or at the screen's, and the
// screen around it with the heads-up window, saved when ZORODIV_SHOT_DIR names a folder.
#include "support/gui_app.h"
#include "trainer/ui/trainer_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>

namespace zorodiv::test {

// The window at 1040 x 720, or maximised (set to 1920 x 1080 where no window manager does it),
// laid out for that size.
inline void show_trainer_at(TrainerWindow& window, bool largest) {
    if (largest) {
        window.showMaximized();
        if (!run_events_until([&] { return window.isMaximized() && window.width() >= 1800; }, 1500)) {
            window.setGeometry(0, 0, 1920, 1080);
        }
    } else {
        window.showNormal();
        run_events_for(100);
        window.resize(TRAINER_WINDOW_MIN_SIZE);
        window.move(0, 0);  // the frame's corner, where a window manager draws one
    }
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    run_events_for(100);
}

// The screen where the window and the windows beside it stand.
inline void save_screen_shot(const QWidget& window, const QWidget* beside, const QString& name) {
    QRect area = window.frameGeometry();
    if (beside != nullptr) area |= beside->frameGeometry();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    save_shot(screen.copy(area & screen.rect()), name);
}

}  // namespace zorodiv::test
