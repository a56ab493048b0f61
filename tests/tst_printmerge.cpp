#include "TestMain.h"
#include "tst_printpdf.h"

#include "CardDocument.h"
#include "ItemNumbering.h"
#include "PictureMasters.h"
#include "PrintJob.h"
#include "PrintTotal.h"
#include "QrCode.h"
#include "QrOrigin.h"
#include "TestTools.h"

#include <QDir>
#include <QFile>
#include <QLineF>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

// velmo-print --merge: one sheet or cut cards per person of a CSV list, read back from
// the PDF, and the rows and lists it refuses.
class TestPrintMerge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void columnGoesToItsLine_data();
    void columnGoesToItsLine();
    void sheetPerPerson();
    void cutCardsWithCopiesPerPerson();
    void printShopPagePerPerson();
    void pictureStoredOnce_data();
    void pictureStoredOnce();
    void unusableList_data();
    void unusableList();
    void qrCodePerPerson_data();
    void qrCodePerPerson();
    void cardCount_data();
    void cardCount();
    void totalBound_data();
    void totalBound();

private:
    QString writeList(const QString& name, const QByteArray& bytes);

    QTemporaryDir m_dir;
    QString m_design;
    QString m_linesDesign;
    QString m_linesPdf;
};

namespace {

// The names found on each page, in page order (each name once a page).
QStringList namesByPage(const PdfProbe& pdf, const QStringList& names) {
    QStringList pages(pdf.pageCount());
    for (const PdfProbe::Word& word : pdf.words()) {
        if (!names.contains(word.text) || word.page < 1 || word.page > pages.size())
            continue;
        QString& page = pages[word.page - 1];
        if (!page.split(u' ', Qt::SkipEmptyParts).contains(word.text))
            page = page.isEmpty() ? word.text : page + u' ' + word.text;
    }
    return pages;
}

int countOf(const PdfProbe& pdf, const QString& text, int page) {
    int n = 0;
    for (const PdfProbe::Word& word : pdf.words())
        n += word.page == page && word.text == text;
    return n;
}

const QStringList names{"Alpha", "Bravo", "Charlie", "Delta", "Wrong"};

} // namespace

void TestPrintMerge::initTestCase() {
    VELMO_NEED_TOOL(testtools::poppler);
    QVERIFY(m_dir.isValid());
    m_design = m_dir.filePath(QStringLiteral("名刺"));
    DesignContent design;
    for (CardItem& item : design.items)
        item.text.clear();
    // The lists name ① (or 1): the line beside the number ①.
    const int one = itemnumbering::indexOfNumber(1);
    const int two = itemnumbering::indexOfNumber(2);
    design.items[one].text = QStringLiteral("Nobody");
    design.items[two].text = QStringLiteral("Velmo");
    for (int i : {one, two}) {
        design.items[i].style.fontName = QStringLiteral("DejaVu Sans");
        design.items[i].left = 10;
        design.items[i].top = i == one ? 10 : 25;
    }
    design.paper.rows = QStringLiteral("2");
    QVERIFY(CardDocument::save(design, m_design).ok);
}

QString TestPrintMerge::writeList(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the list");
    return path;
}

// Line n carries "LineNN" at a place of its own; a list column named n (in any of its
// forms) takes that line's place and no other.
void TestPrintMerge::columnGoesToItsLine_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("header");
    const QString circled = QStringLiteral("①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬");
    for (int n = 1; n <= 13; ++n) {
        QTest::addRow("%s", qPrintable(circled.mid(n - 1, 1))) << n << circled.mid(n - 1, 1);
        QTest::addRow("%d", n) << n << QString::number(n);
    }
    QTest::newRow("full-width 8") << 8 << QStringLiteral("８");
    QTest::newRow("full-width 12") << 12 << QStringLiteral("１２");
}

