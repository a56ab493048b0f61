#include "TestMain.h"

#include "CardDesign.h"
#include "TestFiles.h"

#include "BackgroundPicture.h"
#include "CardCanvas.h"
#include "CardDesign.h"
#include "CardDocument.h"
#include "CardDocumentReader.h"
#include "DesignLoader.h"
#include "ItemLabel.h"
#include "MainWindow.h"
#include "OnePointImage.h"
#include "PrintCommand.h"
#include "PrintJobBuilder.h"
#include "ResumeState.h"
#include "Screen.h"
#include "ScriptedDialogs.h"
#include "tst_documentwindow_design.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace designfixture;

// The card document as the window writes it from its controls and reads it back into
// them, with the reader's side effects: card size, places, pictures and the DPI message.
class TestDocumentWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void roundTrip();
    void newCardSizeKeepsStoredPlaces();
    void displayCheck_data();
    void displayCheck();
    void emptyPathAndMissingFile();
    void onePointFlag_data();
    void onePointFlag();
    void nineItemDocument();
    void unsetItemsKeepDefaultFont_data();
    void unsetItemsKeepDefaultFont();
    void companionBackground();
    void windowsPicturePath_data();
    void windowsPicturePath();
    void sameAsDocument_data();
    void sameAsDocument();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void showWindow();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> m_form;
    platform::ScriptedDialogs* m_dialogs = nullptr;
};

void TestDocumentWindow::init() {
    auto dialogs = std::make_unique<platform::ScriptedDialogs>();
    m_dialogs = dialogs.get();
    platform::installDialogs(std::move(dialogs));
    m_dir = std::make_unique<QTemporaryDir>();
    m_form = std::make_unique<MainWindow>();
}

void TestDocumentWindow::cleanup() {
    m_form.reset();
    screen::overrideDotsPerInch(0);
}

