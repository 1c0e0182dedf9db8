// The hotspot editor under a real display: window and list, hit testing and dragging through
// the canvas's mouse hooks, corner handles and the slider, wheel, arrow keys, save and reset.
#include "editor/ui/hotspot_editor.h"
#include "media/picture_cache.h"
#include "model/json_file.h"
#include "model/settings.h"
#include "support/gui_app.h"
#include "support/test_support.h"
#include "ui/canvas.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <filesystem>

namespace zorodiv {
namespace {

namespace fs = std::filesystem;

class HotspotEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::gui_app();
        fs::create_directories(settings.asset_dir());
        for (const auto& entry : fs::directory_iterator(test::source_dir() / "assets")) {
            if (entry.path().extension() == ".png") {
                fs::copy_file(entry.path(), settings.asset_dir() / entry.path().filename());
            }
        }
        settings.load();
        editor = make_editor();
    }

    std::unique_ptr<HotspotEditor> make_editor() {
        auto made = std::make_unique<HotspotEditor>(settings, pictures);
        QObject::connect(made.get(), &HotspotEditor::profiles_edited, [this] { ++rebuilds; });
        QObject::connect(made.get(), &HotspotEditor::status_changed,
                         [this](const QString& text) { status = text; });
        QObject::connect(made.get(), &HotspotEditor::profile_table_changed, [this] { ++selector_refreshes; });
        return made;
    }

    void open() {
        editor->open_hotspot_editor();
        settle();
    }

    static void settle() {
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
    }

    Profile& genesis() { return *settings.profiles.find("genesis"); }

    // Canvas position of a profile point.
    QPointF at(double x, double y) const {
        const EditorTransform t = editor->hotspot_editor_transform();
        return {t.ox + x * t.s, t.oy + y * t.s};
    }
    QPointF centre_of(const std::string& control) {
        const Shape* shape = genesis().shape(control);
        return at(shape->x, shape->y);
    }

    void press(QPointF p) { editor->canvas()->on_press(PointerEvent{p, p}); }
    void move(QPointF p) { editor->canvas()->on_motion(PointerEvent{p, p}); }
    void release(QPointF p) { editor->canvas()->on_release(PointerEvent{p, p}); }

