/*
 * Builds the sidebar as one column of rows and passes what the user does on to its owner as
 * signals. The constructor creates the widgets from top to bottom and connects the lists, combo
 * boxes and buttons straight to the sidebar's own signals, so no choice is acted on here. The
 * owner answers through the setters, which change the widgets without echoing a choice back. The
 * texts and indices are kept in the widgets themselves, and the getters read them from there.
 */
#include "trainer/ui/trainer_sidebar.h"

#include "trainer/ui/trainer_look.h"
#include "trainer/ui/trainer_selectors.h"
#include "trainer/ui/trainer_texts.h"
#include "ui/palette.h"
#include "ui/texts.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace zorodiv {
namespace {

// Used both to wrap the controller status and to measure its fixed height, so the two agree.
constexpr int WRAP_WIDTH = 260;

trainer_look::ButtonLook small_button_look(const QString& background) {
    trainer_look::ButtonLook look;
    look.background = background;
    // The pressed colour is derived, 30 percent brighter than the normal one, so callers choose a
    // single colour.
    look.pressed_background = QColor(background).lighter(130).name();
    look.pad_x = 10;
    look.pad_y = 6;
    return look;
}

// Shared by the constructor and set_training_button, so the button looks the same when first shown
// as after training stops.
trainer_look::ButtonLook start_button_look(bool training) {
    trainer_look::ButtonLook look;
    look.background = training ? palette::STOP_BUTTON : palette::START_BUTTON;
    look.pressed_background = training ? palette::STOP_BUTTON_PRESSED : palette::START_BUTTON_PRESSED;
    look.pad_x = 14;
    look.pad_y = 10;
    return look;
}

QComboBox* read_only_combo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(false);
    combo->setMinimumContentsLength(24);
    // The width follows the minimum length of 24 characters instead of the longest label, so a
    // long device name cannot widen the sidebar.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click still opens the box, but it takes no keyboard focus away from the widget that has
    // it.
    combo->setFocusPolicy(Qt::NoFocus);
    combo->setCursor(Qt::PointingHandCursor);
    return combo;
}

void fill_combo(QComboBox* combo, const QStringList& labels, int current) {
    // Clearing and refilling moves the current index several times; none of those steps may look
    // like a choice.
    const QSignalBlocker quiet(combo);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    // Equal labels leave the items in place, so repeated calls with the same choices only set the
    // index.
    if (shown != labels) {
        combo->clear();
        combo->addItems(labels);
    }
    // Set after any refill, since clear() drops the index and adding items selects the first one.
    // An index of -1 shows no entry.
    combo->setCurrentIndex(current);
}

}  // namespace

