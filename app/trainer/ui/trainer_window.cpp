#include "trainer/ui/trainer_window.h"

#include "trainer/trainer_audio.h"
#include "trainer/ui/trainer_game_card.h"
#include "trainer/ui/trainer_look.h"
#include "trainer/ui/trainer_move_rows.h"
#include "trainer/ui/trainer_panel.h"
#include "trainer/ui/trainer_sidebar.h"
#include "trainer/ui/trainer_texts.h"
#include "ui/canvas.h"
#include "ui/palette.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace zorodiv {
namespace {

using namespace trainer_look;

constexpr const char* CANVAS_BG = palette::STAGE_BACKGROUND;
constexpr int HERO_WRAP = 760;
constexpr int SCROLLBAR_WIDTH = 14;
// The feed strip narrows with its panel down to about its title's width.
constexpr int GLOW_MIN_WIDTH = 200;
// The least width of a line of text that wraps or is cut short where its panel is narrow.
constexpr int NARROWEST_TEXT = 240;

// A canvas that asks for its nominal size, whatever size the layout last gave it.
class StageCanvas : public Canvas {
public:
    StageCanvas(QSize nominal, QWidget* parent) : Canvas(parent), nominal_(nominal) {}
    QSize sizeHint() const override { return nominal_; }

private:
    QSize nominal_;
};

// The main area's grid: the hero over both columns; the preview, insights and details stacked in
// column 0; the move list beside them in column 1. Laid out as the window's grid asks at every
// size from the least up, with nothing pushed out of the window:
// - Width: the two columns share it equally. Where half is less than the move list needs for
//   its rows with thumbnails, it takes that while column 0 keeps its least width; below that
//   it narrows down to its own least width (rows without thumbnails). The widths depend on no
//   text shown, so the border between the columns stands still from game to game.
// - Height: the hero takes what it needs at its width; below it the move list takes the whole
//   height (its rows scroll inside it). Column 0 gets each panel's wanted height and shares what
//   is left equally between the preview and the insights; where there is less, the details give
//   way first (the cover art shrinks) and then the preview (the stage is drawn smaller), each
//   down to its least height.
class MainAreaLayout : public QLayout {
public:
    MainAreaLayout(QWidget* hero, QWidget* preview, QWidget* move_list, QWidget* insights, QWidget* details,
                   int thumbnail_width)
        : thumbnail_width_(thumbnail_width) {
        setContentsMargins(0, 0, 0, 0);
        for (QWidget* widget : {hero, preview, move_list, insights, details}) {
            addChildWidget(widget);
            items_.push_back(new QWidgetItem(widget));
        }
    }
    ~MainAreaLayout() override {
        for (QLayoutItem* item : items_) delete item;
    }

