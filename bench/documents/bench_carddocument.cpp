/*
 * Times the card document's serialising, saving, parsing from memory and reading from a file, all
 * on one full design, and prints microseconds per call. The in-memory steps run n times (default
 * 20000, at least 1) and the disk steps n / 10 times. Each result is added into a volatile sink,
 * so that none of the calls can be optimised away.
 */
#include "CardDocument.h"
#include "CardDocumentReader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A full design: every item holds Japanese text with commas and a style of its own.
DesignContent fullDesign() {
    DesignContent d;
    for (int i = 0; i < DesignContent::itemCount; ++i) {
        CardItem& item = d.items[i];
        item.text = QStringLiteral("株式会社オルヴァ 営業部,第%1課，山田 太郎").arg(i);
        item.style.pointSize = 9.5f + float(i);
        item.style.bold = i % 2;
        item.style.colour = QColor(i * 10, 20, 200);
        item.left = 10.25f + float(i);
        item.top = 3.175f * float(i);
        item.centred = i % 3 == 0;
    }
    d.onePointShown = true;
    d.onePointPath = QStringLiteral("/home/user/名刺_Data/見本.files/velmOPic");
    d.paper.gapAcross = QStringLiteral("0.5");
    d.paper.marginTop = QStringLiteral("-0.25");
    return d;
}

template <typename Step> void measure(const char* name, int iterations, Step step) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < iterations; ++i)
        step();
    const double us = double(timer.nsecsElapsed()) / 1000.0 / iterations;
    std::printf("%-34s %8d x %10.2f us\n", name, iterations, us);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const DesignContent design = fullDesign();
    const QByteArray bytes = CardDocument::content(design);
    std::printf("document: %lld bytes\n", static_cast<long long>(bytes.size()));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("見本"));
    // Volatile, so every read and write of it happens and the measured calls count as used.
    volatile qsizetype sink = 0;

    measure("content (bytes in memory)", n,
            [&] { sink = sink + CardDocument::content(design).size(); });
    measure("save (QSaveFile)", n / 10, [&] { sink = sink + CardDocument::save(design, path).ok; });
    measure("parse (from memory)", n, [&] {
        // A fresh buffer per iteration, so setting it up is part of the parse time.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        sink = sink + CardDocumentReader::parse(buffer).linesRead;
    });
    measure("read (from file)", n / 10,
            [&] { sink = sink + CardDocumentReader::read(path).linesRead; });
    return 0;
}