TrainerSidebar::TrainerSidebar(QWidget* parent)
    : TrainerPanel(palette::VIDAVE_PANEL_ALT, palette::VIDAVE_CYAN, 1, QMargins(16, 16, 16, 16), parent) {
    using namespace trainer_look;
    QGridLayout* layout = grid();
    layout->setColumnStretch(0, 1);
    // The next free grid row. The helpers below advance it, so the order of their calls is the
    // order on the screen.
    int row = 0;
    // One widget per row, with space above and below it that gives way only where the window is
    // too low for all of it; without an alignment it fills the row's width.
    const auto add = [&](QWidget* widget, int above, int below, Qt::Alignment align) {
        // A space is a grid row of its own, and a height of 0 adds none. A list box with 6 above
        // and 14 below therefore takes three rows, a heading just one.
        const auto space = [&](int height) {
            if (height > 0)
                layout->addItem(new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Preferred),
                                row++, 0);
        };
        space(above);
        layout->addWidget(widget, row++, 0, align);
        space(below);
    };
    const auto heading = [&](const QString& text) {
        add(label(text, mono_font(11, true), palette::VIDAVE_CYAN, this), 0, 0, Qt::AlignLeft);
    };
    const auto list = [&](int lines, int chars, bool scrollbar,
                          void (TrainerSidebar::*chosen)(const QString&)) {
        auto* box = new TrainerListBox(lines, chars, scrollbar, this);
        // `chosen` points to one of the sidebar's signals, so this joins signal to signal and the
        // line's text passes through unchanged.
        connect(box, &TrainerListBox::chosen, this, chosen);
        add(box, 6, 14, Qt::Alignment());
        return box;
    };

    heading(tr("Games"));
    game_list_ = list(8, 22, true, &TrainerSidebar::game_chosen);
    heading(tr("Characters"));
    character_list_ = list(8, 24, true, &TrainerSidebar::character_chosen);
    heading(tr("Modes"));
    // Without a scrollbar this list keeps a fixed height of three lines, while the two above may
    // shrink.
    mode_list_ = list(3, 24, false, &TrainerSidebar::mode_chosen);

    heading(texts::controller_style());
    profile_combo_ = read_only_combo(this);
    // `activated` comes from the user's choice and not from setCurrentIndex, and it comes even
    // when the entry already shown is picked again.
    connect(profile_combo_, qOverload<int>(&QComboBox::activated), this, &TrainerSidebar::profile_chosen);
    add(profile_combo_, 6, 10, Qt::Alignment());
    heading(texts::detected_device());
    device_combo_ = read_only_combo(this);
    connect(device_combo_, qOverload<int>(&QComboBox::activated), this, &TrainerSidebar::device_chosen);
    add(device_combo_, 6, 8, Qt::Alignment());

    // The device's name on one line, whole where the sidebar has room, else cut short with "…".
    // Neither it nor the status below widens the sidebar.
    device_name_ = elided_label(tr("No device selected"), ui_font(10), palette::VIDAVE_TEXT, 0, this);
    // Ignored makes the layout disregard the width of the text, so the name takes the room there
    // is instead of asking for more.
    device_name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    add(device_name_, 0, 10, Qt::AlignLeft);
    // Calibration prompts can be long: the status wraps at the sidebar's width and always takes
    // two lines, so the buttons below stay where the user is about to click them.
    controller_status_ = wrapped_label(tr("Scanning for controller..."), mono_font(10, true),
                                       palette::VIDAVE_LIME, WRAP_WIDTH, this, 0);
    // A new policy carries no height-for-width flag, so wrapped text cannot ask the layout for a
    // different height.
    QSizePolicy status_policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    controller_status_->setSizePolicy(status_policy);
    // Measures two lines in the label's own font. The 1000 is just ample room for measuring and
    // does not affect the result.
    controller_status_->setFixedHeight(
        QFontMetrics(controller_status_->font())
            .boundingRect(QRect(0, 0, WRAP_WIDTH, 1000), Qt::TextWordWrap, QStringLiteral("X\nX"))
            .height());
    add(controller_status_, 0, 10, Qt::AlignLeft);

    // The row of buttons sits in a widget of its own, so that it fills one grid row and its button
    // widths do not split the grid into columns.
    auto* buttons = new QWidget(this);
    auto* button_row = new QHBoxLayout(buttons);
    button_row->setContentsMargins(0, 0, 0, 0);
    button_row->setSpacing(8);
    const QFont small = ui_font(9, true);
    calibrate_button_ =
        flat_button(texts::calibrate(), small, small_button_look(palette::CALIBRATE_BUTTON), buttons);
    // Nothing changes this button or the next one later, so they have no field; their parent
    // widget owns them.
    auto* refresh = flat_button(texts::refresh(), small, small_button_look(palette::REFRESH_BUTTON), buttons);
    auto* editor =
        flat_button(texts::edit_hotspots(), small, small_button_look(palette::EDIT_HOTSPOTS_BUTTON), buttons);
    for (auto* button : {calibrate_button_, refresh, editor}) button_row->addWidget(button);
    // The stretch takes the spare width, which keeps the buttons together on the left.
    button_row->addStretch(1);
    connect(calibrate_button_, &FlatButton::clicked, this, &TrainerSidebar::calibrate_clicked);
    connect(refresh, &FlatButton::clicked, this, &TrainerSidebar::refresh_clicked);
    connect(editor, &FlatButton::clicked, this, &TrainerSidebar::edit_hotspots_clicked);
    add(buttons, 0, 8, Qt::Alignment());

    // Recording what the pad does, and playing a recording back as a device.
    auto* record_buttons = new QWidget(this);
    auto* record_row = new QHBoxLayout(record_buttons);
    record_row->setContentsMargins(0, 0, 0, 0);
    record_row->setSpacing(8);
    record_button_ = flat_button(QString(), small, small_button_look(palette::VIDAVE_PANEL_ALT), record_buttons);
    replay_button_ = flat_button(QString(), small, small_button_look(palette::VIDAVE_PANEL_ALT), record_buttons);
    // The two buttons were created without text. These calls give them their idle text and
    // colours, and they need both buttons to exist.
    set_recording(false);
    set_replaying(false);
    record_row->addWidget(record_button_);
    record_row->addWidget(replay_button_);
    record_row->addStretch(1);
    connect(record_button_, &FlatButton::clicked, this, &TrainerSidebar::record_clicked);
    connect(replay_button_, &FlatButton::clicked, this, &TrainerSidebar::replay_clicked);
    add(record_buttons, 0, 14, Qt::Alignment());

    start_button_ =
        flat_button(trainer_texts::train_button(false), ui_font(10, true), start_button_look(false), this);
    connect(start_button_, &FlatButton::clicked, this, &TrainerSidebar::start_clicked);
    add(start_button_, 0, 0, Qt::Alignment());

    timer_label_ = label(trainer_texts::idle_timer(), mono_font(13, true), palette::VIDAVE_LIME, this);
    // The size is taken from the widest text, so the label does not change width while the time
    // runs.
    fix_size_for(timer_label_, trainer_texts::widest_timer());
    add(timer_label_, 12, 0, Qt::AlignLeft);

    add(label(tr("Move Reading"), mono_font(11, true), palette::VIDAVE_CYAN, this), 14, 0, Qt::AlignLeft);
    reading_combo_ = read_only_combo(this);
    // The order is part of the interface: these positions are the values that reading_chosen sends
    // and that set_reading_index and reading_index use.
    fill_combo(reading_combo_, {tr("As listed"), tr("As the games read it")}, 0);
    connect(reading_combo_, qOverload<int>(&QComboBox::activated), this, &TrainerSidebar::reading_chosen);
    add(reading_combo_, 6, 0, Qt::Alignment());
    // Extra height goes below the last row.
    layout->setRowStretch(row, 1);
}

