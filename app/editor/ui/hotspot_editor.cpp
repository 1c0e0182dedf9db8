/*
 * Builds the hotspot editor's window and connects its widgets to the edits object, which holds the
 * selection and changes the profile. Canvas events, list choices, slider moves and keys are passed
 * to it, and its results decide whether the slider moves, the canvas is redrawn or the overlay is
 * told. Drawing starts from the profile each time and tags its items, and those tags are later
 * read back to find the corner handles and the picture. Changes made to the list or slider from
 * code are shielded, since they would otherwise return as user edits.
 */
#include "editor/ui/hotspot_editor.h"

#include "media/picture_cache.h"
#include "model/settings.h"
#include "ui/canvas.h"
#include "ui/palette.h"
#include "ui/styles.h"
#include "ui/texts.h"
#include "ui/theme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace zorodiv {

namespace {

// In percent of the snapshot's size: the slider reaches from 0.4 to 2.2 times the reference.
constexpr int SLIDER_MIN = 40;
constexpr int SLIDER_MAX = 220;

// The macro only marks the text for extraction and returns it unchanged; tr() in build_window
// translates it. The context given here has to match the class whose tr() is used.
const char* const HELP_TEXT = QT_TRANSLATE_NOOP(
    "zorodiv::HotspotEditor",
    "Drag a hotspot to move it.\n"
    "Enable Drag Image to move the controller art.\n"
    "Mouse wheel changes hotspot size or controller scale.\n"
    "Choose dpad/buttons to move grouped controls.\n"
    "Use the slider or corner handles to scale a selection.\n"
    "Arrow keys nudge the selected hotspot.");

// The editor's top-level window; its close button goes through the editor so that the
// editor forgets its widgets.
class EditorWindow : public QWidget {
public:
    std::function<void()> on_close;

protected:
    void closeEvent(QCloseEvent* event) override {
        // Empty once the editor has let go of the window, hence the test.
        if (on_close) on_close();
        event->accept();
    }
};

// Hands the key presses meant for any widget of one window to a handler, which returns
// whether it used the key. Lives (and filters) as long as the window.
class KeyFilter : public QObject {
public:
    // The window is the filter's parent and deletes it, and Qt drops a deleted filter from the
    // application by itself.
    KeyFilter(QWidget* window, std::function<bool(int)> handler)
        : QObject(window), window_(window), handler_(std::move(handler)) {}

    bool eventFilter(QObject* target, QEvent* event) override {
        // The filter sits on the application and so sees events of all kinds of objects. A key
        // press also passes through the window's QWindow, which is no widget; skipping that one
        // keeps a key from being handled twice, and the test also permits the cast below.
        if (event->type() != QEvent::KeyPress || !target->isWidgetType()) return false;
        // The open list of a combo box is a window of its own, so arrow keys and Escape still work
        // inside it.
        if (static_cast<QWidget*>(target)->window() != window_) return false;
        return handler_(static_cast<QKeyEvent*>(event)->key());
    }

private:
    QWidget* window_;
    std::function<bool(int)> handler_;
};

// A frame with a 1-pixel border and a column layout padded inside it.
std::pair<QFrame*, QVBoxLayout*> bordered_frame(const QString& name, const char* background,
                                                const char* border, int padding, QWidget* parent) {
    auto* frame = new QFrame(parent);
    // The style sheet below selects by this name, which keeps the border and background from
    // spreading to the child widgets.
    frame->setObjectName(name);
    frame->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: 1px solid %3; }").arg(name, background, border));
    auto* layout = new QVBoxLayout(frame);
    // The style sheet's border already insets the frame's contents by its width, so the
    // layout's margins are the padding alone.
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    return {frame, layout};
}

QLabel* section_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(theme::mono_font(11, true));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(palette::VIDAVE_CYAN));
    return label;
}

QPushButton* sidebar_button(const QString& text, const QString& background, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFont(theme::ui_font(9, true));
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                         " padding: 8px 10px; }")
                              .arg(background, palette::VIDAVE_TEXT));
    return button;
}

}  // namespace

// No widget is made here; open_hotspot_editor builds the window when it is needed. The edits keep
// a reference to the settings, which must outlive the editor.
HotspotEditor::HotspotEditor(Settings& settings, PictureCache& pictures)
    : settings_(settings), pictures_(pictures), edits_(settings) {}

