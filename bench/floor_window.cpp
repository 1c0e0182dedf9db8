// The floor of the start-up benchmark: the least a program can do before its first window while
// keeping Zorodiv's start-up order, with the same kind of work at each step and nothing else
// (Qt Widgets only: no libvips, no SDL).
//
//   1. The boot picture is decoded on a worker from the first line of main, by Qt's own PNG
//      reader, and brought to the size the splash shows it at.
//   2. The toolkit starts.
//   3. The overlay window is made hidden: frameless and on top, the Fusion style and the combo-box
//      style sheet, a panel of captions, combo boxes, buttons and wrapped labels, and a canvas of
//      the controller's size with some hundred items; the native window is created.
//   4. config.json is read and written back whole with the same fsync'd save as the program's.
//   5. The first main-loop round runs and arms the next.
//   6. The splash: a frameless window of the same size with the boot picture, the same texts in
//      the same fonts and the 28-segment bar, drawn on the same canvas class, and shown.
//
//     floor_window_bench <data folder> <boot picture> [--without=STEP,...]
//
// --without leaves steps out, to tell what each costs: "picture" (a plain picture of the shown
// size made on the GUI thread instead of the file decoded on a worker), "overlay" (no hidden
// overlay window: no panel, canvas, style sheet or native window), "settings" (no config.json),
// "text" (the splash without its texts), "bar" (the splash without its loading bar).
//
// The data folder gets config.json; it is read first, so a fresh folder times a first start.
// ZORODIV_TRACE_STARTUP=1 prints each step as the program's own trace does.
#include "model/json_file.h"
#include "platform/startup_trace.h"
#include "ui/canvas.h"
#include "ui/styles.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

