#include "trainer/ui/trainer_move_rows.h"

#include "trainer/ui/trainer_look.h"
#include "trainer/ui/trainer_panel.h"
#include "trainer/ui/trainer_texts.h"
#include "ui/palette.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <algorithm>

namespace zorodiv {
namespace {

constexpr const char* ROW_BG = palette::MOVE_ROW_BG;

// A move's name with its record beside it: it asks for room for both, but narrows only as far as
// the name does; the record is cut first.
class RowHeading : public QWidget {
public:
    using QWidget::QWidget;
    void set_parts(QWidget* title, QLabel* stats) {
        title_ = title;
        stats_ = stats;
    }
    QSize sizeHint() const override {
        const QSize title = title_->sizeHint();
        const int stats = stats_->text().isEmpty() ? 0 : stats_->sizeHint().width();
        return {title.width() + stats, std::max(title.height(), stats_->sizeHint().height())};
    }
    QSize minimumSizeHint() const override { return title_->minimumSizeHint(); }

private:
    QWidget* title_ = nullptr;
    QLabel* stats_ = nullptr;
};
constexpr int BUTTON_COLUMN_MIN_WIDTH = 148;
constexpr int THUMBNAIL_GAP = 10;  // between the thumbnail and the texts
constexpr int ROW_STATS_GAP = 12;  // between a move's name and its record
constexpr int ROW_PADDING = 14;
// The least width left to a row's name and sequence before the row stops narrowing.
constexpr int ROW_TEXT_MIN_WIDTH = 80;
// The rows show their thumbnails only where that leaves the texts this much room.
constexpr int ROW_TEXT_ROOM_BESIDE_THUMBNAIL = 200;
constexpr int SEQUENCE_WRAP = 4096;

// The thumbnail label: the picture's size plus the gap on its right.
void size_thumbnail(QLabel* label, QSize picture) {
    label->setFixedSize(picture.width() + THUMBNAIL_GAP, picture.height());
}

QString train_button_text(bool training) {
    return trainer_texts::train_button(training);
}

trainer_look::ButtonLook train_button_look(bool training) {
    // The row buttons keep their colour while pressed, only a shade lighter.
    trainer_look::ButtonLook look;
    look.background = training ? palette::STOP_BUTTON : palette::ROW_START_BUTTON;
    look.pressed_background = training ? palette::STOP_BUTTON_PRESSED : palette::START_BUTTON_PRESSED;
    look.pressed_text = palette::VIDAVE_TEXT;
    look.pad_x = 8;
    look.pad_y = 10;
    return look;
}

QFont button_font() {
    return trainer_look::ui_font(11, true);
}

// 12 characters and the padding, and 18 pixels from the texts kept as the button's own margin.
int button_min_width() {
    return 18 + trainer_look::chars_width(button_font(), 12) + 2 * 8;
}

bool same_thumb(const MoveRowThumb& a, const MoveRowThumb& b) {
    return a.kind == b.kind && a.media == b.media && a.still.cacheKey() == b.still.cacheKey();
}

}  // namespace

TrainerMoveRows::TrainerMoveRows(QWidget* parent) : QWidget(parent), grid_(new QGridLayout(this)) {
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(0);
    // The rows' column does not stretch: every row is as wide as the widest, at the top left.
    grid_->setColumnStretch(1, 1);
}

int TrainerMoveRows::minimum_row_width() {
    return 2 * (1 + ROW_PADDING) + ROW_TEXT_MIN_WIDTH + std::max(BUTTON_COLUMN_MIN_WIDTH, button_min_width());
}

int TrainerMoveRows::row_width_with_thumbnails() {
    return minimum_row_width() - ROW_TEXT_MIN_WIDTH + ROW_TEXT_ROOM_BESIDE_THUMBNAIL +
           ROW_MEDIA_SIZE.width() + THUMBNAIL_GAP;
}

QSize TrainerMoveRows::minimumSizeHint() const {
    return {minimum_row_width(), QWidget::minimumSizeHint().height()};
}

void TrainerMoveRows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool shown = width() >= row_width_with_thumbnails();
    if (shown == thumbnails_shown_) return;
    thumbnails_shown_ = shown;
    for (Row& row : rows_) {
        if (row.thumbnail != nullptr) row.thumbnail->setVisible(shown);
    }
}

