#pragma once
// The sidebar's selectors: the list box of games, characters and modes, and the cascade that
// keeps the choice game -> character -> mode -> move a path of the library.
#include "trainer/library.h"

#include <QListWidget>
#include <QStringList>

#include <string>
#include <vector>

namespace zorodiv {

// The cascade, one level each. Each keeps the level's choice when the level holds an entry of
// that name and otherwise chooses its first entry; it returns the level's names in library
// order. Run them top down: each relies on the levels above being corrected.
std::vector<std::string> correct_trainer_character(TrainerSelection& selection);
std::vector<std::string> correct_trainer_mode(TrainerSelection& selection);
std::vector<std::string> correct_trainer_move(TrainerSelection& selection);
// The game names of the library, in order.
std::vector<std::string> trainer_game_names();

QStringList to_qstrings(const std::vector<std::string>& values);

// A list box of the sidebar: a fixed number of lines tall and characters wide, single
// selection, with the trainer's colours and, where it has one, a scrollbar that is always
// shown. Emits `chosen` with the line's text only when the user changes the selection.
class TrainerListBox : public QListWidget {
    Q_OBJECT
public:
    // `lines` lines tall and `chars` characters wide; a list with a scrollbar may shrink down
    // to MIN_SCROLLED_LINES lines where its panel is low.
    TrainerListBox(int lines, int chars, bool scrollbar, QWidget* parent = nullptr);
    static constexpr int MIN_SCROLLED_LINES = 3;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Refills the list and selects `selected` (the first line when no line equals it),
    // making it the keyboard's current line. The list is scrolled back to the fraction it was
    // scrolled before; the selected line is not scrolled into view.
    void sync_listbox(const QStringList& values, const QString& selected);

    // The fraction of the lines scrolled above the view (0.0 when it cannot be read).
    double scroll_fraction() const;
    QStringList values() const;
    QString selected_text() const;

signals:
    void chosen(const QString& text);

private:
    QSize hint_;
};

}  // namespace zorodiv