HotspotEditor::~HotspotEditor() {
    // The window has no parent, so an open one has to be deleted here. After a close the pointer
    // is null and the delete does nothing.
    delete editor_window_.data();
}

// --- window ---------------------------------------------------------------------------------

void HotspotEditor::open_hotspot_editor() {
    // A call while the window is open only brings it forward; profile, selection and slider value
    // stay as they are.
    if (editor_window_) {
        editor_window_->show();
        editor_window_->raise();
        editor_window_->activateWindow();
        editor_window_->setFocus();
        draw_hotspot_editor();
        return;
    }
    // The order matters: the key must be set before build_window marks the current row of the
    // combo box by it, and the control list can be filled only after its widget exists.
    edits_.start_on_overlay_profile();
    selection_scale_ = 100.0;
    build_window();
    refresh_hotspot_editor_controls();
    editor_window_->show();
    // The keyboard goes to the editor (without a window manager nothing else would give it):
    // its keys, Escape among them, must not reach the overlay, which Escape ends.
    editor_window_->raise();
    editor_window_->activateWindow();
    editor_window_->setFocus();
    draw_hotspot_editor();
}

void HotspotEditor::build_window() {
    auto* window = new EditorWindow;
    window->on_close = [this] { close_hotspot_editor(); };
    window->setWindowTitle(tr("Zorodiv Hotspot Editor"));
    window->setObjectName(QStringLiteral("hotspotEditor"));
    window->setStyleSheet(QStringLiteral("#hotspotEditor { background: %1; }").arg(palette::VIDAVE_BG));
    // A subclass of QWidget paints a style sheet background only with this attribute set.
    window->setAttribute(Qt::WA_StyledBackground, true);
    window->resize(1260, 760);
    window->setMinimumSize(1120, 680);
    // Stored before the contents are made, because bind_keys at the end of this method reads it.
    editor_window_ = window;

    auto* grid = new QGridLayout(window);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setRowStretch(0, 1);
    // Extra width goes to the canvas column; the sidebar keeps the width its own rows ask for.
    grid->setColumnStretch(1, 1);

    // Sidebar.
    auto [sidebar, side] = bordered_frame(QStringLiteral("editorSidebar"), palette::VIDAVE_PANEL_ALT,
                                          palette::VIDAVE_CYAN, 14, window);
    grid->addWidget(sidebar, 0, 0, Qt::AlignLeft);

    auto* title = new QLabel(tr("HOTSPOT EDITOR"), sidebar);
    title->setFont(theme::mono_font(15, true));
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(palette::VIDAVE_PINK));
    side->addWidget(title, 0, Qt::AlignLeft);

    const auto add_section = [&](const QString& text) {
        side->addSpacing(16);
        side->addWidget(section_label(text, sidebar), 0, Qt::AlignLeft);
        side->addSpacing(4);
    };

    add_section(tr("Profile"));
    auto* combo = new QComboBox(sidebar);
    combo->setEditable(false);
    combo->setStyleSheet(combo_box_style_sheet());
    combo->setMinimumContentsLength(24);
    // With this policy the width follows the 24 characters set above instead of the longest label,
    // so refilling the box does not change the sidebar's width.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Has to come before the refresh, which fills the box through this pointer and returns early
    // while it is null.
    editor_profile_combo_ = combo;
    refresh_profile_selectors();
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // refilling the box does not switch the edited profile.
    QObject::connect(combo, &QComboBox::activated, combo,
                     [this](int) { on_hotspot_editor_profile_change(); });
    side->addWidget(combo);

    add_section(tr("Controls"));
    auto* list = new QListWidget(sidebar);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFont(theme::mono_font(10, false));
    list->setFrameShape(QFrame::NoFrame);
    list->setStyleSheet(QStringLiteral("QListWidget { background: %1; color: %2; border: 1px solid %3;"
                                       " outline: none; }"
                                       "QListWidget::item:selected { background: %4; color: %2; }")
                            .arg(palette::EDITOR_LIST_BG, palette::VIDAVE_TEXT, palette::VIDAVE_BORDER,
                                 palette::EDITOR_LIST_SELECTION));
    // The font must be set before this line, since the height of 18 text lines is measured with
    // it.
    list->setMinimumHeight(QFontMetrics(list->font()).lineSpacing() * 18 + 4);
    editor_control_listbox_ = list;
    // This signal also fires for changes made from code, which is why the methods that refill or
    // mark the list block it. The slot reads the list's state, as the signal carries no argument.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                     [this] { on_hotspot_editor_control_select(); });
    side->addWidget(list, 1);

    side->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* save = sidebar_button(tr("Save Profile"), palette::EDITOR_SAVE_BUTTON, sidebar);
    auto* reset = sidebar_button(tr("Reset Default"), palette::EDITOR_RESET_BUTTON, sidebar);
    // Text and colour are left empty because style_drag_mode_button sets both from the current
    // mode once the pointer is stored. The mode lives in the edits and survives closing the
    // window, so a new button may have to start as On.
    auto* drag_mode = sidebar_button(QString(), QString(), sidebar);
    editor_drag_mode_button_ = drag_mode;
    style_drag_mode_button();
    QObject::connect(save, &QPushButton::clicked, save, [this] { save_hotspot_editor_profile(); });
    QObject::connect(reset, &QPushButton::clicked, reset, [this] { reset_hotspot_editor_profile(); });
    QObject::connect(drag_mode, &QPushButton::clicked, drag_mode,
                     [this] { toggle_hotspot_editor_drag_mode(); });
    buttons->addWidget(save);
    buttons->addWidget(reset);
    buttons->addWidget(drag_mode);
    side->addLayout(buttons);
    // A save or reset that fails says so here, under the buttons the user clicked.
    auto* message = new QLabel(sidebar);
    message->setObjectName(QStringLiteral("editorMessage"));
    message->setFont(theme::ui_font(9, true));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // As wide as the sidebar's other rows make it; a long message only takes more lines.
    message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    message->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; padding-top: 8px;").arg(palette::VIDAVE_PINK));
    // A hidden label takes no room in the layout; show_message reveals it when there is a text.
    message->hide();
    editor_message_label_ = message;
    side->addWidget(message);
    side->addSpacing(8);

    side->addSpacing(16);
    side->addWidget(section_label(tr("Selection Size"), sidebar), 0, Qt::AlignLeft);
    side->addSpacing(4);
    // The slider shows its value above the groove.
    auto* value_label = new QLabel(QString::number(static_cast<int>(selection_scale_)), sidebar);
    value_label->setFont(theme::mono_font(9, true));
    value_label->setAlignment(Qt::AlignCenter);
    value_label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(palette::VIDAVE_TEXT));
    editor_scale_label_ = value_label;
    side->addWidget(value_label);
    auto* slider = new QSlider(Qt::Horizontal, sidebar);
    slider->setRange(SLIDER_MIN, SLIDER_MAX);
    slider->setSingleStep(1);
    // Set before the signal is connected, so the starting value does not count as a scaling step.
    slider->setValue(static_cast<int>(selection_scale_));
    slider->setStyleSheet(QStringLiteral("QSlider { background: %1; }"
                                         "QSlider::groove:horizontal { background: %2; height: 10px; }"
                                         "QSlider::handle:horizontal { background: %3; width: 22px;"
                                         " margin: -4px 0; }")
                              .arg(palette::VIDAVE_PANEL_ALT, palette::EDITOR_LIST_BG, palette::VIDAVE_CYAN));
    editor_scale_slider_ = slider;
    // Runs for changes from code as well, so the number above the groove follows them. Only the
    // scaling is held back then, by the flag that on_hotspot_editor_scale_slider tests.
    QObject::connect(slider, &QSlider::valueChanged, slider, [this](int value) {
        selection_scale_ = value;
        if (editor_scale_label_) editor_scale_label_->setText(QString::number(value));
        on_hotspot_editor_scale_slider(value);
    });
    side->addWidget(slider);

    side->addSpacing(8);
    auto* help = new QLabel(tr(HELP_TEXT), sidebar);
    help->setFont(theme::ui_font(9, false));
    help->setAlignment(Qt::AlignLeft);
    help->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(palette::PANEL_MUTED));
    side->addWidget(help, 0, Qt::AlignLeft);

    // Canvas area.
    auto [area, area_layout] = bordered_frame(QStringLiteral("editorCanvasArea"), palette::VIDAVE_PANEL,
                                              palette::VIDAVE_BORDER, 16, window);
    grid->addWidget(area, 0, 1);

    auto* canvas = new Canvas(area);
    canvas->set_resizable(true, 100, 100);
    canvas->set_background(QColor(QString::fromLatin1(palette::EDITOR_CANVAS_BG)));
    canvas->setFocusPolicy(Qt::ClickFocus);
    editor_canvas_ = canvas;
    area_layout->addWidget(canvas);
    bind_canvas();
    bind_keys();
}

