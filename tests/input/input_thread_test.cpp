// The fold of readings between two looks, and the input thread against a pad source of the
// test's own (no SDL, so these also run on Windows).
#include "input/input_thread.h"
#include "input/input_latch.h"
#include "platform/pad_source.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zorodiv {
namespace {

// Checks how pad readings are folded between two looks, first on InputLatch alone and then through
// InputThread. The latch tests hand in both readings and times, so they need no waiting. The
// thread tests change a TestPad from the test thread, wait until its read count shows that the
// input thread has come round, and then compare what take_pass and take_display give. The pad
// guards its state with a mutex because both threads use it.
constexpr std::uint32_t CENTRED = platform::JOY_POVCENTERED;

InputState reading(std::uint32_t buttons, double x = 0.0, double y = 0.0, std::uint32_t pov = CENTRED) {
    InputState state;
    state.buttons_mask = buttons;
    state.x = x;
    state.y = y;
    state.pov = pov;
    return state;
}

// Readings one millisecond apart, with a take wherever `take` is set; checks each take.
struct Step {
    InputState value;
    bool take = false;  // a take after this reading; `value` is then what it must see
};

TEST(InputLatch, EveryInputBetweenTwoTakesIsSeenByExactlyOne) {
    const auto add = [](InputState s) { return Step{s}; };
    const auto take = [](InputState s) { return Step{s, true}; };
    struct Case {
        std::string name;
        std::vector<Step> steps;
    };
    // Every expected stick value is the reading furthest from the one last taken. After a take at
    // 0.0, the readings 0.6, 1.0 and 0.1 give 1.0, and the next take gives the latest, 0.1. After
    // a take at 1.0, the readings 0.8 and 0.0 give 0.0, so a release is not held back. A hat that
    // returns to its old position reports the excursion, while one that ends elsewhere reports
    // where it ended.
    const Case cases[] = {
        {"a tap between two takes",
         {add(reading(0)), take(reading(0)), add(reading(1)), add(reading(0)), take(reading(1)), take(reading(0))}},
        {"a button held over a take, let go before the next",
         {add(reading(1)), take(reading(1)), add(reading(1)), add(reading(0)), take(reading(0))}},
        {"let go and pressed again between two takes reads as held",
         {add(reading(1)), take(reading(1)), add(reading(0)), add(reading(1)), take(reading(1))}},
        {"two buttons, one tapped while the other is held",
         {add(reading(2)), take(reading(2)), add(reading(3)), add(reading(2)), take(reading(3)), take(reading(2))}},
        {"a stick flicked out and back",
         {add(reading(0, 0.0)), take(reading(0, 0.0)), add(reading(0, 0.6)), add(reading(0, 1.0)),
          add(reading(0, 0.1)), take(reading(0, 1.0)), take(reading(0, 0.1))}},
        {"a stick let go reads as let go",
         {add(reading(0, 1.0)), take(reading(0, 1.0)), add(reading(0, 0.8)), add(reading(0, 0.0)),
          take(reading(0, 0.0))}},
        {"a stick pushed further and back",
         {add(reading(0, 0.0, 0.4)), take(reading(0, 0.0, 0.4)), add(reading(0, 0.0, 0.9)),
          add(reading(0, 0.0, 0.4)), take(reading(0, 0.0, 0.9)), take(reading(0, 0.0, 0.4))}},
        {"a stick flicked through the centre to the other side and back",
         {add(reading(0, -1.0)), take(reading(0, -1.0)), add(reading(0, 0.0)), add(reading(0, 0.7)),
          add(reading(0, -1.0)), take(reading(0, 0.7)), take(reading(0, -1.0))}},
        {"a hat tapped",
         {add(reading(0)), take(reading(0)), add(reading(0, 0, 0, 18000)), add(reading(0)),
          take(reading(0, 0, 0, 18000)), take(reading(0))}},
        {"a hat held, rocked to a diagonal and back",
         {add(reading(0, 0, 0, 0)), take(reading(0, 0, 0, 0)), add(reading(0, 0, 0, 4500)),
          add(reading(0, 0, 0, 0)), take(reading(0, 0, 0, 4500)), take(reading(0, 0, 0, 0))}},
        {"a hat let go reads as let go",
         {add(reading(0, 0, 0, 9000)), take(reading(0, 0, 0, 9000)), add(reading(0, 0, 0, 9000)),
          add(reading(0)), take(reading(0))}},
        {"a hat moved on stays where it went",
         {add(reading(0, 0, 0, 18000)), take(reading(0, 0, 0, 18000)), add(reading(0, 0, 0, 13500)),
          add(reading(0, 0, 0, 9000)), take(reading(0, 0, 0, 9000))}},
    };
    for (const Case& c : cases) {
        // A fresh latch for each case, since a fold depends on what the previous take returned.
        InputLatch latch;
        double time = 1.0;
        int index = 0;
        for (const Step& step : c.steps) {
            ++index;
            if (!step.take) {
                // The sum is done before the call, so the first reading is stamped 1.001 and times
                // rise strictly within a case.
                latch.add(step.value, time += 0.001);
                continue;
            }
            const std::optional<LatchedInput> taken = latch.take();
            // Has to be an ASSERT: the next line dereferences the result.
            ASSERT_TRUE(taken) << c.name;
            EXPECT_EQ(taken->state, step.value) << c.name << ", step " << index;
        }
    }
    EXPECT_FALSE(InputLatch().take()) << "nothing read yet";
}

// A take carries the time of the reading that brought the change. The tap below is pressed at
// 10.010 and released at 10.015, and its take reports 10.010 although later readings were folded
// in. The take after it shows the release and reports 10.015, not the 10.020 of the newest
// reading.
TEST(InputLatch, TakesAreTimedByTheInputNotByTheTake) {
    InputLatch latch;
    latch.add(reading(0), 10.000);
    EXPECT_DOUBLE_EQ(latch.take()->time, 10.000);
    latch.add(reading(0, 0.005), 10.004);  // a resting stick's noise is no input
    latch.add(reading(1, 0.004), 10.010);  // pressed...
    latch.add(reading(1, 0.006), 10.012);
    latch.add(reading(0, 0.005), 10.015);  // ...and let go 5 ms later
    const LatchedInput tap = *latch.take();
    EXPECT_EQ(tap.state.buttons_mask, 1u);
    EXPECT_DOUBLE_EQ(tap.time, 10.010);
    latch.add(reading(0, 0.004), 10.020);
    const LatchedInput after = *latch.take();
    EXPECT_EQ(after.state.buttons_mask, 0u);
    EXPECT_DOUBLE_EQ(after.time, 10.015) << "the release was read before the previous take";
    latch.add(reading(0, 0.005), 10.030);
    EXPECT_DOUBLE_EQ(latch.take()->time, 10.015) << "nothing new: never earlier than the previous take";
}

// One pad whose state the test sets; it can be unplugged. Counts the reads.
class TestPad final : public platform::PadSource {
public:
    std::vector<platform::PadInfo> list_devices() override {
        const std::lock_guard lock(mutex_);
        if (!plugged_) return {};
        platform::PadInfo info;
        info.name = "Test Pad";
        info.buttons = 4;
        info.axes = 2;
        return {info};
    }
    std::optional<platform::PadState> read_state(int id) override {
        const std::lock_guard lock(mutex_);
        // Counted before the checks, so failed reads count too. The unplug test relies on this: a
        // thread that kept trying a missing pad would still raise the number.
        ++reads_;
        if (id != 0 || !plugged_) return std::nullopt;
        return state_;
    }
    // Reports no events, so an unplugged pad shows itself through failed reads or an empty list.
    std::vector<platform::PadEvent> take_device_events() override { return {}; }
    std::string input_node(int id) override {
        const std::lock_guard lock(mutex_);
        return id == 0 ? node_ : std::string();
    }

