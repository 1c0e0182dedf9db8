#include "trainer/ui/trainer_window.h"

#include "trainer/trainer_audio.h"
#include "trainer/ui/trainer_game_card.h"
#include "trainer/ui/trainer_look.h"
#include "trainer/ui/trainer_move_rows.h"
#include "trainer/ui/trainer_panel.h"
#include "trainer/ui/trainer_sidebar.h"
#include "ui/canvas.h"
#include "ui/palette.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zorodiv {
namespace {

using namespace trainer_look;

constexpr const char* CANVAS_BG = "#090d18";
constexpr int HERO_WRAP = 760;
// Where the window is narrower than a line of text, it wraps there rather than widening the
// window; below this width it scrolls instead.
constexpr int NARROWEST_TEXT = 320;

std::size_t index_of(TrainerPanelId id) {
    return static_cast<std::size_t>(id);
}

ButtonLook music_look(bool muted) {
    const MusicButtonLook music = music_button_look(muted);
    ButtonLook look;
    look.background = QString::fromLatin1(music.background);
    look.pressed_background = QString::fromLatin1(music.pressed_background);
    look.border = QString::fromLatin1(music.highlight_border);
    look.pad_x = 14;
    look.pad_y = 9;
    return look;
}

QString music_text_for(bool muted) {
    return QString::fromLatin1(music_button_look(muted).text);
}

}  // namespace

TrainerWindow::TrainerWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QString::fromLatin1(TRAINER_WINDOW_TITLE));
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette window_palette = palette();
    window_palette.setColor(QPalette::Window, QColor(palette::VIDAVE_BG));
    setPalette(window_palette);
    setAutoFillBackground(true);
    resize(TRAINER_WINDOW_SIZE);
    setMinimumSize(TRAINER_WINDOW_MIN_SIZE);
    setWindowOpacity(0.0);

    // Below the size the panels need, the window scrolls instead of clipping or overlapping.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea { background: %1; border: none; }"
                       "QScrollBar { background: #09111b; border: none; margin: 0; }"
                       "QScrollBar:vertical { width: 14px; } QScrollBar:horizontal { height: 14px; }"
                       "QScrollBar::handle { background: #243a5f; min-width: 24px; min-height: 24px; }"
                       "QScrollBar::handle:hover { background: #2f6fd2; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
            .arg(palette::VIDAVE_BG));
    layout->addWidget(scroll_);

    outer_frame_ = new QWidget;
    outer_frame_->setObjectName(QStringLiteral("trainer_outer_frame"));
    outer_frame_->setPalette(window_palette);
    outer_frame_->setAutoFillBackground(true);
    auto* outer = new QGridLayout(outer_frame_);
    outer->setSpacing(0);
    outer->setColumnStretch(1, 1);
    outer->setRowStretch(1, 1);

    outer->addWidget(build_header(), 0, 0, 1, 2);
    sidebar_ = new TrainerSidebar(outer_frame_);
    panels_[index_of(TrainerPanelId::Sidebar)] = sidebar_;
    outer->addWidget(sidebar_, 1, 0, Qt::AlignLeft);
    outer->addWidget(build_main_area(outer_frame_), 1, 1);
    scroll_->setWidget(outer_frame_);

    set_outer_padding(QMargins(48, 40, 48, 40));
    apply_intro_layout(0.0);
    arrange_main_area();
    scroll_->viewport()->installEventFilter(this);
    panels_[index_of(TrainerPanelId::MoveList)]->installEventFilter(this);
}

TrainerWindow::~TrainerWindow() = default;

