/*
 * Builds the overlay's frameless, always-on-top window, keeps its parts placed against the right
 * edge and cuts the window to shape where the desktop cannot blend transparency. build_ui() has to
 * run after the constructor and before the setters, which use the widgets it makes. What the user
 * does leaves as signals, and the owner brings the new state back through the setters, so a click
 * alone does not change a button's caption. A show, a resize or a panel toggle goes through
 * relayout(), which places the parts first and then queues update_shape() to measure them.
 */
#include "overlay/ui/overlay_window.h"

#include "ui/canvas.h"
#include "ui/input_history_strip.h"
#include "ui/palette.h"
#include "ui/see_through.h"
#include "ui/texts.h"
#include "ui/theme.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace zorodiv {
namespace {

using theme::ui_font;

// A flat, borderless button with the hand cursor.
QPushButton* flat_button(const QString& text, const QString& background, const QString& pressed,
                         const QString& padding, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // Without focus a click does not take the keyboard away from the window, which handles Escape
    // itself, and Space cannot press a button by accident.
    button->setFocusPolicy(Qt::NoFocus);
    // The pressed colour is the last argument but fills %4. Callers that pass the same colour
    // twice get a button that does not change while held.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; padding: %3; }"
                       "QPushButton:pressed { background: %4; color: %2; }")
            .arg(background, palette::PANEL_FG, padding, pressed));
    return button;
}

// Sizes a button like a text-measured widget: `chars` average characters wide, `lines` high.
void size_in_characters(QPushButton* button, int chars, int lines) {
    // The metrics come from the button's current font, so setFont() has to be called first. With
    // digits 7 pixels wide and a line spacing of 15, 2 characters by 1 line gives 22 by 21 pixels.
    const QFontMetrics metrics(button->font());
    button->setFixedSize(metrics.horizontalAdvance(QLatin1Char('0')) * chars + 8,
                         metrics.lineSpacing() * lines + 6);
}

// A word-wrapped label is as tall as its wrapped text; layouts do not work that out themselves.
void fit_wrapped_height(QLabel* label) {
    // An empty label has no height for a width yet (-1); its caller sizes it.
    if (const int height = label->heightForWidth(label->width()); height >= 0) label->setFixedHeight(height);
}

// The status line keeps this many lines whatever it says, so a longer message never makes the
// panel taller than the window that was sized for it.
constexpr int STATUS_LINES = 3;

// Height of the text once wrapped to `width`. The box is about a million pixels tall, so only the
// width constrains the wrapping and the result can be compared with the room there is.
int wrapped_height(const QFontMetrics& metrics, int width, const QString& text) {
    return metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::AlignLeft | Qt::TextWordWrap, text).height();
}

// The text as it fits in `lines` wrapped lines of `width` pixels: whole, or cut at a word (or,
// for one long word, anywhere) and ended with an ellipsis.
QString fit_lines(const QFontMetrics& metrics, int width, int lines, const QString& text) {
    const int room = metrics.lineSpacing() * lines;
    if (wrapped_height(metrics, width, text) <= room) return text;
    const QString ellipsis(QChar(0x2026));
    int low = 0;
    int high = static_cast<int>(text.size());
    // Binary search: `low` is a length taken to fit, and lengths above `high` are ruled out. The
    // middle rounds up so that the range always shrinks: with low 4 and high 5 it tries 5, where
    // rounding down would try 4 for ever.
    while (low < high) {  // the longest prefix that fits with its ellipsis
        const int middle = (low + high + 1) / 2;
        if (wrapped_height(metrics, width, text.left(middle).trimmed() + ellipsis) <= room) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    // The cut moves back to the last space only when that keeps more than half of the prefix. With
    // low 40, a space at 35 cuts there, while one at 12 is passed over and all 40 characters stay.
    // Without a space the index is -1, which also keeps the whole prefix.
    const int space = static_cast<int>(text.left(low).lastIndexOf(QLatin1Char(' ')));
    const QString cut = space > low / 2 ? text.left(space) : text.left(low);
    return cut.trimmed() + ellipsis;
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(ui_font(9));
    label->setStyleSheet(
        QStringLiteral("color: %1; background: %2;").arg(palette::PANEL_MUTED, palette::PANEL_BG));
    return label;
}

QLabel* wrapped_label(const QString& text, const QString& colour, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    // The font, the wrapping and this width have to be set before fit_wrapped_height() below,
    // which measures the text at the label's current width.
    label->setFixedWidth(260);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("color: %1; background: %2;").arg(colour, palette::PANEL_BG));
    fit_wrapped_height(label);
    return label;
}

