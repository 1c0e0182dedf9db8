/*
 * Runs the installer window, with the install itself on a background thread. start_install fixes
 * the paths, locks the controls and starts an InstallWorker that reports through queue_; the
 * queue's listener emits messages_arrived, and a queued connection brings process_messages onto
 * the window's thread, where the widgets change. Done or Error clears installing_, joins the
 * thread and opens a result dialog. While installing_ is set, a second start and closing the
 * window are refused. The progress bar moves toward its target on a timer of its own, and its
 * segments are rebuilt shortly after a resize.
 */
#include "installer/ui/installer_app.h"

#include "installer/install_worker.h"
#include "installer/installer_constants.h"
#include "installer/ui/progress_model.h"
#include "media/picture.h"
#include "ui/canvas.h"
#include "ui/styles.h"
#include "ui/texts.h"
#include "ui/theme.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace zorodiv::installer {

namespace fs = std::filesystem;

namespace {

// Time between two steps of the bar's moving colours; each step also brings the shown percentage
// closer to its target.
constexpr int ANIMATE_MS = 90;
// Dragging the window edge sends a burst of resizes, and each one restarts this wait, so the bar
// is rebuilt once after the last instead of for every step.
constexpr int REBUILD_DELAY_MS = 10;

// Goes through UTF-8 on every platform, so the native encoding of a path does not matter to the
// callers.
QString to_qstring(const fs::path& path) {
    return QString::fromStdString(utf8(path));
}
// A string_view need not end in a null, so the length is passed along; it has to fit an int.
QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// A label on a panel: its own colours and font, aligned left.
QLabel* make_label(QWidget* parent, const QString& text, const char* fg, const char* bg, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; }").arg(fg, bg));
    return label;
}

// Each single arg() fills the lowest marker left, so pad_y must come before pad_x: style sheets
// state the vertical padding first. With pad_x 22 and pad_y 12 the result is "padding: 12px 22px".
QString button_style(const char* bg, int pad_x, int pad_y) {
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: none; padding: %3px %4px; }"
               "QPushButton:pressed { background: %1; color: %2; }"
               "QPushButton:disabled { color: %5; }")
        .arg(bg, TEXT_PRIMARY)
        .arg(pad_y)
        .arg(pad_x)
        .arg(TEXT_MUTED);
}