    void set_node(const std::string& node) {
        const std::lock_guard lock(mutex_);
        node_ = node;
    }

    void set_buttons(std::uint32_t buttons) {
        const std::lock_guard lock(mutex_);
        state_.buttons = buttons;
    }
    void unplug() {
        const std::lock_guard lock(mutex_);
        plugged_ = false;
    }
    int reads() const {
        const std::lock_guard lock(mutex_);
        return reads_;
    }

private:
    // Mutable so that the const reads() can lock it.
    mutable std::mutex mutex_;
    // The axes start in the middle of a 0..65535 range, so an untouched pad has no stick pushed.
    platform::PadState state_{{32768, 32768, 32768, 32768, 32768, 32768}};
    bool plugged_ = true;
    int reads_ = 0;
    std::string node_;
};

// Lets the thread read the pad at least twice.
void let_thread_read(const TestPad& pad) {
    // Waiting for one read is not enough: it is counted inside read_state, before the thread has
    // had a chance to do anything with the result. A second read shows that the thread has come
    // back for more.
    const int before = pad.reads();
    // A failed ASSERT here leaves this helper but not the calling test, which goes on with its own
    // checks.
    ASSERT_TRUE(test::eventually([&] { return pad.reads() >= before + 2; }));
}

// A pad listed by a manager, and the count of the thread's calls to wake the highlights.
class InputThreadTest : public ::testing::Test {
protected:
    InputThreadTest() { manager.list_devices(); }

    // The callback keeps a pointer to the fixture, so an InputThread given it must end first. The
    // tests ensure this by making the thread a local of the test body.
    std::function<void()> count_wakes() {
        return [this] { ++wakes; };
    }

