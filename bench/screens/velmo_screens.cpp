// Screenshots of the main window and its panels with a styled card, for looking at the
// screens as a user sees them: velmo-screens OUTDIR (run under a display, e.g. Xvfb).
#include "BackgroundPicture.h"
#include "CalibrationDialog.h"
#include "CanvasZoom.h"
#include "CardDesign.h"
#include "CommandButton.h"
#include "Folders.h"
#include "FontAliases.h"
#include "ItemLabel.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "OnePointPicture.h"
#include "PaperSettingsPanel.h"
#include "PrintCommand.h"
#include "PrintDialog.h"
#include "QrDialog.h"
#include "ScriptedDialogs.h"
#include "StartUp.h"
#include "StyleBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

void setHome(const QString& home) {
    const auto set = [&](const char* name, const QString& sub) {
        const QString path = sub.isEmpty() ? home : home + u'/' + sub;
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    };
    set("HOME", {});
    set("XDG_DATA_HOME", QStringLiteral(".local/share"));
    set("XDG_CONFIG_HOME", QStringLiteral(".config"));
    set("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(30);
    }
}

// The whole screen, for what opens in windows of its own (a drop-down list, a dialog).
bool shootScreen(const QString& folder, const QString& name) {
    settle();
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

bool shoot(QWidget* window, const QString& folder, const QString& name) {
    settle();
    const QString path = folder + u'/' + name + QStringLiteral(".png");
    const bool ok = window->grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

QString makeBackground(const QString& folder) {
    QImage image(640, 387, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 640, 387);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(214, 232, 248));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(QColor(40, 90, 160), 10));
    p.drawLine(0, 372, 640, 372);
    p.end();
    QString path = folder + QStringLiteral("/card-background.bmp");
    image.save(path, "BMP");
    return path;
}

QString makeLogo(const QString& folder) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 90, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(4, 4, 56, 56);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("O"));
    p.end();
    QString path = folder + QStringLiteral("/logo.bmp");
    image.save(path, "BMP");
    return path;
}

// Selects an item through its input field and styles it through the style bar.
void styleItem(MainWindow& form, int index, const QString& text, const QString& font,
               const QString& size, bool bold, const QColor& colour = Qt::black) {
    form.itemInput(index)->setFocus();
    form.selectItem(index);
    form.itemInput(index)->setText(text);
    if (!font.isEmpty()) {
        const int at = form.fontList()->findText(font);
        if (at >= 0)
            form.fontList()->setCurrentIndex(at);
        else
            std::printf("font not listed: %s\n", qPrintable(font));
    }
    if (!size.isEmpty())
        form.fontSizeBox()->setCurrentText(size);
    if (form.styleToggle(StyleToggle::Bold)->isChecked() != bold)
        form.styleToggle(StyleToggle::Bold)->click();
    if (colour != Qt::black) {
        ItemStyle style = form.itemLabel(index)->style();
        style.colour = colour;
        form.design().setItemStyle(index, style);
    }
}

// A card-sized picture at 300 dpi (1075 x 650), with a fine border that shows whether
// the whole of it is on the card.
QString makePrintBackground(const QString& folder) {
    QImage image(1075, 650, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1075, 650);
    g.setColorAt(0, QColor(250, 246, 236));
    g.setColorAt(1, QColor(200, 222, 240));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(QColor(40, 90, 160), 12));
    p.drawRect(QRect(12, 12, 1051, 626));
    p.setPen(QPen(QColor(160, 30, 30), 30));
    p.drawLine(0, 600, 1075, 600);
    p.end();
    QString path = folder + QStringLiteral("/print-background.bmp");
    image.save(path, "BMP");
    return path;
}