QPushButton* styled_button(QWidget* parent, const QString& text, const char* bg, int pad_x, int pad_y,
                           const QFont& font) {
    auto* button = new QPushButton(text, parent);
    button->setFont(font);
    button->setStyleSheet(button_style(bg, pad_x, pad_y));
    button->setCursor(Qt::PointingHandCursor);
    // Reached with the Tab key but not by a click, so pressing a button does not take the keyboard
    // focus from the path field.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

InstallerApp::InstallerApp(fs::path own_dir, EnvLookup env)
    : own_dir_(std::move(own_dir)), env_(std::move(env)) {
    register_font_substitutions();
    setWindowTitle(tr("Zorodiv Installer"));
    setObjectName(QStringLiteral("installerWindow"));
    setStyleSheet(QStringLiteral("QWidget#installerWindow { background: %1; }").arg(WINDOW_BG));
    // A subclass of QWidget does not paint a style sheet background by itself; without this
    // attribute the window colour would not show.
    setAttribute(Qt::WA_StyledBackground);
    resize(1040, 1020);
    setMinimumSize(980, 920);

    // The order counts: the paths are derived from home_, build_ui shows paths_.install_dir in two
    // places, and it fits the picture that load_image has read.
    home_ = home_dir(env_);
    paths_ = derive_install_paths(env_, home_);
    load_image();
    build_ui();

    animate_timer_.setSingleShot(true);
    connect(&animate_timer_, &QTimer::timeout, this, [this] { animate_progress_bar(); });
    animate_timer_.start(ANIMATE_MS);
    // The worker's reports arrive as they are sent, not on a polling timer.
    connect(this, &InstallerApp::messages_arrived, this, &InstallerApp::process_messages,
            Qt::QueuedConnection);
    // The listener may run on the worker's thread, so it touches no widget and only emits; the
    // queued connection above does the rest on this object's thread.
    queue_.set_listener([this] { emit messages_arrived(); });
    rebuild_timer_.setSingleShot(true);
    connect(&rebuild_timer_, &QTimer::timeout, this, [this] { build_progress_segments(); });
}

InstallerApp::~InstallerApp() {
    // The listener holds this window, so it is detached before the wait: a report sent during the
    // join no longer emits from an object being destroyed. The join must end before the members
    // go, because the worker's thread uses queue_.
    queue_.set_listener({});
    join_worker();
}

// Can be called at any time, as a thread never started or already joined is skipped. Destroying or
// assigning over a std::thread that is still joinable would end the process, so the destructor and
// start_install both come here first.
void InstallerApp::join_worker() {
    if (worker_.joinable()) worker_.join();
}

fs::path InstallerApp::bundled_path(std::string_view name) const {
    // The installer ships as a folder: its own directory is the data root, the carried files
    // sit in "assets" inside it.
    return installer::bundled_path(name, own_dir_, own_dir_);
}

void InstallerApp::load_image() {
    // Without its picture the window still installs; the picture panel stays empty.
    if (auto picture = decode_picture(bundled_path(INSTALL_IMAGE_NAME))) install_image_ = *picture;
}

// --- widgets ------------------------------------------------------------------------------

QPushButton* InstallerApp::make_button(QWidget* parent, const QString& text, const char* bg) {
    // on_install_success restyles the Install button with the same 22 and 12; a padding changed
    // only here would make that button change size at the end.
    return styled_button(parent, text, bg, 22, 12, theme::mono_font(11, true));
}

// Called once, by the constructor. The picture panel keeps the height of its content, and the info
// panel below takes the remaining space. The first picture and bar are drawn at the end, when the
// label and the canvas they need exist.
void InstallerApp::build_ui() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* container = new QWidget(this);
    auto* column = new QVBoxLayout(container);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    root->addWidget(container, 1);
    root->addSpacing(18);

    auto* picture_panel = new QFrame(container);
    picture_panel->setObjectName(QStringLiteral("picturePanel"));
    // The selector names this one frame because a QLabel is a QFrame too: a plain QFrame rule
    // would draw the border around the label inside as well.
    picture_panel->setStyleSheet(
        QStringLiteral("QFrame#picturePanel { background: %1; border: 1px solid %2; }")
            .arg(PICTURE_BG, PICTURE_BORDER));
    auto* picture_layout = new QVBoxLayout(picture_panel);
    // One pixel on each side keeps the label from covering the panel's border.
    picture_layout->setContentsMargins(1, 1, 1, 1);
    picture_label_ = new QLabel(picture_panel);
    picture_label_->setAlignment(Qt::AlignCenter);
    picture_label_->setStyleSheet(QStringLiteral("QLabel { background: %1; }").arg(PICTURE_BG));
    picture_layout->addWidget(picture_label_);
    column->addWidget(picture_panel, 0);

    auto* info = new QFrame(container);
    info->setObjectName(QStringLiteral("infoPanel"));
    info->setStyleSheet(
        QStringLiteral("QFrame#infoPanel { background: %1; border: 1px solid %2; }").arg(PANEL_BG, PANEL_BORDER));
    column->addWidget(info, 1);
    auto* panel = new QVBoxLayout(info);
    panel->setContentsMargins(23, 18, 23, 1);
    panel->setSpacing(0);

    panel->addWidget(
        make_label(info, tr("Zorodiv Setup"), TEXT_PRIMARY, PANEL_BG, theme::mono_font(22, true)));
    panel->addSpacing(6);
    panel->addWidget(make_label(info,
                                tr("Install the full Vidave package with app resources, "
                                   "Start Menu shortcut, and taskbar-ready shortcut."),
                                TEXT_SECONDARY, PANEL_BG, theme::mono_font(11)));
    panel->addSpacing(10);
    panel->addWidget(make_label(info, tr("Support Email: %1").arg(to_qstring(CONTACT_EMAIL)), WARNING,
                                PANEL_BG, theme::mono_font(10, true)));
    panel->addSpacing(4);
    detail_label_ = make_label(info, tr("Install location: %1").arg(to_qstring(paths_.install_dir)),
                               TEXT_MUTED, PANEL_BG, theme::mono_font(10));
    panel->addWidget(detail_label_);
    panel->addSpacing(14);

    panel->addWidget(
        make_label(info, tr("Install To"), TEXT_SECONDARY, PANEL_BG, theme::mono_font(10, true)));
    panel->addSpacing(6);
    auto* input_row = new QHBoxLayout();
    input_row->setSpacing(10);
    path_field_ = new QLineEdit(to_qstring(paths_.install_dir), info);
    path_field_->setFont(theme::mono_font(10));
    path_field_->setFrame(false);
    path_field_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; "
                                              "padding: 8px 6px; selection-background-color: %3; }")
                                   .arg(FIELD_BG, TEXT_PRIMARY, FIELD_SELECTION));
    input_row->addWidget(path_field_, 1);
    browse_button_ = make_button(info, tr("Browse"), BROWSE_BUTTON);
    connect(browse_button_, &QPushButton::clicked, this, [this] { browse_install_dir(); });
    input_row->addWidget(browse_button_);
    panel->addLayout(input_row);
    panel->addSpacing(16);

    auto* action_row = new QHBoxLayout();
    action_row->setSpacing(12);
    install_button_ = make_button(info, tr("Install"), ACCENT_BLUE);
    connect(install_button_, &QPushButton::clicked, this, [this] { start_install(); });
    cancel_button_ = make_button(info, tr("Cancel"), SECONDARY_BUTTON);
    connect(cancel_button_, &QPushButton::clicked, this, [this] { on_close(); });
    launch_button_ = make_button(info, tr("Launch Zorodiv"), SUCCESS);
    // Stays off until on_install_success, since there is nothing to start before that.
    launch_button_->setEnabled(false);
    connect(launch_button_, &QPushButton::clicked, this, [this] { launch_app(); });
    action_row->addWidget(install_button_);
    action_row->addWidget(cancel_button_);
    action_row->addStretch(1);
    action_row->addWidget(launch_button_);
    panel->addLayout(action_row);
    panel->addSpacing(12);

    auto* bar_frame = new QFrame(info);
    bar_frame->setObjectName(QStringLiteral("barFrame"));
    bar_frame->setStyleSheet(
        QStringLiteral("QFrame#barFrame { background: %1; border: 1px solid %2; }").arg(BAR_BG, BAR_BORDER));
    auto* bar_layout = new QVBoxLayout(bar_frame);
    bar_layout->setContentsMargins(1, 1, 1, 1);
    canvas_ = new Canvas(bar_frame);
    canvas_->set_background(QColor(BAR_BG));
    canvas_->set_size(BAR_MIN_WIDTH, BAR_MIN_HEIGHT);
    canvas_->set_resizable(true, 0, BAR_MIN_HEIGHT);
    // The bar keeps its height and grows only in width, which is why a resize of the canvas has to
    // lay out the segments again.
    canvas_->setMaximumHeight(BAR_MIN_HEIGHT);
    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    canvas_->on_resize = [this](int, int) { on_resize(); };
    bar_layout->addWidget(canvas_);
    panel->addWidget(bar_frame);
    panel->addSpacing(10);

    status_label_ = make_label(info, tr("Ready to install Zorodiv."), TEXT_PRIMARY, PANEL_BG,
                               theme::mono_font(12, true));
    panel->addWidget(status_label_);
    panel->addSpacing(6);
    auto* footer = make_label(info,
                              tr("The installer will place Zorodiv under your local "
                                 "Programs folder and create launch shortcuts for "
                                 "quick access."),
                              TEXT_MUTED, PANEL_BG, theme::mono_font(10));
    footer->setWordWrap(true);
    footer->setMaximumWidth(920);
    panel->addWidget(footer);
    panel->addSpacing(18);
    panel->addStretch(1);

    refresh_image();
    // resizeEvent does nothing more than the base class until this is set, because a resize during
    // construction could come before picture_label_ exists.
    picture_fitted_ = true;
    build_progress_segments();
}

