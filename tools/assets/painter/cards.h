// Title cards: the two boot pictures, the installer picture and the game cover cards.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <vector>

namespace painter {

// Boot picture of the main program: "ZORODIV" over a neon horizon.
QImage paint_zorodiv_boot(int width, int height);

// Boot picture of the trainer: "TRAINER MODE" / "Special Move Trainer" over an arena.
QImage paint_trainer_boot(int width, int height);

// The installer's header picture: "Zorodiv" and "Installer" on a calm dark card.
QImage paint_installer_card(int width, int height);

// One cover card: the game's title as plain text on an original background.
struct CoverCard {
    QString file_name;
    QString title;
    QString year;
    QColor deep;    // background, dark end
    QColor bright;  // background, light end
    QColor accent;  // motif and rules
    int motif = 0;  // which background pattern (0-8)
};

// The cover cards shipped in the game art folder.
const std::vector<CoverCard>& cover_cards();

QImage paint_cover(const CoverCard& card, int width, int height);

}  // namespace painter
