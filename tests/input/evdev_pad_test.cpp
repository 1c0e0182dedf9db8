// A pad the kernel itself reports, made with uinput: SDL reads it through its evdev node, and the
// input thread sleeps on that node between the pad's reports. Needs /dev/uinput, which most
// development machines and containers lack: tools/linux/test-evdev-in-vm.sh boots a small
// virtual machine that has it and runs these there. Skipped elsewhere.
#include "input/input_thread.h"
#include "input/joystick_manager.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace zorodiv {
namespace {

using namespace std::chrono_literals;

constexpr const char* PAD_NAME = "Zorodiv Evdev Pad";

// A gamepad with four face buttons and a stick, through uinput.
class UinputPad {
public:
    UinputPad() {
        fd_ = ::open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return;
        bool ok = ::ioctl(fd_, UI_SET_EVBIT, EV_KEY) == 0 && ::ioctl(fd_, UI_SET_EVBIT, EV_ABS) == 0;
        for (int key : {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST})
            ok = ok && ::ioctl(fd_, UI_SET_KEYBIT, key) == 0;
        for (int axis : {ABS_X, ABS_Y}) {
            uinput_abs_setup abs{};
            abs.code = static_cast<__u16>(axis);
            abs.absinfo.minimum = -32768;
            abs.absinfo.maximum = 32767;
            ok = ok && ::ioctl(fd_, UI_SET_ABSBIT, axis) == 0 && ::ioctl(fd_, UI_ABS_SETUP, &abs) == 0;
        }
        uinput_setup setup{};
        setup.id.bustype = BUS_USB;
        setup.id.vendor = 0x1209;
        setup.id.product = 0x0001;
        std::strncpy(setup.name, PAD_NAME, sizeof setup.name - 1);
        created_ = ok && ::ioctl(fd_, UI_DEV_SETUP, &setup) == 0 && ::ioctl(fd_, UI_DEV_CREATE) == 0;
    }
    ~UinputPad() {
        unplug();
        if (fd_ >= 0) ::close(fd_);
    }
    UinputPad(const UinputPad&) = delete;
    UinputPad& operator=(const UinputPad&) = delete;

    bool created() const { return created_; }
    // The first face button down or up, as one report.
    void press(bool down) {
        emit(EV_KEY, BTN_SOUTH, down ? 1 : 0);
        emit(EV_SYN, SYN_REPORT, 0);
    }
    void unplug() {
        if (created_) ::ioctl(fd_, UI_DEV_DESTROY);
        created_ = false;
    }

private:
    void emit(int type, int code, int value) {
        input_event event{};
        event.type = static_cast<__u16>(type);
        event.code = static_cast<__u16>(code);
        event.value = value;
        ASSERT_EQ(::write(fd_, &event, sizeof event), static_cast<ssize_t>(sizeof event));
    }

    int fd_ = -1;
    bool created_ = false;
};

std::optional<int> listed_pad(JoystickManager& manager) {
    for (const DeviceInfo& device : manager.list_devices()) {
        if (device.name == PAD_NAME) return device.id;
    }
    return std::nullopt;
}

TEST(EvdevPad, TheInputThreadSleepsOnItsNodeAndSeesEveryTap) {
    UinputPad pad;
    if (!pad.created()) GTEST_SKIP() << "no uinput here: tools/linux/test-evdev-in-vm.sh runs this";
    JoystickManager manager;
    std::optional<int> id;
    ASSERT_TRUE(test::eventually([&] { return (id = listed_pad(manager)).has_value(); }, 10s))
        << "SDL lists the pad";
    const std::string node = manager.input_node(id);
    EXPECT_TRUE(node.starts_with("/dev/input/event")) << node;

    std::atomic<int> wakes{0};
    InputThread input(manager, [&] { ++wakes; });
    input.follow(id);
    ASSERT_TRUE(test::eventually([&] { return input.reads() >= 1; }, 10s));
    std::this_thread::sleep_for(50ms);
    const auto reads = input.reads();
    std::this_thread::sleep_for(3 * InputThread::NODE_TIMEOUT);
    EXPECT_LE(input.reads(), reads + 4) << "untouched, it only looks now and then";

    // Each tap is let go before the pass takes its input: only the thread can have seen it. The
    // taps are long enough for an emulated machine on a busy host, and far shorter than the
    // looks of a thread that missed the node's reports.
    int passed = 0, woke = 0;
    constexpr int TAPS = 40;
    for (int tap = 0; tap < TAPS; ++tap) {
        std::this_thread::sleep_for(10ms);  // the previous release read and told
        input.take_pass();
        input.take_display();
        const int woken = wakes;
        pad.press(true);
        std::this_thread::sleep_for(30ms);
        pad.press(false);
        std::this_thread::sleep_for(20ms);
        const std::optional<LatchedInput> pass = input.take_pass();
        ASSERT_TRUE(pass);
        passed += (pass->state.buttons_mask & 1u) != 0 ? 1 : 0;
        woke += wakes > woken ? 1 : 0;
    }
    EXPECT_EQ(passed, TAPS) << "every tap reached the pass";
    EXPECT_EQ(woke, TAPS) << "every tap woke the highlights";

    pad.unplug();
    EXPECT_TRUE(test::eventually([&] { return !input.following(); }, 10s))
        << "an unplugged pad is read no more";
}

}  // namespace
}  // namespace zorodiv