// A row of widgets side by side on the panel's background, 8 pixels apart.
QHBoxLayout* panel_row(QWidget* parent, QWidget*& row) {
    // The new widget is handed back through `row` and its layout as the result. The caller creates
    // the row's controls as children of `row`, adds them to the layout and then places `row`
    // itself in the panel.
    row = new QWidget(parent);
    row->setStyleSheet(QStringLiteral("background: %1;").arg(palette::PANEL_BG));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return layout;
}

// A check box in the panel's look.
QCheckBox* panel_check_box(const QString& text, QWidget* parent) {
    auto* check = new QCheckBox(text, parent);
    check->setFont(ui_font(9));
    check->setFocusPolicy(Qt::NoFocus);
    check->setStyleSheet(
        QStringLiteral(
            "QCheckBox { color: %1; spacing: 6px; }"
            "QCheckBox::indicator { width: 11px; height: 11px; border: 1px solid %2; background: %3; }"
            "QCheckBox::indicator:checked { background: %2; }")
            .arg(palette::PANEL_FG, palette::VIDAVE_CYAN, palette::VIDAVE_PANEL_ALT));
    return check;
}

// The look of a panel button: its background and text colours.
void restyle_button(QPushButton* button, const QString& text, const QString& background, const QString& colour) {
    button->setText(text);
    // This replaces the whole style sheet that flat_button() set, its pressed rule included. The
    // cursor and the focus policy are not part of the sheet and stay.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; padding: 6px 10px; }")
                              .arg(background, colour));
}

}  // namespace

