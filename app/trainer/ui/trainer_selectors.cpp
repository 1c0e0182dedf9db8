/*
 * Keeps a trainer selection valid against the library and shows one level of it in a list box.
 * Each correcting function fetches the names its level offers, repairs the selection in place and
 * returns those same names, which to_qstrings turns into the lines for
 * TrainerListBox::sync_listbox. The later levels look their names up from the selection as the
 * earlier ones left it. While the list box refills itself its signals are blocked, so `chosen`
 * answers selection changes made outside sync_listbox.
 */
#include "trainer/ui/trainer_selectors.h"

#include "trainer/ui/trainer_look.h"
#include "ui/palette.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace zorodiv {
namespace {

// The level's choice when it is among the names, else the first name (or nothing).
void keep_or_first(std::string& choice, const std::vector<std::string>& names) {
    // An empty level leaves the choice as it was and keeps front() from being called on nothing.
    // With the names A and C, a choice of B becomes A and a choice of C stays.
    if (names.empty() || std::find(names.begin(), names.end(), choice) != names.end()) return;
    choice = names.front();
}

}  // namespace

std::vector<std::string> trainer_game_names() {
    return trainer_library().keys();
}

std::vector<std::string> correct_trainer_character(TrainerSelection& selection) {
    std::vector<std::string> characters = trainer_characters_for_game(selection);
    keep_or_first(selection.character, characters);
    return characters;
}

std::vector<std::string> correct_trainer_mode(TrainerSelection& selection) {
    std::vector<std::string> modes = trainer_modes_for_game(selection);
    keep_or_first(selection.mode, modes);
    return modes;
}

std::vector<std::string> correct_trainer_move(TrainerSelection& selection) {
    // The table depends on the whole path above the move, so a stale character or mode here would
    // yield another table's moves.
    std::vector<std::string> moves = current_trainer_table(selection).keys();
    keep_or_first(selection.move, moves);
    return moves;
}

QStringList to_qstrings(const std::vector<std::string>& values) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(values.size()));
    for (const auto& value : values) out << QString::fromStdString(value);
    return out;
}

TrainerListBox::TrainerListBox(int lines, int chars, bool scrollbar, QWidget* parent) : QListWidget(parent) {
    setFont(trainer_look::ui_font(10));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(scrollbar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideRight);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(
        QStringLiteral("QListWidget { background: %3; color: %1; border: 1px solid %2; outline: 0; }"
                       "QListWidget::item { padding: 1px 2px; border: none; }"
                       "QListWidget::item:selected { background: %4; color: %1; }"
                       "QScrollBar:vertical { background: %5; width: 14px; margin: 0; border: none; }"
                       "QScrollBar::handle:vertical { background: %6; min-height: 18px; }"
                       "QScrollBar::handle:vertical:hover { background: %7; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(palette::VIDAVE_TEXT, palette::VIDAVE_CYAN, palette::LIST_BG, palette::LIST_SELECTION,
                 palette::SCROLLBAR_TRACK, palette::SCROLLBAR_HANDLE, palette::SCROLLBAR_HANDLE_HOVER));

    // `lines` rows of text and `chars` characters, plus the frame and the scrollbar.
    addItem(QStringLiteral("0"));
    // The temporary row has to exist here, since an empty list has no row to measure. It is
    // measured after the font and the style sheet are set, so that their padding counts.
    const int row_height = sizeHintForRow(0);
    clear();
    const int frame = 2 * frameWidth();
    // Must equal the scrollbar width in the style sheet above, or the text area loses or gains the
    // difference.
    const int bar = scrollbar ? 14 : 0;
    const int width = trainer_look::chars_width(font(), chars) + 6 + frame + bar;
    hint_ = QSize(width, row_height * lines + frame);
    // A list with a scrollbar may give up lines where the window is low; it scrolls anyway.
    const int least_lines = scrollbar ? std::min(lines, MIN_SCROLLED_LINES) : lines;
    // With rows of 18 pixels and a frame of 2 in all, a scrolling list of 8 lines wants 146 pixels
    // and may shrink to 3 * 18 + 2 = 56.
    setMinimumSize(width, row_height * least_lines + frame);
    setMaximumHeight(hint_.height());
    setSizePolicy(QSizePolicy::Expanding, scrollbar ? QSizePolicy::Preferred : QSizePolicy::Fixed);

    // Clearing the list can also change the selection; an empty one has no text to report and
    // emits nothing.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        if (!selected.isEmpty()) emit chosen(selected.first()->text());
    });
}

QSize TrainerListBox::sizeHint() const {
    return hint_;
}

QSize TrainerListBox::minimumSizeHint() const {
    return minimumSize();
}

double TrainerListBox::scroll_fraction() const {
    const QScrollBar* bar = verticalScrollBar();
    const int lines = count();
    if (bar == nullptr || lines <= 0) return 0.0;
    // Scrolling is per item, so the bar's value counts lines: 5 lines above the view out of 20
    // give 0.25.
    return static_cast<double>(bar->value()) / lines;
}

void TrainerListBox::sync_listbox(const QStringList& values, const QString& selected) {
    // Read before the refill, because clear() sends the scrollbar back to the top.
    const double fraction = scroll_fraction();
    const QSignalBlocker quiet(this);
    // An unchanged list keeps its items and only has its selection and scrolling set again.
    if (this->values() != values) {
        clear();
        addItems(values);
    }
    if (values.isEmpty()) return;
    const int index = std::max(0, static_cast<int>(values.indexOf(selected)));
    clearSelection();
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    // Making a line current scrolls it into view; the list keeps its own scroll position instead.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(static_cast<int>(std::lround(fraction * count())));
}

QStringList TrainerListBox::values() const {
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i) out << item(i)->text();
    return out;
}

QString TrainerListBox::selected_text() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

}  // namespace zorodiv