bool TrainerMoveRows::shows_same_moves(const std::vector<MoveRowContent>& rows) const {
    if (rows.size() != rows_.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& shown = rows_[i];
        const bool has_place = rows[i].thumb.kind != MoveRowThumb::Kind::None;
        if (rows[i].move != shown.move || rows[i].sequence != shown.sequence->text() ||
            has_place != (shown.thumbnail != nullptr))
            return false;
    }
    return true;
}

void TrainerMoveRows::update_row(int index, const MoveRowContent& content) {
    Row& row = rows_[static_cast<std::size_t>(index)];
    row.button->restyle(train_button_text(content.training), train_button_look(content.training));
    if (row.stats->text() != content.stats) {
        trainer_look::set_text(row.stats, content.stats);
        row.stats->parentWidget()->updateGeometry();  // the heading asks for room for it
    }
    if (same_thumb(row.thumb, content.thumb)) return;
    std::erase_if(row_media_, [&](const RowMedia& media) { return media.row == index; });
    show_row_thumbnail_in(index, row, content.thumb);
}

void TrainerMoveRows::rebuild(const std::vector<MoveRowContent>& rows) {
    if (shows_same_moves(rows)) {
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            update_row(i, rows[static_cast<std::size_t>(i)]);
        return;
    }
    row_media_.clear();
    // A row may go while its own button's click is being handled: it is destroyed later.
    for (Row& row : rows_) {
        row.frame->hide();
        row.frame->deleteLater();
    }
    rows_.clear();
    // Drop the stretch row of the previous build before adding the new rows.
    for (int i = grid_->count() - 1; i >= 0; --i) delete grid_->takeAt(i);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) rows_.push_back(build_row(i, rows[i]));
    grid_->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                   static_cast<int>(rows.size()), 0);
}

TrainerMoveRows::Row TrainerMoveRows::build_row(int index, const MoveRowContent& content) {
    using namespace trainer_look;
    Row row;
    row.move = content.move;
    row.frame = new TrainerPanel(ROW_BG, palette::VIDAVE_BORDER, 1,
                                 QMargins(ROW_PADDING, ROW_PADDING, ROW_PADDING, ROW_PADDING), this);
    row.frame->set_margins(QMargins(0, 0, 0, 10));
    QGridLayout* grid = row.frame->grid();
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, BUTTON_COLUMN_MIN_WIDTH);

    int column = 0;
    if (content.thumb.kind != MoveRowThumb::Kind::None) {
        row.thumbnail = new QLabel(row.frame);
        row.thumbnail->setVisible(thumbnails_shown_);
        row.thumbnail->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row.thumbnail->setContentsMargins(0, 0, THUMBNAIL_GAP, 0);
        grid->addWidget(row.thumbnail, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);
        column = 1;
    }

    // Where the panel is narrow, the name is cut short and the sequence wraps, rather than the
    // button being pushed out.
    // The move's record takes only the room the name leaves, so it never narrows the row.
    auto* heading = new RowHeading(row.frame);
    auto* heading_line = new QHBoxLayout(heading);
    heading_line->setContentsMargins(0, 0, 0, 0);
    heading_line->setSpacing(0);
    row.title = elided_label(content.move, ui_font(14, true), palette::VIDAVE_TEXT, ROW_TEXT_MIN_WIDTH, heading);
    row.stats = elided_label(content.stats, ui_font(10, true), palette::VIDAVE_LIME, 0, heading);
    row.stats->setContentsMargins(ROW_STATS_GAP, 0, 0, 0);
    row.stats->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    heading_line->addWidget(row.title, 0);
    heading_line->addWidget(row.stats, 1);
    heading->set_parts(row.title, row.stats);
    grid->addWidget(heading, 0, column);
    row.sequence = wrapped_label(content.sequence, mono_font(16, true), palette::VIDAVE_CYAN, SEQUENCE_WRAP,
                                 row.frame, ROW_TEXT_MIN_WIDTH);
    row.sequence->setContentsMargins(0, 6, 0, 0);
    grid->addWidget(row.sequence, 1, column, Qt::AlignLeft | Qt::AlignVCenter);

    row.button = flat_button(train_button_text(content.training), button_font(),
                             train_button_look(content.training), row.frame);
    row.button->setMinimumWidth(button_min_width());
    // 18 pixels from the texts, kept as the button's own unpainted margin.
    row.button->setContentsMargins(18, 0, 0, 0);
    grid->addWidget(row.button, 0, column + 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    connect(row.button, &QAbstractButton::clicked, this,
            [this, move = content.move] { emit train_clicked(move); });

    grid_->addWidget(row.frame, index, 0);
    show_row_thumbnail_in(index, row, content.thumb);
    return row;
}

