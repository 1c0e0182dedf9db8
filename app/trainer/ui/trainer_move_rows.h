#pragma once
// The move list: one row per move of the chosen table, with its thumbnail (an animation of
// 164 x 92, else a still of at most 108 x 64), its name, its input sequence and its train
// button. The window that owns it decides what each row shows; the rows only show it.
#include "media/animated_media.h"
#include "trainer/ui/trainer_look.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QGridLayout;

namespace zorodiv {

class TrainerPanel;

// What a row's thumbnail place holds.
struct MoveRowThumb {
    enum class Kind {
        None,      // no thumbnail: the texts take the first column
        Loading,   // an animation is being decoded: an empty place of the animation's size
        Animated,  // `media` (frames never empty), looping by the wall clock
        Still,     // `still`
    };
    Kind kind = Kind::None;
    const AnimatedMedia* media = nullptr;
    QPixmap still;
};

struct MoveRowContent {
    QString move;
    QString sequence;       // display form, e.g. "↓  ↘  →  LP"
    bool training = false;  // this move is in training: its button reads "Stop Training"
    QString stats;          // the move's record beside its name, "best 14 f · 60%"; empty: none
    MoveRowThumb thumb;
};

// One animated thumbnail of the rows (a record of trainer_row_media).
struct RowMedia {
    int row = 0;
    QLabel* label = nullptr;
    const AnimatedMedia* media = nullptr;
    const QPixmap* shown = nullptr;  // the frame the label shows
};

class TrainerMoveRows : public QWidget {
    Q_OBJECT
public:
    explicit TrainerMoveRows(QWidget* parent = nullptr);

    // Shows the given rows, top to bottom. Rows of the same moves as those shown (training
    // starting or stopping, a thumbnail arriving) are updated in place: only a button's text and
    // colour or a thumbnail change. Any other list is built anew.
    void rebuild(const std::vector<MoveRowContent>& rows);
    // Puts an animation or a still into the place of a row whose thumbnail was loading.
    void show_row_thumbnail(int row, const MoveRowThumb& thumb);

    // The rows' animated thumbnails, in row order.
    const std::vector<RowMedia>& trainer_row_media() const { return row_media_; }
    // Shows in every animated thumbnail the frame that the wall clock selects; a label is
    // touched only when its frame changes.
    void advance_thumbnails(std::int64_t now_ms);

    int row_count() const { return static_cast<int>(rows_.size()); }
    // The width below which no row narrows further (its texts cut short); the same for every
    // table. Narrower than rows with their thumbnails need, the rows show none.
    static int minimum_row_width();
    static int row_width_with_thumbnails();
    QSize minimumSizeHint() const override;
    // The parts of a row, for tests and the window's checks: nullptr for a row that does not exist.
    const TrainerPanel* row_frame(int row) const;
    const QAbstractButton* row_button(int row) const;
    const QLabel* row_thumbnail(int row) const;
    const QLabel* row_title(int row) const;
    const QLabel* row_stats(int row) const;
    const QLabel* row_sequence(int row) const;

signals:
    void train_clicked(const QString& move);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        TrainerPanel* frame = nullptr;
        QLabel* thumbnail = nullptr;
        trainer_look::ElidedLabel* title = nullptr;
        trainer_look::ElidedLabel* stats = nullptr;
        trainer_look::WrappedLabel* sequence = nullptr;
        trainer_look::FlatButton* button = nullptr;
        QString move;
        MoveRowThumb thumb;  // what the thumbnail place shows
    };

    bool shows_same_moves(const std::vector<MoveRowContent>& rows) const;
    void update_row(int index, const MoveRowContent& content);
    Row build_row(int index, const MoveRowContent& content);
    void show_row_thumbnail_in(int index, Row& row, const MoveRowThumb& thumb);

    QGridLayout* grid_;
    std::vector<Row> rows_;
    std::vector<RowMedia> row_media_;  // in row order
    bool thumbnails_shown_ = true;
};

}  // namespace zorodiv