QWidget* TrainerWindow::build_header() {
    auto* header =
        new TrainerPanel(palette::VIDAVE_PANEL, palette::VIDAVE_BORDER, 2, QMargins(), outer_frame_);
    panels_[index_of(TrainerPanelId::Header)] = header;
    QGridLayout* grid = header->grid();
    grid->setColumnStretch(1, 1);

    QLabel* logo = label(QStringLiteral("ZORODIV"), mono_font(28, true), palette::VIDAVE_CYAN, header);
    logo->setContentsMargins(18, 14, 12, 14);
    grid->addWidget(logo, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    QLabel* title =
        label(QStringLiteral("SPECIAL MOVE TRAINER"), mono_font(24, true), palette::VIDAVE_TEXT, header);
    title->setContentsMargins(0, 12, 0, 0);
    grid->addWidget(title, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    QLabel* maker =
        label(QStringLiteral("Zorodiv by Vidave"), mono_font(12, true), palette::VIDAVE_PINK, header);
    maker->setContentsMargins(0, 0, 0, 14);
    grid->addWidget(maker, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);

    const QFont button_font = ui_font(10, true);
    music_button_ = flat_button(music_text_for(false), button_font, music_look(false), header);
    connect(music_button_, &FlatButton::clicked, this, &TrainerWindow::music_clicked);
    music_button_->setContentsMargins(0, 4, 12, 6);
    grid->addWidget(music_button_, 0, 2, 2, 1, Qt::AlignRight | Qt::AlignTop);

    ButtonLook return_look;
    return_look.background = QStringLiteral("#3a2468");
    return_look.pressed_background = QStringLiteral("#533493");
    return_look.border = QStringLiteral("#d283ff");
    return_look.pad_x = 18;
    return_look.pad_y = 9;
    auto* return_button = flat_button(QStringLiteral("Return To Overlay"), button_font, return_look, header);
    connect(return_button, &FlatButton::clicked, this, &TrainerWindow::return_clicked);
    return_button->setContentsMargins(18, 4, 18, 6);
    grid->addWidget(return_button, 0, 3, 2, 1, Qt::AlignRight | Qt::AlignTop);
    return header;
}

QWidget* TrainerWindow::build_main_area(QWidget* parent) {
    main_area_ = new QWidget(parent);
    auto* grid = new QGridLayout(main_area_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    build_hero();
    build_move_list();
    build_preview();
    build_insights();
    build_details();
    for (const TrainerPanelId id : {TrainerPanelId::Hero, TrainerPanelId::Preview, TrainerPanelId::MoveList,
                                    TrainerPanelId::Insights, TrainerPanelId::Details}) {
        panels_[index_of(id)]->setParent(main_area_);
    }
    return main_area_;
}

void TrainerWindow::arrange_main_area() {
    TrainerPanel* preview = panels_[index_of(TrainerPanelId::Preview)];
    TrainerPanel* move_list = panels_[index_of(TrainerPanelId::MoveList)];
    const int both = preview->minimumSizeHint().width() + move_list->minimumSizeHint().width();
    const QMargins padding = outer_padding();
    const int available =
        scroll_->viewport()->width() - padding.left() - padding.right() - sidebar_->sizeHint().width();
    const bool side_by_side = available >= both;
    auto* grid = static_cast<QGridLayout*>(main_area_->layout());
    if (side_by_side == side_by_side_ && grid->count() > 0) return;
    side_by_side_ = side_by_side;
    for (TrainerPanel* panel : panels_) {
        if (panel != nullptr && panel->parentWidget() == main_area_) grid->removeWidget(panel);
    }
    for (int i = 0; i < 5; ++i) {
        grid->setRowStretch(i, 0);
        grid->setColumnStretch(i, 0);
    }
    grid->addWidget(panels_[index_of(TrainerPanelId::Hero)], 0, 0, 1, side_by_side ? 2 : 1);
    grid->addWidget(preview, 1, 0);
    if (side_by_side) {
        // Columns 0 and 1 share the width; rows 1 and 2 share the height.
        grid->addWidget(move_list, 1, 1, 3, 1);
        grid->addWidget(panels_[index_of(TrainerPanelId::Insights)], 2, 0);
        grid->addWidget(panels_[index_of(TrainerPanelId::Details)], 3, 0);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(1, 1);
        grid->setRowStretch(2, 1);
    } else {
        // Too narrow for both: the move list goes below the preview and the window scrolls.
        grid->addWidget(move_list, 2, 0);
        grid->addWidget(panels_[index_of(TrainerPanelId::Insights)], 3, 0);
        grid->addWidget(panels_[index_of(TrainerPanelId::Details)], 4, 0);
        grid->setColumnStretch(0, 1);
        // Spare height goes to the move list, whose rows stand at its top; the stage keeps its size.
        grid->setRowStretch(2, 1);
    }
}

bool TrainerWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == scroll_->viewport() && event->type() == QEvent::Resize) ||
        (watched == panels_[index_of(TrainerPanelId::MoveList)] && event->type() == QEvent::LayoutRequest)) {
        arrange_main_area();
    }
    return QWidget::eventFilter(watched, event);
}

void TrainerWindow::build_hero() {
    auto* hero = new TrainerPanel(palette::VIDAVE_PANEL, palette::VIDAVE_PINK, 2, QMargins(22, 18, 22, 18));
    panels_[index_of(TrainerPanelId::Hero)] = hero;
    QGridLayout* grid = hero->grid();
    grid->setColumnStretch(1, 1);
    progress_label_ = label(QStringLiteral("SESSION READY"), mono_font(16, true), palette::VIDAVE_LIME, hero);
    grid->addWidget(progress_label_, 0, 0, Qt::AlignLeft);
    sequence_label_ =
        wrapped_label(QString(), mono_font(18, true), palette::VIDAVE_TEXT, HERO_WRAP, hero, NARROWEST_TEXT);
    sequence_label_->setContentsMargins(0, 10, 0, 8);
    grid->addWidget(sequence_label_, 1, 0, Qt::AlignLeft);
    summary_label_ =
        wrapped_label(QString(), ui_font(11, true), palette::VIDAVE_CYAN, HERO_WRAP, hero, NARROWEST_TEXT);
    grid->addWidget(summary_label_, 2, 0, Qt::AlignLeft);
    attempt_label_ =
        wrapped_label(QString(), mono_font(11, true), palette::VIDAVE_LIME, HERO_WRAP, hero, NARROWEST_TEXT);
    grid->addWidget(attempt_label_, 3, 0, Qt::AlignLeft);
}

