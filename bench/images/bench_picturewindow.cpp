#include "Form1.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// Taking a 12-megapixel picture in through the main window, as a dropped file reaches it
// (working copy, PNG conversion, loading and showing), and turning a 4000 x 3000 image.
// Run by hand: bench_picturewindow. It works in a temporary home.

namespace {

constexpr int runs = 5;
constexpr int width = 4000;
constexpr int height = 3000;

// Smooth light with grain, so the encoders and decoders work as on a photograph.
QImage photo() {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(24));
            line[x] = qRgb((x * 255 / width + grain) & 255, (y * 255 / height + grain) & 255,
                           ((x + y) / 16 + grain) & 255);
        }
    }
    return image;
}

// Median and best wall time of a step, in seconds; prepare runs untimed before each.
void measure(const char* name, const std::function<void()>& prepare,
             const std::function<void()>& step) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        QCoreApplication::processEvents();
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%-52s median %.3f s  best %.3f s\n", name, seconds[runs / 2], seconds.front());
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::installDialogs(std::make_unique<platform::ScriptedDialogs>());

    const QImage picture = photo();
    const QString jpeg = home.filePath("photo.JPG");
    const QString png = home.filePath("photo.png");
    picture.save(jpeg, "JPG", 90);
    picture.save(png, "PNG");
    std::printf("%d x %d pictures: JPEG %lld bytes, PNG %lld bytes\n", width, height,
                QFileInfo(jpeg).size(), QFileInfo(png).size());

    Form1 form;
    form.show();
    QCoreApplication::processEvents();
    OnePointPicture* onePoint = form.part<OnePointPicture>();
    const auto untick = [&] { form.newCard(); };
    const auto tick = [&] {
        if (!form.CheckImg1()->isChecked())
            onePoint->takeOnePointFile(jpeg);
    };

    measure("JPEG taken in, box unticked (load, then tick)", untick,
            [&] { onePoint->takeOnePointFile(jpeg); });
    measure("JPEG taken in, box ticked", tick, [&] { onePoint->takeOnePointFile(jpeg); });
    measure("PNG taken in, box unticked (convert, load, tick)", untick,
            [&] { onePoint->takeOnePointFile(png); });
    measure("PNG taken in, box ticked", tick, [&] { onePoint->takeOnePointFile(png); });
    measure("4000 x 3000 turned (saves and reloads)", tick, [&] { onePoint->rotate(); });
    return 0;
}