void TestDocumentWindow::showWindow() {
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestDocumentWindow::roundTrip() {
    makeRichDesign(*m_form, writePicture(path(QStringLiteral("pic.bmp")), Qt::blue));
    const DesignContent written = designOf(*m_form);
    QVERIFY(m_form->writeCardDocument(path(QStringLiteral("design"))));

    m_form->newCard();
    m_form->paperField(PaperField::CardWidth)->setText(QStringLiteral("91"));
    m_form->paperField(PaperField::CardHeight)->setText(QStringLiteral("55"));
    QVERIFY(!firstDifference(written, designOf(*m_form)).isEmpty());

    m_form->readCardDocument(path(QStringLiteral("design")));
    QCOMPARE(firstDifference(written, designOf(*m_form)), QString());
    QCOMPARE(m_form->colourSwatch(ColourSwatch::Card)->property("colour").value<QColor>(),
             QColor(255, 250, 200));
    QVERIFY(m_form->onePointCheckBox()->isChecked());
    QVERIFY(!m_form->onePointImage()->isHidden());
    QCOMPARE(m_form->onePointImage()->left(), 20.5f);
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
}

void TestDocumentWindow::newCardSizeKeepsStoredPlaces() {
    DesignContent design;
    design.paper.cardWidth = QStringLiteral("100");
    design.paper.cardHeight = QStringLiteral("60");
    for (int i = 0; i < 13; ++i)
        design.items[i].left = 1.5f + float(i), design.items[i].top = 2.25f + 3 * float(i);
    QVERIFY(CardDocument::save(design, path(QStringLiteral("big"))).ok);

    m_form->readCardDocument(path(QStringLiteral("big")));
    QCOMPARE(m_form->paperField(PaperField::CardWidth)->text(), QStringLiteral("100"));
    QCOMPARE(m_form->paperField(PaperField::CardHeight)->text(), QStringLiteral("60"));
    QVERIFY(std::abs(m_form->cardCanvas()->outerWidthMm() - 100) < 0.3);
    for (int i = 0; i < 13; ++i) {
        QCOMPARE(m_form->itemLabel(i)->left(), design.items[i].left);
        QCOMPARE(m_form->itemLabel(i)->top(), design.items[i].top);
    }
}

void TestDocumentWindow::displayCheck_data() {
    QTest::addColumn<double>("dotsPerInch");
    QTest::addColumn<int>("storedTwips");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("message");
    const QString at120 =
        QStringLiteral("このファイルは現在コンピュータで設定されているDPI設定(120)と異なるDPI(96)"
                       "で保存されたファイルです\r\n"
                       "文字や画像の配置やサイズが正しく読み込めない場合があります\r\n"
                       "コントロールパネルの画面設定のDPI設定を 96 に設定しいから読み込んで下さい");
    QTest::newRow("96 file on 120 screen") << 120.0 << 15 << true << at120;
    QTest::newRow("while starting up") << 120.0 << 15 << false << QString();
    QTest::newRow("same resolution") << 96.0 << 15 << true << QString();
    QTest::newRow("no stored value") << 120.0 << 0 << true << QString();
}

void TestDocumentWindow::displayCheck() {
    QFETCH(double, dotsPerInch);
    QFETCH(int, storedTwips);
    QFETCH(bool, visible);
    QFETCH(QString, message);
    DesignContent design;
    design.twipsPerPixel = float(storedTwips);
    design.items[12].text = QStringLiteral("after the check");
    QVERIFY(CardDocument::save(design, path(QStringLiteral("dpi"))).ok);
    screen::overrideDotsPerInch(dotsPerInch);
    if (visible)
        showWindow();

    m_form->readCardDocument(path(QStringLiteral("dpi")));
    if (message.isEmpty()) {
        QCOMPARE(m_dialogs->messages().size(), size_t(0));
    } else {
        QCOMPARE(m_dialogs->messages().size(), size_t(1));
        const platform::MessageRequest& shown = m_dialogs->messages().front();
        QCOMPARE(shown.text, message);
        QCOMPARE(shown.title, MainWindow::caption());
        QCOMPARE(shown.icon, platform::MessageIcon::Critical);
        QCOMPARE(shown.buttons, platform::MessageButtons::Ok);
    }
    // Reading goes on after the message, values unchanged.
    QCOMPARE(m_form->itemInput(12)->text(), QStringLiteral("after the check"));
}

void TestDocumentWindow::emptyPathAndMissingFile() {
    m_form->itemInput(0)->setText(QStringLiteral("kept"));
    m_form->design().setItemPlace(0, 30, 30);
    m_form->readCardDocument(QString());
    QCOMPARE(m_form->itemInput(0)->text(), QStringLiteral("kept"));
    QCOMPARE(m_form->itemLabel(0)->left(), 30.0f);

    m_form->readCardDocument(path(QStringLiteral("no such design")));
    QCOMPARE(m_form->itemInput(0)->text(), QStringLiteral("②"));
    QCOMPARE(m_form->itemLabel(0)->left(), 10.0f);
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
}

void TestDocumentWindow::onePointFlag_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("pathKept");
    QTest::newRow("0 empties the path") << "0" << int(Qt::Unchecked) << false;
    QTest::newRow("1 shows the image") << "1" << int(Qt::Checked) << true;
    QTest::newRow("2 is greyed") << "2" << int(Qt::PartiallyChecked) << true;
}

