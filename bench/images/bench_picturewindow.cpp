#include "BackgroundPicture.h"
#include "MainWindow.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

// Taking a 12-megapixel picture in through the main window, as a dropped file reaches it
// (working copy, PNG conversion, loading and showing), and turning a 4000 x 3000 image.
// Then the budgets: a 48-megapixel photo taken in as one-point picture and as background,
// and a 12-megapixel PNG, each in a process of its own so that its peak memory is its own.
// Run by hand: bench_picturewindow. It works in a temporary home.

namespace {

constexpr int runs = 5;
constexpr int width = 4000;
constexpr int height = 3000;

// Smooth light with grain, so the encoders and decoders work as on a photograph.
QImage photo(int w = width, int h = height) {
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int grain = int(random.bounded(24));
            line[x] = qRgb((x * 255 / w + grain) & 255, (y * 255 / h + grain) & 255,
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

// This process's own peak resident memory. Not getrusage: its figure keeps the peak of
// the parent this process was forked from.
double peakMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return -1;
}

// One intake through the window, as the child process of a budget: prints its seconds,
// its peak resident memory in MB and whether the box came on.
int budgetChild(const QString& kind, const QString& file, platform::ScriptedDialogs& dialogs) {
    MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    const bool background = kind == QStringLiteral("background");
    QElapsedTimer timer;
    timer.start();
    if (background) {
        dialogs.answerFile(file);
        form.backgroundPicture().backgroundCommand();
    } else {
        form.onePointPicture().takeOnePointFile(file);
    }
    QCoreApplication::processEvents();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const bool taken =
        background ? form.backgroundCheckBox()->isChecked() : form.onePointCheckBox()->isChecked();
    std::printf("%.3f %.1f %d\n", seconds, peakMb(), taken ? 1 : 0);
    return 0;
}

void budget(const char* name, const QString& kind, const QString& file, double budgetSeconds,
            double budgetMb) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kind, file});
    child.waitForFinished(120000);
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 3) {
        std::printf("%-44s failed\n", name);
        return;
    }
    const double seconds = figures[0].toDouble();
    const double mb = figures[1].toDouble();
    std::printf("%-44s %6.3f s (budget %.1f s)  peak %6.1f MB (budget %.0f MB)  %s%s\n", name,
                seconds, budgetSeconds, mb, budgetMb,
                seconds <= budgetSeconds && mb <= budgetMb ? "within" : "OVER",
                figures[2] == "1" ? "" : ", NOT TAKEN");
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
    auto scripted = std::make_unique<platform::ScriptedDialogs>();
    // Taken before the dialogs move into the platform, so not where it is used.
    // cppcheck-suppress variableScope
    platform::ScriptedDialogs& dialogs = *scripted;
    platform::installDialogs(std::move(scripted));
    if (argc == 4 && QByteArray(argv[1]) == "--child")
        return budgetChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           dialogs);

    const QImage picture = photo();
    const QString jpeg = home.filePath("photo.JPG");
    const QString png = home.filePath("photo.png");
    picture.save(jpeg, "JPG", 90);
    picture.save(png, "PNG");
    std::printf("%d x %d pictures: JPEG %lld bytes, PNG %lld bytes\n", width, height,
                QFileInfo(jpeg).size(), QFileInfo(png).size());

    MainWindow form;
    form.show();
    QCoreApplication::processEvents();
    OnePointPicture* onePoint = &form.onePointPicture();
    const auto untick = [&] { form.newCard(); };
    const auto tick = [&] {
        if (!form.onePointCheckBox()->isChecked())
            onePoint->takeOnePointFile(jpeg);
    };

    measure("JPEG taken in, box unticked (load, then tick)", untick,
            [&] { onePoint->takeOnePointFile(jpeg); });
    measure("JPEG taken in, box ticked", tick, [&] { onePoint->takeOnePointFile(jpeg); });
    measure("PNG taken in, box unticked (convert, load, tick)", untick,
            [&] { onePoint->takeOnePointFile(png); });
    measure("PNG taken in, box ticked", tick, [&] { onePoint->takeOnePointFile(png); });
    measure("4000 x 3000 turned (saves and reloads)", tick, [&] { onePoint->rotate(); });

    const QString photo48 = home.filePath("photo48.jpg");
    photo(8000, 6000).save(photo48, "JPG", 90);
    std::printf("8000 x 6000 JPEG: %lld bytes; each budget in a fresh process\n",
                QFileInfo(photo48).size());
    budget("48 MP JPEG as one-point picture", QStringLiteral("onepoint"), photo48, 3, 600);
    budget("48 MP JPEG as background", QStringLiteral("background"), photo48, 3, 600);
    budget("12 MP PNG as one-point picture", QStringLiteral("onepoint"), png, 0.5, 600);
    budget("12 MP PNG as background", QStringLiteral("background"), png, 0.5, 600);
    return 0;
}