void TrainerWindow::build_move_list() {
    auto* panel =
        new TrainerPanel(palette::VIDAVE_PANEL_ALT, palette::VIDAVE_CYAN, 1, QMargins(16, 16, 16, 16));
    panels_[index_of(TrainerPanelId::MoveList)] = panel;
    QGridLayout* grid = panel->grid();
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);
    grid->addWidget(label(QStringLiteral("MOVE LIST"), mono_font(13, true), palette::VIDAVE_CYAN, panel), 0,
                    0, Qt::AlignLeft);
    move_rows_ = new TrainerMoveRows(panel);
    move_rows_->setObjectName(QStringLiteral("trainer_move_rows_frame"));
    move_rows_->setContentsMargins(0, 12, 0, 0);
    grid->addWidget(move_rows_, 1, 0);
}

void TrainerWindow::build_preview() {
    auto* panel =
        new TrainerPanel(palette::VIDAVE_PANEL_ALT, palette::VIDAVE_BORDER, 2, QMargins(18, 18, 18, 18));
    panels_[index_of(TrainerPanelId::Preview)] = panel;
    QGridLayout* grid = panel->grid();
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);
    // The move's names and coaching line wrap at the panel's width rather than widening it.
    move_title_ =
        wrapped_label(QString(), mono_font(17, true), palette::VIDAVE_CYAN, 4096, panel, NARROWEST_TEXT);
    grid->addWidget(move_title_, 0, 0, Qt::AlignLeft);
    move_subtitle_ =
        wrapped_label(QString(), ui_font(10, true), palette::VIDAVE_PINK, 4096, panel, NARROWEST_TEXT);
    move_subtitle_->setContentsMargins(0, 6, 0, 12);
    grid->addWidget(move_subtitle_, 1, 0, Qt::AlignLeft);
    preview_canvas_ = new Canvas(panel);
    preview_canvas_->setObjectName(QStringLiteral("trainer_preview_canvas"));
    preview_canvas_->set_resizable(true, PREVIEW_CANVAS_SIZE.width(), PREVIEW_CANVAS_SIZE.height());
    preview_canvas_->set_size(PREVIEW_CANVAS_SIZE.width(), PREVIEW_CANVAS_SIZE.height());
    preview_canvas_->set_background(QColor(CANVAS_BG));
    grid->addWidget(preview_canvas_, 2, 0);
}

void TrainerWindow::build_insights() {
    auto* panel =
        new TrainerPanel(palette::VIDAVE_PANEL_ALT, palette::VIDAVE_BORDER, 1, QMargins(18, 18, 18, 18));
    panels_[index_of(TrainerPanelId::Insights)] = panel;
    QGridLayout* grid = panel->grid();
    grid->setColumnStretch(1, 1);
    // The value column keeps a little distance from the captions so they never run together.
    grid->setHorizontalSpacing(14);
    grid->addWidget(label(QStringLiteral("TRAINING STATS"), mono_font(13, true), palette::VIDAVE_PINK, panel),
                    0, 0, 1, 2, Qt::AlignLeft);
    QLabel* apm_caption = label(QStringLiteral("APM"), ui_font(10, true), palette::PANEL_MUTED, panel);
    apm_caption->setContentsMargins(0, 12, 0, 0);
    grid->addWidget(apm_caption, 1, 0, Qt::AlignLeft);
    apm_label_ = label(QStringLiteral("APM 0"), mono_font(18, true), palette::VIDAVE_LIME, panel);
    apm_label_->setContentsMargins(0, 10, 0, 0);
    fix_size_for(apm_label_, QStringLiteral("APM 99999"));
    grid->addWidget(apm_label_, 1, 1, Qt::AlignLeft);
    QLabel* timer_caption =
        label(QStringLiteral("SESSION TIMER"), ui_font(10, true), palette::PANEL_MUTED, panel);
    timer_caption->setContentsMargins(0, 10, 0, 0);
    grid->addWidget(timer_caption, 2, 0, Qt::AlignLeft);
    insights_timer_ = label(QStringLiteral("TIME 0.00s"), mono_font(18, true), palette::VIDAVE_CYAN, panel);
    insights_timer_->setContentsMargins(0, 8, 0, 0);
    fix_size_for(insights_timer_, QStringLiteral("TIME 99999.99s"));
    grid->addWidget(insights_timer_, 2, 1, Qt::AlignLeft);
    grid->setRowStretch(3, 1);
}