void TestPrintMerge::columnGoesToItsLine() {
    QFETCH(int, number);
    QFETCH(QString, header);
    const auto word = [](int n) { return QStringLiteral("Line%1").arg(n, 2, 10, QChar(u'0')); };
    if (m_linesDesign.isEmpty()) {
        DesignContent design;
        for (int n = 1; n <= 13; ++n) {
            CardItem& item = design.items[itemnumbering::indexOfNumber(n)];
            item.text = word(n);
            item.style.fontName = QStringLiteral("DejaVu Sans");
            item.left = n % 2 ? 5 : 50;
            item.top = 2 + 3.8f * float(n - 1);
        }
        m_linesDesign = m_dir.filePath(QStringLiteral("lines"));
        QVERIFY(CardDocument::save(design, m_linesDesign).ok);
        m_linesPdf = m_dir.filePath(QStringLiteral("lines.pdf"));
        QCOMPARE(runVelmoPrint({m_linesDesign, m_linesPdf, QStringLiteral("--cut")}).exitCode, 0);
    }
    const PdfProbe plain(m_linesPdf);

    const QString list = writeList(QStringLiteral("line.csv"), (header + u"\nMerged\n").toUtf8());
    const QString out = m_dir.filePath(QStringLiteral("line.pdf"));
    const ToolRun run = runVelmoPrint(
        {m_linesDesign, out, QStringLiteral("--cut"), QStringLiteral("--merge"), list});
    QCOMPARE(run.exitCode, 0);
    const PdfProbe merged(out);

    const auto near = [](const std::vector<QPointF>& a, const std::vector<QPointF>& b) {
        return a.size() == 1 && b.size() == 1 && QLineF(a[0], b[0]).length() < 0.2;
    };
    QVERIFY2(near(merged.wordCorners(QStringLiteral("Merged")), plain.wordCorners(word(number))),
             qPrintable(word(number)));
    QCOMPARE(merged.wordCorners(word(number)).size(), size_t(0));
    for (int n = 1; n <= 13; ++n) {
        if (n != number)
            QVERIFY2(near(merged.wordCorners(word(n)), plain.wordCorners(word(n))),
                     qPrintable(word(n)));
    }
}

void TestPrintMerge::sheetPerPerson() {
    // Item 1 by name; a note column; a row with one cell too many, whose name must not
    // print.
    const QString list = writeList(QStringLiteral("office.csv"),
                                   QStringLiteral("①,メモ\r\nAlpha,x\r\n\"Bravo\",\"a, b\"\r\n"
                                                  "Wrong,y,z\r\nCharlie,\r\n")
                                       .toUtf8());
    const QString out = m_dir.filePath(QStringLiteral("office.pdf"));
    const ToolRun result = runVelmoPrint({m_design, out, QStringLiteral("--merge"), list});
    // Printed, with a row refused: exit 3, the row's line on standard error.
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.errors.contains(list + QStringLiteral(":4: ")), qPrintable(result.errors));
    QCOMPARE(result.errors.count(u'\n'), 1);

    const PdfProbe pdf(out);
    QCOMPARE(pdf.pageCount(), 3);
    QCOMPARE(namesByPage(pdf, names), (QStringList{"Alpha", "Bravo", "Charlie"}));
    for (int page = 1; page <= 3; ++page) {
        // The whole sheet is that person's: 2 rows of 2 cards, the design's other item too.
        QCOMPARE(countOf(pdf, names[page - 1], page), 4);
        QCOMPARE(countOf(pdf, QStringLiteral("Velmo"), page), 4);
        QCOMPARE(countOf(pdf, QStringLiteral("Nobody"), page), 0);
    }
}

void TestPrintMerge::cutCardsWithCopiesPerPerson() {
    const QString list =
        writeList(QStringLiteral("cut.csv"),
                  QStringLiteral("1,部数\nAlpha,2\nBravo,\nCharlie,0\nDelta,1\n").toUtf8());
    const QString out = m_dir.filePath(QStringLiteral("cut.pdf"));
    const ToolRun result =
        runVelmoPrint({m_design, out, QStringLiteral("--cut"), QStringLiteral("--copies"),
                       QStringLiteral("3"), QStringLiteral("--merge"), list});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.errors, QString());
    // Alpha's two, Bravo the command's three, none for Charlie, Delta's one.
    const PdfProbe pdf(out);
    QCOMPARE(namesByPage(pdf, names),
             (QStringList{"Alpha", "Alpha", "Bravo", "Bravo", "Bravo", "Delta"}));
}

void TestPrintMerge::printShopPagePerPerson() {
    // The print-shop page is one card: one page a person, none for a person down for no
    // cards, each page with its box and nobody else's name.
    const QString list = writeList(QStringLiteral("shop.csv"),
                                   QStringLiteral("1,部数\nAlpha,\nCharlie,0\nDelta,5\n").toUtf8());
    const QString out = m_dir.filePath(QStringLiteral("shop.pdf"));
    const ToolRun result = runVelmoPrint(
        {m_design, out, QStringLiteral("--crop-marks"), QStringLiteral("--merge"), list});
    QCOMPARE(result.exitCode, 0);
    const PdfProbe pdf(out);
    QCOMPARE(namesByPage(pdf, names), (QStringList{"Alpha", "Delta"}));
    for (int page = 1; page <= 2; ++page)
        QCOMPARE(countOf(pdf, names[page == 1 ? 0 : 3], page), 1);
}

