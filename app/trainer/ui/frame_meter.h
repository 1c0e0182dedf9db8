#pragma once
// The frame meter under the trainer's preview: the inputs of the current attempt, or of the last
// one once it ended, on a scale of frames (60 per second from the attempt's first input). Each
// input is a labelled mark at its frame; the step that completed the move and the input that
// broke it stand out in their colours, the latter with the gap since the last good step marked.
// Before the first attempt only the scale shows.
//
// The meter lays its scale out for its width, paints everything into one cached picture when
// its marks or its size change, and otherwise only blits that picture, so the refresh that
// hands it the same marks on every main-loop pass costs a comparison.
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace zorodiv {

class TrainingSession;

// One input on the meter.
struct MeterMark {
    enum class Kind {
        Step,       // it matched the next step of the move
        Passed,     // a near miss that a lenient reading passed over
        Completed,  // the step that completed the move
        Failed,     // the input that broke the move
    };
    QString label;  // as the move list shows it: "↓", "LP"
    int frame = 0;
    Kind kind = Kind::Step;
    bool operator==(const MeterMark&) const = default;
};

// The marks of the session's current attempt, or of its last one once it ended.
std::vector<MeterMark> frame_meter_marks(const TrainingSession& session);

class FrameMeter : public QWidget {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 62;
    // Where its panel is short: one row of labels, smaller type.
    static constexpr int COMPACT_HEIGHT = 32;
    static constexpr int MIN_WIDTH = 200;
    static constexpr int NOMINAL_WIDTH = 460;
    // The scale shows at least this many frames (half a second), more when an attempt lasts longer.
    static constexpr int MIN_SPAN = 30;
    // Numbered ticks stand at least this far apart, minor ticks at least MINOR_TICK_SPACING.
    static constexpr int TICK_SPACING = 34;
    static constexpr int MINOR_TICK_SPACING = 6;

    explicit FrameMeter(QWidget* parent = nullptr);

    // Shows these marks; nothing is redrawn when they are the ones shown.
    void show_marks(std::vector<MeterMark> marks);
    const std::vector<MeterMark>& marks() const { return marks_; }

    // The scale at the present width: the frames it spans, the frames between numbered ticks
    // and between minor ticks, and where a frame stands.
    int span() const { return span_; }
    int tick_step() const { return tick_step_; }
    int minor_step() const { return minor_step_; }
    double frame_x(double frame) const;
    // The line on which the marks stand.
    int axis_y() const;
    // One row of labels in COMPACT_HEIGHT, or two in HEIGHT.
    void set_compact(bool compact);
    bool compact() const { return compact_; }
    // How many times the picture was painted anew (for tests and the benchmark).
    int render_count() const { return render_count_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void lay_out_scale();
    void render_scale();
    void render();

    // What the scale's picture was painted for.
    struct ScaleKey {
        QSize size;
        int span = 0;
        int tick_step = 0;
        int minor_step = 0;
        bool compact = false;
        bool empty = false;
        bool operator==(const ScaleKey&) const = default;
    };

    std::vector<MeterMark> marks_;
    int span_ = MIN_SPAN;
    int tick_step_ = 5;
    int minor_step_ = 1;
    QPixmap picture_;
    QPixmap scale_;
    std::optional<ScaleKey> scale_key_;
    bool compact_ = false;
    bool stale_ = true;
    int render_count_ = 0;
};

}  // namespace zorodiv
