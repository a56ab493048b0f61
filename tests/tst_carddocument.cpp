/*
 * Tests the card design document format: writing a DesignContent through CardDocument::content and
 * save, and reading it back through CardDocumentReader::parse and read into a CardReading of
 * optional fields. Most cases start from the fixture data/documents/known-design, which
 * knownDesign describes field by field. They change one line with withLine or cut the file with
 * firstLines, then parse it from an in-memory buffer. Every test runs once per locale row from
 * testlocales, so writing and reading numbers is checked not to follow the locale. Line numbers
 * passed to withLine count from 1, while indexes into linesOf results count from 0.
 */
#include "TestLocales.h"
#include "TestMain.h"

#include "CardDocument.h"
#include "CardDocumentReader.h"
#include "DocumentLineReader.h"

#include "Cp932Codec.h"
#include "FilePermissionsHonoured.h"
#include "NumberRules.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads the fixture whole and returns an empty array if it cannot be opened.
// writesKnownDesignExactly checks for that, so a missing fixture fails there instead of comparing
// against nothing.
QByteArray fixture() {
    QFile file(QFINDTESTDATA("data/documents/known-design"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The lines up to each CR LF; a lone CR or LF stays in its line.
QList<QByteArray> linesOf(const QByteArray& document) {
    QList<QByteArray> lines;
    qsizetype from = 0;
    // Each pass starts just after the previous CR LF. For "a\r\nb" the result is "a", "b". For
    // "a\r\n" it is just "a", with no trailing empty entry, and an empty document gives an empty
    // list.
    for (qsizetype end; (end = document.indexOf("\r\n", from)) >= 0; from = end + 2)
        lines.append(document.mid(from, end - from));
    // Keeps a last piece that has no CR LF after it, as in the firstLines(113).chopped(2) case.
    if (from < document.size())
        lines.append(document.mid(from));
    return lines;
}

// Every line gets CR LF, the last one included, so joinLines(linesOf(x)) gives x back whenever x
// ends in CR LF.
QByteArray joinLines(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + "\r\n";
    return out;
}

// The fixture with line n (from 1) replaced.
QByteArray withLine(int n, const QByteArray& line) {
    // Re-reads the fixture on each call, so every case starts from the unchanged known design; n
    // must lie between 1 and the fixture's line count.
    QList<QByteArray> lines = linesOf(fixture());
    lines[n - 1] = line;
    return joinLines(lines);
}

// The fixture's first count lines.
QByteArray firstLines(int count) {
    // Each kept line ends in CR LF, so firstLines(113) is the exact nine-item form and chopping
    // two bytes removes only the final line end.
    return joinLines(linesOf(fixture()).mid(0, count));
}

// The bytes are taken by value, so the buffer wraps a copy that lives for the whole parse; no file
// path is involved, so nothing about file lookup is exercised.
CardReading parse(QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return CardDocumentReader::parse(buffer);
}

// Sets only the text, font, size and position; colour, bold, italic, underline and centred keep
// CardItem's defaults unless the caller sets them afterwards.
CardItem item(const QString& text, const QString& font, float size, float left, float top) {
    CardItem i;
    i.text = text;
    i.style.fontName = font;
    i.style.pointSize = size;
    i.left = left;
    i.top = top;
    return i;
}

// The design written in data/documents/known-design.
DesignContent knownDesign() {
    // The design must match the fixture byte for byte and read back as readsKnownDesign checks.
    // Its values probe edge cases: a comma and a full-width comma in text, an empty text,
    // fractional and negative positions, a top of 1e7, centring of 1 and -1, characters outside
    // the code page, and paper strings that are no plain number.
    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    DesignContent d;
    d.items[0] = item(QStringLiteral("山田,太郎，様"), gothic, 10.5f, 12.5f, 3.175f);
    d.items[0].style.colour = QColor(255, 0, 0);
    d.items[0].style.bold = true;
    d.items[0].style.underline = true;
    d.items[0].centred = 1;
    d.items[1] = item(QString(), QStringLiteral("@ＭＳ 明朝"), 12, 10, 10);
    d.items[2] = item(QStringLiteral("髙橋①～"), gothic, 0.5f, 49.47083f, -0.25f);
    d.items[2].style.colour = QColor(0, 128, 255);
    d.items[3] = item(QStringLiteral("é😀ñ ü"), QStringLiteral("IPAGothic"), 14, 35, 1e7f);
    d.items[3].style.italic = true;
    const QString numbers[] = {QStringLiteral("⑨"), QStringLiteral("⑩"), QStringLiteral("⑪"),
                               QStringLiteral("⑫")};
    // Items 4 to 7 share font and size and stand in a column at left 45, with tops 35, 38, 41 and
    // 44.
    for (int i = 4; i <= 7; ++i)
        d.items[i] = item(numbers[i - 4], gothic, 9, 45, float(35 + 3 * (i - 4)));
    d.items[8] = item(QStringLiteral("⑤"), gothic, 9, 10, 26);
    d.items[9] = item(QStringLiteral("⑥"), gothic, 9, 10, 30);
    d.items[10] = item(QStringLiteral("⑦"), gothic, 9, 35, 21);
    d.items[11] = item(QStringLiteral("①"), gothic, 9, 10, 2);
    d.items[12] = item(QStringLiteral("Ｚ,"), gothic, 100.25f, -1.5f, 47);
    d.items[12].style.colour = QColor(128, 128, 128);
    d.items[12].style.italic = true;
    d.items[12].centred = -1;
    // Paper fields are text. readsKnownDesign shows marginLeft "1 2" reading back as "12", and
    // imageTop "abc" and the empty marginTop reading back as "0".
    d.paper.gapAcross = QStringLiteral("0.5");
    d.paper.gapDown = QStringLiteral("-0.25");
    d.onePointShown = true;
    d.onePointPath = QStringLiteral("/home/u/名刺_Data/x.files/velmOPic");
    d.imageLeft = QStringLiteral("12.3");
    d.paper.cardWidth = QStringLiteral("100");
    d.paper.marginLeft = QStringLiteral("1 2");
    d.imageTop = QStringLiteral("abc");
    d.paper.cardHeight = QStringLiteral("60.5");
    d.paper.marginTop = QString();
    d.paper.rows = QStringLiteral("5");
    d.scaleIndex = -1;
    d.background = QColor(1, 2, 3);
    // 15 twips per pixel is the count displayCheck's first row shows as 96 dpi.
    d.twipsPerPixel = 15;
    return d;
}

} // namespace

// Groups writer tests (content, save, escaping), reader tests on a changed fixture, and the
// displayCheckMessage check; each _data slot feeds rows to the test of the same name.
class TestCardDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every test runs under each locale: numbers must not depend on it.
    void initTestCase_data() { testlocales::addRows(); }
    // init runs before each test function and row, so each run applies the locale of the current
    // global row.
    void init() { VELMO_APPLY_TEST_LOCALE(); }
    // Puts the process back into the C locale after the last test, so the test locale is not left
    // behind.
    void cleanupTestCase() { testlocales::apply("C"); }
    void writesKnownDesignExactly();
    void savesThroughFile();
    void saveReportsFailure();
    void everyDesignHas256Lines();
    void escaping_data();
    void escaping();
    void readsKnownDesign();
    void japaneseTextRoundTrip();
    void paperNumberRoundTrip_data();
    void paperNumberRoundTrip();
    void cardSizeFallback_data();
    void cardSizeFallback();
    void onePointFlag_data();
    void onePointFlag();
    void guardedItemSteps_data();
    void guardedItemSteps();
    void storedTwipsPerPixel_data();
    void storedTwipsPerPixel();
    void displayCheck_data();
    void displayCheck();
    void nineItemDocument();
    void otherLine114();
    void untaggedRecord();
    void shortFileRepeatsLastLine();
    void emptyFile();
    void nothingAfterLine163();
    void readOutcomes();
    void companionBackground();
    void hostileFiles();
};

// Compares line by line first, so a mismatch names the 1-based line and shows both versions as
// spaced hex bytes. The final whole-array compare also catches differences that linesOf hides,
// such as a missing last CR LF.
void TestCardDocument::writesKnownDesignExactly() {
    const QByteArray expected = fixture();
    QVERIFY(!expected.isEmpty());
    const QByteArray written = CardDocument::content(knownDesign());
    const QList<QByteArray> want = linesOf(expected);
    const QList<QByteArray> got = linesOf(written);
    QCOMPARE(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i)
        QVERIFY2(got[i] == want[i], qPrintable(QStringLiteral("line %1: \"%2\" instead of \"%3\"")
                                                   .arg(i + 1)
                                                   .arg(QString::fromLatin1(got[i].toHex(' ')),
                                                        QString::fromLatin1(want[i].toHex(' ')))));
    QCOMPARE(written, expected);
}

void TestCardDocument::savesThroughFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("名刺"));
    // A 5000-byte file already sits at the path. The saved file must equal the fixture exactly, so
    // save has to replace that content and leave none of it behind.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();

    const CardDocument::SaveResult result = CardDocument::save(knownDesign(), path);
    QVERIFY(result.ok);
    QVERIFY(result.errorText.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), fixture());
}