// The callbacks capture this, and the canvas can outlive a close for a while. A callback added
// here must therefore be emptied in close_hotspot_editor too.
void HotspotEditor::bind_canvas() {
    Canvas* canvas = editor_canvas_;
    canvas->on_press = [this](const PointerEvent& e) { on_hotspot_editor_click(e.pos.x(), e.pos.y()); };
    canvas->on_motion = [this](const PointerEvent& e) { on_hotspot_editor_drag(e.pos.x(), e.pos.y()); };
    canvas->on_release = [this](const PointerEvent&) { on_hotspot_editor_release(); };
    canvas->on_wheel = [this](int delta, const PointerEvent&) { on_hotspot_editor_wheel(delta); };
    canvas->on_resize = [this](int, int) { draw_hotspot_editor(); };
}

void HotspotEditor::bind_keys() {
    // The keys act wherever the focus is inside the editor window, before the focused widget
    // (list, slider, combo box) sees them, and whatever modifiers are held.
    auto* filter = new KeyFilter(editor_window_, [this](int key) {
        switch (key) {
            case Qt::Key_Left:
                nudge_hotspot_editor(-1, 0);
                return true;
            case Qt::Key_Right:
                nudge_hotspot_editor(1, 0);
                return true;
            // Canvas and profile y both grow downward, so up is negative. Each key press moves the
            // selection by one profile unit, whatever the zoom.
            case Qt::Key_Up:
                nudge_hotspot_editor(0, -1);
                return true;
            case Qt::Key_Down:
                nudge_hotspot_editor(0, 1);
                return true;
            // Closing deletes the window only later, so this filter still exists to return true,
            // which stops Escape from travelling any further.
            case Qt::Key_Escape:
                close_hotspot_editor();
                return true;
            default:
                return false;
        }
    });
    // Installed on the application and not on the window, because a filter on the window would
    // miss the keys that its child widgets receive.
    qApp->installEventFilter(filter);
}

