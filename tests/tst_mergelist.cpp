/*
 * Checks the CSV merge list parser and the print jobs built from it, mostly through Qt Test
 * data-driven slots. Each rows case feeds raw bytes to MergeList::parse and compares the detected
 * encoding, the people kept and the rows refused. peopleOf and badOf turn these into plain strings
 * so a failing case shows a readable difference. Separate slots check whole-file refusals, the
 * people limit followed by trailing empty rows, reading from disk, and printjob::forPeople applied
 * to a CardDesign.
 */
#include "TestMain.h"

#include "CardDesign.h"
#include "Cp932Codec.h"
#include "ItemNumbering.h"
#include "MergeJobs.h"
#include "MergeList.h"

#include <QTemporaryDir>
#include <QTest>

// The CSV list of people: quoting, encodings, header forms, refused rows with their lines,
// and the jobs made from it.
class TestMergeList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
    void wholeFileRefused_data();
    void wholeFileRefused();
    void emptyRowsDoNotCount();
    void readsFromFile();
    void jobsFollowTheDesignRules();
};

namespace {

using Encoding = MergeList::Encoding;

// Lets cases with non-ASCII headers, such as circled numbers or 部数, be written as text rather than
// as escaped bytes.
QByteArray utf8(const char16_t* text) {
    return QString::fromUtf16(text).toUtf8();
}

// Encodes through Cp932Codec, so the code page 932 cases feed the parser bytes made by the same
// codec family it decodes with.
QByteArray sjis(const char16_t* text) {
    return Cp932Codec::encode(QString::fromUtf16(text));
}

// One line a person: "line: number=text ... copies=N", items by the number beside their
// input field; texts with
// control characters visible.
QStringList peopleOf(const MergeList& list) {
    QStringList result;
    for (const MergeList::Person& person : list.people()) {
        QStringList parts{QString::number(person.line) + u':'};
        // Walks item numbers in order and maps each to its storage index, so output follows the
        // number and not the column order: a header of 13, 12, 3 still prints 3, 12, 13.
        for (int number = 1; number <= MergeList::itemCount; ++number) {
            const int i = itemnumbering::indexOfNumber(number);
            // An item with no column in the header has no text and is left out, while a short row
            // gives an empty text that still prints, as in "3: 1=C 2=".
            if (person.texts[i]) {
                QString text = *person.texts[i];
                // Quoted fields can hold CR and LF, and making them visible keeps each person's
                // expectation on one line.
                text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
                parts << QStringLiteral("%1=%2").arg(number).arg(text);
            }
        }
        // Copies stay unset when the copies cell is empty, so nothing is printed for them.
        if (person.copies)
            parts << QStringLiteral("copies=%1").arg(*person.copies);
        result << parts.join(u' ');
    }
    return result;
}

QStringList badOf(const MergeList& list) {
    // Indexed by int(row.error), so the order of these names must follow the order of the
    // MergeList::BadRow error values.
    static const char* const names[] = {"TooManyColumns", "Undecodable", "UnclosedQuote", "TooLong",
                                        "BadCopies"};
    QStringList result;
    for (const MergeList::BadRow& row : list.badRows())
        result << QStringLiteral("%1 %2").arg(row.line).arg(QLatin1String(names[int(row.error)]));
    return result;
}

} // namespace