void TestCardDocument::saveReportsFailure() {
    QTemporaryDir dir;
    // Saving into a folder that does not exist must fail with ok false and an error text, and save
    // must not create the missing folders.
    const CardDocument::SaveResult result =
        CardDocument::save(DesignContent(), dir.filePath(QStringLiteral("missing/folder/doc")));
    QVERIFY(!result.ok);
    QVERIFY(!result.errorText.isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

void TestCardDocument::everyDesignHas256Lines() {
    DesignContent empty;
    for (CardItem& i : empty.items)
        i.text.clear();
    // Line breaks in any value must not add lines or shift the ones after them.
    DesignContent broken;
    // Each CR LF inside a value is written as a lone LF (brokenLines shows "a\nb" and "5\n6"), so
    // linesOf still finds exactly 256 lines.
    broken.items[0].text = QStringLiteral("a\r\nb");
    broken.items[5].style.fontName = QStringLiteral("x\r\n");
    broken.onePointPath = QStringLiteral("\r\n/p\r\n");
    broken.paper.rows = QStringLiteral("5\r\n6");

    for (const DesignContent& design : {empty, broken}) {
        const QByteArray bytes = CardDocument::content(design);
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count("\r\n"), 256);
        const QList<QByteArray> lines = linesOf(bytes);
        QCOMPARE(lines.size(), 256);
        QCOMPARE(lines[8], QByteArray("Ver6.03.0500"));
        QCOMPARE(lines[113], QByteArray("Ex15.07"));
        for (int n = 115; n <= 119; ++n)
            QVERIFY(lines[n - 1].isEmpty());
        for (int n = 164; n <= 256; ++n)
            QVERIFY(lines[n - 1].isEmpty());
    }

    const QList<QByteArray> lines = linesOf(CardDocument::content(empty));
    for (int i = 0; i < 9; ++i)
        QCOMPARE(lines[11 * i], QByteArray("&%$#"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(lines[119 + 11 * i], QByteArray("&%$#"));
    QCOMPARE(lines[1], QByteArray(" 0 "));          // black
    QCOMPARE(lines[111], QByteArray(" 16777215 ")); // white card
    QCOMPARE(lines[101], QByteArray("0"));          // no one-point image
    QCOMPARE(lines[110], QByteArray("8"));          // scale 1.0

    // An empty text reads back as a present empty string, not as a missing value.
    const CardReading back = parse(CardDocument::content(empty));
    for (const ItemReading& i : back.items)
        QCOMPARE(i.text, std::optional<QString>(QString()));

    const QList<QByteArray> brokenLines = linesOf(CardDocument::content(broken));
    QCOMPARE(brokenLines[0], QByteArray("&%$#a\nb"));
    QCOMPARE(brokenLines[109], QByteArray("5\n6"));
}

void TestCardDocument::escaping_data() {
    // Columns: the text, the line escapeItemText writes for it, and what unescapeItemText and a
    // full write-then-parse give back. A comma becomes "#$%&" and a full-width comma "##$$%%&&",
    // after the leading marker; "a,b，c" thus gives "&%$#a#$%&b##$$%%&&c".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("commas") << "a,b，c"
                            << "&%$#a#$%&b##$$%%&&c"
                            << "a,b，c";
    QTest::newRow("empty") << ""
                           << "&%$#"
                           << "";
    QTest::newRow("plain") << "営業部"
                           << "&%$#営業部"
                           << "営業部";
    QTest::newRow("only commas") << ",，,"
                                 << "&%$##$%&##$$%%&&#$%&"
                                 << ",，,";
    // The escaping cannot carry its own escape sequences: these read back changed.
    QTest::newRow("holds an escape") << "x#$%&y"
                                     << "&%$#x#$%&y"
                                     << "x,y";
    // A marker inside the text is dropped on reading, so "a&%$#b" comes back as "ab".
    QTest::newRow("holds the marker") << "a&%$#b"
                                      << "&%$#a&%$#b"
                                      << "ab";
}

void TestCardDocument::escaping() {
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(QString, readBack);
    QCOMPARE(CardDocument::escapeItemText(text), line);
    QCOMPARE(CardDocument::unescapeItemText(line), readBack);

    DesignContent design;
    design.items[10].text = text;
    const CardReading reading = parse(CardDocument::content(design));
    QCOMPARE(reading.items[10].text, std::optional<QString>(readBack));
}

void TestCardDocument::readsKnownDesign() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("known"));
    // Reads a copy in a temporary folder through the path-based read, so outcome, form and the
    // companion lookup are covered; no background file exists beside the copy.
    QVERIFY(QFile::copy(QFINDTESTDATA("data/documents/known-design"), path));
    const CardReading r = CardDocumentReader::read(path);
    QCOMPARE(r.outcome, CardReading::Outcome::Read);
    QCOMPARE(r.form, CardReading::Form::Current);
    QCOMPARE(r.linesRead, 163);
    QVERIFY(!r.endedEarly);
    QVERIFY(r.companionBackground.isEmpty());

    const DesignContent d = knownDesign();
    for (int i = 0; i < DesignContent::itemCount; ++i) {
        const ItemReading& got = r.items[i];
        const CardItem& want = d.items[i];
        const QString text = i == 3 ? QStringLiteral("??? ?") : want.text;
        QCOMPARE(got.text.value(), text);
        QCOMPARE(got.colour.value(), want.style.colour);
        QCOMPARE(got.pointSize.value(), want.style.pointSize);
        QCOMPARE(got.fontName.value(), want.style.fontName);
        QCOMPARE(got.bold.value(), want.style.bold);
        QCOMPARE(got.italic.value(), want.style.italic);
        QCOMPARE(got.underline.value(), want.style.underline);
        // Positions compare exactly as floats, e.g. 49.47083 and 3.175 survive the write and read
        // unchanged.
        QCOMPARE(got.left.value(), want.left);
        QCOMPARE(got.top.value(), want.top);
        QCOMPARE(got.centred.value(), want.centred);
    }
    // The fields get the plain text of the stored values.
    QCOMPARE(r.gapAcross.value(), QStringLiteral("0.5"));
    QCOMPARE(r.gapDown.value(), QStringLiteral("-0.25"));
    QCOMPARE(r.onePointShown.value(), 1);
    QCOMPARE(r.onePointPath, d.onePointPath);
    QCOMPARE(r.imageLeft.value(), QStringLiteral("12.3"));
    QCOMPARE(r.cardWidth.value(), QStringLiteral("100"));
    // Written from "1 2"; the space inside the number is skipped on reading. imageTop "abc" and
    // the empty marginTop both read as "0".
    QCOMPARE(r.marginLeft.value(), QStringLiteral("12"));
    QCOMPARE(r.imageTop.value(), QStringLiteral("0"));
    QCOMPARE(r.cardHeight.value(), QStringLiteral("60.5"));
    QCOMPARE(r.marginTop.value(), QStringLiteral("0"));
    QCOMPARE(r.rows.value(), QStringLiteral("5"));
    QCOMPARE(r.scaleIndex.value(), -1);
    QCOMPARE(r.background.value(), QColor(1, 2, 3));
    // storedTwipsPerPixel is a plain int, not an optional.
    QCOMPARE(r.storedTwipsPerPixel, 15);
}

void TestCardDocument::japaneseTextRoundTrip() {
    DesignContent design;
    // Text within the code page: full-width and half-width kana, an ideographic space, circled
    // digits, the wave dash and rarer kanji, each expected back unchanged.
    design.items[0].text = QStringLiteral("株式会社オルヴァ　営業部 ﾃｽﾄ ①～髙﨑");
    design.items[1].text = QStringLiteral("Ω€✓");
    design.items[2].style.fontName = QStringLiteral("@ＭＳ Ｐ明朝");
    design.onePointPath = QStringLiteral("/home/ユーザー/名刺_Data/山田.files/velmOPic");
    design.onePointShown = true;
    const QByteArray bytes = CardDocument::content(design);
    // Checks the written bytes themselves and not only the round trip, so a different encoding
    // that happened to read back the same text would still fail.
    QVERIFY(bytes.contains(QByteArray("\x87\x40\x81\x60\xfb\xfc")));
    const CardReading r = parse(bytes);
    QCOMPARE(r.items[0].text.value(), design.items[0].text);
    // Ω is in the code page; the euro sign and the check mark are not.
    QCOMPARE(r.items[1].text.value(), QStringLiteral("Ω??"));
    QCOMPARE(r.items[2].fontName.value(), design.items[2].style.fontName);
    QCOMPARE(r.onePointPath, design.onePointPath);
}

void TestCardDocument::paperNumberRoundTrip_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("10.5") << "10.5" << QByteArray(" 10.5 ") << "10.5";
    QTest::newRow(".5") << ".5" << QByteArray(" .5 ") << "0.5";
    QTest::newRow("-.375") << "-.375" << QByteArray("-.375 ") << "-0.375";
    QTest::newRow("-.0625") << "-.0625" << QByteArray("-.0625 ") << "-0.0625";
    QTest::newRow("exponent") << "1.5e-5" << QByteArray(" 1.5E-05 ") << "1.5E-05";
    QTest::newRow("comma is no decimal point") << "2,5" << QByteArray(" 2 ") << "2";
}

