// Waiting on a pad's input node, with a FIFO standing in for the node.
#include "platform/input_wait.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace zorodiv::platform {
namespace {

using namespace std::chrono_literals;
using Woke = InputWait::Woke;

// A FIFO held open for writing, as the node of a pad that is plugged in.
class Node {
public:
    Node() : path_((dir_ / "event0").string()) {
        EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0);
        // Opening a FIFO for writing only with O_NONBLOCK fails while nobody reads it. O_RDWR
        // succeeds on Linux before the wait has opened its own end.
        writer_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
        EXPECT_GE(writer_, 0);
    }
    ~Node() { unplug(); }
    const std::string& path() const { return path_; }
    void report(int bytes = 24) {
        const std::string data(static_cast<std::size_t>(bytes), 'r');
        EXPECT_EQ(::write(writer_, data.data(), data.size()), bytes);
    }
    // Closing the only writer is what the waiting side sees as a hang-up. The -1 lets the
    // destructor call this again without closing the descriptor twice.
    void unplug() {
        if (writer_ >= 0) ::close(writer_);
        writer_ = -1;
    }

private:
    // Must stay declared before path_, whose initializer reads it.
    test::TempDir dir_;
    std::string path_;
    int writer_ = -1;
};

double ms_of(const std::function<Woke()>& wait, Woke& woke) {
    const auto start = std::chrono::steady_clock::now();
    woke = wait();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST(InputWait, NothingToWatchMeansNothingToWaitOn) {
    InputWait wait;
    const test::TempDir dir;
    for (const std::string& node : {std::string(), (dir / "missing").string(), dir.path().string() + "/"}) {
        EXPECT_FALSE(wait.watch(node)) << node;
        EXPECT_FALSE(wait.watching());
    }
    Woke woke{};
    // The limit is half the 1 s timeout, so passing shows that the wait did not sit it out.
    EXPECT_LT(ms_of([&] { return wait.wait(1s); }, woke), 500.0);
    EXPECT_EQ(woke, Woke::timeout);
}

TEST(InputWait, EndsOnInputOnWakeAndWhenTheNodeHangsUp) {
    Node node;
    node.report();  // before the watch: not news
    InputWait wait;
    ASSERT_TRUE(wait.watch(node.path()));
    Woke woke{};
    // The 24 bytes reported before the watch are still in the FIFO when it is opened, so a full
    // timeout shows they were dropped. 29 instead of 30 leaves room for rounding.
    EXPECT_GE(ms_of([&] { return wait.wait(30ms); }, woke), 29.0);
    EXPECT_EQ(woke, Woke::timeout);

    node.report(4000);  // more than one read's worth
    EXPECT_EQ(wait.wait(1s), Woke::input);
    EXPECT_EQ(wait.wait(10ms), Woke::timeout) << "the input was all taken";

    std::thread waker([&] {
        std::this_thread::sleep_for(20ms);
        wait.wake();
    });
    // The wake comes after about 20 ms; anything under 2.5 s cannot be the 5 s timeout.
    EXPECT_LT(ms_of([&] { return wait.wait(5s); }, woke), 2500.0);
    waker.join();
    EXPECT_EQ(woke, Woke::woken);
    wait.wake();
    wait.wake();
    EXPECT_EQ(wait.wait(5s), Woke::woken) << "a wake before the wait ends it at once";
    EXPECT_EQ(wait.wait(10ms), Woke::timeout) << "every earlier wake was taken with it";

    node.report();
    node.unplug();
    // Unread bytes and the hang-up are pending together here, and the hang-up must win.
    EXPECT_EQ(wait.wait(1s), Woke::gone);
    EXPECT_FALSE(wait.watching());
}

}  // namespace
}  // namespace zorodiv::platform