void TestMergeList::rows_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QStringList>("people");
    QTest::addColumn<QStringList>("bad");

    QTest::newRow("circled numbers, LF")
        << utf8(u"①,②\nYamada,Sales\nSuzuki,Design\n") << Encoding::Utf8
        << QStringList{"2: 1=Yamada 2=Sales", "3: 1=Suzuki 2=Design"} << QStringList{};
    // Header cells are trimmed of ASCII and ideographic spaces and may use full-width digits, and
    // a last row with no line break is still read.
    QTest::newRow("ASCII and full-width numbers, spaces round them, CR LF, no last break")
        << utf8(u" 13 ,\u3000１２\u3000,３\r\na,b,c\r\nd,e,f") << Encoding::Utf8
        << QStringList{"2: 3=c 12=b 13=a", "3: 3=f 12=e 13=d"} << QStringList{};
    QTest::newRow("lone CR between rows")
        << QByteArray("1,2\rA,B\rC,D\r") << Encoding::Utf8
        << QStringList{"2: 1=A 2=B", "3: 1=C 2=D"} << QStringList{};
    QTest::newRow("other columns ignored, fewer cells are empty")
        << utf8(u"メモ,1,2\nx,A,B\ny,C\n") << Encoding::Utf8
        << QStringList{"2: 1=A 2=B", "3: 1=C 2="} << QStringList{};
    QTest::newRow("quoting: comma, doubled quote, line breaks kept, lines counted")
        << QByteArray("1,2\n\"a,b\",\"say \"\"hi\"\"\"\n\"x\r\ny\",\"p\nq\"\nlast,\"\"\n")
        << Encoding::Utf8
        << QStringList{"2: 1=a,b 2=say \"hi\"", "3: 1=x\\r\\ny 2=p\\nq", "6: 1=last 2="}
        << QStringList{};
    QTest::newRow("quote inside an unquoted field kept as typed")
        << QByteArray("1\n5\" floppy\n") << Encoding::Utf8 << QStringList{"2: 1=5\" floppy"}
        << QStringList{};
    QTest::newRow("empty lines and empty rows skipped, lines still counted")
        << QByteArray("\n1,2\n\n,\nA,B\n\n\n,\"\"\nC,D\n") << Encoding::Utf8
        << QStringList{"5: 1=A 2=B", "9: 1=C 2=D"} << QStringList{};
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + utf8(u"①,部数\n山田太郎,2\n") << Encoding::Utf8
        << QStringList{"2: 1=山田太郎 copies=2"} << QStringList{};
    // An empty copies cell leaves copies unset, and a full-width ３ is read as 3.
    QTest::newRow("code page 932")
        << sjis(u"①,②,部数\r\n山田太郎,営業部,\r\n鈴木花子,ソフト開発,３\r\n") << Encoding::Cp932
        << QStringList{"2: 1=山田太郎 2=営業部", "3: 1=鈴木花子 2=ソフト開発 copies=3"}
        << QStringList{};
    QTest::newRow("code page 932, a row with a broken character")
        << sjis(u"①,②\r\n山田,営業\r\n") + QByteArray("\x82,x\r\n") + sjis(u"鈴木,開発\r\n")
        << Encoding::Cp932 << QStringList{"2: 1=山田 2=営業", "4: 1=鈴木 2=開発"}
        << QStringList{"3 Undecodable"};
    QTest::newRow("UTF-8, one row with a stray byte")
        << utf8(u"①,②\n山田,営業\n") + QByteArray("bad\xFF,x\n") + utf8(u"鈴木,開発\n")
        << Encoding::Utf8 << QStringList{"2: 1=山田 2=営業", "4: 1=鈴木 2=開発"}
        << QStringList{"3 Undecodable"};
    // A row is refused as soon as it has more cells than the header, even when the extra cell is
    // empty, as in "F,G,".
    QTest::newRow("too many columns, also by an empty cell")
        << QByteArray("1,2\nA,B,C\nD,E\nF,G,\n") << Encoding::Utf8 << QStringList{"3: 1=D 2=E"}
        << QStringList{"2 TooManyColumns", "4 TooManyColumns"};
    QTest::newRow("quoted comma is no extra column")
        << QByteArray("1\n\"A,B\"\n") << Encoding::Utf8 << QStringList{"2: 1=A,B"} << QStringList{};
    QTest::newRow("unclosed quote, reported where it starts")
        << QByteArray("1\nA\n\"B\nC\n") << Encoding::Utf8 << QStringList{"2: 1=A"}
        << QStringList{"3 UnclosedQuote"};
    // Copies from 0 to 999 are accepted, with full-width digits and a leading zero (０２ gives 2).
    // The values 1000, -1 and "two" are refused.
    QTest::newRow("copies: empty, full-width, out of range, not a number")
        << utf8(u"1,部数\nA,\nB,０２\nC,1000\nD,-1\nE,two\nF,999\nG,0\n") << Encoding::Utf8
        << QStringList{"2: 1=A", "3: 1=B copies=2", "7: 1=F copies=999", "8: 1=G copies=0"}
        << QStringList{"4 BadCopies", "5 BadCopies", "6 BadCopies"};
    QTest::newRow("a field too long")
        << QByteArray("1\n") + QByteArray(MergeList::maxFieldLength + 1, 'x') + "\nok\n"
        << Encoding::Utf8 << QStringList{"3: 1=ok"} << QStringList{"2 TooLong"};
}