// --- picture and resizing -------------------------------------------------------------------

void InstallerApp::refresh_image() {
    if (install_image_.isNull()) return;
    const double aspect = static_cast<double>(install_image_.width()) / install_image_.height();
    // Fits the picture to the window: the width stays between 920 and 996, and the height leaves
    // 520 pixels for the rest but is never limited below 320. A window of 1040 x 1020 gives a
    // width of 970 and a limit of 500. A 2:1 picture then becomes 970 x 485, while a 16:9 one
    // would be 545 high and is cut back to 888 x 500.
    int width = std::min(std::max(920, this->width() - 70), 996);
    const int limit = std::max(320, this->height() - 520);
    int height = static_cast<int>(width / aspect);
    if (height > limit) {
        // Height wins over width here, so the width may fall below 920; the proportions are kept
        // either way.
        height = limit;
        width = static_cast<int>(height * aspect);
    }
    // Many resizes leave the fitted size as it was. Stopping here saves the scaling and spares the
    // layout a new pixmap, which could set off another resize.
    if (picture_label_->pixmap().size() == QSize(width, height)) return;
    picture_label_->setPixmap(to_pixmap(resize_picture(install_image_, width, height)));
}

// Reached from the window's resizeEvent and from the canvas, whose width can change on its own
// when the layout settles. The picture is fitted at once, the bar after the delay.
void InstallerApp::on_resize() {
    refresh_image();
    rebuild_timer_.start(REBUILD_DELAY_MS);
}

