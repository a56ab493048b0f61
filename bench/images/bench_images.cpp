/*
 * Times loading, intake, PNG conversion and rotation of 12-megapixel pictures with the program's
 * picture code. main writes a JPEG photo, a PNG photo with transparent blocks and a flat PNG logo
 * into a temporary folder; report then runs each operation five times and prints the median and
 * best wall time and the median processor time. Intake goes through a PictureIntake whose user
 * folder lies inside the temporary folder, and each intake case loads the result and flattens it
 * over a window colour, as the window shows it.
 */
#include "OnePointLoader.h"
#include "PictureIntake.h"
#include "PictureLoader.h"
#include "PictureTransforms.h"
#include "PngConversion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// With five runs the median is the third sorted value.
constexpr int runs = 5;

// Something like a photograph: smooth light with grain, so the encoders work as hard as
// on a real picture.
QImage photo(int width, int height, bool withAlpha) {
    QImage image(width, height, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A fixed seed, so each call yields the same pixels; the pictures rotated below match the
    // saved files.
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(24));
            // Squares of 200 pixels are transparent where (x / 200 + y / 200) % 5 is 0; for
            // example the square at the origin is transparent, while the one from x = 200 is
            // opaque.
            const int alpha = withAlpha && (x / 200 + y / 200) % 5 == 0 ? 0 : 255;
            // The & 255 wraps sums past 255: at x = 3999 the ramp gives 254, and adding a grain of
            // 23 gives 277, which wraps to 21.
            line[x] = qRgba((x * 255 / width + grain) & 255, (y * 255 / height + grain) & 255,
                            ((x + y) / 16 + grain) & 255, alpha);
        }
    }
    return image;
}

// Flat colours with hard edges and a transparent surround, as a logo drawn by hand.
QImage logoArt(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv(i * 30, 200, 230));
        // Twelve overlapping rectangles, each a quarter wide and a fifth high, stepping by width /
        // 14 across and height / 16 down; later ones cover earlier ones.
        painter.drawRect(i * width / 14, i * height / 16, width / 4, height / 5);
    }
    painter.end();
    return image;
}

double cpuMs() {
    timespec t{};
    // CLOCK_PROCESS_CPUTIME_ID counts every thread of the process, so work spread over several
    // cores can show more processor time than wall time.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time and this process's processor time: on a shared machine the second shows the
// work itself, the first also the waiting for a core and the disk.
void report(const char* what, const std::function<void()>& op) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const double cpuStart = cpuMs();
        timer.start();
        op();
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - cpuStart);
    }
    // Each list is sorted on its own, so the best wall time and the median processor time may come
    // from different runs.
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-54s wall median %6.0f best %6.0f ms, cpu median %6.0f ms\n", what,
                wall[wall.size() / 2], wall.front(), cpu[cpu.size() / 2]);
}

QString saved(const QTemporaryDir& dir, const QString& name, const QImage& image,
              const char* format) {
    QString path = dir.filePath(name);
    // Comparing with a QByteArray compares the text rather than the pointer; JPEG is saved at
    // quality 90, and PNG at Qt's default (-1).
    if (!image.save(path, format, format == QByteArray("JPEG") ? 90 : -1))
        qFatal("cannot write %s", qPrintable(path));
    std::printf("  %s: %dx%d, %.1f MB\n", qPrintable(name), image.width(), image.height(),
                QFile(path).size() / 1e6);
    return path;
}

} // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless the caller chose one, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString userFolder = dir.filePath(QStringLiteral("velmo"));
    QDir().mkpath(userFolder);
    const PictureIntake intake(userFolder);
    const QColor window(239, 239, 239);

    std::printf("Pictures, 12 megapixels (4000 x 3000):\n");
    const QString jpeg = saved(dir, QStringLiteral("photo.jpg"), photo(4000, 3000, false), "JPEG");
    const QString png = saved(dir, QStringLiteral("photo.png"), photo(4000, 3000, true), "PNG");
    const QString logo = saved(dir, QStringLiteral("logo.png"), logoArt(4000, 3000), "PNG");

    report("JPEG decode only", [&] { pictureloader::load(jpeg); });
    report("JPEG intake: copy, load, show over window colour", [&] {
        const PictureIntake::Result taken = intake.takeOnePoint(jpeg);
        const onepointloader::Result loaded = onepointloader::load(taken.path, true, QString());
        picturetransforms::flattened(loaded.picture, window);
    });
    report("PNG conversion only (convertPng)", [&] { pngconversion::convertPng(png); });
    report("PNG intake: convert, save pngtmp, copy, load, show", [&] {
        const PictureIntake::Result taken = intake.takeOnePoint(png);
        const onepointloader::Result loaded = onepointloader::load(taken.path, true, QString());
        picturetransforms::flattened(loaded.picture, window);
    });
    report("PNG conversion only, flat logo art", [&] { pngconversion::convertPng(logo); });
    report("PNG intake, flat logo art", [&] {
        const PictureIntake::Result taken = intake.takeOnePoint(logo);
        const onepointloader::Result loaded = onepointloader::load(taken.path, true, QString());
        picturetransforms::flattened(loaded.picture, window);
    });

    const QImage opaque = photo(4000, 3000, false);
    const QImage holes = photo(4000, 3000, true);
    report("rotation, opaque picture", [&] { picturetransforms::rotatedClockwise(opaque); });
    report("rotation, picture with transparent parts",
           [&] { picturetransforms::rotatedClockwise(holes); });
    report("rotation command: turn, save velmOPic, reload, show", [&] {
        const std::optional<PictureIntake::Saved> saved =
            intake.saveOnePoint(picturetransforms::rotatedClockwise(opaque));
        const onepointloader::Result loaded = onepointloader::load(saved->path, true, QString());
        picturetransforms::flattened(loaded.picture, window);
    });
    return 0;
}
