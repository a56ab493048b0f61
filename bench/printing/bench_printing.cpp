/*
 * Builds a card design and times the print tool found beside this program as it prints that
 * design. The design has a fitted background, a one-point picture and nine text items, and is
 * saved with CardDocument. Three print jobs are measured for CPU time, wall time, peak memory and
 * PDF size, optionally alternating with another build of the tool. Then six heavy designs are each
 * checked against 400 MB and 10 s. Every program is started through runProgram, which spawns one
 * child and reads that child's own resource use. Large pictures are written by a --make child copy
 * of this program, so their memory stays out of this process.
 */
#include "CardDocument.h"
#include "DesignContent.h"
#include "Folders.h"
#include "PictureMasters.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// Passed to posix_spawn so each child inherits this process's environment, including
// QT_QPA_PLATFORM as set in main.
extern char** environ;

namespace {

// A photo-like background: gradients with noise, so it does not compress to nothing.
QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(0.6, QColor(230, 200, 150));
    sky.setColorAt(1, QColor(60, 120, 60));
    painter.fillRect(image.rect(), sky);
    painter.end();
    // A fixed seed gives the same pixels on every run, so file sizes and timings stay comparable
    // between runs.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // n lies in −12 to 11; the clamps keep, for example, a red of 250 + 11 at 255.
            const int n = int(random.bounded(24)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                           std::clamp(qBlue(p) + n, 0, 255));
        }
    }
    return image;
}

struct Run {
    double seconds = 0;
    double cpuSeconds = 0; // user and system
    double peakMb = 0;
    // Stays at −1 when the spawn fails or the child ends by a signal; the times then stay at 0 if
    // the spawn failed.
    int status = -1;
};

// Runs a program and reports its wall time and its own peak resident memory.
Run runProgram(const QString& program, const QStringList& arguments) {
    // storage owns the argument bytes; argv is built only after storage is complete, so its
    // pointers into storage stay valid through posix_spawn.
    std::vector<QByteArray> storage;
    storage.push_back(program.toLocal8Bit());
    for (const QString& a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    Run run;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so program must be a usable path; on failure the default
    // Run is returned.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    // wait4 returns the resource use of this one child, so its peak is not mixed with this
    // process's own.
    wait4(pid, &status, 0, &usage);
    run.seconds = timer.nsecsElapsed() / 1e9;
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    run.peakMb = usage.ru_maxrss / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Takes the middle element: index 3 of 7 values, or the upper of the two middle values when
    // the count is even.
    return values[values.size() / 2];
}

// One print, timed run for run against the same print by another build of velmo-print
// when one is given: the two alternate, so a machine that speeds up or slows down weighs
// on both alike, and the ratios are taken pair by pair.
void compare(const char* what, const QString& tool, const QString& other,
             const QStringList& arguments, const QString& out, int runs) {
    // The other and ratio vectors are filled only when another build is given.
    std::vector<double> cpu, wall, peak, otherCpu, otherWall, otherPeak, cpuRatio, wallRatio;
    qint64 bytes = 0, otherBytes = 0;
    for (int i = 0; i < runs; ++i) {
        // The output path goes last, after the design and any options.
        const Run r = runProgram(tool, arguments + QStringList{out});
        // Both builds write the same out file, so its size is read straight after each run, before
        // the next run replaces it.
        bytes = QFileInfo(out).size();
        cpu.push_back(r.cpuSeconds);
        wall.push_back(r.seconds);
        peak.push_back(r.peakMb);
        if (r.status != 0)
            std::printf("  %s: velmo-print failed (%d)\n", what, r.status);
        if (other.isEmpty())
            continue;
        const Run o = runProgram(other, arguments + QStringList{out});
        otherBytes = QFileInfo(out).size();
        otherCpu.push_back(o.cpuSeconds);
        otherWall.push_back(o.seconds);
        otherPeak.push_back(o.peakMb);
        // A ratio is taken within each pair, for example 0.8 s against 1.0 s gives 0.80.
        cpuRatio.push_back(r.cpuSeconds / o.cpuSeconds);
        wallRatio.push_back(r.seconds / o.seconds);
    }
    // Times are medians, but peak memory is the largest seen over all runs.
    std::printf("  %-18s CPU %6.3f s  wall %6.3f s  peak %5.1f MB  PDF %9lld bytes\n", what,
                median(cpu), median(wall), *std::max_element(peak.begin(), peak.end()),
                static_cast<long long>(bytes));
    if (other.isEmpty())
        return;
    std::printf("  %-18s CPU %6.3f s  wall %6.3f s  peak %5.1f MB  PDF %9lld bytes\n",
                "  the other build", median(otherCpu), median(otherWall),
                *std::max_element(otherPeak.begin(), otherPeak.end()),
                static_cast<long long>(otherBytes));
    std::printf("  %-18s CPU x %.2f (%.2f to %.2f)  wall x %.2f  (medians of %d pairs)\n",
                "  this / other", median(cpuRatio),
                *std::min_element(cpuRatio.begin(), cpuRatio.end()),
                *std::max_element(cpuRatio.begin(), cpuRatio.end()), median(wallRatio), runs);
}

} // namespace