// Reached from the Escape key and from the window's own close event, so it may run inside a
// handler of the window it is closing. Without an open window it only clears the pointers and the
// selection again.
void HotspotEditor::close_hotspot_editor() {
    if (editor_window_) {
        auto* window = static_cast<EditorWindow*>(editor_window_.data());
        // Emptied first, so that a later close event of the same window does not enter this method
        // again.
        window->on_close = nullptr;
        if (editor_canvas_) {  // the window outlives this call until the event loop deletes it
            editor_canvas_->on_press = nullptr;
            editor_canvas_->on_motion = nullptr;
            editor_canvas_->on_release = nullptr;
            editor_canvas_->on_wheel = nullptr;
            editor_canvas_->on_resize = nullptr;
        }
        window->hide();
        window->deleteLater();  // may be inside one of the window's own event handlers
    }
    // Cleared by hand because the widgets still exist until the deferred deletion runs, while the
    // null tests in the other methods must treat them as gone at once.
    editor_window_.clear();
    editor_canvas_.clear();
    editor_profile_combo_.clear();
    editor_control_listbox_.clear();
    editor_scale_slider_.clear();
    editor_scale_label_.clear();
    editor_drag_mode_button_.clear();
    editor_message_label_.clear();
    // The profile key and the picture mode are not part of this. Reopening sets the key anew and
    // keeps the mode.
    edits_.forget_selection();
}

void HotspotEditor::refresh_profile_selectors() {
    if (!editor_profile_combo_) return;
    const QSignalBlocker blocker(editor_profile_combo_);
    editor_profile_combo_->clear();
    for (const Profile& profile : settings_.profiles) {
        editor_profile_combo_->addItem(QString::fromStdString(profile.label));
    }
    // The rows were added in table order, so an index into the table is also the row number.
    // choose_profile relies on the same order in the other direction.
    const int index = settings_.profiles.index_of(edits_.profile_key());
    if (index >= 0) editor_profile_combo_->setCurrentIndex(index);
}

// --- profile, groups and selection ----------------------------------------------------------

std::vector<ControlGroup> HotspotEditor::editor_control_groups() const {
    const Profile* profile = current_editor_profile();
    // The qualifier selects the free function; without it the name would find this method, which
    // takes no argument.
    return profile ? zorodiv::editor_control_groups(*profile) : std::vector<ControlGroup>{};
}