void TestPrintMerge::pictureStoredOnce_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("printShop");
    QTest::newRow("photo") << QColor(Qt::red) << false;
    // Black and white (a QR code) is enlarged for hard edges: once, not once a person.
    QTest::newRow("black and white") << QColor(Qt::black) << false;
    QTest::newRow("photo, print shop") << QColor(Qt::red) << true;
    QTest::newRow("black and white, print shop") << QColor(Qt::black) << true;
}

void TestPrintMerge::pictureStoredOnce() {
    // A one-point picture partly off the card is printed from a cut of it: the same cut
    // for every person, so the file holds it once.
    QFETCH(QColor, colour);
    QFETCH(bool, printShop);
    const QString picture = m_dir.filePath(QStringLiteral("mark.bmp"));
    QImage mark(40, 40, QImage::Format_RGB32);
    mark.fill(colour);
    mark.setPixelColor(0, 0, Qt::white);
    QVERIFY(mark.save(picture, "BMP"));
    DesignContent design;
    design.items[itemnumbering::indexOfNumber(1)].text = QStringLiteral("Nobody");
    design.paper.rows = QStringLiteral("1");
    design.onePointPath = picture;
    design.onePointShown = 1;
    design.imageLeft = QStringLiteral("85");
    design.imageTop = QStringLiteral("5");
    const QString path = m_dir.filePath(QStringLiteral("picture-design"));
    QVERIFY(CardDocument::save(design, path).ok);

    const QString list = writeList(QStringLiteral("three.csv"), "1\nAlpha\nBravo\nCharlie\n");
    const QString out = m_dir.filePath(QStringLiteral("picture.pdf"));
    QStringList arguments{path, out, QStringLiteral("--merge"), list};
    if (printShop)
        arguments << QStringLiteral("--crop-marks");
    QCOMPARE(runVelmoPrint(arguments).exitCode, 0);
    const PdfProbe pdf(out);
    QCOMPARE(pdf.pageCount(), 3);
    QCOMPARE(pdf.imageObjects(), 1);
    // The print shop's card lies within 3 mm of bleed and 10 mm of marks.
    const double offset = printShop ? 13 : 0;
    const QColor shown = PdfProbe::pixelAt(pdf.render(3, 100), 100, 88 + offset, 10 + offset);
    QVERIFY(qAbs(shown.red() - colour.red()) < 60 && shown.green() < 60 && shown.blue() < 60);
}

void TestPrintMerge::unusableList_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("no item column") << QByteArray("name\nAlpha\n") << QStringLiteral("cannot use");
    QTest::newRow("every row refused")
        << QByteArray("1\nAlpha,x\n\"Bravo\n") << QStringLiteral("nobody to print");
    QTest::newRow("nobody in it") << QByteArray("1\n\n,\n") << QStringLiteral("nobody to print");
}

void TestPrintMerge::unusableList() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString list = writeList(QStringLiteral("bad.csv"), bytes);
    // An output already there stays as it was.
    const QString out = writeList(QStringLiteral("kept.pdf"), "before");
    const ToolRun result = runVelmoPrint({m_design, out, QStringLiteral("--merge"), list});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(message), qPrintable(result.errors));
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("before"));
    QCOMPARE(runVelmoPrint({m_design, out, QStringLiteral("--merge"),
                            m_dir.filePath(QStringLiteral("missing.csv"))})
                 .exitCode,
             1);
}

namespace {

// What the records beside a QR code's file say of how it was made.
enum class QrRecord { Made, None, Replaced };

// What zbarimg reads from a picture file.
QByteArray decoded(const QString& picturePath) {
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"),
                                           QStringLiteral("-Sqrcode.enable"), picturePath});
    if (!zbar.waitForFinished(60000))
        return {};
    return zbar.readAllStandardOutput();
}

} // namespace

void TestPrintMerge::qrCodePerPerson_data() {
    QTest::addColumn<int>("record");
    QTest::addColumn<bool>("perPerson");
    QTest::newRow("made from the lines") << int(QrRecord::Made) << true;
    // A code from the Windows program, or taken in from a file.
    QTest::newRow("no record") << int(QrRecord::None) << false;
    // The file was written again since Velmo recorded how its code was made.
    QTest::newRow("file replaced") << int(QrRecord::Replaced) << false;
}