// Written and read back under each locale, the gap keeps its decimals and its form.
void TestCardDocument::paperNumberRoundTrip() {
    QFETCH(QString, field);
    QFETCH(QByteArray, line);
    QFETCH(QString, readBack);
    DesignContent design;
    design.paper.gapAcross = field;
    design.paper.cardHeight = QStringLiteral("55.5");
    design.items[0].style.pointSize = 10.5f;
    design.items[0].left = 3.175f;
    const QByteArray bytes = CardDocument::content(design);
    const QList<QByteArray> lines = linesOf(bytes);
    QCOMPARE(lines[99], line);
    QCOMPARE(lines[107], QByteArray(" 55.5 "));
    QCOMPARE(lines[2], QByteArray(" 10.5 "));
    QCOMPARE(lines[7], QByteArray("3.175"));
    const CardReading r = parse(bytes);
    QCOMPARE(r.gapAcross.value(), readBack);
    QCOMPARE(r.cardHeight.value(), QStringLiteral("55.5"));
    QCOMPARE(r.items[0].pointSize.value(), 10.5f);
    QCOMPARE(r.items[0].left.value(), 3.175f);
}

void TestCardDocument::cardSizeFallback_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("field");
    QTest::newRow("width 5") << 105 << QByteArray(" 5 ") << "91";
    QTest::newRow("height 0") << 108 << QByteArray(" 0 ") << "55";
    QTest::newRow("width 9.99") << 105 << QByteArray(" 9.99 ") << "91";
    QTest::newRow("width 10") << 105 << QByteArray(" 10 ") << "10";
    QTest::newRow("height negative") << 108 << QByteArray("-70 ") << "55";
    QTest::newRow("width no number") << 105 << QByteArray("abc") << "91";
    QTest::newRow("height beyond range") << 108 << QByteArray(" 1E+999 ") << "55";
    QTest::newRow("width exponent") << 105 << QByteArray(" 1.2E+02 ") << "120";
    QTest::newRow("height empty") << 108 << QByteArray() << "55";
}