void InstallerApp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (picture_fitted_) on_resize();
}

void InstallerApp::browse_install_dir() {
    const QString current = path_field_->text();
    const QString start = current.isEmpty() ? to_qstring(home_) : current;
    const QString chosen =
        QFileDialog::getExistingDirectory(this, tr("Choose Zorodiv install folder"), start);
    // Empty when the user cancels the folder dialog; the field then keeps its text.
    if (chosen.isEmpty()) return;
    // The chosen folder is taken as the parent and INSTALL_SUBDIR is added below it, so the
    // program does not spread its files among those already there. Only the field and the label
    // change here: paths_ follows when start_install reads the field.
    const fs::path dir = from_utf8(chosen.toStdString()) / from_utf8(INSTALL_SUBDIR);
    path_field_->setText(QDir::toNativeSeparators(to_qstring(dir)));
    set_detail(tr("Install location: %1").arg(path_field_->text()));
}

// --- progress bar --------------------------------------------------------------------------

void InstallerApp::build_progress_segments() {
    canvas_->delete_all();
    // delete_all has just removed the items these entries refer to, so the list must be emptied
    // with them.
    segment_items_.clear();
    // The canvas can be smaller than the bar's minimum, for example before the layout has given it
    // a size; the lower bounds keep the segments from collapsing.
    const int width = std::max(canvas_->drawing_width(), BAR_MIN_WIDTH);
    const int height = std::max(canvas_->drawing_height(), BAR_MIN_HEIGHT);
    const int segment = bar_segment_width(width);
    Style style;
    style.outline_width = 1.0;
    for (int i = 0; i < BAR_SEGMENTS; ++i) {
        const int x = BAR_PADDING + i * (segment + BAR_GAP);
        segment_items_.push_back(
            canvas_->create_rectangle(x, BAR_INSET_Y, x + segment, height - BAR_INSET_Y, style));
    }
    TextStyle text;
    text.family = QString::fromLatin1(theme::MONO_FAMILY);
    text.point_size = 11;
    text.bold = true;
    text.fill = QColor(TEXT_PRIMARY);
    text.anchor = Anchor::Center;
    // The 0 is only a first text. The redraw below puts in the current percentage and colours, so
    // a resize in the middle of an install does not set the bar back.
    overlay_text_ = canvas_->create_text(width / 2, height / 2, tr("%1%").arg(0), text);
    redraw_progress_bar();
}

void InstallerApp::animate_progress_bar() {
    // Wraps at the number of segments, so the colours pass the wrap without a jump only if
    // BAR_SEGMENTS is a multiple of the number of colours.
    segment_phase_ = (segment_phase_ + 1) % BAR_SEGMENTS;
    redraw_progress_bar();
    // The single-shot timer is started again only after the drawing is done, so slow redraws
    // cannot pile up. It keeps running while no install does.
    animate_timer_.start(ANIMATE_MS);
}

void InstallerApp::redraw_progress_bar() {
    // Nothing to colour until build_progress_segments has filled the list.
    if (segment_items_.empty()) return;
    // progress_value_ is the target and displayed_progress_ what the user sees. Every redraw takes
    // a step of its own, so the calls from set_progress and from a rebuild move the bar too, not
    // just the timer.
    displayed_progress_ = ease_progress(displayed_progress_, progress_value_);
    const int filled = filled_segments(displayed_progress_);
    for (int i = 0; i < BAR_SEGMENTS; ++i) {
        Style style;
        if (i < filled) {
            // The phase shifts the choice of colour: at phase 1 segment 0 takes colour 1 and
            // segment 1 takes colour 2, so the pattern travels to the left as the phase grows.
            style.fill = QColor(BAR_FILLED_COLORS[(i + segment_phase_) % BAR_FILLED_COLORS.size()]);
            style.outline = QColor(BAR_FILLED_OUTLINE);
        } else {
            style.fill = QColor(BAR_EMPTY_FILL);
            style.outline = QColor(BAR_EMPTY_OUTLINE);
        }
        canvas_->set_style(segment_items_[i], style);
    }
    // The cast cuts off any fraction: 99.9 still reads 99%, and 100% appears only when the bar has
    // arrived there.
    canvas_->set_text(overlay_text_,
                      tr("%1%").arg(static_cast<int>(displayed_progress_)));
}