void TestPrintMerge::qrCodePerPerson() {
    // A contact code made from the card's lines: with a list of people, each cut card
    // holds its own person's name, mail, mobile and title; the phone, a line the list does
    // not name, stays the design's.
    VELMO_NEED_TOOL(testtools::zbar);
    QFETCH(int, record);
    QFETCH(bool, perPerson);
    const QString folder = m_dir.filePath(QStringLiteral("qr-%1").arg(record));
    QVERIFY(QDir().mkpath(folder));

    QrOrigin origin;
    origin.kind = QrOrigin::Kind::Contact;
    origin.fields[QrContact::Name] = {true, 0, QStringLiteral("Sample Person")};
    origin.fields[QrContact::Mail] = {true, 1, QStringLiteral("sample@example.com")};
    origin.fields[QrContact::Phone] = {true, 2, QStringLiteral("03-1234-5678")};
    origin.fields[QrContact::Mobile] = {true, 3, QStringLiteral("090-0000-0000")};
    origin.fields[QrContact::Title] = {true, 4, QStringLiteral("Sample Manager")};
    const std::optional<QrCode> code = QrCode::encode(origin.contactFor());
    QVERIFY(code);
    const QString picture = folder + QStringLiteral("/velmOPic");
    QVERIFY(code->picture(2).save(picture, "BMP"));
    if (record != int(QrRecord::None))
        QVERIFY(picturemasters::recordQr(picture, origin));
    // The same code in other bytes, as another program writes it.
    if (record == int(QrRecord::Replaced))
        QVERIFY(code->picture(2).convertToFormat(QImage::Format_Mono).save(picture, "BMP"));

    DesignContent design;
    for (CardItem& item : design.items)
        item.text.clear();
    design.items[0].text = QStringLiteral("Sample Person");
    design.items[1].text = QStringLiteral("sample@example.com");
    design.items[2].text = QStringLiteral("TEL 03-1234-5678");
    design.items[3].text = QStringLiteral("Mobile 090-0000-0000");
    design.items[4].text = QStringLiteral("Sample Manager");
    for (int i : {0, 1, 2, 3, 4}) {
        design.items[i].style.fontName = QStringLiteral("DejaVu Sans");
        design.items[i].left = 3;
        design.items[i].top = 5 + 8 * i;
    }
    design.onePointPath = picture;
    design.onePointShown = 1;
    design.imageLeft = QStringLiteral("50");
    design.imageTop = QStringLiteral("8");
    const QString path = folder + QStringLiteral("/QR名刺");
    QVERIFY(CardDocument::save(design, path).ok);

    // The third person's name needs more modules than the sample's.
    const QStringList people{QStringLiteral("Alpha Anders"), QStringLiteral("山田 花子"),
                             QStringLiteral("Charlie Christopher Chamberlain of Chichester")};
    const QStringList mails{QStringLiteral("alpha@example.com"),
                            QStringLiteral("hanako.yamada@example.co.jp"),
                            QStringLiteral("charlie@example.org")};
    const QStringList mobiles{QStringLiteral("080-1111-2222"), QStringLiteral("090-3333-4444"),
                              QStringLiteral("070-5555-6666")};
    const QStringList titles{QStringLiteral("Director"), QStringLiteral("営業部長"),
                             QStringLiteral("CEO")};
    // The lines numbered ②, ③, ⑧ and ⑨: items 0, 1, 3 and 4.
    QByteArray csv = "2,3,8,9\n";
    for (int i = 0; i < 3; ++i)
        csv += (people[i] + u',' + mails[i] + QStringLiteral(",携帯 ") + mobiles[i] + u',' +
                titles[i] + u'\n')
                   .toUtf8();
    const QString list = writeList(QStringLiteral("qr-%1.csv").arg(record), csv);
    const QString out = folder + QStringLiteral("/qr.pdf");
    const ToolRun result =
        runVelmoPrint({path, out, QStringLiteral("--cut"), QStringLiteral("--merge"), list});
    // The same code on every card is told, and printed all the same.
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.errors.contains(QStringLiteral("QR")), !perPerson);

    const PdfProbe pdf(out);
    QCOMPARE(pdf.pageCount(), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString rendered = folder + QStringLiteral("/page%1.png").arg(page);
        QVERIFY(pdf.render(page, 300).save(rendered));
        const QString read = QString::fromUtf8(decoded(rendered));
        const QString name = perPerson ? people[page - 1] : QStringLiteral("Sample Person");
        const QString mail = perPerson ? mails[page - 1] : QStringLiteral("sample@example.com");
        QVERIFY2(read.contains(QStringLiteral("FN:") + name), qPrintable(read));
        QVERIFY2(read.contains(QStringLiteral("EMAIL;TYPE=INTERNET:") + mail), qPrintable(read));
        QVERIFY2(read.contains(QStringLiteral("TEL;TYPE=WORK,VOICE:03-1234-5678")),
                 qPrintable(read));
        const QString mobile = perPerson ? mobiles[page - 1] : QStringLiteral("090-0000-0000");
        const QString title = perPerson ? titles[page - 1] : QStringLiteral("Sample Manager");
        QVERIFY2(read.contains(QStringLiteral("TEL;TYPE=CELL,VOICE:") + mobile), qPrintable(read));
        QVERIFY2(read.contains(QStringLiteral("TITLE:") + title), qPrintable(read));
    }
}