void TestCardDocument::cardSizeFallback() {
    QFETCH(int, line);
    QFETCH(QByteArray, stored);
    QFETCH(QString, field);
    const CardReading r = parse(withLine(line, stored));
    QCOMPARE((line == 105 ? r.cardWidth : r.cardHeight).value(), field);
    // The other size is untouched by the fallback.
    QCOMPARE((line == 105 ? r.cardHeight : r.cardWidth).value(),
             line == 105 ? QStringLiteral("60.5") : QStringLiteral("100"));
}

void TestCardDocument::onePointFlag_data() {
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<int>("shown"); // -1: the check box keeps its state
    QTest::addColumn<bool>("keepsPath");
    QTest::newRow("0") << QByteArray("0") << 0 << false;
    QTest::newRow("1") << QByteArray("1") << 1 << true;
    QTest::newRow("greyed") << QByteArray("2") << 2 << true;
    QTest::newRow("printed 1") << QByteArray(" 1 ") << 1 << true;
    QTest::newRow("0.4 rounds to 0") << QByteArray(".4") << 0 << false;
    QTest::newRow("out of the box's range") << QByteArray("7") << -1 << true;
    QTest::newRow("negative") << QByteArray("-1") << -1 << true;
    QTest::newRow("no number") << QByteArray("yes") << 0 << false;
    QTest::newRow("beyond 16 bits") << QByteArray("40000") << 0 << false;
}