// No redraw is needed, since the mode changes what presses, drags and wheel steps act on but
// nothing that is drawn on the canvas.
void HotspotEditor::toggle_hotspot_editor_drag_mode() {
    edits_.toggle_image_mode();
    style_drag_mode_button();
}

void HotspotEditor::style_drag_mode_button() {
    if (!editor_drag_mode_button_) return;
    const bool on = edits_.image_mode();
    editor_drag_mode_button_->setText(tr("Drag Image: %1").arg(on ? tr("On") : tr("Off")));
    // setStyleSheet replaces the former sheet as a whole, so padding and border are repeated along
    // with the new colour.
    editor_drag_mode_button_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; padding: 8px 10px; }")
            .arg(on ? palette::EDITOR_DRAG_ON_BUTTON : palette::EDITOR_DRAG_OFF_BUTTON, palette::VIDAVE_TEXT));
}

void HotspotEditor::refresh_hotspot_editor_controls() {
    if (!editor_control_listbox_) return;
    // Settled before the list is refilled, so that there is a valid entry to mark at the end.
    const std::vector<std::string> entries = edits_.settle_selection();
    // Clearing and refilling could otherwise emit itemSelectionChanged, and the slot would then
    // choose an entry from a half-built list.
    const QSignalBlocker blocker(editor_control_listbox_);
    editor_control_listbox_->clear();
    for (const std::string& entry : entries) {
        // Rows show labels and not keys, so a row is mapped back by its position alone. The list
        // must keep the order of editor_list_entries, which choose_entry indexes.
        editor_control_listbox_->addItem(QString::fromStdString(editor_group_label(entry)));
    }
    mark_selection_in_list();
}

void HotspotEditor::mark_selection_in_list() {
    if (!editor_control_listbox_) return;
    const auto& selected = edits_.selection();
    const Profile* profile = current_editor_profile();
    if (!selected || !profile) return;
    const std::vector<std::string> entries = editor_list_entries(*profile);
    const auto found = std::find(entries.begin(), entries.end(), *selected);
    if (found == entries.end()) return;
    // This may run inside the blocker of refresh_hotspot_editor_controls. A blocker restores the
    // state it found, so the outer one stays in force after this one ends.
    const QSignalBlocker blocker(editor_control_listbox_);
    editor_control_listbox_->setCurrentRow(static_cast<int>(found - entries.begin()));
}

void HotspotEditor::on_hotspot_editor_profile_change() {
    if (!editor_profile_combo_) return;
    if (!edits_.choose_profile(editor_profile_combo_->currentIndex())) return;
    // The order matters: choosing a profile dropped the selection, the refresh settles a new one,
    // and only then can a snapshot of it be taken for the slider.
    refresh_hotspot_editor_controls();
    reset_editor_selection_reference();
    draw_hotspot_editor();
}

void HotspotEditor::on_hotspot_editor_control_select() {
    if (!editor_control_listbox_) return;
    const QList<QListWidgetItem*> chosen = editor_control_listbox_->selectedItems();
    if (chosen.isEmpty()) {
        // A click on the list's empty part chooses nothing: the canvas keeps its selection, and
        // so does the list.
        mark_selection_in_list();
        return;
    }
    // The row alone identifies the entry. After a successful choice the slider gets a new
    // reference, so that its next move does not scale the control selected before.
    if (!edits_.choose_entry(editor_control_listbox_->row(chosen.front()))) return;
    reset_editor_selection_reference();
    draw_hotspot_editor();
}

// --- canvas ---------------------------------------------------------------------------------

EditorTransform HotspotEditor::hotspot_editor_transform() const {
    const Profile* profile = current_editor_profile();
    if (!editor_canvas_ || !profile) return {};
    return editor_transform_for(*profile, editor_canvas_->drawing_width(), editor_canvas_->drawing_height());
}

EditorView HotspotEditor::editor_view() const {
    if (!editor_canvas_) return {};
    return {hotspot_editor_transform(), editor_canvas_->drawing_width(), editor_canvas_->drawing_height(), true};
}

void HotspotEditor::clamp_editor_image_offsets(Profile& profile, const EditorTransform& t) const {
    EditorView view = editor_view();
    // The caller's transform replaces the one just computed, so that clamping uses the same fit as
    // the drawing that follows.
    view.t = t;
    zorodiv::clamp_editor_image_offsets(profile, view);
}

