#include "trainer/ui/frame_meter.h"

#include "trainer/library.h"
#include "trainer/training_session.h"
#include "trainer/ui/trainer_look.h"
#include "ui/palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zorodiv {
namespace {

// Room at either end of the scale, so the labels and numbers at its ends show whole.
constexpr int SIDE = 16;
constexpr int LABEL_GAP = 3;

// The meter's rows from the top: labels (two rows, or one where it is compact; a label that
// would run into its neighbour in the lower row goes up to the upper one), the axis, the numbers.
struct Rows {
    std::array<int, 2> label_top;
    int label_rows;
    int label_height;
    int axis;
    int number_top;
    int label_points;
    int number_points;
};
constexpr Rows FULL_ROWS{{1, 19}, 2, 18, 42, 47, 12, 8};
constexpr Rows COMPACT_ROWS{{1, 1}, 1, 12, 17, 21, 8, 7};

// Frames between numbered ticks, tried from the finest; minor ticks divide them.
constexpr std::array<int, 13> STEPS{1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1800, 3600, 7200};

int round_up(int value, int step) {
    return (value + step - 1) / step * step;
}

const char* mark_colour(MeterMark::Kind kind) {
    switch (kind) {
        case MeterMark::Kind::Passed:
            return palette::METER_PASSED;
        case MeterMark::Kind::Completed:
            return palette::METER_SUCCESS;
        case MeterMark::Kind::Failed:
            return palette::METER_FAILURE;
        case MeterMark::Kind::Step:
            break;
    }
    return palette::METER_STEP;
}

}  // namespace

std::vector<MeterMark> frame_meter_marks(const TrainingSession& session) {
    const std::vector<AttemptToken>& attempt = session.attempt();
    std::vector<MeterMark> marks;
    marks.reserve(attempt.size());
    // Mid-attempt the session has matched some steps; once the attempt ended it waits for the first.
    const bool ended = session.trainer_progress() == 0;
    for (std::size_t i = 0; i < attempt.size(); ++i) {
        const AttemptToken& token = attempt[i];
        MeterMark mark{QString::fromStdString(display_token(token.token)), token.frame,
                       token.step ? MeterMark::Kind::Step : MeterMark::Kind::Passed};
        if (ended && i + 1 == attempt.size()) {
            if (session.attempt_failed() && !token.step) mark.kind = MeterMark::Kind::Failed;
            if (!session.attempt_failed() && token.step) mark.kind = MeterMark::Kind::Completed;
        }
        marks.push_back(std::move(mark));
    }
    return marks;
}

FrameMeter::FrameMeter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("trainer_frame_meter"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(MIN_WIDTH);
    setFixedHeight(HEIGHT);
    lay_out_scale();
}

QSize FrameMeter::sizeHint() const {
    return {NOMINAL_WIDTH, compact_ ? COMPACT_HEIGHT : HEIGHT};
}

QSize FrameMeter::minimumSizeHint() const {
    return {MIN_WIDTH, compact_ ? COMPACT_HEIGHT : HEIGHT};
}

void FrameMeter::set_compact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    setFixedHeight(compact ? COMPACT_HEIGHT : HEIGHT);
    stale_ = true;
    update();
}

void FrameMeter::show_marks(std::vector<MeterMark> marks) {
    if (marks == marks_) return;
    marks_ = std::move(marks);
    lay_out_scale();
    stale_ = true;
    update();
}

int FrameMeter::axis_y() const {
    return (compact_ ? COMPACT_ROWS : FULL_ROWS).axis;
}

double FrameMeter::frame_x(double frame) const {
    const double usable = std::max(1, width() - 2 * SIDE);
    return SIDE + frame * usable / span_;
}

void FrameMeter::lay_out_scale() {
    int last = 0;
    for (const MeterMark& mark : marks_) last = std::max(last, mark.frame);
    const double usable = std::max(1, width() - 2 * SIDE);
    const int wanted = std::max(MIN_SPAN, last + 2);  // the last mark stands clear of the end
    for (const int step : STEPS) {
        tick_step_ = step;
        span_ = round_up(wanted, step);
        if (usable * step / span_ >= TICK_SPACING) break;
    }
    minor_step_ = tick_step_;
    for (const int step : STEPS) {
        if (step >= tick_step_) break;
        if (tick_step_ % step == 0 && usable * step / span_ >= MINOR_TICK_SPACING) {
            minor_step_ = step;
            break;
        }
    }
}

void FrameMeter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    lay_out_scale();  // a picture of another size is painted anew
}