    // Declared before the manager, which is built on it; members are constructed in this order and
    // destroyed in reverse.
    TestPad pad;
    JoystickManager manager{pad};
    // Atomic because the callback raises it while the test thread reads it.
    std::atomic<int> wakes{0};
};

TEST_F(InputThreadTest, ATapBetweenTwoPassesReachesThePassAndTheHighlightsOnce) {
    InputThread input(manager, count_wakes());
    input.follow(0);
    // Needs no wait after follow: a first reading must already be there to take. Taking it here,
    // and the display's below, leaves both folds with the untouched pad as their last look.
    ASSERT_TRUE(input.take_pass());
    input.take_display();
    const int woken = wakes;

    pad.set_buttons(1);
    // The press has to be read before the release is set, or the thread would never see the tap.
    let_thread_read(pad);
    EXPECT_TRUE(test::eventually([&] { return wakes > woken; })) << "the press wakes the highlights";
    pad.set_buttons(0);
    let_thread_read(pad);

    EXPECT_EQ(input.take_pass()->state.buttons_mask, 1u) << "the tap, though let go before the pass";
    EXPECT_EQ(input.take_pass()->state.buttons_mask, 0u) << "the pass that read it cleared it";
    // The two passes taken above must not use up the display's share: each consumer has a fold of
    // its own. The button still reads as pressed here, and let_go tells that it is already up.
    const DisplayInput shown = *input.take_display();
    EXPECT_EQ(shown.state.buttons_mask, 1u);
    EXPECT_TRUE(shown.let_go);
    EXPECT_EQ(input.take_display()->state.buttons_mask, 0u);
}

TEST_F(InputThreadTest, StopsReadingWhenTheDeviceGoesAndSleepsWithoutOne) {
    InputThread input(manager, count_wakes());
    EXPECT_FALSE(input.following());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(pad.reads(), 0) << "no device, no reads";

    input.follow(0);
    EXPECT_TRUE(input.following());
    let_thread_read(pad);
    pad.unplug();
    EXPECT_TRUE(test::eventually([&] { return !input.following(); }));
    // Taken once following() is false, so any later rise means that the thread is still reading.
    const int reads = pad.reads();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(pad.reads(), reads) << "a device gone is read no more";
    EXPECT_FALSE(input.take_pass());
    EXPECT_FALSE(input.take_display()) << "its readings are forgotten";
}

TEST_F(InputThreadTest, StopsWhileReadingWhenDestroyed) {
    {
        InputThread input(manager, count_wakes());
        input.follow(0);
        let_thread_read(pad);
    }
    // Both counts are taken after the destructor has returned. The button change that follows
    // would raise them if the thread were still running.
    const int reads = pad.reads();
    const int woken = wakes;
    pad.set_buttons(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(pad.reads(), reads);
    EXPECT_EQ(wakes, woken);
}

#ifndef _WIN32
// A pad whose node (a FIFO standing in for an evdev node) tells of its input: untouched, it is
// hardly read; a report is read at once; once the node hangs up, the pad is read on a timer.
TEST_F(InputThreadTest, APadWithAnInputNodeIsReadWhenItReports) {
    const test::TempDir dir;
    const std::string node = (dir / "event0").string();
    ASSERT_EQ(mkfifo(node.c_str(), 0600), 0);
    int writer = ::open(node.c_str(), O_RDWR | O_NONBLOCK);  // keeps the FIFO open for the reader
    ASSERT_GE(writer, 0);
    // Set before follow(), so that the node is already known when the thread starts on the pad.
    pad.set_node(node);
    const auto report = [&] { ASSERT_EQ(::write(writer, "r", 1), 1); };

    InputThread input(manager, count_wakes());
    input.follow(0);
    ASSERT_TRUE(test::eventually([&] { return pad.reads() >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int reads = pad.reads();
    // Half a timeout can contain at most one timed read, hence the allowance of one.
    std::this_thread::sleep_for(InputThread::NODE_TIMEOUT / 2);
    EXPECT_LE(pad.reads(), reads + 1) << "untouched: not read every few milliseconds";

    input.take_display();
    const int woken = wakes;
    // The state changes before the report is written, because the report may trigger a read at
    // once and that read must find the button down.
    pad.set_buttons(1);
    report();
    EXPECT_TRUE(test::eventually([&] { return wakes > woken; })) << "the report wakes the highlights";
    EXPECT_EQ(input.take_pass()->state.buttons_mask, 1u);

    ::close(writer);  // its node hangs up, and the pad still answers
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    reads = pad.reads();
    // Waiting on the node alone would give about one read in this span, so five or more show that
    // the timer has taken over.
    std::this_thread::sleep_for(InputThread::NODE_TIMEOUT);
    EXPECT_GE(pad.reads(), reads + 5) << "read on a timer instead";
    EXPECT_TRUE(input.following());
}
#endif

}  // namespace
}  // namespace zorodiv