void HotspotEditor::draw_hotspot_editor() {
    Canvas* canvas = editor_canvas_;
    Profile* profile = current_editor_profile();
    if (!canvas || !profile) return;
    const EditorTransform t = hotspot_editor_transform();
    // Drawing writes to the profile: the picture offsets are clamped to the present canvas and
    // rounded before they are used. A mere resize of the window can therefore change them.
    clamp_editor_image_offsets(*profile, t);
    const double s = t.s;

    // Everything is built anew, so item ids do not survive a redraw. Code that needs an item later
    // looks it up by tag.
    canvas->delete_all();
    canvas->create_rectangle(0, 0, canvas->drawing_width(), canvas->drawing_height(),
                             Style{QColor(QString::fromLatin1(palette::EDITOR_CANVAS_BG)), QColor(), 0.0});

    const double frame_w = profile->width * s;
    const double frame_h = profile->height * s;
    // The casts cut off fractions: a frame 640.8 wide asks for a picture 640 wide.
    if (const auto picture = pictures_.get_scaled_profile_image(*profile, static_cast<int>(frame_w),
                                                                static_cast<int>(frame_h), EDITOR_PREFIX)) {
        const ItemId image = canvas->create_image(t.ox + profile->image_offset_x * s,
                                                  t.oy + profile->image_offset_y * s, *picture, Anchor::NW);
        // move_picture_item finds the picture by this tag to shift it without a full redraw.
        canvas->add_tag(image, QStringLiteral("editor-image"));
    } else {
        // Without a picture the frame's outline is drawn instead. It stays at the fit's origin and
        // ignores the picture offsets.
        canvas->create_rectangle(t.ox, t.oy, t.ox + frame_w, t.oy + frame_h,
                                 Style{QColor(), QColor(palette::VIDAVE_BORDER), 1.0});
    }

    const QColor pink(palette::VIDAVE_PINK);
    const QColor cyan(palette::VIDAVE_CYAN);
    TextStyle label_style;
    label_style.family = QString::fromLatin1(theme::MONO_FAMILY);
    label_style.point_size = 10;
    label_style.bold = true;
    label_style.anchor = Anchor::Center;

    if (const auto bounds = editor_selection_bounds()) {
        const double left = t.ox + bounds->left * s;
        const double top = t.oy + bounds->top * s;
        const double right = t.ox + bounds->right * s;
        const double bottom = t.oy + bounds->bottom * s;
        const QString highlight = QStringLiteral("editor-group-highlight");
        canvas->add_tag(canvas->create_rectangle(left, top, right, bottom, Style{QColor(), pink, 3.0}),
                        highlight);
        label_style.fill = pink;
        canvas->add_tag(
            canvas->create_text((left + right) / 2.0, top - 10.0,
                                QString::fromStdString(editor_group_label(*edits_.selection())), label_style),
            highlight);
        const std::array<std::pair<const char*, QPointF>, 4> corners{
            {{"nw", {left, top}}, {"ne", {right, top}}, {"sw", {left, bottom}}, {"se", {right, bottom}}}};
        for (const auto& [name, corner] : corners) {
            // The 7 is in canvas units and is not multiplied by the scale, so a handle stays 14
            // units wide at any zoom.
            const ItemId handle =
                canvas->create_rectangle(corner.x() - 7, corner.y() - 7, corner.x() + 7, corner.y() + 7,
                                         Style{pink, QColor(palette::VIDAVE_TEXT), 1.0});
            canvas->add_tag(handle, QStringLiteral("editor-handle"));
            // editor_resize_handle_at reads the corner's name back from this tag, so the prefix
            // has to be the same in both places.
            canvas->add_tag(handle, QStringLiteral("handle:") + QLatin1String(name));
        }
    }

    for (const auto& [key, shape] : profile->shapes) {
        // False for every shape when nothing is selected. It is also false for the members of a
        // selected group, because the selection then holds the group's id: they stay cyan and only
        // the group's box is pink.
        const bool selected = edits_.selection() == key;
        const QColor colour = selected ? pink : cyan;
        const Style style{QColor(), colour, selected ? 3.0 : 2.0};
        const double x1 = t.ox + (shape.x - shape.w / 2.0) * s;
        const double y1 = t.oy + (shape.y - shape.h / 2.0) * s;
        const double x2 = t.ox + (shape.x + shape.w / 2.0) * s;
        const double y2 = t.oy + (shape.y + shape.h / 2.0) * s;
        // Each kind other than "rect" is drawn as an oval in the same box. Hit testing does not
        // look at the kind and goes by the distance to the centre.
        const ItemId outline = shape.kind == "rect" ? canvas->create_rectangle(x1, y1, x2, y2, style)
                                                    : canvas->create_oval(x1, y1, x2, y2, style);
        label_style.fill = colour;
        const ItemId text =
            canvas->create_text((x1 + x2) / 2.0, y1 - 10.0, QString::fromStdString(key), label_style);
        const QString own = QStringLiteral("editor:") + QString::fromStdString(key);
        for (const ItemId item : {outline, text}) {
            canvas->add_tag(item, QStringLiteral("editor-overlay"));
            canvas->add_tag(item, own);
        }
    }
}