void TrainerSidebar::sync_listbox(TrainerList list, const QStringList& values, const QString& selected) {
    box(list)->sync_listbox(values, selected);
}

const TrainerListBox& TrainerSidebar::list_box(TrainerList list) const {
    return *box(list);
}

TrainerListBox* TrainerSidebar::box(TrainerList list) const {
    // There is no default case, so a compiler can warn when a list is added to the enum. Mode
    // leaves the switch and shares the final return, which gives every path a result.
    switch (list) {
        case TrainerList::Game:
            return game_list_;
        case TrainerList::Character:
            return character_list_;
        case TrainerList::Mode:
            break;
    }
    return mode_list_;
}

void TrainerSidebar::set_profile_choices(const QStringList& labels, int current) {
    fill_combo(profile_combo_, labels, current);
}

void TrainerSidebar::set_profile_index(int index) {
    // Keeps the change quiet for anything that listens to the combo box's index.
    const QSignalBlocker quiet(profile_combo_);
    profile_combo_->setCurrentIndex(index);
}

void TrainerSidebar::set_reading_index(int index) {
    const QSignalBlocker quiet(reading_combo_);
    reading_combo_->setCurrentIndex(index);
}

int TrainerSidebar::reading_index() const {
    return reading_combo_->currentIndex();
}

int TrainerSidebar::profile_index() const {
    return profile_combo_->currentIndex();
}

// A negative `current` ignores `labels`, otherwise `text` is ignored. With -1 the placeholder
// becomes entry 0 and device_index() returns 0, so the index alone does not tell a placeholder
// from the first device.
void TrainerSidebar::set_device_choices(const QStringList& labels, int current, const QString& text) {
    if (current < 0) {
        fill_combo(device_combo_, QStringList{text}, 0);
        return;
    }
    fill_combo(device_combo_, labels, current);
}

void TrainerSidebar::set_device_index(int index) {
    const QSignalBlocker quiet(device_combo_);
    device_combo_->setCurrentIndex(index);
}

int TrainerSidebar::device_index() const {
    return device_combo_->currentIndex();
}

QString TrainerSidebar::profile_text() const {
    return profile_combo_->currentText();
}

QString TrainerSidebar::device_text() const {
    return device_combo_->currentText();
}

void TrainerSidebar::set_device_name(const QString& text) {
    trainer_look::set_text(device_name_, text);
}

void TrainerSidebar::set_controller_status(const QString& text, const QString& colour) {
    trainer_look::set_text(controller_status_, text);
    trainer_look::set_text_colour(controller_status_, colour);
}

void TrainerSidebar::set_calibrate_button(const QString& text, const QString& background) {
    // Rebuilds the whole look from the new colour, so the pressed colour follows it.
    calibrate_button_->restyle(text, small_button_look(background));
}

void TrainerSidebar::set_training_button(bool training) {
    start_button_->restyle(trainer_texts::train_button(training), start_button_look(training));
}

void TrainerSidebar::set_timer_text(const QString& text) {
    trainer_look::set_text(timer_label_, text);
}

QString TrainerSidebar::device_name() const {
    return device_name_->text();
}

QString TrainerSidebar::controller_status() const {
    return controller_status_->text();
}

QColor TrainerSidebar::controller_status_colour() const {
    // Read back from the label's palette, so it reports the colour in use there and not a
    // remembered argument.
    return controller_status_->palette().color(QPalette::WindowText);
}

void TrainerSidebar::set_recording(bool recording) {
    // Text and colour change in one call, so the button cannot show one state's words in the
    // other's colour.
    record_button_->restyle(recording ? tr("\u25cf Stop Recording") : tr("\u25cf Record"),
                            small_button_look(recording ? palette::VIDAVE_PINK : palette::VIDAVE_BORDER));
}

void TrainerSidebar::set_replaying(bool replaying) {
    replay_button_->restyle(replaying ? tr("Stop Replay") : tr("Replay\u2026"),
                            small_button_look(replaying ? palette::VIDAVE_CYAN : palette::VIDAVE_BORDER));
}

QString TrainerSidebar::record_text() const {
    return record_button_->text();
}

QString TrainerSidebar::calibrate_text() const {
    return calibrate_button_->text();
}

QString TrainerSidebar::start_text() const {
    return start_button_->text();
}

QString TrainerSidebar::timer_text() const {
    return timer_label_->text();
}

}  // namespace zorodiv