void TestCardDocument::onePointFlag() {
    QFETCH(QByteArray, flag);
    QFETCH(int, shown);
    QFETCH(bool, keepsPath);
    const CardReading r = parse(withLine(102, flag));
    QCOMPARE(r.onePointShown.has_value(), shown >= 0);
    if (shown >= 0)
        QCOMPARE(*r.onePointShown, shown);
    QCOMPARE(r.onePointPath,
             keepsPath ? QStringLiteral("/home/u/名刺_Data/x.files/velmOPic") : QString());
}

void TestCardDocument::guardedItemSteps_data() {
    // Record of item 0: line 2 colour, 3 size, 4 font, 5-7 flags, 8 left, 10 top, 11 centred.
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("applies");
    // Colour must lie in 0 to 16777215, and text with no number counts as 0, black. Size must be
    // above 0 and fit a float, so 1E+39 fails. Flags take a number or "true" with nothing after
    // it. Left and top must fit a float. Centred must fit 16 signed bits: 32767 passes, 32768 does
    // not.
    QTest::newRow("colour white") << 2 << QByteArray(" 16777215 ") << true;
    QTest::newRow("colour above 24 bits") << 2 << QByteArray(" 16777216 ") << false;
    QTest::newRow("colour negative") << 2 << QByteArray("-1 ") << false;
    QTest::newRow("colour beyond 32 bits") << 2 << QByteArray(" 4294967296 ") << false;
    QTest::newRow("colour no number is black") << 2 << QByteArray("red") << true;
    QTest::newRow("size 2160") << 3 << QByteArray(" 2160 ") << true;
    QTest::newRow("size 0") << 3 << QByteArray(" 0 ") << false;
    QTest::newRow("size negative") << 3 << QByteArray("-5 ") << false;
    QTest::newRow("size huge") << 3 << QByteArray(" 1E+39 ") << false;
    QTest::newRow("font empty") << 4 << QByteArray() << false;
    QTest::newRow("bold number") << 5 << QByteArray("-1") << true;
    QTest::newRow("bold lower case") << 5 << QByteArray("true") << true;
    QTest::newRow("bold word") << 5 << QByteArray("yes") << false;
    QTest::newRow("bold empty") << 5 << QByteArray() << false;
    QTest::newRow("italic number with text") << 6 << QByteArray("1x") << false;
    QTest::newRow("underline 0") << 7 << QByteArray("0") << true;
    QTest::newRow("left beyond single") << 8 << QByteArray("1E+300") << false;
    QTest::newRow("left point") << 8 << QByteArray("-.25") << true;
    QTest::newRow("top beyond single") << 10 << QByteArray("-1E+300") << false;
    QTest::newRow("centred 32767") << 11 << QByteArray(" 32767 ") << true;
    QTest::newRow("centred 32768") << 11 << QByteArray(" 32768 ") << false;
}

