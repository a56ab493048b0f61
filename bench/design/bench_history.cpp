#include "CardDesign.h"
#include "DesignHistory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTransform>

#include <cstdio>
#include <malloc.h>

namespace {

// The process's resident memory in KiB (Linux), 0 when unknown.
long residentKib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The heap's bytes in use (glibc): what a step costs, which resident memory, kept by
// the allocator in pages, shows only coarsely.
qint64 heapBytes() {
    return qint64(mallinfo2().uordblks);
}

QImage photo(int seed) {
    // A picture as a user loads one: 800 x 600, 1.9 MB in memory.
    QImage image(800, 600, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 200, 220));
    QPainter painter(&image);
    painter.drawEllipse(100 + seed % 50, 100, 400, 300);
    return image;
}

// One user action, by its number in the session: mostly typing, styles and nudges,
// a new picture every 20, a rotation every 25, a paste every 50, a card size every 100.
void act(CardDesign& design, DesignHistory& history, int n) {
    const int item = n % CardDesign::itemCount;
    if (n % 100 == 99) {
        design.setPaperText(PaperFields::Field::CardWidth, QString::number(85 + n % 7));
    } else if (n % 50 == 49) {
        design.setBackgroundShown(true);
        design.pasteIntoBackground(design.onePointPicture(), QRectF(5, 5, 20, 15));
    } else if (n % 20 == 7) {
        design.setOnePointPicture(QStringLiteral("/p.bmp"), photo(n));
    } else if (n % 25 == 24) {
        const QImage turned = design.onePointPicture().transformed(QTransform().rotate(90));
        design.setOnePointPicture(design.onePointPath(), turned);
    } else if (n % 3 == 0) {
        // A word typed key by key: one step.
        for (const QChar c : QStringLiteral("営業部長")) {
            history.mergeNext(DesignHistory::Merge::Typing, item, StepName::Typing);
            design.setItemText(item, design.itemText(item) + c);
            history.commit();
        }
        return;
    } else if (n % 3 == 1) {
        ItemStyle style = design.itemStyle(item);
        style.pointSize = 8 + n % 10;
        style.bold = !style.bold;
        design.setItemStyle(item, style);
    } else {
        history.breakMerge();
        for (int tick = 0; tick < 5; ++tick) {
            history.mergeNext(DesignHistory::Merge::HeldNudge, item, StepName::Move);
            design.nudgeItem(item, cardrules::NudgeDirection(n / 3 % 4));
            history.commit();
        }
        return;
    }
    history.commit();
}

// The heap one step of typing, a style or a nudge costs, pictures aside: such a session
// on a card with a picture, measured over its steps.
double bytesPerPlainStep(int steps) {
    CardDesign design;
    design.setOnePointPicture(QStringLiteral("/p.bmp"), photo(0));
    DesignHistory history(design);
    const qint64 before = heapBytes();
    for (int n = 0; history.stack().count() < steps; ++n) {
        // The actions above that take a picture in or change the card size.
        if (n % 100 == 99 || n % 50 == 49 || n % 20 == 7 || n % 25 == 24)
            continue;
        act(design, history, n);
    }
    return double(heapBytes() - before) / history.stack().count();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;

    CardDesign design;
    design.setOnePointPicture(QStringLiteral("/p.bmp"), photo(0));
    DesignHistory history(design);
    const long rssBefore = residentKib();

    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < steps; ++n)
        act(design, history, n);
    const double actUs = double(timer.nsecsElapsed()) / 1000.0 / steps;
    const long rssAfter = residentKib();

    std::printf("actions: %d, steps kept: %d (limit %d)\n", steps, history.stack().count(),
                DesignHistory::undoLimit);
    std::printf("pictures held only by the history: %.1f MiB (budget %.0f MiB)\n",
                double(history.pictureBytes()) / 1048576.0,
                double(DesignHistory::pictureBudgetBytes) / 1048576.0);
    std::printf("resident memory: %.1f MiB before, %.1f MiB after (+%.1f MiB)\n",
                double(rssBefore) / 1024.0, double(rssAfter) / 1024.0,
                double(rssAfter - rssBefore) / 1024.0);
    std::printf("action with its commit: %.1f us\n", actUs);

    timer.restart();
    int undone = 0;
    while (history.canUndo()) {
        history.undo();
        ++undone;
    }
    std::printf("undo: %d steps, %.1f us each\n", undone,
                double(timer.nsecsElapsed()) / 1000.0 / std::max(1, undone));
    timer.restart();
    while (history.canRedo())
        history.redo();
    std::printf("redo: %.1f us each\n",
                double(timer.nsecsElapsed()) / 1000.0 / std::max(1, undone));
    std::printf("heap per step of typing, style or nudge: %.0f bytes\n",
                bytesPerPlainStep(std::min(steps, DesignHistory::undoLimit)));
    return 0;
}