// Writes a large picture: "photo" a 8000 x 6000 JPEG photo, "red" or "blue" a flat
// 10000 x 10000 BMP. Done by a child of this program, so that the memory it takes does
// not stay in this program's peak, which the children it then starts would inherit.
int makePicture(const QByteArray& kind, const QString& path) {
    if (kind == "photo")
        return photo(8000, 6000).save(path, "JPEG", 90) ? 0 : 1;
    QImage flat(10000, 10000, QImage::Format_RGB32);
    flat.fill(kind == "red" ? QColor(200, 40, 40) : QColor(40, 40, 200));
    return flat.save(path, "BMP") ? 0 : 1;
}

int main(int argc, char** argv) {
    // Set unconditionally, so this process runs without a display, and through environ so do the
    // children.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Child mode is checked before any tool lookup or file writing, so a --make child only writes
    // its picture.
    if (argc == 4 && QByteArray(argv[1]) == "--make")
        return makePicture(argv[2], QString::fromLocal8Bit(argv[3]));
    // The child's Run is ignored; a picture that fails to write shows up only in the heavy run
    // that uses it.
    const auto make = [](const char* kind, const QString& path) {
        runProgram(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--make"), QString::fromLatin1(kind), path});
    };
    const QString tool = QDir(folders::programFolder()).filePath(QStringLiteral("velmo-print"));
    if (!QFileInfo(tool).isExecutable()) {
        std::fprintf(stderr, "velmo-print not found beside this program\n");
        return 1;
    }

    // bench_printing [FOLDER [OTHER-VELMO-PRINT]]: keeps the design and the PDF files in
    // FOLDER; with another build of velmo-print, times the two against each other.
    QTemporaryDir temporary;
    // The temporary folder is always created but used only when no folder is given; files in a
    // given folder stay after the run.
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    const QString other = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    dir.mkpath(QStringLiteral("."));
    const QString design = dir.filePath(QStringLiteral("bench"));
    // The pictures go in a companion folder named after the design with ".files" appended.
    const QString companion = design + QStringLiteral(".files");
    QDir().mkpath(companion);
    // A fitted background: the card-sized surface at the screen's resolution the Windows
    // program reads, and Velmo's 1075 x 650 master beside it, which is what prints.
    const QString background = companion + QStringLiteral("/背景");
    // 91 mm at 96 dpi is 344 pixels and at 300 dpi is 1075, so both files show the same card
    // surface at two resolutions.
    photo(344, 208).save(background, "BMP");
    picturemasters::record(background, photo(1075, 650), true);
    photo(180, 180).save(companion + QStringLiteral("/velmOPic"), "BMP");

    DesignContent card;
    const QStringList lines = {QStringLiteral("株式会社オルバンテックス"),
                               QStringLiteral("営業部　課長"),
                               QStringLiteral("山田　太郎"),
                               QStringLiteral("〒100-0001 東京都千代田区千代田1-1"),
                               QStringLiteral("TEL 03-1234-5678"),
                               QStringLiteral("FAX 03-1234-5679"),
                               QStringLiteral("yamada@example.jp"),
                               QStringLiteral("https://example.jp/")};
    // All itemCount texts are cleared first, so only the eight lines below and item 8 carry text.
    for (int i = 0; i < DesignContent::itemCount; ++i)
        card.items[i].text.clear();
    for (int i = 0; i < lines.size(); ++i) {
        card.items[i].text = lines.at(i);
        card.items[i].style.fontName =
            i % 2 ? QStringLiteral("ＭＳ Ｐゴシック") : QStringLiteral("ＭＳ Ｐ明朝");
        card.items[i].left = 8;
        card.items[i].top = 4 + 5.5f * i;
    }
    // The name in bold: the Japanese faces have no bold, so it is synthesised.
    card.items[2].style.bold = true;
    card.items[2].style.pointSize = 14;
    // Item 8 is placed at left 80, to the right of the stacked lines.
    card.items[8].text = QStringLiteral("縦書き「名刺」ー");
    card.items[8].style.fontName = QStringLiteral("@ＭＳ ゴシック");
    card.items[8].style.pointSize = 11;
    card.items[8].left = 80;
    card.items[8].top = 5;
    card.onePointPath = companion + QStringLiteral("/velmOPic");
    card.onePointShown = true;
    card.imageLeft = QStringLiteral("60");
    card.imageTop = QStringLiteral("20");
    card.paper.rows = QStringLiteral("5");
    CardDocument::save(card, design);

    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    // One run per build before timing; its output is overwritten by the timed runs.
    runProgram(tool, {design, out}); // warm the caches
    if (!other.isEmpty())
        runProgram(other, {design, out});

    std::printf("velmo-print: cards of a fitted 1075 x 650 background, a one-point picture, 8 "
                "lines in two fonts, a bold name and a vertical line\n");
    // Seven pairs for the single sheet and three each for the two larger jobs.
    compare("1 sheet of 10", tool, other, {design}, out, 7);
    compare("1000 sheets", tool, other,
            {design, QStringLiteral("--copies"), QStringLiteral("1000")}, out, 3);
    compare("10,000 cut cards", tool, other,
            {design, QStringLiteral("--cut"), QStringLiteral("--copies"), QStringLiteral("10000")},
            out, 3);

    // Hostile and heavy designs: none may cost more than 400 MB or 10 s.
    std::printf("velmo-print on heavy designs (budget: 400 MB, 10 s each)\n");
    const auto heavy = [&](const char* what, const QString& name,
                           const std::function<void(DesignContent&, const QString&)>& make) {
        const QString path = dir.filePath(name);
        const QString files = path + QStringLiteral(".files");
        QDir().mkpath(files);
        // A copy of the base card with its one-point picture removed, so each heavy case adds only
        // its own load.
        DesignContent heavyCard = card;
        heavyCard.onePointPath.clear();
        heavyCard.onePointShown = false;
        make(heavyCard, files);
        CardDocument::save(heavyCard, path);
        // Each PDF is written beside its design, named after it with ".pdf" appended.
        const Run r = runProgram(tool, {path, dir.filePath(name + QStringLiteral(".pdf"))});
        std::printf("  %-48s %6.2f s %7.1f MB  exit %d  %s\n", what, r.seconds, r.peakMb, r.status,
                    r.seconds <= 10 && r.peakMb <= 400 ? "within" : "OVER");
    };
    // Each item gets 4096 copies of one character.
    const QString long4096 = QString(4096, QChar(0x540D)); // 名
    heavy("13 vertical items of 4096 characters", QStringLiteral("vertical"),
          [&](DesignContent& c, const QString&) {
              for (CardItem& item : c.items) {
                  item.text = long4096;
                  item.style.fontName = QStringLiteral("@ＭＳ ゴシック");
              }
          });
    heavy("13 horizontal items of 4096 characters", QStringLiteral("horizontal"),
          [&](DesignContent& c, const QString&) {
              for (CardItem& item : c.items) {
                  item.text = long4096;
                  item.style.fontName = QStringLiteral("ＭＳ ゴシック");
              }
          });
    // Only the rows field changes; the items and background stay as in the base card.
    heavy("32767 rows", QStringLiteral("rows"),
          [&](DesignContent& c, const QString&) { c.paper.rows = QStringLiteral("32767"); });
    heavy("48-megapixel JPEG one-point picture", QStringLiteral("photo48"),
          [&](DesignContent& c, const QString& files) {
              make("photo", files + QStringLiteral("/velmOPic"));
              c.onePointPath = files + QStringLiteral("/velmOPic");
              c.onePointShown = true;
          });
    heavy("10000 x 10000 BMP one-point picture", QStringLiteral("bmp100"),
          [&](DesignContent& c, const QString& files) {
              make("red", files + QStringLiteral("/velmOPic"));
              c.onePointPath = files + QStringLiteral("/velmOPic");
              c.onePointShown = true;
          });
    // Only the small background file is replaced; no picturemasters entry is recorded for it,
    // unlike the base design's background.
    heavy("10000 x 10000 BMP background", QStringLiteral("background100"),
          [&](DesignContent&, const QString& files) {
              make("blue", files + QStringLiteral("/背景"));
          });
    return 0;
}