// Sets up only the bare window; the contents come with build_ui(). Resize events may arrive in
// between, which is why relayout() returns while content_ is null.
OverlayWindow::OverlayWindow() {
    setWindowTitle(tr("Zorodiv"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    watch_screens();
}

void OverlayWindow::watch_screens() {
    // The signal is sent from the event loop's next turn, so listeners read the screens after Qt
    // has finished the change that is being reported. With `this` as the timer's context, nothing
    // is sent once the window is gone.
    const auto changed = [this] {
        QTimer::singleShot(0, this, [this] { emit screens_changed(); });
    };
    // Geometry changes are reported by each screen separately, so a screen plugged in later needs
    // this connection too. Qt drops the connection when the screen object is destroyed.
    const auto watch = [this, changed](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, changed);
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    // Both lambdas are captured by value because they are locals of this method, while the
    // connection lives on after it returns.
    connect(qApp, &QGuiApplication::screenAdded, this, [watch, changed](QScreen* screen) {
        watch(screen);
        changed();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, changed);
}

// Makes the widget tree: content_ holds the panel, a gap and the frame with the history strip,
// canvas and grip, while the handle strip stands beside it. The canvas is given a parent here, so
// from then on Qt deletes it together with that frame.
void OverlayWindow::build_ui(Canvas* the_canvas) {
    canvas_ = the_canvas;

    content_ = new QWidget(this);
    auto* content_layout = new QVBoxLayout(content_);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->setSpacing(0);
    // Keeps content_ at exactly the size its layout asks for, so it shrinks when the panel or the
    // history strip is hidden.
    content_layout->setSizeConstraint(QLayout::SetFixedSize);

    panel_ = build_panel();
    content_layout->addWidget(panel_, 0, Qt::AlignRight | Qt::AlignTop);
    // The pointer is kept because hiding the panel does not remove the gap below it;
    // set_panel_shown() shrinks the spacer to 0 itself. The layout owns the spacer.
    panel_gap_ = new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed);
    content_layout->addItem(panel_gap_);

    auto* overlay_frame = new QWidget(content_);
    auto* frame_layout = new QHBoxLayout(overlay_frame);
    frame_layout->setContentsMargins(0, 0, 0, 0);
    frame_layout->setSpacing(0);
    canvas_->setParent(overlay_frame);
    history_strip_ = new InputHistoryStrip(overlay_frame);
    history_strip_->setObjectName(QStringLiteral("history_strip"));
    history_strip_->hide();
    // Added before the canvas, the strip stands to its left. Showing it widens the frame
    // leftwards, and the controller keeps its place at the right edge.
    frame_layout->addWidget(history_strip_, 0, Qt::AlignRight | Qt::AlignTop);
    frame_layout->addWidget(canvas_, 0, Qt::AlignRight | Qt::AlignTop);
    resize_grip_ = new QLabel(QString(QChar(0x25E2)), overlay_frame);
    resize_grip_->setObjectName(QStringLiteral("resize_grip"));
    resize_grip_->setFont(ui_font(12));
    resize_grip_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; padding-right: 6px;").arg(palette::RESIZE_GRIP));
    resize_grip_->setCursor(Qt::SizeFDiagCursor);
    // A plain label has no signals for dragging, so its mouse events are caught in eventFilter()
    // and sent on as the resize signals.
    resize_grip_->installEventFilter(this);
    // The grip lies on the controller's bottom-right corner, above the canvas (placed by
    // relayout), so it is always inside the window and within reach.
    resize_grip_->adjustSize();
    resize_grip_->raise();
    content_layout->addWidget(overlay_frame, 0, Qt::AlignRight | Qt::AlignTop);

    handle_strip_ = build_handle_strip();
}

// Builds the panel as a grid of one column, in which `row` counts widgets and spacers alike. The
// grid's own spacing is 0, so the gaps are spacer rows, and a new entry has to take its number
// from row++ to avoid landing on an earlier one.
QWidget* OverlayWindow::build_panel() {
    auto* frame = new QWidget(content_);
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setObjectName(QStringLiteral("panel"));
    // The #panel selector limits the background to this frame. A rule without a selector would
    // pass down to the controls inside it.
    frame->setStyleSheet(QStringLiteral("#panel { background: %1; }").arg(palette::PANEL_BG));
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 0, 10, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);

    int row = 0;
    // Adds a widget with the given space above and below it.
    auto add_row = [&](QWidget* widget, int above, int below, Qt::Alignment align = Qt::AlignLeft) {
        if (above > 0)
            grid->addItem(new QSpacerItem(0, above, QSizePolicy::Minimum, QSizePolicy::Fixed), row++, 0);
        grid->addWidget(widget, row++, 0, align);
        if (below > 0)
            grid->addItem(new QSpacerItem(0, below, QSizePolicy::Minimum, QSizePolicy::Fixed), row++, 0);
    };

    auto make_combo = [&](auto on_choice) {
        auto* combo = new QComboBox(frame);
        // The width follows this number of characters and not the longest entry, so a long device
        // name does not widen the panel.
        combo->setMinimumContentsLength(26);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setFocusPolicy(Qt::NoFocus);
        // `activated` fires only when the user picks an entry, not when code changes the index,
        // and it is forwarded directly to the window's own signal. It also fires when the entry
        // already selected is picked again.
        connect(combo, qOverload<int>(&QComboBox::activated), this, on_choice);
        return combo;
    };

    add_row(caption(texts::controller_style(), frame), 8, 2);
    profile_combo_ = make_combo(&OverlayWindow::profile_chosen);
    profile_combo_->setObjectName(QStringLiteral("profile_combo"));
    add_row(profile_combo_, 0, 8);
    add_row(caption(texts::detected_device(), frame), 0, 2);
    device_combo_ = make_combo(&OverlayWindow::device_chosen);
    device_combo_->setObjectName(QStringLiteral("device_combo"));
    add_row(device_combo_, 0, 8);

    QWidget* buttons = nullptr;
    QHBoxLayout* button_row = panel_row(frame, buttons);
    const QString row_padding = QStringLiteral("6px 10px");
    calibrate_button_ =
        flat_button(texts::calibrate(), palette::PANEL_BUTTON, palette::PANEL_BUTTON, row_padding, buttons);
    auto* refresh_button =
        flat_button(texts::refresh(), palette::PANEL_BUTTON, palette::PANEL_BUTTON, row_padding, buttons);
    auto* edit_hotspots_button = flat_button(texts::edit_hotspots(), palette::EDIT_HOTSPOTS_BUTTON,
                                             palette::EDIT_HOTSPOTS_BUTTON, row_padding, buttons);
    calibrate_button_->setObjectName(QStringLiteral("calibrate_button"));
    refresh_button->setObjectName(QStringLiteral("refresh_button"));
    edit_hotspots_button->setObjectName(QStringLiteral("edit_hotspots_button"));
    for (auto* button : {calibrate_button_, refresh_button, edit_hotspots_button})
        button_row->addWidget(button);
    button_row->addStretch(1);
    connect(calibrate_button_, &QPushButton::clicked, this, &OverlayWindow::calibrate_clicked);
    connect(refresh_button, &QPushButton::clicked, this, &OverlayWindow::refresh_clicked);
    connect(edit_hotspots_button, &QPushButton::clicked, this, &OverlayWindow::edit_hotspots_clicked);
    // Added without an alignment, unlike the rows from add_row(), so this row fills the column's
    // width.
    grid->addWidget(buttons, row++, 0);
    grid->addItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), row++, 0);

    // Recording and replay: the toggle, the replay button and how a replay plays.
    add_row(caption(tr("Recording"), frame), 0, 2);
    QWidget* record_row = nullptr;
    QHBoxLayout* record_layout = panel_row(frame, record_row);
    record_button_ = flat_button(QString(), QString(), QString(), row_padding, record_row);
    record_button_->setObjectName(QStringLiteral("record_button"));
    replay_button_ = flat_button(QString(), QString(), QString(), row_padding, record_row);
    replay_button_->setObjectName(QStringLiteral("replay_button"));
    // The two buttons were made without text or colours; these calls give them their idle look.
    // Both setters use the button pointers, so they have to come after the buttons are made.
    set_recording(false);
    set_replaying(false);
    replay_speed_ = new QComboBox(record_row);
    replay_speed_->setObjectName(QStringLiteral("replay_speed"));
    // The order matters: replay_half_speed() and set_replay_options() take index 1 to be half
    // speed.
    replay_speed_->addItems({tr("1\u00d7"), tr("0.5\u00d7")});
    replay_speed_->setFocusPolicy(Qt::NoFocus);
    replay_speed_->setToolTip(tr("Replay speed"));
    replay_loop_ = panel_check_box(tr("Loop"), record_row);
    replay_loop_->setObjectName(QStringLiteral("replay_loop"));
    replay_loop_->setToolTip(tr("Play the replay again and again"));
    for (QWidget* widget : std::initializer_list<QWidget*>{record_button_, replay_button_, replay_speed_, replay_loop_})
        record_layout->addWidget(widget);
    record_layout->addStretch(1);
    connect(record_button_, &QPushButton::clicked, this, &OverlayWindow::record_clicked);
    connect(replay_button_, &QPushButton::clicked, this, &OverlayWindow::replay_clicked);
    add_row(record_row, 0, 8);

    add_row(caption(tr("Special Move Trainer"), frame), 0, 2);
    auto* open_trainer_button = flat_button(tr("Open Trainer Mode"), palette::OPEN_TRAINER_BUTTON,
                                            palette::OPEN_TRAINER_BUTTON, QStringLiteral("8px 10px"), frame);
    connect(open_trainer_button, &QPushButton::clicked, this, &OverlayWindow::trainer_clicked);
    open_trainer_button->setObjectName(QStringLiteral("open_trainer_button"));
    add_row(open_trainer_button, 0, 8);
    auto* trainer_hint_label =
        wrapped_label(tr("Boot into the full Vidave trainer window for move drills and live input feedback."),
                      palette::OPEN_TRAINER_HINT, ui_font(9, true), frame);
    add_row(trainer_hint_label, 0, 8);
    status_label_ = wrapped_label(QString(), palette::PANEL_FG, ui_font(9), frame);
    // The label was made empty and so has no height of its own yet. At a line spacing of 15 this
    // gives 45 pixels, the same room that fit_lines() cuts a message to.
    status_label_->setFixedHeight(status_label_->fontMetrics().lineSpacing() * STATUS_LINES);
    set_status(tr("Connect a controller, pick a profile, then calibrate."));
    add_row(status_label_, 0, 8);

    // The input history: a check box and the number of entries it keeps.
    QWidget* history_row = nullptr;
    QHBoxLayout* history_layout = panel_row(frame, history_row);
    history_check_ = panel_check_box(tr("Input History"), history_row);
    history_check_->setObjectName(QStringLiteral("history_check"));
    history_length_ = new QSpinBox(history_row);
    history_length_->setObjectName(QStringLiteral("history_length"));
    // The spin box clamps what it is given: a length of 40 passed to set_input_history() shows as
    // 32, and 2 shows as 4.
    history_length_->setRange(4, 32);
    history_length_->setValue(16);
    history_length_->setSuffix(tr(" entries"));
    history_length_->setFont(ui_font(9));
    // Typed lengths count as they are typed; a click on the box gives it the keyboard.
    history_length_->setFocusPolicy(Qt::ClickFocus);
    history_length_->setStyleSheet(
        QStringLiteral("QSpinBox { background: %1; color: %2; border: 1px solid %3; }")
            .arg(palette::VIDAVE_PANEL_ALT, palette::VIDAVE_TEXT, palette::VIDAVE_BORDER));
    history_layout->addWidget(history_check_);
    history_layout->addWidget(history_length_);
    history_layout->addStretch(1);
    // Both values go out whichever control changed, so a listener gets the whole setting at once.
    // The connections are made after the starting value is set, so building the panel sends
    // nothing.
    const auto emit_history = [this] {
        emit input_history_changed(history_check_->isChecked(), history_length_->value());
    };
    connect(history_check_, &QCheckBox::toggled, this, emit_history);
    connect(history_length_, qOverload<int>(&QSpinBox::valueChanged), this, emit_history);
    add_row(history_row, 0, 10);
    return frame;
}