void TestCardDocument::guardedItemSteps() {
    QFETCH(int, line);
    QFETCH(QByteArray, stored);
    QFETCH(bool, applies);
    const CardReading r = parse(withLine(line, stored));
    const ItemReading& i = r.items[0];
    // v is the leading number the reader should take from the stored line, e.g. -0.25 for "-.25",
    // and is the expected value whenever the step applies.
    const double v = numbers::leadingNumber(QString::fromLatin1(stored));
    switch (line) {
    case 2:
        QCOMPARE(i.colour.has_value(), applies);
        if (applies)
            QCOMPARE(CardDocument::colourNumber(*i.colour), std::int64_t(v));
        break;
    case 3:
        QCOMPARE(i.pointSize.has_value(), applies);
        if (applies)
            QCOMPARE(*i.pointSize, float(v));
        break;
    case 4:
        QCOMPARE(i.fontName.has_value(), applies);
        break;
    case 5:
    case 6:
    case 7: {
        const std::optional<bool>& flag = line == 5 ? i.bold : line == 6 ? i.italic : i.underline;
        QCOMPARE(flag.has_value(), applies);
        if (applies)
            QCOMPARE(*flag, stored != "0");
        break;
    }
    case 8:
    case 10: {
        const std::optional<float>& place = line == 8 ? i.left : i.top;
        QCOMPARE(place.has_value(), applies);
        if (applies)
            QCOMPARE(*place, float(v));
        break;
    }
    case 11:
        QCOMPARE(i.centred.has_value(), applies);
        if (applies)
            QCOMPARE(*i.centred, int(v));
        break;
    }
    // A failed step leaves the steps after it alone.
    QCOMPARE(r.items[1].fontName.value(), QStringLiteral("@ＭＳ 明朝"));
    // The form stays Current, so a rejected value never ends the reading.
    QCOMPARE(r.form, CardReading::Form::Current);
}

void TestCardDocument::storedTwipsPerPixel_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("twips");
    QTest::newRow("15") << QByteArray("15") << 15;
    QTest::newRow("12.5 to even") << QByteArray("12.5") << 12;
    QTest::newRow("13.5 to even") << QByteArray("13.5") << 14;
    QTest::newRow("no number") << QByteArray("x") << 0;
    QTest::newRow("beyond range") << QByteArray("1E+10") << 0;
}

void TestCardDocument::storedTwipsPerPixel() {
    QFETCH(QByteArray, stored);
    QFETCH(int, twips);
    QCOMPARE(parse(withLine(113, stored)).storedTwipsPerPixel, twips);
}

void TestCardDocument::displayCheck_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("message");
    // %1 is the current resolution and %2 the stored one, each 1440 divided by the twips count. 15
    // gives 96 and 12 gives 120. 11 gives 130.9091 in single precision, and 7 gives
    // 205.714285714286 in double.
    const QString text = QStringLiteral(
        "このファイルは現在コンピュータで設定されているDPI設定(%1)と異なるDPI(%2)で保存された"
        "ファイルです\r\n文字や画像の配置やサイズが正しく読み込めない場合があります\r\n"
        "コントロールパネルの画面設定のDPI設定を %2 に設定しいから読み込んで下さい");
    QTest::newRow("96 dpi file on 120 dpi")
        << 15 << 12 << text.arg(QStringLiteral("120"), QStringLiteral("96"));
    // No message when both counts match, or when nothing is stored (0); a negative stored count
    // still gets one, showing -96.
    QTest::newRow("same resolution") << 15 << 15 << QString();
    QTest::newRow("nothing stored") << 0 << 12 << QString();
    // The current resolution in single precision, the stored one in double.
    QTest::newRow("single and double")
        << 7 << 11 << text.arg(QStringLiteral("130.9091"), QStringLiteral("205.714285714286"));
    QTest::newRow("negative stored")
        << -15 << 15 << text.arg(QStringLiteral("96"), QStringLiteral("-96"));
}

void TestCardDocument::displayCheck() {
    QFETCH(int, stored);
    QFETCH(int, current);
    QFETCH(QString, message);
    const std::optional<QString> got = CardDocument::displayCheckMessage(stored, current);
    QCOMPARE(got.has_value(), !message.isEmpty());
    if (got)
        QCOMPARE(*got, message);
}