void TrainerWindow::build_details() {
    auto* panel =
        new TrainerPanel(palette::VIDAVE_PANEL_ALT, palette::VIDAVE_CYAN, 1, QMargins(10, 8, 10, 8));
    panels_[index_of(TrainerPanelId::Details)] = panel;
    QGridLayout* grid = panel->grid();
    grid->setColumnStretch(0, 1);
    grid->addWidget(label(QStringLiteral("GAME DECK"), mono_font(11, true), palette::VIDAVE_CYAN, panel), 0,
                    0, Qt::AlignLeft);
    game_card_ = new TrainerGameCard(panel);
    grid->addWidget(game_card_, 1, 0);
    glow_canvas_ = new Canvas(panel);
    glow_canvas_->setObjectName(QStringLiteral("trainer_glow_canvas"));
    glow_canvas_->set_resizable(true, GLOW_CANVAS_SIZE.width(), GLOW_CANVAS_SIZE.height());
    glow_canvas_->set_size(GLOW_CANVAS_SIZE.width(), GLOW_CANVAS_SIZE.height());
    glow_canvas_->setMaximumHeight(GLOW_CANVAS_SIZE.height());
    glow_canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    glow_canvas_->set_background(QColor(CANVAS_BG));
    grid->addItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    grid->addWidget(glow_canvas_, 3, 0);
}

TrainerPanel& TrainerWindow::panel(TrainerPanelId id) const {
    return *panels_[index_of(id)];
}

void TrainerWindow::set_music_muted(bool muted) {
    music_button_->restyle(music_text_for(muted), music_look(muted));
}

void TrainerWindow::set_progress_text(const QString& text) {
    set_text(progress_label_, text);
}

void TrainerWindow::set_sequence_text(const QString& text) {
    set_text(sequence_label_, text);
}

void TrainerWindow::set_summary_text(const QString& text) {
    set_text(summary_label_, text);
}

void TrainerWindow::set_attempt_text(const QString& text, const QString& colour) {
    set_text(attempt_label_, text);
    set_text_colour(attempt_label_, colour);
}

void TrainerWindow::set_move_title(const QString& text, const QString& colour) {
    set_text(move_title_, text);
    set_text_colour(move_title_, colour);
}

void TrainerWindow::set_move_subtitle(const QString& text, const QString& colour) {
    set_text(move_subtitle_, text);
    set_text_colour(move_subtitle_, colour);
}

void TrainerWindow::set_apm_text(const QString& text) {
    set_text(apm_label_, text);
}

void TrainerWindow::set_timer_text(const QString& text) {
    sidebar_->set_timer_text(text);
    set_text(insights_timer_, text);
}

QString TrainerWindow::music_text() const {
    return music_button_->text();
}
QString TrainerWindow::progress_text() const {
    return progress_label_->text();
}
QString TrainerWindow::sequence_text() const {
    return sequence_label_->text();
}
QString TrainerWindow::summary_text() const {
    return summary_label_->text();
}
QString TrainerWindow::attempt_text() const {
    return attempt_label_->text();
}
QString TrainerWindow::move_title() const {
    return move_title_->text();
}
QColor TrainerWindow::move_title_colour() const {
    return move_title_->palette().color(QPalette::WindowText);
}
QString TrainerWindow::move_subtitle() const {
    return move_subtitle_->text();
}
QColor TrainerWindow::move_subtitle_colour() const {
    return move_subtitle_->palette().color(QPalette::WindowText);
}
QString TrainerWindow::apm_text() const {
    return apm_label_->text();
}
QString TrainerWindow::insights_timer_text() const {
    return insights_timer_->text();
}

void TrainerWindow::set_outer_padding(QMargins padding) {
    if (padding == outer_padding()) return;
    outer_frame_->layout()->setContentsMargins(padding);
    if (main_area_->layout()->count() > 0) arrange_main_area();
}

QMargins TrainerWindow::outer_padding() const {
    return outer_frame_->layout()->contentsMargins();
}

void TrainerWindow::apply_intro_layout(double eased) {
    for (int id = 0; id < TRAINER_PANEL_COUNT; ++id) {
        if (TrainerPanel* panel = panels_[static_cast<std::size_t>(id)]) {
            panel->set_margins(intro::panel_margins(static_cast<TrainerPanelId>(id), eased));
        }
    }
}

void TrainerWindow::closeEvent(QCloseEvent* event) {
    // The window does close, through its owner's closing steps; accepting keeps a quitting
    // application from taking the request for a refusal.
    event->accept();
    emit close_requested();
}

}  // namespace zorodiv