// --- scaling --------------------------------------------------------------------------------

void HotspotEditor::set_slider_quietly(int value) {
    selection_scale_ = value;
    if (!editor_scale_slider_) return;
    // A flag is used here and not a signal blocker, so that valueChanged still updates the number
    // label while the scaling slot ignores the change. Qt limits the value to the slider's range:
    // a handle factor of 2.5 asks for 250 and the slider stops at 220.
    editor_slider_updating_ = true;
    editor_scale_slider_->setValue(value);
    editor_slider_updating_ = false;
}

void HotspotEditor::show_slider(const EditResult& result) {
    if (result.slider) set_slider_quietly(*result.slider);
}

// Makes the present geometry the 100 percent mark. Callers must have settled the selection first;
// with nothing selected there is no snapshot and the slider stays where it is.
void HotspotEditor::reset_editor_selection_reference() {
    if (editor_slider_updating_) return;
    if (edits_.take_snapshot()) set_slider_quietly(100);
}

void HotspotEditor::apply_editor_selection_scale(double factor) {
    edits_.scale_selection(factor);
}

void HotspotEditor::on_hotspot_editor_scale_slider(int value) {
    // A value set from code must not scale anything: during a handle drag the edits have already
    // applied the factor that the slider is only showing.
    if (editor_slider_updating_ || !edits_.selection()) return;
    // A value of 150 becomes the factor 1.5. It applies to the snapshot and not to the last
    // result, so moving to 150 and back to 100 brings back the snapshot's sizes.
    edits_.scale_selection(clamp(value / 100.0, 0.25, 3.0));
    draw_hotspot_editor();
}

// --- mouse and keyboard ---------------------------------------------------------------------

std::optional<std::string> HotspotEditor::editor_shape_at(double x, double y) const {
    const Profile* profile = current_editor_profile();
    if (!profile) return std::nullopt;
    return zorodiv::editor_shape_at(*profile, hotspot_editor_transform(), x, y);
}

std::optional<std::string> HotspotEditor::editor_resize_handle_at(double x, double y) const {
    if (!editor_canvas_ || !edits_.selection()) return std::nullopt;
    const QString prefix = QStringLiteral("handle:");
    // The probe reaches 2 units to each side of the pointer, so a handle can be caught slightly
    // outside its edge. The first item found with a handle tag wins.
    for (const ItemId item : editor_canvas_->find_overlapping(x - 2, y - 2, x + 2, y + 2)) {
        for (const QString& tag : editor_canvas_->tags(item)) {
            if (tag.startsWith(prefix)) return tag.mid(prefix.size()).toStdString();
        }
    }
    return std::nullopt;
}

void HotspotEditor::on_hotspot_editor_click(double x, double y) {
    const std::optional<std::string> handle =
        edits_.image_mode() ? std::nullopt : editor_resize_handle_at(x, y);
    const EditResult result = edits_.press(x, y, editor_view(), handle);
    show_slider(result);
    // A press in picture mode, on a handle or beside the hotspots leaves the selection as it was,
    // so neither the list nor the canvas has to change.
    if (!result.selection) return;
    // The list is marked with its signals blocked, so this takes no snapshot. The new selection
    // gets its snapshot when the button is released.
    refresh_hotspot_editor_controls();
    draw_hotspot_editor();
}