void FrameMeter::paintEvent(QPaintEvent* /*event*/) {
    const qreal ratio = devicePixelRatioF();
    if (stale_ || picture_.size() != size() * ratio) render();
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

// The scale changes only with the size, the span and the form: it is painted once into a
// picture of its own, and each new set of marks is painted over a copy of it.
void FrameMeter::render_scale() {
    const qreal ratio = devicePixelRatioF();
    scale_ = QPixmap(size() * ratio);
    scale_.setDevicePixelRatio(ratio);
    scale_.fill(QColor(palette::METER_BG));

    const Rows& rows = compact_ ? COMPACT_ROWS : FULL_ROWS;
    const int axis = rows.axis;
    QPainter p(&scale_);
    const double left = frame_x(0);
    const double right = frame_x(span_);

    // An edge apart from the stage above, then the scale: the axis, minor ticks, numbered ticks.
    p.setPen(QPen(QColor(palette::METER_AXIS), 1));
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    p.drawLine(QPointF(left, axis + 0.5), QPointF(right, axis + 0.5));
    p.setPen(QPen(QColor(palette::METER_TICK), 1));
    for (int frame = 0; frame <= span_; frame += minor_step_) {
        if (frame % tick_step_ == 0) continue;
        const double x = std::round(frame_x(frame)) + 0.5;
        p.drawLine(QPointF(x, axis + 1), QPointF(x, axis + 3));
    }
    const QFont number_font = trainer_look::mono_font(rows.number_points);
    const QFontMetricsF number_metrics(number_font);
    p.setFont(number_font);
    for (int frame = 0; frame <= span_; frame += tick_step_) {
        const double x = std::round(frame_x(frame)) + 0.5;
        p.setPen(QPen(QColor(palette::METER_TICK), 1));
        p.drawLine(QPointF(x, axis - 2), QPointF(x, axis + 4));
        const QString number = QString::number(frame);
        const double w = number_metrics.horizontalAdvance(number);
        p.setPen(QColor(palette::METER_NUMBER));
        p.drawText(QRectF(x - w / 2 - 1, rows.number_top, w + 2, number_metrics.height()), Qt::AlignCenter,
                   number);
    }
    if (marks_.empty()) {
        p.setFont(trainer_look::ui_font(rows.number_points + 1));
        p.setPen(QColor(palette::METER_HINT));
        p.drawText(QRectF(0, 0, width(), axis - 3), Qt::AlignCenter,
                   tr("Your next attempt shows here, frame by frame"));
    }
}

void FrameMeter::render() {
    stale_ = false;
    ++render_count_;
    const ScaleKey key{size(), span_, tick_step_, minor_step_, compact_, marks_.empty()};
    if (scale_key_ != key) {
        render_scale();
        scale_key_ = key;
    }
    picture_ = scale_;
    if (marks_.empty()) return;

    const Rows& rows = compact_ ? COMPACT_ROWS : FULL_ROWS;
    const int axis = rows.axis;
    QPainter p(&picture_);
    p.setRenderHint(QPainter::Antialiasing);
    // The gap that went wrong: from the last good step to the input that broke the move.
    if (marks_.back().kind == MeterMark::Kind::Failed) {
        int from = marks_.back().frame;
        for (auto mark = marks_.rbegin() + 1; mark != marks_.rend(); ++mark) {
            if (mark->kind == MeterMark::Kind::Step) {
                from = mark->frame;
                break;
            }
        }
        QColor band(palette::METER_FAILURE);
        band.setAlpha(90);
        const double x1 = frame_x(from);
        const double x2 = frame_x(marks_.back().frame);
        p.fillRect(QRectF(x1, axis - 3, std::max(2.0, x2 - x1), 7), band);
    }

    const QFont label_font = trainer_look::mono_font(rows.label_points, true);
    const QFontMetricsF label_metrics(label_font);
    p.setFont(label_font);
    std::array<double, 2> row_end;
    row_end.fill(-std::numeric_limits<double>::infinity());
    const std::size_t lower = static_cast<std::size_t>(rows.label_rows - 1);
    for (const MeterMark& mark : marks_) {
        const QColor colour(mark_colour(mark.kind));
        const bool strong = mark.kind == MeterMark::Kind::Failed || mark.kind == MeterMark::Kind::Completed;
        const double x = frame_x(mark.frame);
        const double w = label_metrics.horizontalAdvance(mark.label);
        const double label_left = std::clamp(x - w / 2, 1.0, std::max(1.0, width() - 1.0 - w));
        // The lower row where there is room, else the upper one, else the one that ends first. In
        // one row a label with no room is left out, unless it is the one that ended the attempt.
        std::size_t row = lower;
        bool labelled = true;
        if (label_left < row_end[lower] + LABEL_GAP) {
            if (rows.label_rows == 1) {
                labelled = strong;
            } else {
                row = label_left >= row_end[0] + LABEL_GAP || row_end[0] < row_end[1] ? 0 : 1;
            }
        }
        const int top = rows.label_top[row];

        p.setPen(QPen(colour, strong ? 2.0 : 1.0));
        p.drawLine(QPointF(x, top + rows.label_height + 1), QPointF(x, axis));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        const double r = mark.kind == MeterMark::Kind::Passed ? 2.5 : compact_ ? 3.0 : 4.0;
        p.drawEllipse(QPointF(x, axis + 0.5), r, r);
        if (!labelled) continue;
        row_end[row] = label_left + w;
        // Over a label it overlaps, the background first.
        p.fillRect(QRectF(label_left - 1, top, w + 2, rows.label_height), QColor(palette::METER_BG));
        p.setPen(colour);
        p.drawText(QRectF(label_left, top, w + 1, rows.label_height), Qt::AlignCenter, mark.label);
    }
}

}  // namespace zorodiv