// Every rows case must parse without a file-level error; the problems are reported only per row.
void TestMergeList::rows() {
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QFETCH(QStringList, people);
    QFETCH(QStringList, bad);
    const MergeList list = MergeList::parse(bytes);
    QCOMPARE(list.fileError(), MergeList::FileError::None);
    QCOMPARE(list.encoding(), encoding);
    QCOMPARE(peopleOf(list), people);
    QCOMPARE(badOf(list), bad);
}

void TestMergeList::wholeFileRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<MergeList::FileError>("error");

    QTest::newRow("empty") << QByteArray() << MergeList::FileError::NoHeader;
    QTest::newRow("only line breaks") << QByteArray("\r\n\n") << MergeList::FileError::NoHeader;
    // With no item number in the header there is nothing to merge, so the whole file is refused.
    QTest::newRow("names, no numbers")
        << QByteArray("name,company\nA,B\n") << MergeList::FileError::NoHeader;
    // 0, 14 and 1.5 are not accepted as item numbers, while 13 passes in the rows cases.
    QTest::newRow("numbers out of range")
        << QByteArray("0,14,1.5\nA,B,C\n") << MergeList::FileError::NoHeader;
    QTest::newRow("only copies") << utf8(u"部数\n2\n") << MergeList::FileError::NoHeader;
    // "1" and "①" name the same item, so the second header cell doubles the first.
    QTest::newRow("item named twice") << utf8(u"1,①\nA,B\n") << MergeList::FileError::DoubledColumn;
    QTest::newRow("copies twice") << utf8(u"1,部数,部数\nA,1,2\n")
                                  << MergeList::FileError::DoubledColumn;
    // maxFileBytes of data plus the two-byte header line is just over the limit.
    QTest::newRow("above the size limit")
        << QByteArray("1\n") + QByteArray(MergeList::maxFileBytes, 'x')
        << MergeList::FileError::TooLarge;
    // The header plus maxPeople + 1 non-empty rows is one person over the limit.
    QByteArray many("1\n");
    for (int i = 0; i <= MergeList::maxPeople; ++i)
        many += "a\n";
    QTest::newRow("more people than the limit") << many << MergeList::FileError::TooManyPeople;
}

// Spreadsheets export formatted empty rows below a table: a full list followed by them is
// still a full list.
void TestMergeList::emptyRowsDoNotCount() {
    QByteArray full("1,2,3,4\n");
    for (int i = 0; i < MergeList::maxPeople; ++i)
        full += "a,b,c,d\n";
    // Trailing rows made only of commas, a quoted empty cell, fewer commas, or nothing at all are
    // neither counted as people nor refused.
    full += ",,,\r\n,,,\n\"\",,,\n,,\n\n";
    const MergeList list = MergeList::parse(full);
    QCOMPARE(list.fileError(), MergeList::FileError::None);
    QCOMPARE(list.people().size(), size_t(MergeList::maxPeople));
    QVERIFY(list.badRows().empty());
}

// A refused file keeps no people, and every FileError used must have a non-empty description for
// the user.
void TestMergeList::wholeFileRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(MergeList::FileError, error);
    const MergeList list = MergeList::parse(bytes);
    QCOMPARE(list.fileError(), error);
    QVERIFY(list.people().empty());
    QVERIFY(!MergeList::describe(error).isEmpty());
}