void HotspotEditor::on_hotspot_editor_drag(double x, double y) {
    const EditorView view = editor_view();
    const EditResult result = edits_.drag(x, y, view);
    // Dragging the picture moves only the image item already on the canvas, which avoids a full
    // redraw for each motion event.
    if (result.picture_offset) {
        move_picture_item(view.t);
        return;
    }
    show_slider(result);
    if (result.shapes) draw_hotspot_editor();
}

void HotspotEditor::move_picture_item(const EditorTransform& t) {
    const Profile* profile = current_editor_profile();
    const std::vector<ItemId> images =
        editor_canvas_ ? editor_canvas_->find_withtag(QStringLiteral("editor-image")) : std::vector<ItemId>{};
    // No tagged item exists while the frame's outline is shown in place of a picture, and a full
    // redraw then covers that case.
    if (!profile || images.empty()) {
        draw_hotspot_editor();
        return;
    }
    for (const ItemId image : images) {
        editor_canvas_->set_coords(image, t.ox + profile->image_offset_x * t.s,
                                   t.oy + profile->image_offset_y * t.s);
    }
}

void HotspotEditor::publish_to_overlay() {
    emit profiles_edited();
}

// Motion events update only the editor. The overlay is told here, once at the end of the gesture,
// after the cached pictures have been dropped.
void HotspotEditor::on_hotspot_editor_release() {
    show_slider(edits_.release());
    pictures_.clear();
    publish_to_overlay();
}

void HotspotEditor::on_hotspot_editor_wheel(int delta) {
    const EditResult result = edits_.wheel(delta);
    // The cached images were scaled for the former size, so they are dropped before the redraw
    // below asks for new ones.
    if (result.picture_scale) pictures_.clear_images();
    show_slider(result);
    if (result.picture_scale || result.shapes) draw_hotspot_editor();
}

void HotspotEditor::nudge_hotspot_editor(double dx, double dy) {
    if (!editor_window_) return;
    const EditResult result = edits_.nudge(dx, dy);
    // Nothing selected means nothing moved, so there is neither a redraw nor a notice to the
    // overlay.
    if (!result.shapes) return;
    show_slider(result);
    draw_hotspot_editor();
    publish_to_overlay();
}

// --- save and reset -------------------------------------------------------------------------

void HotspotEditor::save_hotspot_editor_profile() {
    const auto result = edits_.save();
    // An empty result means that there was no profile to edit, and nothing is reported then.
    if (!result) return;
    const QString label = QString::fromStdString(current_editor_profile()->label);
    if (!result->written) {
        // Replaces an earlier "Saved ..." text, which would otherwise claim a success.
        const QString failure = tr("Could not save hotspot profile for %1: %2.")
                                    .arg(label, texts::translated(result->error));
        show_message(failure);
        emit status_changed(failure);
        return;
    }
    // An empty text hides the label and so takes away the failure message of an earlier attempt.
    show_message(QString());
    pictures_.clear();
    refresh_profile_selectors();
    emit profile_table_changed();
    publish_to_overlay();
    emit status_changed(tr("Saved hotspot profile for %1.").arg(label));
}

void HotspotEditor::reset_hotspot_editor_profile() {
    const auto result = edits_.reset();
    // A profile without a stored default stays as it is, and no message is shown.
    if (!result) return;
    // The record is the default one now, whether or not its file could be written, so everything
    // that shows it is redrawn either way.
    pictures_.clear();
    // Comes before the snapshot because it settles the selection against the new record, which may
    // lack the control selected until now.
    refresh_hotspot_editor_controls();
    reset_editor_selection_reference();  // the slider must not bring back what was reset away
    refresh_profile_selectors();
    emit profile_table_changed();
    publish_to_overlay();
    draw_hotspot_editor();
    if (result->written) {
        show_message(QString());
        return;
    }
    const QString failure = tr("Could not save the default hotspot profile for %1: %2.")
                                .arg(QString::fromStdString(current_editor_profile()->label),
                                     texts::translated(result->error));
    // The same text goes to the label in this window and out through the signal. The label keeps
    // it until a later save or reset replaces or clears it.
    show_message(failure);
    emit status_changed(failure);
}

void HotspotEditor::show_message(const QString& text) {
    if (!editor_message_label_) return;
    editor_message_label_->setText(text);
    editor_message_label_->setVisible(!text.isEmpty());
}

QString HotspotEditor::message() const {
    // Empty both while there is nothing to report and while the window is closed.
    return editor_message_label_ ? editor_message_label_->text() : QString();
}

}  // namespace zorodiv