// A logo on a transparent ground, as a PNG.
QString makeTransparentLogo(const QString& folder) {
    QImage image(96, 96, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 90, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(8, 8, 80, 80);
    p.setBrush(QColor(230, 120, 30));
    p.drawEllipse(36, 36, 24, 24);
    p.end();
    QString path = folder + QStringLiteral("/logo-transparent.png");
    image.save(path, "PNG");
    return path;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmo-screens OUTDIR\n");
        return 2;
    }
    const QString outDir = QDir(QFile::decodeName(argv[1])).absolutePath();
    QDir().mkpath(outDir);

    // Never the user's own library, resume state or print settings.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/velmo-screens-XXXXXX"));
    setHome(home.path());
    fontaliases::load(folders::programFolderOf(argv[0]));
    QApplication app(argc, argv);
    startup::loadQtTranslations();
    QApplication::setFont(QFont(fontaliases::defaultFamily(), 9));

    // Which installed family draws the window's font, for reading the shots.
    for (const char16_t* name : {u"ＭＳ Ｐゴシック", u"ＭＳ 明朝"}) {
        const QString family = QString::fromUtf16(name);
        std::printf("%s -> %s\n", qPrintable(family),
                    qPrintable(QFontInfo(QFont(family, 9)).family()));
    }

    auto scripted = std::make_unique<platform::ScriptedDialogs>();
    platform::installDialogs(std::move(scripted)); // every question takes its default

    MainWindow form;
    form.show();
    settle();

    const QString pictures = home.path();
    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    const QString mincho = QStringLiteral("ＭＳ 明朝");
    // Item numbers ① to ⑥ are Text1(11), (0), (1), (2), (8), (9).
    styleItem(form, 0, QStringLiteral("営業部 課長"), gothic, QStringLiteral("9"), false);
    styleItem(form, 1, QStringLiteral("山田 太郎"), mincho, QStringLiteral("14"), true);
    styleItem(form, 2, QStringLiteral("〒100-0001 東京都千代田区1-2-3"), gothic,
              QStringLiteral("8"), false);
    styleItem(form, 8, QStringLiteral("TEL 03-1234-5678"), gothic, QStringLiteral("8"), false);
    styleItem(form, 9, QStringLiteral("yamada@example.jp"), gothic, QStringLiteral("8"), false,
              QColor(40, 90, 160));
    styleItem(form, 3, QStringLiteral("オルバンテックス"), QStringLiteral("@") + mincho,
              QStringLiteral("10"), false, QColor(160, 30, 30));
    styleItem(form, 11, QStringLiteral("株式会社オルバンテックス"), gothic, QStringLiteral("11"),
              true, QColor(40, 90, 160));

    form.design().setBackgroundPath(makeBackground(pictures));
    form.backgroundPicture().showBackgroundFromPath();
    form.onePointPicture().takeOnePointFile(makeLogo(pictures));
    form.design().setOnePointPositionText(0, QStringLiteral("70"));
    form.design().setOnePointPositionText(1, QStringLiteral("4"));
    form.itemInput(1)->setFocus();
    form.selectItem(1);

    shoot(&form, outDir, QStringLiteral("01-main"));
    // The card at 150 %, the window grown around it.
    form.canvasZoom().setPercent(150);
    settle();
    shoot(&form, outDir, QStringLiteral("20-zoom-150"));
    form.canvasZoom().setPercent(100);
    settle();

    form.commandButton(Command::PaperSettings)->click();
    shoot(&form, outDir, QStringLiteral("02-settings"));
    // The sheet list open, then a sheet chosen, and the calibration dialog over it.
    QComboBox* sheets = form.paperSettings()->sheetBox();
    sheets->showPopup();
    shootScreen(outDir, QStringLiteral("02-settings-sheet-list"));
    sheets->hidePopup();
    const int sheet = sheets->findData(QStringLiteral("aone-51002"));
    sheets->setCurrentIndex(sheet);
    Q_EMIT sheets->activated(sheet);
    shoot(&form, outDir, QStringLiteral("02-settings-sheet"));
    form.paperSettings()->calibrationButton()->click();
    shoot(&form.calibrationDialog(), outDir, QStringLiteral("02-calibration"));
    form.calibrationDialog().hide();
    form.paperSettings()->resetButton()->click();
    form.commandButton(Command::ClosePaperSettings)->click();

    LibraryPanel* library = &form.libraryPanel();
    library->saveDesign(QStringLiteral("山田 太郎"));
    library->saveDesign(QStringLiteral("見本 営業部"));
    library->nameField()->setText(QStringLiteral("新しい名刺"));
    form.libraryPanel().showLibraryPanel(LibraryMode::Save);
    shoot(&form, outDir, QStringLiteral("03-library-save"));
    form.commandButton(Command::CloseLibrary)->click();

    library->nameField()->setText(QStringLiteral("山田 太郎"));
    form.libraryPanel().showLibraryPanel(LibraryMode::Open);
    shoot(&form, outDir, QStringLiteral("04-library-open"));
    form.commandButton(Command::CloseLibrary)->click();

    // A scale far from 1.0 brings up the scale warning.
    form.imageScaleBox()->setCurrentIndex(3);
    shoot(&form, outDir, QStringLiteral("08-scale-warning"));
    form.imageScaleBox()->setCurrentIndex(8);

    // A line too long for the card brings up the overflow warning.
    form.itemInput(2)->setFocus();
    form.itemInput(2)->setText(
        QStringLiteral("〒100-0001 東京都千代田区丸の内一丁目2番3号 オルバンテックスビル 12階"));
    shoot(&form, outDir, QStringLiteral("09-overflow"));
    form.itemInput(2)->setText(QStringLiteral("〒100-0001 東京都千代田区1-2-3"));

    // The name over the logo: the text stays on top, as it prints.
    const auto logoAt = [&form](double left, double top) {
        form.design().setOnePointPositionText(0, QString::number(left));
        form.design().setOnePointPositionText(1, QString::number(top));
    };
    logoAt(form.design().itemLeft(1) + 4, form.design().itemTop(1) - 4);
    shoot(&form, outDir, QStringLiteral("14-text-over-picture"));
    logoAt(70, 4);

    PrintDialog& dialog = form.printCommand().dialog();
    dialog.enableCopies();
    dialog.show();
    shoot(&dialog, outDir, QStringLiteral("05-print"));
    dialog.hide();

    // A printer with cut cards, so that the paper notes show.
    PrinterSource source;
    source.names = [] {
        return QStringList{QStringLiteral("Office-Printer"), QStringLiteral("Card-Printer")};
    };
    source.defaultName = [] { return QStringLiteral("Card-Printer"); };
    source.papers = [](const QString&) {
        return std::vector<PrinterSource::Paper>{{9, QSizeF(210, 297)}, {137, QSizeF(55, 91)}};
    };
    PrintDialog withPrinter(home.filePath(QStringLiteral("oxprt-screens")), source, &form);
    withPrinter.enableCopies();
    withPrinter.show();
    shoot(&withPrinter, outDir, QStringLiteral("06-print-sheet"));
    // The second drop-down is the paper kind.
    withPrinter.findChildren<QComboBox*>().at(1)->setCurrentIndex(PrintDialog::cutPaper);
    shoot(&withPrinter, outDir, QStringLiteral("07-print-cut"));
    // A list of people chosen for printing: the box ticked, the list's name and head count.
    withPrinter.findChildren<QComboBox*>().at(1)->setCurrentIndex(PrintDialog::sheetPaper);
    {
        const QString list = home.filePath(QStringLiteral("社員名簿.csv"));
        QFile file(list);
        if (file.open(QIODevice::WriteOnly))
            file.write(
                QStringLiteral("①,③,部数\n山田 太郎,03-1234-5678,2\n鈴木 花子,03-1234-5679,\n"
                               "佐藤 一郎,03-1234-5680,1\n")
                    .toUtf8());
        file.close();
        auto answers = std::make_unique<platform::ScriptedDialogs>();
        answers->answerFile(list);
        platform::installDialogs(std::move(answers));
        auto* merge = withPrinter.findChild<QCheckBox*>(QStringLiteral("CheckMerge"));
        QTest::mouseClick(merge, Qt::LeftButton, {}, QPoint(6, merge->height() / 2));
        shoot(&withPrinter, outDir, QStringLiteral("07-print-merge"));
        platform::installDialogs(std::make_unique<platform::ScriptedDialogs>());
    }
    withPrinter.hide();

    // Qt's own windows, which the program shows in Japanese whatever the locale.
    form.itemInput(11)->setFocus();
    form.fontList()->showPopup();
    shootScreen(outDir, QStringLiteral("10-font-box"));
    // The vertical "@" names sort first.
    form.fontList()->view()->scrollToTop();
    shootScreen(outDir, QStringLiteral("10-font-box-top"));
    form.fontList()->hidePopup();

    // The QR code dialog with the contact data found on the card, then its code on the card.
    form.qrButton()->click();
    if (auto* qr = form.findChild<QrDialog*>()) {
        shoot(qr, outDir, QStringLiteral("18-qr-dialog"));
        qr->makeButton()->click();
        shoot(&form, outDir, QStringLiteral("19-qr-card"));
    }

    QMessageBox question(QMessageBox::Question, MainWindow::caption(),
                         QStringLiteral("すべての入力欄を ＭＳ Ｐゴシック に変更しますか？"),
                         QMessageBox::Yes | QMessageBox::No, &form);
    question.show();
    shoot(&question, outDir, QStringLiteral("11-message-box"));
    question.hide();

    QColorDialog colours(Qt::black, &form);
    colours.show();
    shoot(&colours, outDir, QStringLiteral("12-colour-dialog"));
    colours.hide();

    QFileDialog files(&form, QString(), home.path());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    shoot(&files, outDir, QStringLiteral("13-file-dialog"));
    files.hide();

    // A card-sized 300-dpi background fitted to the card, with a
    // transparent PNG logo on it, and the same logo on the card's colour alone.
    form.design().setBackgroundPath(makePrintBackground(pictures));
    form.backgroundPicture().showBackgroundFromPath();
    form.backgroundFitCheckBox()->setChecked(true);
    form.onePointPicture().takeOnePointFile(makeTransparentLogo(pictures));
    form.design().setOnePointPositionText(0, QStringLiteral("64"));
    form.design().setOnePointPositionText(1, QStringLiteral("4"));
    shoot(&form, outDir, QStringLiteral("15-fitted-background"));
    form.backgroundFitCheckBox()->setChecked(false);
    shoot(&form, outDir, QStringLiteral("16-unfitted-background"));
    form.backgroundPicture().clearBackground();
    form.styleBar().setCardColour(QColor(255, 236, 200));
    shoot(&form, outDir, QStringLiteral("17-transparent-logo"));

    return 0;
}