    void addItem(QLayoutItem* item) override { items_.push_back(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override {
        return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
    }
    QLayoutItem* takeAt(int index) override {
        if (index < 0 || index >= count()) return nullptr;
        QLayoutItem* item = items_[static_cast<std::size_t>(index)];
        items_.erase(items_.begin() + index);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

    QSize minimumSize() const override {
        const int width = column0_least() + least(MOVE_LIST).width();
        const int hero = height_of(HERO, width, false);
        const int column0 = least(PREVIEW).height() + least(INSIGHTS).height() + least(DETAILS).height();
        return {width, hero + std::max(column0, least(MOVE_LIST).height())};
    }
    QSize sizeHint() const override {
        const int width = column0_least() + move_list_wanted();
        const int hero = height_of(HERO, width, true);
        return {width, hero + wanted(PREVIEW) + wanted(INSIGHTS) + wanted(DETAILS)};
    }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        if (items_.size() < 5) return;
        const int width = rect.width();
        // Columns.
        const int least1 = least(MOVE_LIST).width();
        int column1 = width / 2;
        if (column1 < move_list_wanted()) column1 = std::min(move_list_wanted(), width - column0_least());
        column1 = std::max(column1, least1);
        const int column0 = width - column1;
        // Rows.
        const int hero = std::min(height_of(HERO, width, true), rect.height());
        const int below = rect.height() - hero;
        int preview = wanted(PREVIEW);
        int insights = wanted(INSIGHTS);
        int details = wanted(DETAILS);
        const int spare = below - preview - insights - details;
        if (spare >= 0) {
            preview += spare / 2;
            insights += spare - spare / 2;
        } else {
            int short_by = -spare;
            const auto give = [&](int& height, int least_height) {
                const int given = std::min(short_by, std::max(0, height - least_height));
                height -= given;
                short_by -= given;
            };
            give(details, least(DETAILS).height());
            give(preview, least(PREVIEW).height());
            give(insights, least(INSIGHTS).height());
        }
        const int x = rect.x();
        int y = rect.y();
        place(HERO, QRect(x, y, width, hero));
        y += hero;
        place(MOVE_LIST, QRect(x + column0, y, column1, below));
        place(PREVIEW, QRect(x, y, column0, preview));
        place(INSIGHTS, QRect(x, y + preview, column0, insights));
        // The details reach down to the move list's bottom, whatever was left.
        place(DETAILS, QRect(x, y + preview + insights, column0, below - preview - insights));
    }

private:
    enum Slot { HERO, PREVIEW, MOVE_LIST, INSIGHTS, DETAILS };

    QSize least(Slot slot) const { return items_[slot]->minimumSize(); }
    int wanted(Slot slot) const { return std::max(items_[slot]->sizeHint().height(), least(slot).height()); }
    // A panel with wrapping texts is as tall as they are at its width where it is narrower than
    // it wants to be.
    int height_of(Slot slot, int width, bool wanted_height) const {
        QLayoutItem* item = items_[slot];
        if (item->hasHeightForWidth()) {
            // The widget's own wish: the item's is raised to the height at the least width.
            const QSize hint = item->widget()->sizeHint();
            return width < hint.width() ? item->heightForWidth(width) : hint.height();
        }
        return wanted_height ? wanted(slot) : least(slot).height();
    }
    int column0_least() const {
        return std::max({least(PREVIEW).width(), least(INSIGHTS).width(), least(DETAILS).width()});
    }
    int move_list_wanted() const { return least(MOVE_LIST).width() + thumbnail_width_; }
    void place(Slot slot, const QRect& box) { items_[slot]->setGeometry(box); }

    std::vector<QLayoutItem*> items_;
    int thumbnail_width_;
};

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
    return texts::translated("zorodiv::TrainerAudio", music_button_look(muted).text);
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

    // The content fills the window and is laid out for its size, whatever the size: panels
    // shrink, long texts are cut short, the move list scrolls inside itself. It is not in a
    // layout of the window, so that the completion shake can move it inside the window.
    outer_frame_ = new QWidget(this);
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
    outer_frame_->setGeometry(rect());

    set_outer_padding(QMargins(48, 40, 48, 40));
    apply_intro_layout(0.0);
}

TrainerWindow::~TrainerWindow() = default;

QWidget* TrainerWindow::build_header() {
    auto* header =
        new TrainerPanel(palette::VIDAVE_PANEL, palette::VIDAVE_BORDER, 2, QMargins(), outer_frame_);
    panels_[index_of(TrainerPanelId::Header)] = header;
    QGridLayout* grid = header->grid();
    grid->setColumnStretch(1, 1);

    QLabel* logo = label(tr("ZORODIV"), mono_font(28, true), palette::VIDAVE_CYAN, header);
    logo->setContentsMargins(18, 14, 12, 14);
    grid->addWidget(logo, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    QLabel* title = label(tr("SPECIAL MOVE TRAINER"), mono_font(24, true), palette::VIDAVE_TEXT, header);
    title->setContentsMargins(0, 12, 0, 0);
    grid->addWidget(title, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    QLabel* maker = label(tr("Zorodiv by Vidave"), mono_font(12, true), palette::VIDAVE_PINK, header);
    maker->setContentsMargins(0, 0, 0, 14);
    grid->addWidget(maker, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);

    const QFont button_font = ui_font(10, true);
    music_button_ = flat_button(music_text_for(false), button_font, music_look(false), header);
    connect(music_button_, &FlatButton::clicked, this, &TrainerWindow::music_clicked);
    music_button_->setContentsMargins(0, 4, 12, 6);
    grid->addWidget(music_button_, 0, 2, 2, 1, Qt::AlignRight | Qt::AlignTop);

    ButtonLook return_look;
    return_look.background = palette::RETURN_BUTTON;
    return_look.pressed_background = palette::RETURN_BUTTON_PRESSED;
    return_look.border = palette::RETURN_BUTTON_BORDER;
    return_look.pad_x = 18;
    return_look.pad_y = 9;
    auto* return_button = flat_button(tr("Return To Overlay"), button_font, return_look, header);
    connect(return_button, &FlatButton::clicked, this, &TrainerWindow::return_clicked);
    return_button->setContentsMargins(18, 4, 18, 6);
    grid->addWidget(return_button, 0, 3, 2, 1, Qt::AlignRight | Qt::AlignTop);
    return header;
}

QWidget* TrainerWindow::build_main_area(QWidget* parent) {
    main_area_ = new QWidget(parent);
    build_hero();
    build_move_list();
    build_preview();
    build_insights();
    build_details();
    const auto panel = [&](TrainerPanelId id) {
        TrainerPanel* made = panels_[index_of(id)];
        made->setParent(main_area_);
        return made;
    };
    auto* layout = new MainAreaLayout(
        panel(TrainerPanelId::Hero), panel(TrainerPanelId::Preview), panel(TrainerPanelId::MoveList),
        panel(TrainerPanelId::Insights), panel(TrainerPanelId::Details),
        TrainerMoveRows::row_width_with_thumbnails() - TrainerMoveRows::minimum_row_width());
    main_area_->setLayout(layout);
    return main_area_;
}

void TrainerWindow::build_hero() {
    auto* hero = new TrainerPanel(palette::VIDAVE_PANEL, palette::VIDAVE_PINK, 2, QMargins(22, 18, 22, 18));
    panels_[index_of(TrainerPanelId::Hero)] = hero;
    QGridLayout* grid = hero->grid();
    grid->setColumnStretch(1, 1);
    progress_label_ = label(tr("SESSION READY"), mono_font(16, true), palette::VIDAVE_LIME, hero);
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
    grid->addWidget(label(tr("MOVE LIST"), mono_font(13, true), palette::VIDAVE_CYAN, panel), 0, 0,
                    Qt::AlignLeft);
    // Rows that do not fit the panel's height scroll inside it; the panel never grows for them.
    auto* scroller = new QScrollArea(panel);
    scroller->setObjectName(QStringLiteral("trainer_move_rows_scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The panel shows through: only the scrollbar is painted, in the lists' colours.
    scroller->setAutoFillBackground(false);
    scroller->viewport()->setAutoFillBackground(false);
    scroller->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: %2; width: %1px; margin: 0; border: none; }"
                       "QScrollBar::handle:vertical { background: %3; min-height: 24px; }"
                       "QScrollBar::handle:vertical:hover { background: %4; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(SCROLLBAR_WIDTH)
            .arg(palette::SCROLLBAR_TRACK, palette::SCROLLBAR_HANDLE, palette::SCROLLBAR_HANDLE_HOVER));
    move_rows_ = new TrainerMoveRows;
    move_rows_->setObjectName(QStringLiteral("trainer_move_rows_frame"));
    scroller->setWidget(move_rows_);
    move_rows_->setAutoFillBackground(false);  // the scroll area turned it on
    // As wide as the narrowest rows with the scrollbar beside them; rows taller than the
    // panel scroll.
    scroller->setMinimumWidth(TrainerMoveRows::minimum_row_width() + SCROLLBAR_WIDTH);
    scroller->setMinimumHeight(120);
    grid->addItem(new QSpacerItem(0, 12, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    grid->addWidget(scroller, 2, 0);
    grid->setRowStretch(2, 1);
}

void TrainerWindow::build_preview() {
    auto* panel =
        new TrainerPanel(palette::VIDAVE_PANEL_ALT, palette::VIDAVE_BORDER, 2, QMargins(18, 18, 18, 18));
    panels_[index_of(TrainerPanelId::Preview)] = panel;
    QGridLayout* grid = panel->grid();
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);
    // The move's names and coaching line keep one line each, cut short where the panel is
    // narrower, so the stage below keeps its height from move to move.
    move_title_ = elided_label(QString(), mono_font(17, true), palette::VIDAVE_CYAN, NARROWEST_TEXT, panel);
    grid->addWidget(move_title_, 0, 0, Qt::AlignLeft);
    move_subtitle_ = elided_label(QString(), ui_font(10, true), palette::VIDAVE_PINK, NARROWEST_TEXT, panel);
    move_subtitle_->setContentsMargins(0, 6, 0, 12);
    grid->addWidget(move_subtitle_, 1, 0, Qt::AlignLeft);
    preview_canvas_ = new StageCanvas(PREVIEW_CANVAS_SIZE, panel);
    preview_canvas_->setObjectName(QStringLiteral("trainer_preview_canvas"));
    // Smaller than its nominal size the stage is drawn scaled down to the canvas.
    preview_canvas_->set_resizable(true, PREVIEW_CANVAS_MIN_SIZE.width(), PREVIEW_CANVAS_MIN_SIZE.height());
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
    // The heading's line also carries this run's practice, in the room the heading leaves.
    auto* heading = new QWidget(panel);
    auto* heading_line = new QHBoxLayout(heading);
    heading_line->setContentsMargins(0, 0, 0, 0);
    heading_line->setSpacing(0);
    heading_line->addWidget(label(tr("TRAINING STATS"), mono_font(13, true), palette::VIDAVE_PINK, heading));
    insights_session_ = elided_label(QString(), ui_font(10, true), palette::VIDAVE_LIME, 0, heading);
    insights_session_->setContentsMargins(14, 0, 0, 0);
    insights_session_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    insights_session_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    heading_line->addWidget(insights_session_, 1);
    grid->addWidget(heading, 0, 0, 1, 2);
    QLabel* apm_caption = label(tr("APM"), ui_font(10, true), palette::PANEL_MUTED, panel);
    apm_caption->setContentsMargins(0, 12, 0, 0);
    grid->addWidget(apm_caption, 1, 0, Qt::AlignLeft);
    apm_label_ = label(tr("APM 0"), mono_font(18, true), palette::VIDAVE_LIME, panel);
    apm_label_->setContentsMargins(0, 10, 0, 0);
    fix_size_for(apm_label_, tr("APM 99999"));
    grid->addWidget(apm_label_, 1, 1, Qt::AlignLeft);
    QLabel* timer_caption = label(tr("SESSION TIMER"), ui_font(10, true), palette::PANEL_MUTED, panel);
    timer_caption->setContentsMargins(0, 10, 0, 0);
    grid->addWidget(timer_caption, 2, 0, Qt::AlignLeft);
    insights_timer_ = label(trainer_texts::idle_timer(), mono_font(18, true), palette::VIDAVE_CYAN, panel);
    insights_timer_->setContentsMargins(0, 8, 0, 0);
    fix_size_for(insights_timer_, trainer_texts::widest_timer());
    grid->addWidget(insights_timer_, 2, 1, Qt::AlignLeft);
    grid->setRowStretch(3, 1);
}

void TrainerWindow::build_details() {
    auto* panel =
        new TrainerPanel(palette::VIDAVE_PANEL_ALT, palette::VIDAVE_CYAN, 1, QMargins(10, 8, 10, 8));
    panels_[index_of(TrainerPanelId::Details)] = panel;
    QGridLayout* grid = panel->grid();
    grid->setColumnStretch(0, 1);
    grid->addWidget(label(tr("GAME DECK"), mono_font(11, true), palette::VIDAVE_CYAN, panel), 0, 0,
                    Qt::AlignLeft);
    game_card_ = new TrainerGameCard(panel);
    grid->addWidget(game_card_, 1, 0);
    glow_canvas_ = new StageCanvas(GLOW_CANVAS_SIZE, panel);
    glow_canvas_->setObjectName(QStringLiteral("trainer_glow_canvas"));
    glow_canvas_->set_resizable(true, GLOW_MIN_WIDTH, GLOW_CANVAS_SIZE.height());
    glow_canvas_->set_size(GLOW_CANVAS_SIZE.width(), GLOW_CANVAS_SIZE.height());
    glow_canvas_->setMaximumHeight(GLOW_CANVAS_SIZE.height());
    glow_canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    glow_canvas_->set_background(QColor(CANVAS_BG));
    grid->addItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Preferred), 2, 0);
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

void TrainerWindow::set_session_text(const QString& text) {
    if (insights_session_->text() != text) set_text(insights_session_, text);
}

QString TrainerWindow::session_text() const {
    return insights_session_->text();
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

void TrainerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The content keeps its place (a shake may have it off by a few pixels) and takes the size.
    outer_frame_->resize(size());
}

void TrainerWindow::closeEvent(QCloseEvent* event) {
    // The window does close, through its owner's closing steps; accepting keeps a quitting
    // application from taking the request for a refusal.
    event->accept();
    emit close_requested();
}

}  // namespace zorodiv
