// Pads plugged in and out while the program runs: both device lists follow without Refresh,
// the status line tells, and the selected pad is chosen again when it comes back.
#include "overlay/ui/overlay_app.h"
#include "support/gui_app.h"
#include "support/program_fixture.h"
#include "trainer/ui/trainer_sidebar.h"

#include <gtest/gtest.h>
#include <QComboBox>

#include <ostream>

// Texts in failures as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace zorodiv {
namespace {

const QString FIRST = QStringLiteral("Zorodiv Hotplug First");
const QString SECOND = QStringLiteral("Zorodiv Hotplug Second");

QStringList items(const QComboBox& combo) {
    QStringList labels;
    for (int i = 0; i < combo.count(); ++i) labels << combo.itemText(i);
    return labels;
}

class HotplugTest : public test::ProgramTest {
protected:
    void SetUp() override {
        test::gui_app();
        // Every pass looks for pads, so that one pass after a pad comes or goes tells.
        start_program({}, FIRST.toStdString().c_str(), std::chrono::milliseconds(0));
        app->trainer().open_trainer_window();
        app->tick();
    }

    QStringList overlay_list() { return items(*app->window().findChild<QComboBox*>(QStringLiteral("device_combo"))); }

    // The sidebar's device combo box: the one showing the selected device's text.
    QStringList sidebar_list() {
        TrainerSidebar& sidebar = window().sidebar();
        for (const QComboBox* combo : sidebar.findChildren<QComboBox*>()) {
            if (combo->currentText() == sidebar.device_text() && combo->currentIndex() == sidebar.device_index())
                return items(*combo);
        }
        return {};
    }

    bool lit(const std::string& control) {
        for (const auto& [name, drawn] : app->canvas_items()) {
            if (name == control) return !app->canvas().is_hidden(drawn.glow);
        }
        return false;
    }

    // Both lists, which always agree.
    QStringList lists() {
        EXPECT_EQ(overlay_list(), sidebar_list());
        return overlay_list();
    }
};

TEST_F(HotplugTest, APadPluggedInJoinsBothListsAndLeavesThemWhenUnplugged) {
    ASSERT_EQ(lists(), QStringList{"0: " + FIRST});
    auto second = std::make_unique<test::VirtualPad>(SECOND.toStdString());
    app->tick();
    EXPECT_EQ(lists(), (QStringList{"0: " + FIRST, "1: " + SECOND}));
    EXPECT_EQ(app->status_text(), "Controller connected: 1: " + SECOND + ".");
    EXPECT_EQ(app->device_text(), "0: " + FIRST) << "the selected pad stays selected";
    EXPECT_EQ(window().sidebar().device_text(), "0: " + FIRST);
    round(0, 0, true);
    EXPECT_TRUE(lit("a"));

    second->detach();
    app->tick();
    EXPECT_EQ(lists(), QStringList{"0: " + FIRST});
    EXPECT_EQ(app->status_text(), "Controller removed: " + SECOND + ".");
    round(0, 0, false);
    EXPECT_FALSE(lit("a"));
}

// The selected pad unplugged, alone, beside another pad or beside its twin, and plugged in again.
TEST_F(HotplugTest, TheSelectedPadUnpluggedIsSelectedAgainWhenItComesBack) {
    for (const QString& other : {QString(), SECOND, FIRST}) {
        SCOPED_TRACE(other.isEmpty() ? "alone" : other.toStdString());
        std::unique_ptr<test::VirtualPad> second;
        if (!other.isEmpty()) {
            second = std::make_unique<test::VirtualPad>(other.toStdString());
            app->tick();
        }
        ASSERT_EQ(app->device_text(), "0: " + FIRST);
        round(0, 0, true);
        ASSERT_TRUE(lit("a"));

        pad->detach();
        app->tick();
        EXPECT_EQ(app->status_text(), "Controller disconnected");
        EXPECT_FALSE(lit("a")) << "nothing stays lit from the pad that went";
        if (second) {
            EXPECT_EQ(lists(), QStringList{"0: " + other});
            EXPECT_EQ(app->settings().device_id(), 0);
        } else {
            EXPECT_EQ(app->device_text(), "No controller detected");
            EXPECT_EQ(window().sidebar().device_name(), "No controller detected");
            EXPECT_EQ(app->settings().device_id(), std::nullopt);
        }

        pad = std::make_unique<test::VirtualPad>(FIRST.toStdString(), 2, 16, 1);
        app->tick();
        const QString label = QStringLiteral("%1: ").arg(second ? 1 : 0) + FIRST;
        EXPECT_EQ(app->device_text(), label);
        EXPECT_EQ(window().sidebar().device_text(), label);
        EXPECT_EQ(app->status_text(), "Controller connected: " + label + ".");
        round(0, 0, true);
        EXPECT_TRUE(lit("a")) << "the pad that came back lights its controls";
        round(0, 0, false);

        // Back to one pad, the first, for the next case.
        if (second) {
            second->detach();
            app->tick();
        }
        ASSERT_EQ(lists(), QStringList{"0: " + FIRST});
    }
}

// A choice the user makes while the pad is away stands when it comes back.
TEST_F(HotplugTest, AChoiceMadeWhileThePadIsAwayStands) {
    auto second = std::make_unique<test::VirtualPad>(SECOND.toStdString());
    app->tick();
    pad->detach();
    app->tick();
    app->window().findChild<QComboBox*>(QStringLiteral("device_combo"))->setCurrentIndex(0);
    app->on_device_change();
    pad = std::make_unique<test::VirtualPad>(FIRST.toStdString(), 2, 16, 1);
    app->tick();
    EXPECT_EQ(app->device_text(), "0: " + SECOND);
    EXPECT_EQ(app->status_text(), "Controller connected: 1: " + FIRST + ".");
}

}  // namespace
}  // namespace zorodiv
