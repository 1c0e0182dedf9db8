// The frame meter fed by the real session: attempts with known gaps between their inputs are
// played through recognition, and the meter shows each input at its frame, the step that
// completed the move and the input that broke it in their colours.
#include "trainer/ui/frame_meter.h"
#include "support/gui_app.h"
#include "trainer/training_session.h"
#include "ui/palette.h"

#include <gtest/gtest.h>
#include <QImage>

#include <cmath>
#include <string>
#include <vector>

namespace zorodiv {
namespace {

struct SilentListener : TrainingListener {
    void queue_effect(const std::string&, int) override {}
    void play_preview_once() override {}
    void reset_preview_playback() override {}
    void training_event(TrainingEvent) override {}
    void apm_changed(const std::string&) override {}
};

struct Input {
    const char* token;
    int frame;
};

using Kind = MeterMark::Kind;

// The colour at the centre of the mark of `frame` on the meter's axis.
QString mark_colour(const FrameMeter& meter, const QImage& image, int frame) {
    return test::pixel_hex(image, static_cast<int>(std::floor(meter.frame_x(frame))), meter.axis_y());
}

TEST(FrameMeterTest, ShowsAPlayedAttemptsInputsAtTheirFramesAndMarksTheFailedStep) {
    test::gui_app();
    struct Case {
        const char* name;
        const char* move;
        TrainerReading reading;
        std::vector<Input> inputs;
        std::vector<MeterMark> marks;
    };
    const Case cases[] = {
        {"success",
         "Hadouken",
         TrainerReading::Listed,
         {{"Down", 0}, {"Down-Right", 5}, {"Right", 9}, {"A", 18}},
         {{"↓", 0, Kind::Step}, {"↘", 5, Kind::Step}, {"→", 9, Kind::Step}, {"LP", 18, Kind::Completed}}},
        {"second step broken",
         "Hadouken",
         TrainerReading::Listed,
         {{"Down", 0}, {"Left", 14}},
         {{"↓", 0, Kind::Step}, {"←", 14, Kind::Failed}}},
        {"under way",
         "Hadouken",
         TrainerReading::Listed,
         {{"Down", 0}, {"Down-Right", 7}},
         {{"↓", 0, Kind::Step}, {"↘", 7, Kind::Step}}},
        {"a stray input is broken at once",
         "Hadouken",
         TrainerReading::Listed,
         {{"B", 0}},
         {{"LK", 0, Kind::Failed}}},
        {"near misses passed over",
         "Shoryuken",
         TrainerReading::Lenient,
         {{"Right", 0}, {"Down-Right", 3}, {"Down", 6}, {"Down-Right", 8}, {"A", 12}},
         {{"→", 0, Kind::Step},
          {"↘", 3, Kind::Passed},
          {"↓", 6, Kind::Step},
          {"↘", 8, Kind::Step},
          {"LP", 12, Kind::Completed}}},
        {"slow, past the scale's half second",
         "Hadouken",
         TrainerReading::Listed,
         {{"Down", 0}, {"Down-Right", 40}, {"Right", 71}, {"Up", 95}},
         {{"↓", 0, Kind::Step}, {"↘", 40, Kind::Step}, {"→", 71, Kind::Step}, {"↑", 95, Kind::Failed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SilentListener listener;
        double now = 500.0;
        TrainingSession session(listener, [&] { return now; }, [] { return ButtonMap{}; });
        session.selection() = {"Street Fighter 2", "Ryu / Ken", "Special Move", c.move};
        session.set_reading(c.reading);
        FrameMeter meter;
        meter.resize(FrameMeter::NOMINAL_WIDTH, FrameMeter::HEIGHT);
        meter.show_marks(frame_meter_marks(session));
        EXPECT_TRUE(meter.marks().empty()) << "nothing before the first attempt";

        session.toggle_training();
        const double start = now;
        for (const Input& input : c.inputs) {
            now = start + input.frame / 60.0;
            session.process_trainer_token(input.token);
        }
        meter.show_marks(frame_meter_marks(session));
        EXPECT_EQ(meter.marks(), c.marks);

        // Every mark stands on the scale at its frame, in its colour.
        const int last = c.marks.back().frame;
        EXPECT_GT(meter.span(), last);
        EXPECT_LT(meter.frame_x(last), meter.width() - 8);
        const QImage image = test::grab_image(meter);
        for (const MeterMark& mark : c.marks) {
            const char* colour = mark.kind == Kind::Failed      ? palette::METER_FAILURE
                                 : mark.kind == Kind::Completed ? palette::METER_SUCCESS
                                 : mark.kind == Kind::Passed    ? palette::METER_PASSED
                                                                : palette::METER_STEP;
            EXPECT_EQ(mark_colour(meter, image, mark.frame), QColor(colour).name())
                << mark.label.toStdString() << " at " << mark.frame;
        }

        // The refresh hands the meter the same marks on every pass: it paints them once.
        const int renders = meter.render_count();
        meter.show_marks(frame_meter_marks(session));
        test::grab_image(meter);
        EXPECT_EQ(meter.render_count(), renders);
    }
}

// Numbered ticks stand far enough apart to read at any width, on whole steps of frames.
TEST(FrameMeterTest, ScaleKeepsItsNumbersApartAtEveryWidth) {
    test::gui_app();
    for (const int width : {FrameMeter::MIN_WIDTH, FrameMeter::NOMINAL_WIDTH, 900}) {
        for (const int last : {0, 18, 95, 400}) {
            FrameMeter meter;
            meter.resize(width, FrameMeter::HEIGHT);
            meter.show_marks({{"LP", last, Kind::Completed}});
            const double spacing = meter.frame_x(meter.tick_step()) - meter.frame_x(0);
            EXPECT_GE(spacing, FrameMeter::TICK_SPACING) << width << " " << last;
            EXPECT_EQ(meter.span() % meter.tick_step(), 0);
            EXPECT_EQ(meter.tick_step() % meter.minor_step(), 0);
            EXPECT_GE(meter.span(), std::max(FrameMeter::MIN_SPAN, last + 1));
        }
    }
}

}  // namespace
}  // namespace zorodiv