void TestCardDocument::nineItemDocument() {
    for (const QByteArray& bytes : {firstLines(113), firstLines(113).chopped(2)}) {
        const CardReading r = parse(bytes);
        QCOMPARE(r.form, CardReading::Form::NineItems);
        QVERIFY(!r.endedEarly);
        QCOMPARE(r.linesRead, 113);
        QCOMPARE(r.items[8].text.value(), QStringLiteral("⑤"));
        QCOMPARE(r.storedTwipsPerPixel, 15);
        for (int i = 9; i < DesignContent::itemCount; ++i) {
            const ItemReading& item = r.items[i];
            QCOMPARE(item.text, std::optional<QString>(QString()));
            QVERIFY(!item.colour && !item.pointSize && !item.fontName && !item.bold && !item.left &&
                    !item.top && !item.centred);
        }
    }
}

void TestCardDocument::otherLine114() {
    for (const QByteArray& line : {QByteArray("Ex15.06"), QByteArray(), QByteArray("Ex15.07 ")}) {
        const CardReading r = parse(withLine(114, line));
        QCOMPARE(r.form, CardReading::Form::OtherAfter113);
        QCOMPARE(r.linesRead, 114);
        for (int i = 9; i < DesignContent::itemCount; ++i)
            QVERIFY(!r.items[i].text && !r.items[i].colour && !r.items[i].left);
        QCOMPARE(r.items[8].text.value(), QStringLiteral("⑤"));
    }
}

void TestCardDocument::untaggedRecord() {
    QList<QByteArray> lines = linesOf(fixture());
    lines[8] = "Ver5.00";         // item 0
    lines[119 + 11 * 3 + 8] = ""; // item 12
    const CardReading r = parse(joinLines(lines));
    QVERIFY(!r.items[0].top);
    QVERIFY(!r.items[12].top);
    QCOMPARE(r.items[0].left.value(), 12.5f);
    QCOMPARE(r.items[0].centred.value(), 1);
    QCOMPARE(r.items[12].centred.value(), -1);
    // Item 1's tag is unchanged, so a wrong tag affects only its own record.
    QCOMPARE(r.items[1].top.value(), 10.f);
    QCOMPARE(r.form, CardReading::Form::Current);
}

void TestCardDocument::shortFileRepeatsLastLine() {
    // The file ends inside item 3's record, on its bold line "False".
    const CardReading r = parse(firstLines(38));
    // linesRead counts only the lines present; each read past the end gets the last line again.
    QVERIFY(r.endedEarly);
    QCOMPARE(r.linesRead, 38);
    QCOMPARE(r.form, CardReading::Form::NineItems);
    QCOMPARE(r.items[2].text.value(), QStringLiteral("髙橋①～"));
    QCOMPARE(r.items[3].fontName.value(), QStringLiteral("IPAGothic"));
    QCOMPARE(r.items[3].bold.value(), false);
    // Every later step reads "False" again.
    QCOMPARE(r.items[3].italic.value(), false);
    // "False" is accepted as text and as font name and reads as black for colour. It fails item
    // 5's tag check, so that item's top stays unset.
    QCOMPARE(r.items[5].text.value(), QStringLiteral("False"));
    QCOMPARE(r.items[5].fontName.value(), QStringLiteral("False"));
    QCOMPARE(r.items[5].colour.value(), QColor(Qt::black));
    QVERIFY(!r.items[5].top);
    // "False" is no number, so width and height fall back, rows and twips read as 0, and the
    // one-point flag reads 0, which clears the path.
    QCOMPARE(r.cardWidth.value(), QStringLiteral("91"));
    QCOMPARE(r.cardHeight.value(), QStringLiteral("55"));
    QCOMPARE(r.rows.value(), QStringLiteral("0"));
    QVERIFY(r.onePointPath.isEmpty());
    QCOMPARE(r.storedTwipsPerPixel, 0);
    QCOMPARE(r.items[12].text.value(), QString());
}

void TestCardDocument::emptyFile() {
    // An empty file still counts as read. Every step sees an empty line: texts are empty, the font
    // and flags stay unset, width falls back to 91 and the flag reads 0.
    const CardReading r = parse(QByteArray());
    QCOMPARE(r.outcome, CardReading::Outcome::Read);
    QVERIFY(r.endedEarly);
    QCOMPARE(r.linesRead, 0);
    QCOMPARE(r.items[0].text.value(), QString());
    QVERIFY(!r.items[0].fontName);
    QVERIFY(!r.items[0].bold);
    QCOMPARE(r.cardWidth.value(), QStringLiteral("91"));
    QCOMPARE(r.onePointShown.value(), 0);
}