QWidget* OverlayWindow::build_handle_strip() {
    // The strip is a child of the window and not of content_, so the handle stays within reach
    // when the panel is hidden.
    auto* strip = new QWidget(this);
    auto* layout = new QVBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* close_button = flat_button(QStringLiteral("X"), palette::CLOSE_BUTTON,
                                     palette::CLOSE_BUTTON_PRESSED, QStringLiteral("0px"), strip);
    close_button->setObjectName(QStringLiteral("close_button"));
    close_button->setFont(ui_font(9, true));
    size_in_characters(close_button, 2, 1);
    connect(close_button, &QPushButton::clicked, this, &OverlayWindow::close_requested);

    handle_ = flat_button(QString(QChar(0x276F)), palette::SLIDE_HANDLE, palette::PANEL_BUTTON,
                          QStringLiteral("0px"), strip);
    handle_->setObjectName(QStringLiteral("handle"));
    handle_->setFont(ui_font(10, true));
    size_in_characters(handle_, 2, 2);
    connect(handle_, &QPushButton::clicked, this, &OverlayWindow::slide_toggled);

    layout->addWidget(close_button, 0, Qt::AlignRight);
    layout->addWidget(handle_, 0, Qt::AlignRight);
    return strip;
}

void OverlayWindow::set_panel_shown(bool shown) {
    panel_->setVisible(shown);
    // A layout does not notice a changed spacer by itself. Without the invalidate() that follows,
    // the old 8-pixel gap would still be counted when relayout() measures the content.
    panel_gap_->changeSize(0, shown ? 8 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    content_->layout()->invalidate();
    handle_->setText(QString(QChar(shown ? 0x276F : 0x276E)));
    relayout();
}

bool OverlayWindow::panel_shown() const {
    // isHidden() asks whether the panel itself was hidden. isVisible() would also be false
    // whenever the whole window is hidden, and so report a panel that is merely waiting to be
    // shown as switched off.
    return !panel_->isHidden();
}

int OverlayWindow::panel_requested_height() const {
    return panel_->sizeHint().height();
}

int OverlayWindow::panel_requested_width() const {
    return panel_->sizeHint().width();
}

void OverlayWindow::set_status(const QString& text) {
    // A repeated message returns before any measuring, so setting the same text again costs next
    // to nothing.
    if (status_ == text) return;
    status_ = text;
    const QString shown = fit_lines(status_label_->fontMetrics(), status_label_->width(), STATUS_LINES, text);
    status_label_->setText(shown);
    // The whole of a shortened message is a hover away.
    status_label_->setToolTip(shown == text ? QString() : text);
}

QString OverlayWindow::status() const {
    // Returns the whole message, even when the label shows a shortened one.
    return status_;
}

void OverlayWindow::set_profiles(const QStringList& labels, int current) {
    // Clearing and filling move the current index, to -1 and then to the first entry, before the
    // wanted one is set. The blocker keeps those steps from reaching listeners.
    const QSignalBlocker quiet(profile_combo_);
    profile_combo_->clear();
    profile_combo_->addItems(labels);
    profile_combo_->setCurrentIndex(current);
}

int OverlayWindow::profile_index() const {
    return profile_combo_->currentIndex();
}

void OverlayWindow::set_devices(const QStringList& labels, int current) {
    const QSignalBlocker quiet(device_combo_);
    device_combo_->clear();
    if (labels.isEmpty()) {
        device_combo_->setEditable(false);
        // The placeholder is a real entry, so device_index() returns 0 here although there is no
        // device. Callers have to check their own device list before using the index.
        device_combo_->addItem(texts::no_controller());
        device_combo_->setCurrentIndex(0);
        return;
    }
    device_combo_->addItems(labels);
    device_combo_->setCurrentIndex(current);
}

int OverlayWindow::device_index() const {
    return device_combo_->currentIndex();
}

QString OverlayWindow::device_text() const {
    return device_combo_->currentText();
}

void OverlayWindow::set_input_history(bool shown, int length) {
    // Without the blockers, setting the controls from code would send input_history_changed back
    // as if the user had made the change.
    const QSignalBlocker quiet_check(history_check_);
    const QSignalBlocker quiet_length(history_length_);
    history_check_->setChecked(shown);
    // Setting the value the box already has would put its text back under a typing cursor.
    if (history_length_->value() != length) history_length_->setValue(length);
    history_strip_->setVisible(shown);
}

bool OverlayWindow::input_history_shown() const {
    return !history_strip_->isHidden();
}

// Changes only the look and the flag behind recording_shown(); the recording itself is started and
// stopped by whoever receives record_clicked.
void OverlayWindow::set_recording(bool recording) {
    recording_shown_ = recording;
    if (recording) {
        restyle_button(record_button_, tr("\u25cf Stop Recording"), palette::VIDAVE_PINK, palette::VIDAVE_BG);
    } else {
        restyle_button(record_button_, tr("\u25cf Record"), palette::VIDAVE_PANEL_ALT, palette::PANEL_FG);
    }
}

bool OverlayWindow::recording_shown() const {
    return recording_shown_;
}

void OverlayWindow::set_replaying(bool replaying) {
    restyle_button(replay_button_, replaying ? tr("Stop Replay") : tr("Replay\u2026"),
                   replaying ? palette::VIDAVE_CYAN : palette::VIDAVE_PANEL_ALT,
                   replaying ? palette::VIDAVE_BG : palette::PANEL_FG);
}

bool OverlayWindow::replay_half_speed() const {
    return replay_speed_->currentIndex() == 1;
}

bool OverlayWindow::replay_looping() const {
    return replay_loop_->isChecked();
}

void OverlayWindow::set_replay_options(bool half_speed, bool looping) {
    const QSignalBlocker speed_blocker(replay_speed_);
    const QSignalBlocker loop_blocker(replay_loop_);
    replay_speed_->setCurrentIndex(half_speed ? 1 : 0);
    replay_loop_->setChecked(looping);
}

void OverlayWindow::set_calibrate_caption(const QString& caption) {
    calibrate_button_->setText(caption);
}

void OverlayWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The parts are placed first because the shape is taken from their positions. relayout() only
    // queues the shaping, so a stale shape is also renewed directly below; the queued call still
    // comes and measures again.
    relayout();
    // Before the window is mapped, so it never shows the shape of an older drawing.
    if (shape_stale_) update_shape();
}

void OverlayWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Places the parts from the right edge inwards. In a window 600 wide with a strip of 24 and
// content of 500, the strip starts at 576 and the content at 76. In a narrower window the
// content's left part runs out past the left edge, and the controller stays in view.
void OverlayWindow::relayout() {
    if (content_ == nullptr) return;
    // The canvas may just have changed its size: settle pending layout work before measuring.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize strip_size = handle_strip_->sizeHint();
    const int strip_left = width() - strip_size.width();
    handle_strip_->setGeometry(strip_left, 12, strip_size.width(), strip_size.height());
    content_->adjustSize();
    const QSize content_size = content_->sizeHint();
    content_->setGeometry(strip_left - content_size.width(), 0, content_size.width(), content_size.height());
    // The canvas and the grip share a parent, so their coordinates can be mixed. QRect::right() is
    // the last pixel inside, hence the + 1: a canvas 300 wide at 0 has right() 299, and a grip 20
    // wide goes to 280.
    const QRect canvas_box = canvas_->geometry();
    resize_grip_->move(canvas_box.right() + 1 - resize_grip_->width(),
                       canvas_box.bottom() + 1 - resize_grip_->height());
    // Shaped once the layout has settled: drawing the canvas for its shape from inside a
    // resize would start the layout again.
    if (!shape_pending_) {
        // Several relayouts before the event loop runs again lead to a single shaping.
        shape_pending_ = true;
        QMetaObject::invokeMethod(this, &OverlayWindow::update_shape, Qt::QueuedConnection);
    }
}