void InstallerApp::set_detail(const QString& text) {
    detail_label_->setText(text);
}

// Sets the target of the bar, not what it shows. The status is replaced on every call, but a
// missing or empty detail leaves the earlier detail line standing.
void InstallerApp::set_progress(int value, const QString& status, const std::optional<QString>& detail) {
    progress_value_ = std::clamp(value, 0, 100);
    status_label_->setText(status);
    if (detail && !detail->isEmpty()) set_detail(*detail);
    redraw_progress_bar();
}

void InstallerApp::process_messages() {
    // Takes all waiting reports at once. Several signals may be pending for them, and a later one
    // then finds the queue empty and does nothing.
    for (InstallMessage& message : queue_.take_all()) {
        switch (message.kind) {
            case InstallMessage::Kind::Progress: {
                std::optional<QString> detail;
                // Reports carry untranslated messages; they become text in the user's language
                // here, on the window's side.
                if (message.detail) detail = texts::translated(*message.detail);
                set_progress(message.percent, texts::translated(message.status), detail);
                break;
            }
            case InstallMessage::Kind::Done:
                on_install_success();
                break;
            case InstallMessage::Kind::Error:
                on_install_error(texts::translated(message.error));
                break;
        }
    }
}

// --- installing ----------------------------------------------------------------------------

void InstallerApp::set_locked(bool locked) {
    // The launch button is left out, since only a successful install may enable it. Cancel is
    // locked as well: a running install cannot be broken off from the window.
    install_button_->setEnabled(!locked);
    cancel_button_->setEnabled(!locked);
    browse_button_->setEnabled(!locked);
    path_field_->setEnabled(!locked);
}

void InstallerApp::start_install() {
    if (installing_) return;
    // The field is read again because the user may have typed in it. The program and icon paths
    // are derived from the folder and must change with it: launch_app later starts
    // paths_.exe_path.
    paths_.install_dir = install_dir_from_text(path_field_->text().toStdString(), home_);
    paths_.exe_path = exe_path_in(paths_.install_dir);
    paths_.icon_path = icon_path_in(paths_.install_dir);
    installing_ = true;
    set_locked(true);
    set_progress(3, tr("Starting Zorodiv installation..."), std::nullopt);

    join_worker();  // a failed earlier attempt has already ended
    // The paths, the payload and the guarded folders are captured as copies, so the thread shares
    // nothing but queue_ with the window. It reaches that through this, so the window has to
    // outlive the thread.
    worker_ = std::thread([paths = paths_, payload = bundled_path(PAYLOAD_NAME),
                           guarded = ProtectedFolders{home_, own_dir_},
                           this] { InstallWorker(paths, payload, guarded, queue_).run(); });
}

void InstallerApp::on_install_success() {
    // Cleared first, because closeEvent refuses to close the window while it is set, and
    // launch_app ends by closing it.
    installing_ = false;
    join_worker();
    status_label_->setText(tr("Zorodiv installation was a success."));
    set_detail(tr("Installed to: %1").arg(to_qstring(paths_.install_dir)));
    // Only this button is unlocked. The path field and Browse stay off, and so does Install, so
    // the folder shown remains the one that was installed to.
    cancel_button_->setEnabled(true);
    cancel_button_->setText(tr("Close"));
    launch_button_->setEnabled(true);
    install_button_->setText(tr("Installed"));
    install_button_->setEnabled(false);
    install_button_->setStyleSheet(button_style(INSTALLED_BUTTON, 22, 12));
    show_success_dialog();
}

void InstallerApp::on_install_error(const QString& error_message) {
    installing_ = false;
    join_worker();
    status_label_->setText(tr("Installation failed."));
    set_detail(error_message);
    // Only the target goes to 0; the shown percentage moves back over the following redraws.
    progress_value_ = 0;
    redraw_progress_bar();
    // Unlocks the field and the buttons, so the user can choose another folder and try again in
    // the same window.
    set_locked(false);
    show_error_dialog(error_message);
}

// --- result dialogs ------------------------------------------------------------------------