void TestCardDocument::nothingAfterLine163() {
    QByteArray bytes = firstLines(163) + QByteArray(1 << 20, '\n');
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const CardReading r = CardDocumentReader::parse(buffer);
    QCOMPARE(r.linesRead, 163);
    QCOMPARE(r.items[12].text.value(), QStringLiteral("Ｚ,"));
    QVERIFY(buffer.pos() < 256 * 1024);
}

void TestCardDocument::readOutcomes() {
    QTemporaryDir dir;
    // An empty path is NothingToRead, while a missing file, a folder and a device all give NoFile.
    QCOMPARE(CardDocumentReader::read(QString()).outcome, CardReading::Outcome::NothingToRead);
    QCOMPARE(CardDocumentReader::read(dir.filePath(QStringLiteral("none"))).outcome,
             CardReading::Outcome::NoFile);
    QCOMPARE(CardDocumentReader::read(dir.path()).outcome, CardReading::Outcome::NoFile);
    QCOMPARE(CardDocumentReader::read(QStringLiteral("/dev/zero")).outcome,
             CardReading::Outcome::NoFile);

    const QString locked = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QFile::copy(QFINDTESTDATA("data/documents/known-design"), locked));
    // Leaves only the owner's write permission, so the file cannot be opened for reading.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    // Read as a user would, also when the tests run as root.
    const FilePermissionsHonoured asUser;
    QVERIFY(asUser.honoured());
    // Confirms the open really fails before checking what the reader reports.
    QVERIFY(!QFile(locked).open(QIODevice::ReadOnly));
    const CardReading r = CardDocumentReader::read(locked);
    QCOMPARE(r.outcome, CardReading::Outcome::CannotOpen);
    QVERIFY(!r.errorText.isEmpty());
    // An unopenable file yields no item values at all, not even the empty text an empty file gets.
    QVERIFY(!r.items[0].text);
}

void TestCardDocument::companionBackground() {
    QTemporaryDir dir;
    // A file named after the document plus ".files/背景" is reported as companionBackground; before
    // that folder exists the field is empty. An empty file is enough.
    const QString path = dir.filePath(QStringLiteral("山田"));
    QVERIFY(CardDocument::save(DesignContent(), path).ok);
    QVERIFY(CardDocumentReader::read(path).companionBackground.isEmpty());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("山田.files")));
    QFile background(path + QStringLiteral(".files/背景"));
    QVERIFY(background.open(QIODevice::WriteOnly));
    background.close();
    QCOMPARE(CardDocumentReader::read(path).companionBackground, background.fileName());
}

void TestCardDocument::hostileFiles() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile"));

    // A 100 MB item text: only the start of it is kept, and the lines after it still count.
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("&%$#");
        const QByteArray block(1 << 20, '\x82'); // lead bytes: the cut must not split a pair
        for (int i = 0; i < 100; ++i)
            file.write(block);
        file.write("\r\n");
        file.write(joinLines(linesOf(fixture()).mid(1)));
    }
    CardReading r = CardDocumentReader::read(path);
    QCOMPARE(r.form, CardReading::Form::Current);
    // The text is cut to at most maxLineBytes but keeps more than 1000 characters from its start.
    QVERIFY(r.items[0].text->size() <= DocumentLineReader::maxLineBytes);
    QVERIFY(r.items[0].text->size() > 1000);
    QCOMPARE(r.items[0].colour.value(), QColor(255, 0, 0));
    QCOMPARE(r.items[12].text.value(), QStringLiteral("Ｚ,"));

    // A font name of 10,000 characters is kept whole within the cap, Japanese too.
    const QString longName(10000, QChar(u'ゴ'));
    QByteArray bytes = withLine(4, Cp932Codec::encode(longName));
    r = parse(bytes);
    QCOMPARE(r.items[0].fontName->size(), DocumentLineReader::maxLineBytes / 2);
    QVERIFY(!r.items[0].fontName->contains(QChar(0xFFFD)));
    QCOMPARE(r.items[0].bold.value(), true);

    // Bytes that are no code page 932 text decode to something, and reading goes on.
    r = parse(withLine(1, QByteArray("&%$#\x81\x20\xa0\xfd\xff\x00\x85", 11)));
    QVERIFY(r.items[0].text.has_value());
    QCOMPARE(r.items[0].colour.value(), QColor(255, 0, 0));

    // Binary garbage without a single line end is one line; everything else repeats it.
    QByteArray garbage(300000, Qt::Uninitialized);
    // Fills 300000 bytes from a fixed formula; replacing every CR LF with ".." leaves no line end,
    // so the whole input is one line.
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919) >> 3);
    garbage.replace("\r\n", "..");
    r = parse(garbage);
    QCOMPARE(r.linesRead, 1);
    QVERIFY(r.endedEarly);
    QCOMPARE(r.form, CardReading::Form::NineItems);
}

VELMO_TEST_MAIN(TestCardDocument)
#include "tst_carddocument.moc"
