// Measures the card document through the main window (write, read) and saving a design
// with a background into the card library, in a throw-away home folder.
#include "BackgroundPicture.h"
#include "CardDesign.h"
#include "CardOpener.h"
#include "ItemLabel.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "ResumeState.h"
#include "ScriptedDialogs.h"
#include "StyleBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Every item filled and styled, a one-point image and a background larger than the card.
void makeFullDesign(MainWindow& form) {
    const QString folder = form.state().userFolder;
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(folder + QStringLiteral("/velmOPic"), "BMP");
    QImage background(1200, 800, QImage::Format_RGB32);
    background.fill(QColor(200, 230, 255));
    background.save(folder + QStringLiteral("/背景"), "BMP");

    for (int i = 0; i < 13; ++i) {
        form.itemInput(i)->setText(
            QStringLiteral("株式会社オルヴァ 営業部,第%1課，山田 太郎").arg(i));
        ItemStyle style = form.itemLabel(i)->style();
        style.pointSize = 8.5f + float(i);
        style.bold = i % 2 == 1;
        style.colour = QColor(i * 10, 20, 200);
        form.design().setItemStyle(i, style);
        form.design().setItemPlace(i, 2.5f + float(i), 1.25f + 3 * float(i));
    }
    form.design().setOnePointPath(folder + QStringLiteral("/velmOPic"));
    form.onePointCheckBox()->setChecked(true);
    form.design().setBackgroundPath(folder + QStringLiteral("/背景"));
    form.backgroundCheckBox()->setChecked(true);
    form.styleBar().setCardColour(QColor(255, 250, 230));
}

template <typename Step> void measure(const char* name, int iterations, Step step) {
    std::vector<double> ms;
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer timer;
        timer.start();
        step(i);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-40s %5d x  median %8.3f ms  min %8.3f ms  max %8.3f ms\n", name, iterations,
                ms[ms.size() / 2], ms.front(), ms.back());
}

} // namespace

int main(int argc, char** argv) {
    // Never the user's own library or resume state.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(1, atoi(argv[1])) : 50;

    auto dialogs = std::make_unique<platform::ScriptedDialogs>();
    platform::installDialogs(std::move(dialogs)); // every question takes its default, Yes

    MainWindow form;
    makeFullDesign(form);
    LibraryPanel* panel = &form.libraryPanel();

    // The library first, while the background is on the card.
    measure("library save with background", iterations,
            [&](int) { panel->saveDesign(QStringLiteral("山田")); });
    measure("library save, new name each time", iterations,
            [&](int i) { panel->saveDesign(QStringLiteral("見本%1").arg(i)); });
    measure("library open with background", iterations,
            [&](int) { panel->openDesign(QStringLiteral("山田")); });
    measure("resume state save (ini + bmp)", iterations, [&](int) {
        // A fresh part each time: the resume state is written once per run.
        ResumeState resume(form, form.design(), form.cardOpener(), form.onePointPicture(),
                           form.backgroundPicture());
        resume.save();
    });

    // Two documents that differ in every item and in the card size, read in turn, so
    // that each read changes the whole design.
    const QString first = home.filePath(QStringLiteral("first"));
    const QString second = home.filePath(QStringLiteral("second"));
    measure("writeCardDocument (full design)", iterations,
            [&](int) { form.writeCardDocument(first); });
    form.paperField(PaperField::CardWidth)->setText(QStringLiteral("100"));
    form.paperField(PaperField::CardHeight)->setText(QStringLiteral("60"));
    for (int i = 0; i < 13; ++i) {
        form.itemInput(i)->setText(QStringLiteral("Orvantex Co., Ltd. %1").arg(i));
        ItemStyle style = form.itemLabel(i)->style();
        style.pointSize += 2;
        form.design().setItemStyle(i, style);
    }
    form.writeCardDocument(second);
    measure("readCardDocument (alternating designs)", iterations,
            [&](int i) { form.readCardDocument(i % 2 ? second : first); });

    // The open panel over a library of 10,000 designs, shown and painted.
    const QDir library(form.state().libraryFolder);
    const QByteArray bytes = [&] {
        QFile file(first);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    for (int i = 0; i < 10000; ++i) {
        QFile design(
            library.filePath(QStringLiteral("名刺見本%1").arg(i, 5, 10, QLatin1Char('0'))));
        if (design.open(QIODevice::WriteOnly))
            design.write(bytes);
    }
    form.show();
    QCoreApplication::processEvents();
    std::printf("library panel with %lld designs (budget 50 ms):\n",
                static_cast<long long>(library.entryList(QDir::Files | QDir::Hidden).size()));
    measure("  of which the list read and filled", std::min(iterations, 20),
            [&](int) { panel->refreshList(); });
    measure("open panel shown, 10,000 designs", std::min(iterations, 20), [&](int) {
        panel->showLibraryPanel(LibraryMode::Open);
        QCoreApplication::processEvents();
        form.libraryFrame()->hide();
    });
    return 0;
}