void TestDocumentWindow::onePointFlag() {
    QFETCH(QString, flag);
    QFETCH(int, state);
    QFETCH(bool, pathKept);
    const QString picture = writePicture(path(QStringLiteral("pic")), Qt::green);
    DesignContent design;
    design.onePointShown = true;
    design.onePointPath = picture;
    QByteArray bytes = CardDocument::content(design);
    QList<QByteArray> lines = bytes.split('\n');
    lines[101] = flag.toLatin1() + '\r';
    QFile file(path(QStringLiteral("flag")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lines.join('\n'));
    file.close();

    m_form->readCardDocument(file.fileName());
    QCOMPARE(int(m_form->onePointCheckBox()->checkState()), state);
    QCOMPARE(m_form->design().onePointPath(), pathKept ? picture : QString());
    // A path that survives the flag is loaded, which shows the image.
    QCOMPARE(m_form->onePointImage()->isHidden(), !pathKept);

    // Written back as read: a greyed box stays "2".
    QVERIFY(m_form->writeCardDocument(path(QStringLiteral("written"))));
    const QList<QByteArray> written = readAll(path(QStringLiteral("written"))).split('\n');
    QCOMPARE(written[101], flag.toLatin1() + '\r');
}

void TestDocumentWindow::nineItemDocument() {
    DesignContent design;
    const QByteArray full = CardDocument::content(design);
    // The first 113 lines: an old document without items 9 to 12.
    const QByteArray nine = full.left(int(full.indexOf("Ex15.07")));
    QFile file(path(QStringLiteral("nine")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(nine);
    file.close();
    ItemStyle style = m_form->itemLabel(10)->style();
    style.pointSize = 17;
    m_form->design().setItemStyle(10, style);
    m_form->design().setItemPlace(10, 33, 44);

    m_form->readCardDocument(file.fileName());
    for (int i = 9; i < 13; ++i)
        QCOMPARE(m_form->itemInput(i)->text(), QString());
    QCOMPARE(m_form->itemLabel(10)->text(), QString());
    QCOMPARE(m_form->itemLabel(10)->style().pointSize, 17.0f);
    QCOMPARE(m_form->itemLabel(10)->left(), 33.0f);
    QCOMPARE(m_form->itemInput(0)->text(), QStringLiteral("②"));
}

void TestDocumentWindow::unsetItemsKeepDefaultFont_data() {
    QTest::addColumn<QByteArray>("document");
    const QByteArray full = CardDocument::content(DesignContent());
    const qsizetype extension = full.indexOf("Ex15.07");
    QTest::newRow("nine items") << full.left(extension);
    QTest::newRow("other line 114") << full.left(extension) + "Ex99.99" + full.mid(extension + 7);
    // Two records and an empty line: the reader repeats the last line read for every
    // line past the end, so items 2 to 12 get no font.
    QTest::newRow("short file") << full.split('\n').mid(0, 22).join('\n') + "\n\r\n";
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("empty font lines")
        << QByteArray(full).replace(Cp932Codec::encode(fontaliases::defaultFamily()), "");
}

void TestDocumentWindow::unsetItemsKeepDefaultFont() {
    QFETCH(QByteArray, document);
    // The resume state is read while the window is made, before any item has a style of
    // the document's.
    const QString resume = m_form->state().userFolder + u'/' + ResumeState::documentName();
    m_form.reset();
    QVERIFY(writeAll(resume, document));
    m_form = std::make_unique<MainWindow>();
    QFile::remove(resume);
    for (int i = 0; i < DesignContent::itemCount; ++i)
        QCOMPARE(m_form->itemLabel(i)->style().fontName, fontaliases::defaultFamily());

    const QString saved = path(QStringLiteral("saved"));
    QVERIFY(m_form->writeCardDocument(saved));
    const CardReading reading = CardDocumentReader::read(saved);
    for (int i = 0; i < DesignContent::itemCount; ++i)
        QCOMPARE(reading.items[i].fontName.value_or(QString()), fontaliases::defaultFamily());
}

void TestDocumentWindow::companionBackground() {
    const QString document = path(QStringLiteral("with background"));
    QVERIFY(CardDocument::save(DesignContent(), document).ok);
    QVERIFY(QDir().mkdir(document + QStringLiteral(".files")));
    writePicture(document + QStringLiteral(".files/背景"), QColor(1, 2, 3));
    const QString copy = m_form->state().userFolder + QStringLiteral("/背景");

    m_form->readCardDocument(document);
    QCOMPARE(m_form->design().backgroundPath(), copy);
    QVERIFY(m_form->backgroundCheckBox()->isChecked());
    QCOMPARE(QImage(copy).pixelColor(0, 0), QColor(1, 2, 3));
    QVERIFY(m_form->design().hasBackgroundPicture());
    QCOMPARE(m_form->design().background().image().pixelColor(0, 0), QColor(1, 2, 3));

    // A second design with a different background is read afresh over the ticked box.
    writePicture(document + QStringLiteral(".files/背景"), QColor(9, 8, 7));
    m_form->readCardDocument(document);
    QCOMPARE(m_form->design().background().image().pixelColor(0, 0), QColor(9, 8, 7));

    // A design without one leaves the card without a background.
    QVERIFY(CardDocument::save(DesignContent(), path(QStringLiteral("plain"))).ok);
    m_form->readCardDocument(path(QStringLiteral("plain")));
    QVERIFY(!m_form->backgroundCheckBox()->isChecked());
    QVERIFY(m_form->design().backgroundPath().isEmpty());
    QVERIFY(!m_form->design().hasBackgroundPicture());
}

void TestDocumentWindow::windowsPicturePath_data() {
    QTest::addColumn<QByteArray>("stored"); // line 103, as code page 932
    QTest::newRow("fixture as written on Windows") << QByteArray();
    QTest::newRow("folders before the library")
        << Cp932Codec::encode(QStringLiteral("C:\\Users\\y\\名刺_Data\\sample.files\\velmOPic"));
    QTest::newRow("from another Linux machine")
        << Cp932Codec::encode(QStringLiteral("/media/old/名刺_Data/sample.files/velmOPic"));
}

// A document from Windows names its picture with a drive and backslashes; the window
// and velmo-print find it in the current library and keep it.
void TestDocumentWindow::windowsPicturePath() {
    QFETCH(QByteArray, stored);
    QByteArray document = readAll(QFINDTESTDATA("data/documents/windows-design"));
    QVERIFY(document.contains("D:\\\x96\xbc\x8e\x68_Data\\sample.files\\velmOPic\r\n"));
    if (!stored.isEmpty()) {
        QList<QByteArray> lines = document.split('\n');
        lines[102] = stored + '\r';
        document = lines.join('\n');
    }
    const QString library = m_form->state().libraryFolder;
    QVERIFY(library.endsWith(QStringLiteral("/名刺_Data")));
    const QString design = library + QStringLiteral("/sample");
    QVERIFY(writeAll(design, document));
    QVERIFY(QDir().mkpath(design + QStringLiteral(".files")));
    const QString picture =
        writePicture(design + QStringLiteral(".files/velmOPic"), QColor(0, 200, 100));

    m_form->readCardDocument(design);
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
    QCOMPARE(m_form->onePointCheckBox()->checkState(), Qt::Checked);
    QCOMPARE(m_form->design().onePointPath(), picture);
    QVERIFY(!m_form->onePointImage()->isHidden());

    // velmo-print takes the same file.
    CardDesign printed;
    DesignLoader({QString(), QString(), true}).open(printed, design);
    QCOMPARE(printed.onePointPath(), picture);
    QCOMPARE(printjob::fromDesign(printed, {}).onePoint.picture.pixelColor(0, 0),
             QColor(0, 200, 100));

    // The next save keeps the picture, at its place in this library.
    QVERIFY(m_form->writeCardDocument(path(QStringLiteral("saved"))));
    const QList<QByteArray> saved = readAll(path(QStringLiteral("saved"))).split('\n');
    QCOMPARE(saved[101], QByteArray("1\r"));
    QCOMPARE(saved[102], Cp932Codec::encode(picture) + '\r');
}

namespace {

// Empty when both jobs print the same; else the first field that differs.
QString jobDifference(const PrintJob& a, const PrintJob& b) {
    for (int i = 0; i < PrintJob::itemCount; ++i) {
        const PrintJob::Item& x = a.items[i];
        const PrintJob::Item& y = b.items[i];
        if (x.text != y.text || !(x.style == y.style) || x.left != y.left || x.top != y.top)
            return QStringLiteral("item %1").arg(i);
    }
    const PrintJob::OnePoint& p = a.onePoint;
    const PrintJob::OnePoint& q = b.onePoint;
    const std::pair<const char*, bool> fields[] = {
        {"paper", a.paper == b.paper},
        {"frame", a.frame == b.frame},
        {"card colour", a.cardColour == b.cardColour},
        {"surface", a.surface == b.surface},
        {"canvas", a.canvasWidth == b.canvasWidth && a.canvasHeight == b.canvasHeight},
        {"one-point picture", p.picture == q.picture},
        {"one-point place", p.left == q.left && p.top == q.top},
        {"one-point size", p.width == q.width && p.height == q.height},
        {"one-point path", p.path == q.path},
        {"one-point shown", p.shown == q.shown},
        {"scale", p.scale == q.scale},
        {"frame colour", a.frameColour == b.frameColour},
    };
    for (const auto& [name, same] : fields)
        if (!same)
            return QString::fromLatin1(name);
    return {};
}

} // namespace

void TestDocumentWindow::sameAsDocument_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"rich", "known", "windows", "greyed", "missing picture", "small card",
                             "nine items", "background", "no picture file", "dark palette"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// The window and the design document read the same file into the same design: the same
// document written back, the same card shown and the same job printed.
void TestDocumentWindow::sameAsDocument() {
    QFETCH(QString, kind);
    // A printout does not follow the screen's colours: a window made under a dark
    // palette prints as the document does.
    const QPalette light = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(light); });
    if (kind == QStringLiteral("dark palette")) {
        QPalette dark = light;
        dark.setColor(QPalette::Base, QColor(20, 20, 20));
        dark.setColor(QPalette::WindowText, Qt::white);
        m_form.reset();
        QApplication::setPalette(dark);
        m_form = std::make_unique<MainWindow>();
    }
    const QString library = m_form->state().libraryFolder;
    const QString document = library + QStringLiteral("/card");
    // The library outlives the rows.
    QFile::remove(document);
    QVERIFY(QDir(document + QStringLiteral(".files")).removeRecursively());
    QVERIFY(QDir().mkpath(document + QStringLiteral(".files")));
    const QString picture = writePicture(library + QStringLiteral("/card.files/velmOPic"),
                                         QColor(0, 200, 100), QSize(60, 30));
    DesignContent content;
    content.onePointPath = picture;
    content.onePointShown = 1;
    content.imageLeft = QStringLiteral("85");
    content.imageTop = QStringLiteral("-40");
    if (kind == QStringLiteral("rich")) {
        makeRichDesign(*m_form, picture);
        QVERIFY(m_form->writeCardDocument(document));
        m_form->newCard();
    } else if (kind == QStringLiteral("known") || kind == QStringLiteral("windows")) {
        const QString name = kind == QStringLiteral("known") ? QStringLiteral("known-design")
                                                             : QStringLiteral("windows-design");
        QVERIFY(QFile::copy(QFINDTESTDATA("data/documents/" + name), document));
        if (kind == QStringLiteral("windows")) {
            QVERIFY(QDir().mkpath(library + QStringLiteral("/sample.files")));
            writePicture(library + QStringLiteral("/sample.files/velmOPic"), Qt::red);
        }
    } else {
        if (kind == QStringLiteral("greyed"))
            content.onePointShown = 2;
        if (kind == QStringLiteral("missing picture"))
            content.onePointPath = library + QStringLiteral("/gone");
        if (kind == QStringLiteral("no picture file"))
            QVERIFY(writeAll(picture, "BM not a picture"));
        if (kind == QStringLiteral("small card")) {
            content.paper.cardWidth = QStringLiteral("5");
            content.paper.cardHeight = QStringLiteral("120");
        }
        if (kind == QStringLiteral("background"))
            writePicture(document + QStringLiteral(".files/背景"), Qt::blue, QSize(500, 100));
        QVERIFY(CardDocument::save(content, document).ok);
        if (kind == QStringLiteral("nine items")) {
            const QByteArray full = readAll(document);
            QVERIFY(writeAll(document, full.left(full.indexOf("Ex15.07"))));
        }
    }

    m_form->readCardDocument(document);
    CardDesign design;
    const WindowState& s = m_form->state();
    DesignLoader({s.libraryFolder, s.userFolder, false}).open(design, document);

    QCOMPARE(firstDifference(designOf(*m_form), design.content()), QString());
    QCOMPARE(m_form->cardCanvas()->contentsRect().size(), design.canvasInnerPixels());
    QCOMPARE(m_form->cardCanvas()->surface(), design.canvasSurface());
    QCOMPARE(m_form->backgroundCheckBox()->isChecked(), design.backgroundShown());
    QCOMPARE(m_form->design().backgroundPath(), design.backgroundPath());
    QCOMPARE(!m_form->onePointImage()->isHidden(), design.onePointVisible());
    QCOMPARE(m_form->onePointImage()->rectMm(), design.onePointRectMm());
    QCOMPARE(jobDifference(m_form->printCommand().takeJob(), printjob::fromDesign(design, {})),
             QString());
}

VELMO_TEST_MAIN(TestDocumentWindow)
#include "tst_documentwindow.moc"