namespace {

struct LeftOut {
    bool picture = false;
    bool overlay = false;
    bool settings = false;
    bool text = false;
    bool bar = false;
};
LeftOut left_out;

using zorodiv::Anchor;
using zorodiv::Canvas;

constexpr int SPLASH_WIDTH = 960;
constexpr int FOOTER_HEIGHT = 132;
constexpr int PICTURE_TOP = 8;
constexpr int MAX_PICTURE_HEIGHT = 560;
constexpr const char* SPLASH_BACKGROUND = "#05010d";

// The boot picture at the size the splash shows it (960 wide at its aspect, at most 560 tall),
// in the form Qt's reader gives (opaque RGB32 for an opaque file) and smoothed by Qt's own scaler:
// the cheapest way Qt offers to the picture on the splash. Null when it does not decode.
QImage boot_picture(const QString& path) {
    QImageReader reader(path, "png");
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return {};
    const double aspect = static_cast<double>(size.width()) / std::max(1, size.height());
    int width = SPLASH_WIDTH;
    int height = static_cast<int>(SPLASH_WIDTH / std::max(0.1, aspect));
    if (height > MAX_PICTURE_HEIGHT) {
        height = MAX_PICTURE_HEIGHT;
        width = static_cast<int>(MAX_PICTURE_HEIGHT * aspect);
    }
    QImage picture = reader.read();
    zorodiv::platform::startup_trace("boot picture decoded");
    if (picture.isNull()) return {};
    return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

zorodiv::Style filled(const char* colour) {
    zorodiv::Style style;
    style.fill = QColor(QString::fromLatin1(colour));
    return style;
}

zorodiv::Style outlined(const char* colour, double width) {
    zorodiv::Style style;
    style.outline = QColor(QString::fromLatin1(colour));
    style.outline_width = width;
    return style;
}

zorodiv::TextStyle text_style(const char* family, int points, const char* colour) {
    zorodiv::TextStyle style;
    style.family = QString::fromLatin1(family);
    style.point_size = points;
    style.bold = true;
    style.fill = QColor(QString::fromLatin1(colour));
    style.anchor = Anchor::Center;
    style.justify = zorodiv::Justify::Center;
    return style;
}

QFont ui_font(int points, bool bold = false) {
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QPushButton* flat_button(const QString& text, const QString& background, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: #eef4fb; border: none; padding: 6px 10px; }")
            .arg(background));
    return button;
}

QLabel* label(const QString& text, int points, bool wrapped, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setFont(ui_font(points));
    result->setStyleSheet(QStringLiteral("color: #9eb3c8; background: #0d1623;"));
    if (wrapped) {
        result->setWordWrap(true);
        result->setFixedWidth(260);
        result->setFixedHeight(result->heightForWidth(260));
    }
    return result;
}

// The hidden overlay: the panel above a canvas with a controller-like drawing.
QWidget* make_overlay() {
    auto* window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setWindowTitle(QStringLiteral("floor"));
    window->setAttribute(Qt::WA_TranslucentBackground);
    window->hide();

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(window);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("background: #0d1623;"));
    auto* grid = new QGridLayout(panel);
    int row = 0;
    grid->addWidget(label(QStringLiteral("Controller Style"), 9, false, panel), row++, 0);
    for (int i = 0; i < 2; ++i) {
        auto* combo = new QComboBox(panel);
        combo->setMinimumContentsLength(26);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->addItems({QStringLiteral("Game Boy"), QStringLiteral("Game Gear"),
                         QStringLiteral("Sega Genesis 6 Button"), QStringLiteral("Nintendo 64"),
                         QStringLiteral("PlayStation 1"), QStringLiteral("Sega Saturn"),
                         QStringLiteral("SNES Controller")});
        grid->addWidget(combo, row++, 0);
    }
    auto* buttons = new QWidget(panel);
    auto* button_row = new QHBoxLayout(buttons);
    for (const char* text : {"Calibrate", "Refresh", "Edit Hotspots"})
        button_row->addWidget(flat_button(QString::fromLatin1(text), QStringLiteral("#1b3048"), buttons));
    grid->addWidget(buttons, row++, 0);
    grid->addWidget(flat_button(QStringLiteral("Open Trainer Mode"), QStringLiteral("#4724a7"), panel), row++,
                    0);
    grid->addWidget(
        label(QStringLiteral(
                  "Boot into the full Vidave trainer window for move drills and live input feedback."),
              9, true, panel),
        row++, 0);
    grid->addWidget(
        label(QStringLiteral("Connect a controller, pick a profile, then calibrate."), 9, true, panel), row++,
        0);
    layout->addWidget(panel);

    // A controller-sized canvas: a body, buttons with their hidden highlights and labels.
    auto* canvas = new Canvas(window);
    canvas->set_size(470, 320);
    canvas->set_background(QColor(QStringLiteral("#010203")));
    canvas->create_oval(20, 60, 450, 300, filled("#2a2a32"));
    for (int i = 0; i < 24; ++i) {
        const double x = 60 + (i % 8) * 45;
        const double y = 110 + (i / 8) * 50;
        canvas->create_oval(x, y, x + 34, y + 34, filled("#444455"));
        const zorodiv::ItemId lit = canvas->create_oval(x, y, x + 34, y + 34, filled("#72d2ff"));
        canvas->set_hidden(lit, true);
        canvas->create_text(x + 17, y + 17, QString::number(i), text_style("Segoe UI", 9, "#eef4fb"));
    }
    layout->addWidget(canvas);
    return window;
}

// config.json read (a fallback when missing or broken) and written back whole, as a first start
// does once the devices are listed.
void read_and_write_settings(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / "config.json";
    zorodiv::Json config = zorodiv::read_json(
        file,
        zorodiv::Json{{"profile", "genesis"}, {"device_id", nullptr}, {"mappings", zorodiv::Json::object()}});
    config["profile"] = "genesis";
    config["device_id"] = nullptr;
    config["scale"] = 0.82;
    config["dpad_source"] = "axis";
    config["pos_x"] = nullptr;
    config["pos_y"] = nullptr;
    if (!zorodiv::write_json(file, config)) std::fprintf(stderr, "floor: cannot write %s\n", file.c_str());
}

// The splash of the program's boot screen, drawn the same way.
QWidget* make_splash(QWidget* owner, const QImage& picture) {
    const int picture_height = picture.isNull() ? 420 : picture.height();
    const int top = picture.isNull() ? 0 : PICTURE_TOP;
    const int width = SPLASH_WIDTH;
    const int height = picture_height + FOOTER_HEIGHT + top;

    QRect screen;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry();
    auto* window = new QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(QString::fromLatin1(SPLASH_BACKGROUND)));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFixedSize(width, height);
    window->move(screen.left() + (screen.width() - width) / 2, screen.top() + (screen.height() - height) / 2);