void TestMergeList::readsFromFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A missing file gives CannotOpen rather than an empty list.
    QCOMPARE(MergeList::read(dir.filePath(QStringLiteral("none.csv"))).fileError(),
             MergeList::FileError::CannotOpen);
    // A file just above the limit is refused whole, not read in part.
    const QString big = dir.filePath(QStringLiteral("big.csv"));
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1\n");
        // The file is extended to one byte over maxFileBytes after a valid header, so only its
        // size can cause the refusal.
        QVERIFY(file.resize(MergeList::maxFileBytes + 1));
    }
    QCOMPARE(MergeList::read(big).fileError(), MergeList::FileError::TooLarge);

    const QString ok = dir.filePath(QStringLiteral("ok.csv"));
    {
        QFile file(ok);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1\nA,B\nC\n");
    }
    const MergeList list = MergeList::read(ok);
    QCOMPARE(peopleOf(list), QStringList{"3: 1=C"});
    // badRowsText reports each refused row by its line number with a Japanese message.
    QCOMPARE(list.badRowsText(), QStringLiteral("2行目: 列が多すぎます"));
}

void TestMergeList::jobsFollowTheDesignRules() {
    CardDesign design;
    design.setItemText(0, QStringLiteral("Name"));
    design.centreItem(0);
    design.setItemText(1, QStringLiteral("Company"));
    design.setItemPlace(1, 7, 20);
    const float centredLeft = design.itemLeft(0);

    // Header numbers 2 and 3 fill design items 0 and 1. The first person's name and company
    // contain CR LF, and the second person's company contains a lone LF.
    const MergeList list = MergeList::parse(
        utf8(u"2,3,部数\n\"A much longer name\r\nthan before\",\"Co\r\n\",\nB,\"Line\nfeed\",4\n"));
    QCOMPARE(list.people().size(), size_t(2));
    PrintChoices choices;
    // This print-wide count is used only for a person whose copies cell is empty.
    choices.copies = QStringLiteral("2");
    const std::vector<PrintJob> jobs = printjob::forPeople(design, choices, list);
    QCOMPARE(jobs.size(), size_t(2));

    // As typing the text into the design would leave it: every line break gone, the
    // centred item centred again for its new width, the other left where it is.
    CardDesign typed;
    typed.setItemText(0, QStringLiteral("Name"));
    typed.centreItem(0);
    typed.setItemText(1, QStringLiteral("Company"));
    typed.setItemPlace(1, 7, 20);
    // Each text is set on a separate design built the same way, so the job's text and left
    // position must equal what the design itself computes. The top position must not change.
    for (size_t p = 0; p < jobs.size(); ++p) {
        for (int i : {0, 1}) {
            typed.setItemText(i, *list.people()[p].texts[i]);
            QCOMPARE(jobs[p].items[i].text, typed.itemText(i));
            QCOMPARE(jobs[p].items[i].left, typed.itemLeft(i));
            QCOMPARE(jobs[p].items[i].top, design.itemTop(i));
        }
        // Items the list does not name keep the design's text.
        QCOMPARE(jobs[p].items[2].text, design.itemText(2));
    }
    // The CR LF is dropped with no space put in its place.
    QCOMPARE(jobs[0].items[0].text, QStringLiteral("A much longer namethan before"));
    // The longer text is re-centred, so its left edge moves left of the place centred for "Name".
    QVERIFY(jobs[0].items[0].left < centredLeft);
    QCOMPARE(jobs[0].items[1].text, QStringLiteral("Co"));
    // Item 1 was never centred, so its placed left of 7 holds whatever its text.
    QCOMPARE(jobs[0].items[1].left, 7.0f);
    QCOMPARE(jobs[1].items[1].text, QStringLiteral("Linefeed"));
    // The person's copies, or the print's own count when the cell is empty.
    QCOMPARE(jobs[0].copies, QStringLiteral("2"));
    QCOMPARE(jobs[1].copies, QStringLiteral("4"));

    // The design shown is as it was.
    QCOMPARE(design.itemText(0), QStringLiteral("Name"));
    QCOMPARE(design.itemLeft(0), centredLeft);
    QCOMPARE(design.itemText(1), QStringLiteral("Company"));
}

VELMO_TEST_MAIN(TestMergeList)
#include "tst_mergelist.moc"
