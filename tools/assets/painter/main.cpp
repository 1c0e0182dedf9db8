// zorodiv-painter: draws every shipped picture of Zorodiv from code.
//
//   zorodiv-painter --root <repository> [--check <folder>]
//
// Writes the controller pictures, boot pictures and cover cards under <repository>/assets and
// the installer picture under <repository>/installer/assets. With --check it also writes, for
// each controller, a copy with the hotspot boxes outlined so they can be compared by eye.
// Fails when a file cannot be written or a group of pictures grows past its size budget.
#include "cards.h"
#include "controllers.h"
#include "paint_kit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {

using namespace painter;

constexpr qint64 kKiB = 1024;
constexpr int kBootLevels = 48;
constexpr int kCoverPngLevels = 32;

struct Budget {
    const char* name;
    qint64 limit_bytes;
    qint64 used_bytes = 0;
};

class Writer {
public:
    explicit Writer(QString root) : root_(std::move(root)) {}

    // Writes one picture; `levels` > 0 first reduces each channel to that many steps, which
    // keeps large smooth PNG pictures small without visible banding.
    bool write(QImage image, const QString& relative_path, Budget& budget, qint64 per_file_limit = 0,
               int levels = 0) {
        if (levels > 0) posterize(image, levels);
        const QString path = QDir(root_).filePath(relative_path);
        const bool png = relative_path.endsWith(".png", Qt::CaseInsensitive);
        const bool ok = png ? save_png(image, path) : save_jpeg(image, path, kJpegQuality);
        if (!ok) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return false;
        }
        const qint64 size = QFileInfo(path).size();
        budget.used_bytes += size;
        std::printf("%-42s %5dx%-5d %7.1f KiB\n", qPrintable(relative_path), image.width(), image.height(),
                    size / 1024.0);
        if (per_file_limit > 0 && size > per_file_limit) {
            std::fprintf(stderr, "%s is %lld bytes, over its limit of %lld\n", qPrintable(relative_path),
                         static_cast<long long>(size), static_cast<long long>(per_file_limit));
            return false;
        }
        return true;
    }

private:
    static constexpr int kJpegQuality = 86;
    QString root_;
};

bool within(const Budget& b) {
    std::printf("%-20s %8.1f KiB of %8.1f KiB\n", b.name, b.used_bytes / 1024.0, b.limit_bytes / 1024.0);
    if (b.used_bytes > b.limit_bytes) {
        std::fprintf(stderr, "%s exceed their budget\n", b.name);
        return false;
    }
    return true;
}

int run(const QString& root, const QString& check_dir) {
    Writer out(root);
    bool ok = true;

    Budget controllers{"controller pictures", 3584 * kKiB};
    for (const ControllerLayout& layout : controller_layouts()) {
        const QImage picture = paint_controller(layout);
        ok = out.write(picture, "assets/" + layout.file_name, controllers) && ok;
        if (!check_dir.isEmpty()) {
            const QString path = QDir(check_dir).filePath("check-" + layout.profile_key + ".png");
            ok = save_png(hotspot_check(picture, layout), path) && ok;
        }
    }

    Budget boot{"boot pictures", 1400 * kKiB};
    ok =
        out.write(paint_zorodiv_boot(1920, 1080), "assets/zorodiv-boot.png", boot, 700 * kKiB, kBootLevels) &&
        ok;
    ok = out.write(paint_trainer_boot(1920, 1080), "assets/trainer-mode-boot.png", boot, 700 * kKiB,
                   kBootLevels) &&
         ok;

    Budget installer{"installer picture", 400 * kKiB};
    ok = out.write(paint_installer_card(1000, 500), "installer/assets/installer-screen.png", installer,
                   400 * kKiB) &&
         ok;

    // Cover cards are shown within 180 × 126 on the game card; 4× that keeps them sharp.
    Budget covers{"cover cards", 800 * kKiB};
    for (const CoverCard& card : cover_cards()) {
        const bool png = card.file_name.endsWith(".png", Qt::CaseInsensitive);
        ok = out.write(paint_cover(card, 720, 504), "assets/game-art/" + card.file_name, covers, 80 * kKiB,
                       png ? kCoverPngLevels : 0) &&
             ok;
    }

    for (const Budget* b : {&controllers, &boot, &installer, &covers}) ok = within(*b) && ok;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Painting needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    QString root;
    QString check_dir;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == "--root" && i + 1 < args.size())
            root = args[++i];
        else if (args[i] == "--check" && i + 1 < args.size())
            check_dir = args[++i];
        else {
            std::fprintf(stderr, "usage: zorodiv-painter --root <repository> [--check <folder>]\n");
            return 2;
        }
    }
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        std::fprintf(stderr, "usage: zorodiv-painter --root <repository> [--check <folder>]\n");
        return 2;
    }
    if (!check_dir.isEmpty()) QDir().mkpath(check_dir);
    return run(root, check_dir);
}