// The cards a print puts on paper, as the printer lays them out.
void TestPrintMerge::cardCount_data() {
    QTest::addColumn<int>("people");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("paperKind");
    QTest::addColumn<bool>("testPrint");
    QTest::addColumn<bool>("printShop");
    QTest::addColumn<qint64>("cards");
    QTest::newRow("sheets × both columns of the rows") << 3 << "4"
                                                       << "5" << 0 << false << false << qint64(120);
    QTest::newRow("a test print has the first row") << 3 << "4"
                                                    << "5" << 0 << true << false << qint64(24);
    QTest::newRow("cut paper: a card a copy") << 3 << "4"
                                              << "5" << 1 << false << false << qint64(12);
    QTest::newRow("print shop: a page a person") << 3 << "4"
                                                 << "5" << 0 << false << true << qint64(3);
    QTest::newRow("no copies, no cards") << 2 << "0"
                                         << "5" << 0 << false << false << qint64(0);
    QTest::newRow("no copies, no print-shop page") << 2 << "0"
                                                   << "5" << 0 << false << true << qint64(0);
    QTest::newRow("rows as the field reads them")
        << 1 << "1"
        << "32767" << 0 << false << false << qint64(65534);
    QTest::newRow("ten thousand people, 999 each")
        << 10000 << "999"
        << "5" << 0 << false << false << qint64(99900000);
}

void TestPrintMerge::cardCount() {
    QFETCH(int, people);
    QFETCH(QString, copies);
    QFETCH(QString, rows);
    QFETCH(int, paperKind);
    QFETCH(bool, testPrint);
    QFETCH(bool, printShop);
    QFETCH(qint64, cards);
    PrintJob job;
    job.copies = copies;
    job.paper.rows = rows;
    job.paperKind = paperKind;
    job.testPrint = testPrint;
    const std::vector<PrintJob> jobs(people, job);
    QCOMPARE(printjob::cardCount(jobs, printShop), cards);
}

// A list whose print would make more than printjob::maxListCards cards is refused whole,
// with its total told; the output stays as it was. Many rows on a sheet make many cards
// from few pages, so the rows at the bound still print quickly.
void TestPrintMerge::totalBound_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("people");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("total"); // empty: printed
    QTest::newRow("one sheet above") << "25001" << 2 << 1 << QStringList() << "100,004";
    QTest::newRow("at the bound") << "25000" << 2 << 1 << QStringList() << QString();
    QTest::newRow("print shop: a page a person")
        << "25001" << 2 << 1 << QStringList{QStringLiteral("--crop-marks")} << QString();
    QTest::newRow("ten thousand people, 999 each")
        << "2" << 10000 << 999 << QStringList() << "39,960,000";
}

void TestPrintMerge::totalBound() {
    QFETCH(QString, rows);
    QFETCH(int, people);
    QFETCH(int, copies);
    QFETCH(QStringList, options);
    QFETCH(QString, total);
    const QString design = m_dir.filePath(QStringLiteral("rows") + rows);
    {
        DesignContent content;
        for (CardItem& item : content.items)
            item.text.clear();
        content.paper.rows = rows;
        QVERIFY(CardDocument::save(content, design).ok);
    }
    QByteArray bytes = "1,部数\n";
    for (int p = 1; p <= people; ++p)
        bytes += "P" + QByteArray::number(p) + "," + QByteArray::number(copies) + "\n";
    const QString list = writeList(QStringLiteral("many.csv"), bytes);
    const QString out = writeList(QStringLiteral("bound.pdf"), "before");

    const ToolRun result =
        runVelmoPrint(QStringList{design, out, QStringLiteral("--merge"), list} + options);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    if (total.isEmpty()) {
        QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
        file.close();
        QCOMPARE(PdfProbe(out).pageCount(), people);
        return;
    }
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.errors.contains(QStringLiteral("many.csv: 名簿の印刷は合計%1枚になり、一度に"
                                                   "印刷できる100,000枚を超えています; nothing "
                                                   "written")
                                        .arg(total)),
             qPrintable(result.errors));
    QCOMPARE(file.readAll(), QByteArray("before"));
}

VELMO_TEST_MAIN(TestPrintMerge)
#include "tst_printmerge.moc"