    QPushButton* button(const QString& text) const {
        for (QPushButton* candidate : editor->window()->findChildren<QPushButton*>()) {
            if (candidate->text() == text) return candidate;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    QStringList list_texts() const {
        QStringList texts;
        for (int i = 0; i < editor->control_list()->count(); ++i)
            texts << editor->control_list()->item(i)->text();
        return texts;
    }

    test::TempDir dir;
    Settings settings{dir.path()};
    PictureCache pictures{settings.asset_dir()};
    int rebuilds = 0;
    int selector_refreshes = 0;
    QString status;
    std::unique_ptr<HotspotEditor> editor;
};

TEST_F(HotspotEditorTest, OpensOnTheOverlayProfileWithTheFirstEntrySelected) {
    open();
    ASSERT_TRUE(editor->is_open());
    QWidget* window = editor->window();
    EXPECT_EQ(window->windowTitle(), "Zorodiv Hotspot Editor");
    EXPECT_EQ(window->minimumSize(), QSize(1120, 680));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);

    EXPECT_EQ(editor->profile_combo()->count(), 7);
    EXPECT_EQ(editor->profile_combo()->currentText(), "Sega Genesis 6 Button");
    EXPECT_EQ(list_texts(), (QStringList{"dpad", "buttons", "start"}));
    EXPECT_EQ(editor->control_list()->currentRow(), 0);
    EXPECT_EQ(editor->editor_selected_control(), std::string(DPAD_GROUP_ID));
    EXPECT_EQ(editor->drag_mode_button()->text(), "Drag Image: Off");
    EXPECT_EQ(editor->scale_slider()->value(), 100);
    EXPECT_EQ(editor->scale_slider()->minimum(), 40);
    EXPECT_EQ(editor->scale_slider()->maximum(), 220);

    // The canvas is laid out and shows the picture, the group box with its handles and shapes.
    Canvas* canvas = editor->canvas();
    EXPECT_GT(canvas->width(), 700);
    EXPECT_GT(canvas->height(), 600);
    EXPECT_EQ(canvas->find_withtag("editor-image").size(), 1u);
    EXPECT_EQ(canvas->find_withtag("editor-group-highlight").size(), 2u);
    EXPECT_EQ(canvas->find_withtag("editor-handle").size(), 4u);
    EXPECT_EQ(canvas->find_withtag("editor-overlay").size(), 2 * genesis().shapes.size());
    EXPECT_EQ(canvas->find_withtag("editor:start").size(), 2u);

    // Opening again only raises the window; the selection stays.
    editor->control_list()->setCurrentRow(2);
    EXPECT_EQ(editor->editor_selected_control(), "start");
    editor->open_hotspot_editor();
    EXPECT_EQ(editor->window(), window);
    EXPECT_EQ(editor->editor_selected_control(), "start");

    // Escape closes it and forgets the selection.
    QTest::keyClick(editor->control_list(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(editor->is_open());
    EXPECT_FALSE(editor->editor_selected_control());
    EXPECT_EQ(editor->canvas(), nullptr);
}

// Padding is counted inside the 1-pixel border: the sidebar's content starts 1 + 14 pixels in
// from its edges, the canvas 1 + 16 pixels in from the canvas area's.
TEST_F(HotspotEditorTest, PanelsArePaddedInsideTheirBorders) {
    open();
    QWidget* canvas = editor->canvas();
    QWidget* area = canvas->parentWidget();
    EXPECT_EQ(QRect(canvas->mapTo(area, QPoint(0, 0)), canvas->size()),
              area->rect().adjusted(17, 17, -17, -17));

    QWidget* list = editor->control_list();
    QWidget* sidebar = list->parentWidget();
    const QRect list_box(list->mapTo(sidebar, QPoint(0, 0)), list->size());
    EXPECT_EQ(list_box.left(), 15);
    EXPECT_EQ(sidebar->width() - 1 - list_box.right(), 15);
    QLabel* title = nullptr;
    for (QLabel* label : sidebar->findChildren<QLabel*>()) {
        if (label->text() == "HOTSPOT EDITOR") title = label;
    }
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->mapTo(sidebar, QPoint(0, 0)), QPoint(15, 15));
}

TEST_F(HotspotEditorTest, WithoutAPictureTheFrameOutlineIsDrawn) {
    fs::remove(settings.asset_dir() / "segagenesis.png");
    open();
    EXPECT_TRUE(editor->canvas()->find_withtag("editor-image").empty());
    EXPECT_EQ(editor->canvas()->find_withtag("editor-overlay").size(), 2 * genesis().shapes.size());
}

TEST_F(HotspotEditorTest, PressSelectsGroupsBeforeNearerControls) {
    open();
    // Select "start" first so that every group hit below is a change.
    press(centre_of("start"));
    EXPECT_EQ(editor->editor_selected_control(), "start");
    EXPECT_EQ(editor->control_list()->currentRow(), 2);

    const auto dpad = editor_group_bounds(genesis(), {"up", "down", "left", "right"});
    ASSERT_TRUE(dpad);
    press(at(dpad->left, dpad->centre_y()));  // exactly on the box's edge
    EXPECT_EQ(editor->editor_selected_control(), std::string(DPAD_GROUP_ID));
    EXPECT_EQ(editor->control_list()->currentItem()->text(), "dpad");

    // Move "start" so its centre sits just inside the d-pad box: the group still wins.
    Shape* start = const_cast<Shape*>(genesis().shape("start"));
    start->x = dpad->right - 1;
    start->y = dpad->centre_y();
    editor->draw_hotspot_editor();
    press(at(dpad->right - 2, dpad->centre_y()));
    EXPECT_EQ(editor->editor_selected_control(), std::string(DPAD_GROUP_ID));

    press(centre_of("a"));
    EXPECT_EQ(editor->editor_selected_control(), std::string(BUTTONS_GROUP_ID));

    // A press on empty canvas changes nothing.
    press(QPointF(2, 2));
    EXPECT_EQ(editor->editor_selected_control(), std::string(BUTTONS_GROUP_ID));
}

TEST_F(HotspotEditorTest, EqualDistancesGoToTheEarlierControl) {
    open();
    editor->profile_combo()->setCurrentIndex(settings.profiles.index_of("snes"));
    editor->on_hotspot_editor_profile_change();
    Profile& snes = *settings.profiles.find("snes");
    auto* select = const_cast<Shape*>(snes.shape("select"));
    auto* start = const_cast<Shape*>(snes.shape("start"));
    // Tall and narrow, so the press points lie far from the selection's corner handles.
    for (Shape* shape : {select, start}) {
        shape->y = 900;
        shape->w = 20;
        shape->h = 200;
    }
    select->x = 650;
    start->x = 810;
    editor->draw_hotspot_editor();
    const EditorTransform t = editor->hotspot_editor_transform();
    press(QPointF(t.ox + 730 * t.s, t.oy + 900 * t.s));
    EXPECT_EQ(editor->editor_selected_control(), "select");  // "select" comes first in the shapes
    press(QPointF(t.ox + 731 * t.s, t.oy + 900 * t.s));
    EXPECT_EQ(editor->editor_selected_control(), "start");
    EXPECT_EQ(settings.profile_key(), "genesis");
}

TEST_F(HotspotEditorTest, DraggingMovesTheGrabbedGroupOrControlAndReleasePublishes) {
    open();
    const double s = editor->hotspot_editor_transform().s;
    const Profile before = genesis();

    const QPointF grab = centre_of("up") + QPointF(3, 2);
    press(grab);
    move(grab + QPointF(20, 10));
    move(grab + QPointF(40, 20));
    for (const char* key : {"up", "down", "left", "right"}) {
        EXPECT_NEAR(genesis().shape(key)->x - before.shape(key)->x, 40 / s, 0.02) << key;
        EXPECT_NEAR(genesis().shape(key)->y - before.shape(key)->y, 20 / s, 0.02) << key;
        EXPECT_EQ(genesis().shape(key)->w, before.shape(key)->w);
    }
    EXPECT_EQ(*genesis().shape("a"), *before.shape("a"));
    EXPECT_EQ(rebuilds, 0);

    ASSERT_GT(pictures.image_count(), 0u);
    release(grab + QPointF(40, 20));
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(pictures.image_count(), 0u);

    // A single control: its centre follows the pointer minus the grab offset, in hundredths.
    const QPointF start = centre_of("start") + QPointF(-4, 1);
    press(start);
    move(start + QPointF(-30, 15));
    const EditorTransform t = editor->hotspot_editor_transform();
    const QPointF offset = start - at(before.shape("start")->x, before.shape("start")->y);
    EXPECT_DOUBLE_EQ(genesis().shape("start")->x, round2((start.x() - 30 - offset.x() - t.ox) / t.s));
    EXPECT_DOUBLE_EQ(genesis().shape("start")->y, round2((start.y() + 15 - offset.y() - t.oy) / t.s));
    release(start);
}

TEST_F(HotspotEditorTest, CornerHandleScalesTheSelectionAboutItsCentre) {
    open();
    const Profile before = genesis();
    const auto bounds = editor->editor_selection_bounds();
    ASSERT_TRUE(bounds);
    const QPointF centre = at(bounds->centre_x(), bounds->centre_y());
    const QPointF corner = at(bounds->right, bounds->bottom);
    EXPECT_EQ(editor->editor_resize_handle_at(corner.x() + 8, corner.y() + 8), "se");
    EXPECT_FALSE(editor->editor_resize_handle_at(corner.x() + 12, corner.y()));

    press(corner);
    move(centre + 2 * (corner - centre));
    EXPECT_EQ(editor->scale_slider()->value(), 200);
    for (const char* key : {"up", "down", "left", "right"}) {
        const Shape& old = *before.shape(key);
        const Shape& now = *genesis().shape(key);
        EXPECT_DOUBLE_EQ(now.w, round2(old.w * 2)) << key;
        EXPECT_NEAR(now.x, bounds->centre_x() + (old.x - bounds->centre_x()) * 2, 0.011) << key;
        EXPECT_NEAR(now.y, bounds->centre_y() + (old.y - bounds->centre_y()) * 2, 0.011) << key;
    }
    // Towards the centre the factor stops at 0.25.
    move(centre);
    EXPECT_EQ(editor->scale_slider()->value(), 40);  // the slider's own floor; the factor is 0.25
    EXPECT_DOUBLE_EQ(genesis().shape("up")->w, std::max(8.0, round2(before.shape("up")->w * 0.25)));
    // And outwards at 3.0.
    move(centre + 10 * (corner - centre));
    EXPECT_DOUBLE_EQ(genesis().shape("up")->w, round2(before.shape("up")->w * 3));

    release(corner);
    EXPECT_EQ(editor->scale_slider()->value(), 100);
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(HotspotEditorTest, SliderScalesFromTheSnapshot) {
    open();
    const Profile before = genesis();
    editor->control_list()->setCurrentRow(2);  // "start": a list choice takes the snapshot
    ASSERT_EQ(editor->editor_selected_control(), "start");
    editor->scale_slider()->setValue(220);
    const Shape& start = *genesis().shape("start");
    EXPECT_DOUBLE_EQ(start.w, round2(before.shape("start")->w * 2.2));
    EXPECT_DOUBLE_EQ(start.h, round2(before.shape("start")->h * 2.2));
    EXPECT_DOUBLE_EQ(start.x, before.shape("start")->x);
    editor->scale_slider()->setValue(100);
    EXPECT_EQ(start, *before.shape("start"));

    editor->control_list()->setCurrentRow(0);  // the d-pad shrinks toward its centre
    EXPECT_EQ(editor->scale_slider()->value(), 100);
    const auto bounds = editor_group_bounds(before, {"up", "down", "left", "right"});
    editor->scale_slider()->setValue(40);
    for (const char* key : {"up", "down", "left", "right"}) {
        const Shape& old = *before.shape(key);
        EXPECT_DOUBLE_EQ(genesis().shape(key)->w, std::max(8.0, round2(old.w * 0.4))) << key;
        EXPECT_NEAR(genesis().shape(key)->x, bounds->centre_x() + (old.x - bounds->centre_x()) * 0.4, 0.011);
    }
    EXPECT_EQ(rebuilds, 0);
}

TEST_F(HotspotEditorTest, WheelResizesShapesOrScalesThePicture) {
    open();
    editor->control_list()->setCurrentRow(2);
    Shape* start = const_cast<Shape*>(genesis().shape("start"));
    start->w = 9;
    start->h = 9;
    editor->canvas()->on_wheel(-120, PointerEvent{});
    EXPECT_EQ(start->w, 8);
    editor->canvas()->on_wheel(-120, PointerEvent{});
    EXPECT_EQ(start->h, 8);
    editor->canvas()->on_wheel(120, PointerEvent{});
    EXPECT_EQ(start->w, 10);

    editor->drag_mode_button()->click();
    EXPECT_TRUE(editor->editor_drag_image_mode());
    EXPECT_EQ(editor->drag_mode_button()->text(), "Drag Image: On");
    genesis().image_scale = 2.48;
    editor->canvas()->on_wheel(120, PointerEvent{});
    EXPECT_DOUBLE_EQ(genesis().image_scale, 2.5);
    editor->canvas()->on_wheel(120, PointerEvent{});
    EXPECT_DOUBLE_EQ(genesis().image_scale, 2.5);
    genesis().image_scale = 0.37;
    editor->canvas()->on_wheel(-5, PointerEvent{});
    EXPECT_DOUBLE_EQ(genesis().image_scale, 0.35);
    EXPECT_EQ(start->w, 10);  // shapes are left alone in picture mode
    EXPECT_EQ(rebuilds, 0);

    // Picture mode survives closing (by the window's close button) and reopening.
    editor->window()->close();
    settle();
    EXPECT_FALSE(editor->is_open());
    open();
    EXPECT_EQ(editor->drag_mode_button()->text(), "Drag Image: On");
}

// The canvas hands on only the vertical delta: sideways scrolling arrives as 0 and must change
// neither the shapes nor the picture.
TEST_F(HotspotEditorTest, SidewaysScrollingChangesNothing) {
    open();
    const Profile before = genesis();
    const auto scroll = [this](QPoint angle) {
        const QPointF p = centre_of("start");
        QWheelEvent event(p, editor->canvas()->viewport()->mapToGlobal(p), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->canvas()->viewport(), &event);
    };
    scroll(QPoint(120, 0));
    scroll(QPoint(-120, 0));
    EXPECT_EQ(genesis(), before);
    editor->toggle_hotspot_editor_drag_mode();
    scroll(QPoint(-120, 0));
    EXPECT_EQ(genesis(), before);
    EXPECT_GT(pictures.image_count(), 0u);  // the scaled pictures are still good

    scroll(QPoint(0, -120));  // a real step still counts
    EXPECT_DOUBLE_EQ(genesis().image_scale, before.image_scale - 0.04);
}

TEST_F(HotspotEditorTest, PictureDragMovesTheOnePictureItemAndStopsAtTheEdge) {
    editor->toggle_hotspot_editor_drag_mode();
    open();
    const Profile before = genesis();
    const EditorTransform t = editor->hotspot_editor_transform();
    const ItemId image = editor->canvas()->find_withtag("editor-image").at(0);
    press(QPointF(300, 300));
    move(QPointF(330, 290));
    EXPECT_DOUBLE_EQ(genesis().image_offset_x, round2(30 / t.s));
    EXPECT_DOUBLE_EQ(genesis().image_offset_y, round2(-10 / t.s));
    EXPECT_EQ(editor->canvas()->find_withtag("editor-image").at(0), image);
    EXPECT_NEAR(editor->canvas()->coords(image).at(0).x(), t.ox + genesis().image_offset_x * t.s, 1e-9);
    EXPECT_EQ(genesis().shapes, before.shapes);

    // Far to the right at most a fifth of the picture stays on the canvas.
    move(QPointF(5000, 290));
    const double rendered = genesis().width * t.s;
    EXPECT_NEAR(t.ox + genesis().image_offset_x * t.s, editor->canvas()->width() - 0.2 * rendered, t.s);
    release(QPointF(5000, 290));
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(HotspotEditorTest, ArrowKeysNudgeTheSelectedGroupAndRebuild) {
    open();
    const Profile before = genesis();
    QTest::keyClick(editor->control_list(), Qt::Key_Right);
    QTest::keyClick(editor->scale_slider(), Qt::Key_Up, Qt::ShiftModifier);  // same step with a modifier
    for (const char* key : {"up", "down", "left", "right"}) {
        EXPECT_DOUBLE_EQ(genesis().shape(key)->x, before.shape(key)->x + 1) << key;
        EXPECT_DOUBLE_EQ(genesis().shape(key)->y, before.shape(key)->y - 1) << key;
    }
    EXPECT_EQ(editor->control_list()->currentRow(), 0);
    EXPECT_EQ(editor->scale_slider()->value(), 100);
    EXPECT_EQ(rebuilds, 2);
}

TEST_F(HotspotEditorTest, SaveWritesRealsAndResetReturnsToTheLastSave) {
    open();
    const fs::path file = settings.profile_dir() / "genesis.json";
    const Json factory = read_json(file).value();
    EXPECT_EQ(factory["shapes"]["start"]["x"].dump(), "767");  // written by start-up as whole numbers

    editor->control_list()->setCurrentRow(2);
    editor->nudge_hotspot_editor(1, 0);
    editor->canvas()->on_wheel(120, PointerEvent{});
    const Profile saved = genesis();
    editor->save_hotspot_editor_profile();
    EXPECT_EQ(status, "Saved hotspot profile for Sega Genesis 6 Button.");
    EXPECT_GE(selector_refreshes, 1);
    const Json written = read_json(file).value();
    EXPECT_EQ(written, profile_to_dict(saved));
    EXPECT_EQ(written["shapes"]["start"]["x"].dump(), "768.0");
    EXPECT_TRUE(written["shapes"]["start"]["w"].is_number_float());

    editor->nudge_hotspot_editor(5, 5);
    editor->reset_hotspot_editor_profile();
    EXPECT_EQ(genesis(), saved);
    EXPECT_EQ(read_json(file).value(), profile_to_dict(saved));
    EXPECT_EQ(editor->editor_selected_control(), "start");

    // A new editor starts from the factory content again.
    editor.reset();
    editor = make_editor();
    editor->reset_hotspot_editor_profile();
    EXPECT_EQ(genesis(), profile_from_dict(default_profile_data()["genesis"], "genesis"));
}

// The slider scales from a snapshot; a reset, a nudge or a wheel step must retake it, or the
// next slider movement brings back the geometry from before them (and a save writes it).
TEST_F(HotspotEditorTest, SliderNeverBringsBackWhatResetNudgeOrWheelChanged) {
    open();
    const Profile factory = genesis();
    const auto start = [this] { return *genesis().shape("start"); };  // a reset replaces the record
    const QPointF grab = centre_of("start");
    press(grab);
    move(grab + QPointF(60, 40));
    release(grab + QPointF(60, 40));
    ASSERT_EQ(editor->editor_selected_control(), "start");
    ASSERT_NE(start().x, factory.shape("start")->x);

    QTest::mouseClick(button("Reset Default"), Qt::LeftButton);
    EXPECT_EQ(genesis(), factory);
    editor->scale_slider()->setValue(150);
    EXPECT_DOUBLE_EQ(start().x, factory.shape("start")->x);
    EXPECT_DOUBLE_EQ(start().y, factory.shape("start")->y);
    EXPECT_DOUBLE_EQ(start().w, round2(factory.shape("start")->w * 1.5));
    editor->scale_slider()->setValue(100);
    QTest::mouseClick(button("Save Profile"), Qt::LeftButton);
    const Json written = read_json(settings.profile_dir() / "genesis.json").value();
    EXPECT_EQ(written["shapes"]["start"]["x"].get<double>(), factory.shape("start")->x);

    // A nudge and a wheel step put the slider back to 100 and are kept by the next movement.
    QTest::keyClick(editor->control_list(), Qt::Key_Right);
    EXPECT_EQ(editor->scale_slider()->value(), 100);
    editor->scale_slider()->setValue(120);
    EXPECT_DOUBLE_EQ(start().x, factory.shape("start")->x + 1);
    const double nudged_w = start().w;
    editor->canvas()->on_wheel(120, PointerEvent{});
    EXPECT_EQ(editor->scale_slider()->value(), 100);
    editor->scale_slider()->setValue(50);
    EXPECT_DOUBLE_EQ(start().w, round2((nudged_w + 2) * 0.5));
    EXPECT_DOUBLE_EQ(start().x, factory.shape("start")->x + 1);
}

TEST_F(HotspotEditorTest, FailedSaveAndResetSayWhyAndRedraw) {
    open();
    editor->control_list()->setCurrentRow(2);  // "start"
    const Profile saved = genesis();
    QTest::mouseClick(button("Save Profile"), Qt::LeftButton);
    ASSERT_EQ(status, "Saved hotspot profile for Sega Genesis 6 Button.");

    // A folder has taken the profile file's place, so the file cannot be replaced.
    const fs::path file = settings.profile_dir() / "genesis.json";
    fs::remove(file);
    fs::create_directories(file / "taken");
    editor->nudge_hotspot_editor(7, 0);
    const int rebuilds_before = rebuilds;
    QTest::mouseClick(button("Save Profile"), Qt::LeftButton);
    EXPECT_TRUE(status.startsWith("Could not save hotspot profile for Sega Genesis 6 Button: "))
        << status.toStdString();
    EXPECT_TRUE(status.endsWith("genesis.json is a folder.")) << status.toStdString();
    // Told in the editor too, under the buttons the user clicked, whole and inside the window.
    EXPECT_EQ(editor->message(), status);
    settle();
    auto* message = editor->window()->findChild<QLabel*>("editorMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    const QRect message_box(message->mapTo(editor->window(), QPoint(0, 0)), message->size());
    EXPECT_TRUE(editor->window()->rect().contains(message_box));
    EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "no line cut off";
    EXPECT_GT(message_box.top(), button("Save Profile")->mapTo(editor->window(), QPoint(0, 0)).y());
    // At the window's smallest the sidebar still holds everything, the message and the help.
    editor->window()->resize(editor->window()->minimumSize());
    settle();
    for (QLabel* label : editor->window()->findChildren<QLabel*>()) {
        if (!label->isVisible()) continue;
        const QRect box(label->mapTo(editor->window(), QPoint(0, 0)), label->size());
        EXPECT_TRUE(editor->window()->rect().contains(box)) << label->text().toStdString();
        EXPECT_GE(label->height(), label->wordWrap() ? label->heightForWidth(label->width())
                                                     : label->sizeHint().height())
            << label->text().toStdString();
    }
    test::save_shot(editor->window()->grab().toImage(), "hotspot-editor-failed-save.png");

    // A failed reset has still put the default back in memory: the canvas and the overlay show it.
    status.clear();
    QTest::mouseClick(button("Reset Default"), Qt::LeftButton);
    EXPECT_EQ(genesis(), saved);
    EXPECT_TRUE(status.startsWith("Could not save the default hotspot profile for Sega Genesis 6 Button: "))
        << status.toStdString();
    EXPECT_EQ(editor->message(), status);
    EXPECT_GT(rebuilds, rebuilds_before);
    const EditorTransform t = editor->hotspot_editor_transform();
    const Shape& start = *genesis().shape("start");
    std::vector<double> lefts;
    for (const ItemId item : editor->canvas()->find_withtag("editor:start")) {
        lefts.push_back(editor->canvas()->coords(item).at(0).x());
    }
    EXPECT_NEAR(*std::min_element(lefts.begin(), lefts.end()), t.ox + (start.x - start.w / 2) * t.s, 0.5);

    // Once the file can be written again, a save clears the message.
    fs::remove_all(file);
    QTest::mouseClick(button("Save Profile"), Qt::LeftButton);
    EXPECT_EQ(status, "Saved hotspot profile for Sega Genesis 6 Button.");
    EXPECT_TRUE(editor->message().isEmpty());
    EXPECT_FALSE(editor->window()->findChild<QLabel*>("editorMessage")->isVisible());
}

// Opened over another window that has the keyboard (the overlay, where Escape ends the program),
// the editor takes the keyboard: its Escape closes the editor and reaches nothing else.
TEST_F(HotspotEditorTest, OpeningTakesTheKeyboard) {
    QWidget overlay;
    overlay.setWindowTitle("overlay");
    overlay.resize(200, 100);
    overlay.show();
    overlay.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&overlay));
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor->window())) << "the editor is the active window";
    EXPECT_EQ(QApplication::activeWindow(), editor->window());
    QTest::keyPress(editor->window()->windowHandle(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(editor->is_open());
}

// A click on the empty part of the control list chooses nothing: the list keeps showing the
// selection the canvas shows.
TEST_F(HotspotEditorTest, AClickBelowTheListsEntriesKeepsTheSelectionShown) {
    open();
    editor->control_list()->setCurrentRow(2);
    ASSERT_EQ(editor->editor_selected_control(), "start");
    QWidget* rows = editor->control_list()->viewport();
    const QPoint empty(10, rows->height() - 10);
    ASSERT_EQ(editor->control_list()->itemAt(empty), nullptr);
    QTest::mouseClick(rows, Qt::LeftButton, {}, empty);
    settle();
    EXPECT_EQ(editor->editor_selected_control(), "start");
    const QList<QListWidgetItem*> shown = editor->control_list()->selectedItems();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front()->text(), "start");
    EXPECT_EQ(editor->control_list()->currentRow(), 2);
}

TEST_F(HotspotEditorTest, ResetOfAProfileKnownOnlyFromItsFileDoesNothing) {
    Profile custom = genesis();
    custom.key = "custom";
    custom.label = "Custom Pad";
    settings.profiles.put(custom);
    open();
    editor->profile_combo()->setCurrentIndex(settings.profiles.index_of("custom"));
    editor->on_hotspot_editor_profile_change();
    EXPECT_EQ(editor->editor_profile_key(), "custom");
    EXPECT_EQ(list_texts(), (QStringList{"dpad", "x", "y", "z", "a", "b", "c", "start"}));
    editor->nudge_hotspot_editor(3, 0);
    const Profile edited = *settings.profiles.find("custom");
    editor->reset_hotspot_editor_profile();
    EXPECT_EQ(*settings.profiles.find("custom"), edited);
    EXPECT_FALSE(fs::exists(settings.profile_dir() / "custom.json"));
    EXPECT_EQ(settings.profile_key(), "genesis");  // the overlay's profile is not changed
}

// Pictures of the editor window for a person to look at: the d-pad group selected, a single
// control with picture mode on, and the d-pad after a reset.
TEST_F(HotspotEditorTest, ShotsOfTheEditor) {
    const QString shot_dir = qEnvironmentVariable("ZORODIV_SHOT_DIR");
    if (shot_dir.isEmpty()) GTEST_SKIP() << "ZORODIV_SHOT_DIR not set";
    open();
    EXPECT_TRUE(editor->window()->grab().save(shot_dir + "/hotspot-editor-dpad.png"));
    press(centre_of("start"));
    editor->toggle_hotspot_editor_drag_mode();
    settle();
    EXPECT_TRUE(editor->window()->grab().save(shot_dir + "/hotspot-editor-start.png"));

    // The d-pad dragged away and enlarged, then reset: back in place, slider at 100; then the
    // slider scales the reset d-pad where it is.
    editor->toggle_hotspot_editor_drag_mode();
    editor->control_list()->setCurrentRow(0);
    const QPointF grab = centre_of("up");
    press(grab);
    move(grab + QPointF(250, 150));
    release(grab + QPointF(250, 150));
    editor->scale_slider()->setValue(180);
    QTest::mouseClick(button("Reset Default"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(editor->window()->grab().save(shot_dir + "/hotspot-editor-reset.png"));
    editor->scale_slider()->setValue(150);
    settle();
    EXPECT_TRUE(editor->window()->grab().save(shot_dir + "/hotspot-editor-reset-slider.png"));
}

}  // namespace
}  // namespace zorodiv
