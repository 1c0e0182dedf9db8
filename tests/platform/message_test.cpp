// Texts put together from parts: the English text fills each place once, with the values as
// they stand.
#include "platform/message.h"

#include <gtest/gtest.h>

#include <string>

namespace zorodiv::test {
namespace {

// Each row builds a message from a pattern and its values and compares the finished text, so a new
// rule for places needs one more row.
TEST(MessageTest, TextFillsEachPlaceWithItsValue) {
    const Message reason = Message("ctx", "line %1 holds %2").arg(3).arg("a bad frame");
    struct Case {
        const char* name;
        Message message;
        std::string text;
    };
    // Filling one place after another would break the row with "%2 100%": the %2 inside the first
    // value would be filled by the second. Likewise %10 must be read as ten, since %1 followed by
    // a 0 would give "10|1" in place of "ten|1".
    const Case cases[] = {
        {"fixed", Message("ctx", "Calibration cancelled."), "Calibration cancelled."},
        {"in order", Message("ctx", "Saved %1 to button %2.").arg("A").arg(7), "Saved A to button 7."},
        {"out of order, repeated", Message("ctx", "%2/%1 (%2)").arg("x").arg("y"), "y/x (y)"},
        {"nested", Message("ctx", "%1 cannot be read: %2.").arg("/tmp/a b.json").arg(reason),
         "/tmp/a b.json cannot be read: line 3 holds a bad frame."},
        {"percent after a place", Message("ctx", "reaches %1% of its range").arg(92), "reaches 92% of its range"},
        {"values are not expanded again", Message("ctx", "%1 and %2").arg("%2 100%").arg("%1"), "%2 100% and %1"},
        {"a place with no value stays", Message("ctx", "%1 of %3").arg("one").arg("two"), "one of %3"},
        {"extra values are left out", Message("ctx", "only %1").arg("a").arg("b"), "only a"},
        {"a lone percent and %0 stay", Message("ctx", "100% at %0").arg("x"), "100% at %0"},
        {"two-digit places", Message("ctx", "%10|%1").arg("1").arg("2").arg("3").arg("4").arg("5").arg("6").arg("7")
                                 .arg("8").arg("9").arg("ten"), "ten|1"},
        {"plain", Message::plain("C:\\%1 dir"), "C:\\%1 dir"},
        {"empty", Message(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message.text(), c.text);
    }
}

}  // namespace
}  // namespace zorodiv::test