QDialog* InstallerApp::make_dialog(const QString& title, const char* bg, const char* border) {
    // Keeps a single result dialog open: one left from an earlier attempt is closed before the new
    // one appears.
    if (result_dialog_) result_dialog_->close();
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    // Modal, but opened with show(): the window takes no input meanwhile, yet the caller returns
    // at once and the event loop goes on.
    dialog->setModal(true);
    dialog->setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(bg));
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(16, 16, 16, 16);
    // The dialog takes its size from its content and cannot be resized by the user.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* frame = new QFrame(dialog);
    // Both show functions find the frame by this name to put their layout in it, so the name must
    // stay the same in all three places.
    frame->setObjectName(QStringLiteral("dialogFrame"));
    frame->setStyleSheet(
        QStringLiteral("QFrame#dialogFrame { background: %1; border: 1px solid %2; }").arg(bg, border));
    outer->addWidget(frame);
    result_dialog_ = dialog;
    return dialog;
}

void InstallerApp::show_error_dialog(const QString& error_message) {
    constexpr const char* bg = ERROR_DIALOG_BG;
    QDialog* dialog = make_dialog(tr("Installation Error"), bg, ERROR_DIALOG_BORDER);
    auto* frame = dialog->findChild<QFrame*>(QStringLiteral("dialogFrame"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);
    layout->addWidget(make_label(frame, tr("Zorodiv could not be installed."), ERROR_COLOR, bg,
                                 theme::mono_font(14, true)));
    layout->addSpacing(8);
    auto* text = make_label(frame, error_message, TEXT_PRIMARY, bg, theme::mono_font(10));
    text->setWordWrap(true);
    // A fixed width gives the word wrap something to wrap to, so a long message makes the dialog
    // taller, not wider.
    text->setFixedWidth(520);
    layout->addWidget(text);
    layout->addSpacing(16);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* close = styled_button(frame, tr("Close"), ERROR_CLOSE_BUTTON, 20, 10, theme::mono_font(10, true));
    connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    row->addWidget(close);
    layout->addLayout(row);
    dialog->show();
}

void InstallerApp::show_success_dialog() {
    constexpr const char* bg = DONE_DIALOG_BG;
    QDialog* dialog = make_dialog(tr("Installation Complete"), bg, DONE_DIALOG_BORDER);
    auto* frame = dialog->findChild<QFrame*>(QStringLiteral("dialogFrame"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(0);
    layout->addWidget(make_label(frame, tr("Zorodiv installed successfully."), SUCCESS, bg,
                                 theme::mono_font(15, true)));
    layout->addSpacing(8);
    auto* text = make_label(frame,
                            tr("Installed to:\n%1\n\nWould you like to launch Zorodiv now?")
                                .arg(to_qstring(paths_.install_dir)),
                            TEXT_PRIMARY, bg, theme::mono_font(10));
    text->setWordWrap(true);
    text->setFixedWidth(520);
    layout->addWidget(text);
    layout->addSpacing(18);
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    auto* launch =
        styled_button(frame, tr("Launch Zorodiv"), DONE_LAUNCH_BUTTON, 18, 10, theme::mono_font(10, true));
    connect(launch, &QPushButton::clicked, this, [this, dialog] {
        // The dialog goes first: if the program does not start, the user is back at the window,
        // whose launch button is still enabled. Qt deletes a closed dialog only later, from the
        // event loop, so it may be closed from a click on its own button.
        dialog->close();
        launch_app();
    });
    auto* later = styled_button(frame, tr("Not Now"), SECONDARY_BUTTON, 18, 10, theme::mono_font(10, true));
    connect(later, &QPushButton::clicked, dialog, &QDialog::close);
    row->addWidget(launch);
    row->addWidget(later);
    row->addStretch(1);
    layout->addLayout(row);
    dialog->show();
}

// --- launching and closing -----------------------------------------------------------------

void InstallerApp::launch_app() {
    std::error_code ec;
    // With an error code the check does not throw. If the program file has disappeared or cannot
    // be looked up, nothing happens and the window stays open.
    if (!fs::is_regular_file(paths_.exe_path, ec)) return;
    // An argument list, no shell: the path is never parsed as a command.
    const bool started =
        QProcess::startDetached(to_qstring(paths_.exe_path), QStringList{}, to_qstring(paths_.install_dir));
    // The program runs detached and goes on after the installer ends. The window closes only if
    // the start succeeded, so otherwise the user can try again.
    if (started) close();
}

void InstallerApp::on_close() {
    if (installing_) return;
    close();
}

void InstallerApp::closeEvent(QCloseEvent* event) {
    // The title bar's close button comes here without passing on_close, so the test is needed in
    // this place too. Ignoring the event keeps the window, and with it the queue the thread uses,
    // until the install has ended.
    if (installing_) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace zorodiv::installer