void OverlayWindow::update_shape() {
    // Cleared before anything else, so that a relayout from here on, even one caused by the
    // drawing below, can queue another pass.
    shape_pending_ = false;
    if (content_ == nullptr || handle_strip_ == nullptr) return;
    // A hidden window (the trainer hides it while it is open) is shaped when it shows again.
    if (!isVisible()) {
        shape_stale_ = true;
        return;
    }
    shape_stale_ = false;
    if (desktop_blends_transparency()) {
        // A mask left from a time without blending would still cut the window, so it is removed
        // once the desktop blends.
        if (!mask().isEmpty()) clearMask();
        return;
    }
    // Without a compositor the window keeps only what is painted: the panel, the handle strip,
    // the grip and the controller's own pixels.
    const QPoint canvas_at = canvas_->mapTo(this, QPoint(0, 0));
    // Parts outside the final mask are neither drawn nor clickable, so every visible part has to
    // be added to `shape`, moved from its own coordinates to the window's.
    QRegion shape = painted_region(canvas_->snapshot()).translated(canvas_at);
    if (!panel_->isHidden()) shape += QRegion(QRect(panel_->mapTo(this, QPoint(0, 0)), panel_->size()));
    if (!history_strip_->isHidden()) {
        shape += QRegion(QRect(history_strip_->mapTo(this, QPoint(0, 0)), history_strip_->size()));
    }
    // The buttons are added one by one, which leaves the space between them out of the window.
    for (const QWidget* button : handle_strip_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        shape += QRegion(QRect(button->mapTo(this, QPoint(0, 0)), button->size()));
    }
    QImage grip(resize_grip_->size(), QImage::Format_ARGB32_Premultiplied);
    grip.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so only the pixels of the grip's sign
    // count as painted.
    resize_grip_->render(&grip, QPoint(), QRegion(), QWidget::DrawChildren);
    shape += painted_region(grip).translated(resize_grip_->mapTo(this, QPoint(0, 0)));
    setMask(shape);
}

void OverlayWindow::keyPressEvent(QKeyEvent* event) {
    // Alt is tested as one bit among the modifiers, so the shortcut also works with Shift or Ctrl
    // held.
    const bool alt_f4 = event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier);
    if (event->key() == Qt::Key_Escape || alt_f4) {
        emit close_requested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OverlayWindow::closeEvent(QCloseEvent* event) {
    // The system's close request ends the program; close_app decides how.
    event->ignore();
    emit close_requested();
}

bool OverlayWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == resize_grip_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // Global positions are used because the grip moves as the window is resized;
                // positions relative to the grip would shift under a cursor that stands still.
                if (mouse->button() == Qt::LeftButton) emit resize_started(mouse->globalPosition().toPoint());
                return true;
            }
            case QEvent::MouseMove: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                // A move event names no single button, so the held ones are read from buttons().
                // On release the button is already missing from that set, so button() is asked
                // there.
                if (mouse->buttons() & Qt::LeftButton) emit resize_dragged(mouse->globalPosition().toPoint());
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::LeftButton) emit resize_ended();
                // Returning true ends the event here, for other mouse buttons as well, so it never
                // reaches the label or the widgets behind it.
                return true;
            }
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zorodiv