    auto* canvas = new Canvas(window);
    canvas->set_size(width, height);
    canvas->set_background(QColor(QString::fromLatin1(SPLASH_BACKGROUND)));
    if (!picture.isNull() && left_out.picture) {
        canvas->create_rectangle(0, top, width, top + picture.height(), filled("#202020"));
    } else if (!picture.isNull()) {
        canvas->create_image((width - picture.width()) / 2.0, top, QPixmap::fromImage(picture), Anchor::NW);
    } else if (!left_out.text) {
        canvas->create_text(width / 2.0, height / 2.0 - 30, QStringLiteral("ZORODIV"),
                            text_style("Segoe UI", 34, "#e8edff"));
        canvas->create_text(width / 2.0, height / 2.0 + 18, QStringLiteral("by Vidave"),
                            text_style("Segoe UI", 20, "#89b7ff"));
    }
    const int footer = height - FOOTER_HEIGHT;
    canvas->create_rectangle(0, footer, width, height, filled(SPLASH_BACKGROUND));
    if (!left_out.text) {
        canvas->create_text(width / 2.0, footer + 36, QStringLiteral("LOADING ZORODIV..."),
                            text_style("Consolas", 18, "#4ba8ff"));
        canvas->create_text(width / 2.0, footer + 70, QStringLiteral("by Vidave"),
                            text_style("Consolas", 12, "#f06bff"));
    }
    if (left_out.bar) {
        window->setWindowOpacity(1.0);
        return window;
    }
    const double bar_top = height - 44.0, bar_bottom = height - 16.0;
    canvas->create_rectangle(86, bar_top, width - 86, bar_bottom, outlined("#a52cff", 2));
    canvas->create_rectangle(90, bar_top + 4, width - 90, bar_bottom - 4, outlined("#1557ff", 1));
    const double segment = (width - 172 - 16 - 4 * 27) / 28.0;
    for (int i = 0; i < 28; ++i) {
        const double x = 94 + i * (segment + 4);
        canvas->create_rectangle(x, bar_top + 7, x + segment, bar_bottom - 7, filled("#140a20"));
        canvas->create_rectangle(x, bar_top + 7, x, bar_bottom - 7, filled("#1d8fff"));
    }
    window->setWindowOpacity(1.0);
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <data folder> <boot picture>\n", argv[0]);
        return 2;
    }
    zorodiv::platform::startup_trace_begin();
    const std::filesystem::path folder = argv[1];
    const QString picture_path = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (!option.starts_with("--without=")) continue;
        const std::string steps = "," + option.substr(10) + ",";
        left_out.picture = steps.find(",picture,") != std::string::npos;
        left_out.overlay = steps.find(",overlay,") != std::string::npos;
        left_out.settings = steps.find(",settings,") != std::string::npos;
        left_out.text = steps.find(",text,") != std::string::npos;
        left_out.bar = steps.find(",bar,") != std::string::npos;
    }
    // The reader looks for image plug-ins on the plug-in path, which the application object
    // recomputes as it starts: fixed beforehand, the worker can read it while the toolkit starts.
    QCoreApplication::setLibraryPaths(QCoreApplication::libraryPaths());
    std::future<QImage> picture;
    if (!left_out.picture)
        picture = std::async(std::launch::async, [picture_path] { return boot_picture(picture_path); });

    QApplication application(argc, argv);
    zorodiv::platform::startup_trace("application made");
    zorodiv::register_font_substitutions();
    QWidget* overlay = left_out.overlay ? nullptr : make_overlay();
    zorodiv::platform::startup_trace("overlay window made");
    if (!left_out.settings) read_and_write_settings(folder);
    zorodiv::platform::startup_trace("settings read and written");
    if (overlay) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        qApp->setStyleSheet(zorodiv::combo_box_style_sheet());
        overlay->ensurePolished();
        zorodiv::platform::startup_trace("styles");
        overlay->winId();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        zorodiv::platform::startup_trace("native window");
    }

    // The main loop: its first round runs before the splash and arms the next.
    QTimer tick;
    tick.setSingleShot(true);
    tick.setInterval(16);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&tick] { tick.start(); });
    tick.start();
    zorodiv::platform::startup_trace("first round");

    QImage shown;
    if (left_out.picture) {
        shown = QImage(SPLASH_WIDTH, 540, QImage::Format_RGBA8888_Premultiplied);
    } else {
        shown = picture.get();
    }
    zorodiv::platform::startup_trace("boot picture ready");
    QWidget* splash = make_splash(overlay, shown);
    zorodiv::platform::startup_trace("splash drawn");
    splash->show();
    zorodiv::platform::startup_trace("splash shown");
    QTimer::singleShot(0, splash, [] { zorodiv::platform::startup_trace("first event loop turn"); });
    const int result = QApplication::exec();
    delete overlay;
    return result;
}