void TrainerMoveRows::show_row_thumbnail(int row, const MoveRowThumb& thumb) {
    if (row < 0 || row >= row_count() || rows_[static_cast<std::size_t>(row)].thumbnail == nullptr) return;
    show_row_thumbnail_in(row, rows_[static_cast<std::size_t>(row)], thumb);
}

void TrainerMoveRows::show_row_thumbnail_in(int index, Row& row, const MoveRowThumb& thumb) {
    if (row.thumbnail == nullptr) return;
    row.thumb = thumb;
    switch (thumb.kind) {
        case MoveRowThumb::Kind::Animated:
            size_thumbnail(row.thumbnail, ROW_MEDIA_SIZE);
            row.thumbnail->setPixmap(thumb.media->frames.front());
            row_media_.insert(std::find_if(row_media_.begin(), row_media_.end(),
                                           [&](const RowMedia& other) { return other.row > index; }),
                              RowMedia{index, row.thumbnail, thumb.media, &thumb.media->frames.front()});
            break;
        case MoveRowThumb::Kind::Still:
            size_thumbnail(row.thumbnail, thumb.still.deviceIndependentSize().toSize());
            row.thumbnail->setPixmap(thumb.still);
            break;
        case MoveRowThumb::Kind::Loading:
        case MoveRowThumb::Kind::None:
            size_thumbnail(row.thumbnail, ROW_MEDIA_SIZE);
            row.thumbnail->clear();
            break;
    }
}

void TrainerMoveRows::advance_thumbnails(std::int64_t now_ms) {
    for (RowMedia& thumbnail : row_media_) {
        const AnimatedMedia& media = *thumbnail.media;
        const QPixmap* frame = animated_media_frame(media.frames, media.delays, now_ms);
        if (frame == nullptr || frame == thumbnail.shown) continue;
        thumbnail.shown = frame;
        thumbnail.label->setPixmap(*frame);
    }
}

const TrainerPanel* TrainerMoveRows::row_frame(int row) const {
    return row >= 0 && row < row_count() ? rows_[static_cast<std::size_t>(row)].frame : nullptr;
}

const QAbstractButton* TrainerMoveRows::row_button(int row) const {
    return row >= 0 && row < row_count() ? rows_[static_cast<std::size_t>(row)].button : nullptr;
}

const QLabel* TrainerMoveRows::row_thumbnail(int row) const {
    return row >= 0 && row < row_count() ? rows_[static_cast<std::size_t>(row)].thumbnail : nullptr;
}

const QLabel* TrainerMoveRows::row_title(int row) const {
    return row >= 0 && row < row_count() ? rows_[static_cast<std::size_t>(row)].title : nullptr;
}

const QLabel* TrainerMoveRows::row_stats(int row) const {
    return row >= 0 && row < row_count() ? rows_[static_cast<std::size_t>(row)].stats : nullptr;
}

const QLabel* TrainerMoveRows::row_sequence(int row) const {
    return row >= 0 && row < row_count() ? rows_[static_cast<std::size_t>(row)].sequence : nullptr;
}

}  // namespace zorodiv
