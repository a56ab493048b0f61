/*
 * Fuzzes four readers of outside data (MergeList::parse, SheetPresets::parse, picturemasters::read
 * and PdfFinish::apply) by mutating valid seed inputs and checking the promises each accepted
 * result must keep. Each test slot builds its seeds, then hands fuzz a check lambda. fuzz picks a
 * seed at random, mutates a copy with mutateBytes, and stops at the first check that returns
 * false. Counters captured by the lambdas must end above zero, so a run where every mutation was
 * refused still fails. The extras test writes its files under m_dir, which initTestCase checks
 * first.
 */
#include "ByteMutations.h"
#include "TestMain.h"

#include "MergeList.h"
#include "PdfFinish.h"
#include "PictureMasters.h"
#include "SheetPresets.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

// Random mutations of valid input against the readers of outside files that are not
// pictures, documents or bundles: the list of people (CSV), the sheet list (TSV), the
// extras record (JSON) and the PDF the print shop's boxes are added to. No crash and no
// overflow (the sanitizer run sees those), and whatever a reader accepts keeps its
// promises. VELMO_FUZZ_ITERATIONS, VELMO_FUZZ_SECONDS and VELMO_FUZZ_SEED as for the
// picture fuzz test.
class TestReadersFuzz : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mergeList();
    void sheetList();
    void extrasRecord();
    void pdfBoxes();

private:
    // Runs check on mutations of the seeds, defaultIterations of them unless the
    // environment says otherwise; check returns false to stop (a failed QVERIFY).
    void fuzz(const QList<QByteArray>& seeds, int defaultIterations,
              const std::function<bool(const QByteArray&, const QString& where)>& check);

    // Temporary folder for the extras test's picture, master, record and decoy; it must be valid
    // before any slot writes into it.
    QTemporaryDir m_dir;
};

namespace {

// Integers passed to mutateBytes along with the generator: zero, small values, line-end codes,
// byte and word limits, and the qint32 extremes.
const qint32 interesting[] = {0, 1, -1, 9, 10, 13, 127, 255, 65535, INT32_MAX, INT32_MIN};

// Characters the formats give meaning to: separators, quotes, line ends, digits and the
// leading bytes of multi-byte characters.
const char structural[] = {',', '"', '\t', '\n', '\r', '#',        '.',        '-',       '0',
                           '9', '{', '}',  ':',  '/',  char(0x82), char(0xe3), char(0xef)};

} // namespace

void TestReadersFuzz::initTestCase() {
    QVERIFY(m_dir.isValid());
}

void TestReadersFuzz::fuzz(
    const QList<QByteArray>& seeds, int defaultIterations,
    const std::function<bool(const QByteArray&, const QString& where)>& check) {
    // An unset or non-numeric variable reads as 0. An explicit iteration count always wins.
    // Otherwise a time limit makes the count effectively unbounded and the clock ends the loop:
    // VELMO_FUZZ_SECONDS=30 gives INT_MAX iterations, broken off after 30000 ms. With neither set,
    // defaultIterations runs.
    const qint64 seconds = qEnvironmentVariableIntValue("VELMO_FUZZ_SECONDS");
    const int iterations = qEnvironmentVariableIsSet("VELMO_FUZZ_ITERATIONS")
                               ? qEnvironmentVariableIntValue("VELMO_FUZZ_ITERATIONS")
                           : seconds > 0 ? std::numeric_limits<int>::max()
                                         : defaultIterations;
    // The fixed default makes runs repeatable. The seed goes into every failure message, so
    // setting VELMO_FUZZ_SEED to it replays the same mutations.
    const quint32 seed = qEnvironmentVariableIsSet("VELMO_FUZZ_SEED")
                             ? quint32(qEnvironmentVariableIntValue("VELMO_FUZZ_SEED"))
                             : 20261213u;
    QRandomGenerator random(seed);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < iterations; ++i) {
        if (seconds > 0 && clock.elapsed() > seconds * 1000)
            break;
        // Copies the chosen seed, so the seeds stay intact across iterations; seeds must not be
        // empty for bounded().
        QByteArray bytes = seeds.at(random.bounded(seeds.size()));
        // The callback inserts one of the 17 structural bytes at the offset mutateBytes chooses.
        mutateBytes(random, bytes, interesting, [&](qsizetype at) {
            bytes.insert(at, structural[random.bounded(int(std::size(structural)))]);
        });
        if (!check(bytes, QStringLiteral("iteration %1, seed %2").arg(i).arg(seed)))
            return;
    }
}

void TestReadersFuzz::mergeList() {
    // UTF-8 with a mark and quoted fields over lines, code page 932 ("山田", "鈴木"), and
    // a list with copies and a column of notes.
    const QList<QByteArray> seeds = {
        QByteArray("\xef\xbb\xbf①,②,③\r\n\"山田, 太郎\",\"営業部\r\n課長\",03-1234\r\n"
                   "\"佐藤 \"\"花子\"\"\",,\r\n"),
        QByteArray("1,2\r\n\x8e\x52\x93\x63,\x97\xe9\x96\xd8\r\nABC,\x90\x82\r\n"),
        QByteArray("１,部数,メモ\nAlpha,2,x\nBravo,,\"y\nz\"\nCharlie,0,\n"),
    };
    // Counts files parsed without error; the QVERIFY after the loop needs at least one, so the
    // checks below actually ran.
    int accepted = 0;
    fuzz(seeds, 20000, [&](const QByteArray& bytes, const QString& where) {
        const MergeList list = MergeList::parse(bytes);
        const auto fail = [&](const char* what) {
            QTest::qFail(qPrintable(where + QStringLiteral(": ") + QLatin1String(what)), __FILE__,
                         __LINE__);
            return false;
        };
        // A refused file must yield no people. The "|| fail" idiom returns true when the list is
        // empty and otherwise reports and returns false.
        if (list.fileError() != MergeList::FileError::None)
            return list.people().empty() || fail("people from a refused file");
        ++accepted;
        // Rows in order, each line counted once, within the file.
        const int lines = int(bytes.count('\n') + bytes.count('\r')) + 1;
        QSet<int> seen;
        int previous = 0;
        for (const MergeList::Person& person : list.people()) {
            // Lines must rise strictly from 0, which also makes them at least 1 and distinct; seen
            // is kept for the bad-row check.
            if (person.line <= previous || person.line > lines || seen.contains(person.line))
                return fail("a person's line out of order or range");
            previous = person.line;
            seen.insert(person.line);
            // Copies are optional and are checked only when present.
            if (person.copies && (*person.copies < 0 || *person.copies > MergeList::maxCopies))
                return fail("copies out of range");
            for (const std::optional<QString>& text : person.texts)
                if (text && text->size() > MergeList::maxFieldLength)
                    return fail("a text over the length limit");
        }
        // A refused row may not share its line with a printed person.
        for (const MergeList::BadRow& bad : list.badRows())
            if (bad.line < 1 || bad.line > lines || seen.contains(bad.line))
                return fail("a refused row also printed, or out of range");
        return int(list.people().size()) <= MergeList::maxPeople || fail("too many people");
    });
    QVERIFY(accepted > 0);
}

void TestReadersFuzz::sheetList() {
    QFile shipped(SheetPresets::installedPath());
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray whole = shipped.readAll();
    // The whole file, and its header with two rows (mutations then hit the rows more).
    const qsizetype header = whole.indexOf("\nid\t") + 1;
    QVERIFY(header > 0);
    qsizetype end = header;
    // Advances past three line ends: the header line and two rows.
    for (int line = 0; line < 3; ++line)
        end = whole.indexOf('\n', end) + 1;
    const QList<QByteArray> seeds = {whole, whole.mid(header, end - header)};
    const QRegularExpression id(QStringLiteral("^[a-z0-9-]+$"));
    int sheets = 0;
    fuzz(seeds, 20000, [&](const QByteArray& bytes, const QString& where) {
        const SheetPresets presets = SheetPresets::parse(bytes);
        QSet<QString> ids;
        for (const SheetPreset& sheet : presets.sheets()) {
            ++sheets;
            const double figures[] = {sheet.cardWidth,  sheet.cardHeight, sheet.marginTop,
                                      sheet.marginLeft, sheet.gapAcross,  sheet.gapDown};
            // A sheet must have two columns, 1 to 50 rows, cards at least 10 in each direction,
            // and an id that matches the pattern and is not repeated within this file.
            bool usable = sheet.columns == 2 && sheet.rows >= 1 && sheet.rows <= 50 &&
                          sheet.cardWidth >= 10 && sheet.cardHeight >= 10 &&
                          id.match(sheet.id).hasMatch() && !ids.contains(sheet.id);
            for (double figure : figures)
                usable = usable && std::isfinite(figure) && figure >= 0;
            // Extent of the layout against the A4 page's 210 x 297, with 0.01 slack for rounding.
            // Example: margin 10, card 91, gap 5 gives a right edge of 197; 5 rows of 55 with
            // margin 10 and no gap give a bottom of 285.
            const double right = sheet.marginLeft + 2 * sheet.cardWidth + sheet.gapAcross;
            const double bottom =
                sheet.marginTop + sheet.rows * sheet.cardHeight + (sheet.rows - 1) * sheet.gapDown;
            usable = usable && right <= 210.01 && bottom <= 297.01;
            if (!usable) {
                QTest::qFail(qPrintable(where + QStringLiteral(": unusable sheet ") + sheet.id),
                             __FILE__, __LINE__);
                return false;
            }
            // Inserted only after the check, so a second sheet with the same id in one file fails.
            ids.insert(sheet.id);
        }
        return true;
    });
    QVERIFY(sheets > 0);
}

void TestReadersFuzz::extrasRecord() {
    // A folder with a picture, its master and its record; a decoy PNG one folder up that
    // no record may reach.
    const QString folder = m_dir.filePath(QStringLiteral("companion"));
    QVERIFY(QDir().mkpath(folder));
    const QString picture = folder + QStringLiteral("/背景");
    QImage surface(8, 8, QImage::Format_RGB32);
    surface.fill(Qt::blue);
    QVERIFY(surface.save(picture, "BMP"));
    QImage master(16, 16, QImage::Format_ARGB32);
    master.fill(Qt::green);
    QVERIFY(master.save(folder + QStringLiteral("/背景.velmo.png"), "PNG"));
    QImage decoy(16, 16, QImage::Format_ARGB32);
    decoy.fill(Qt::red);
    QVERIFY(decoy.save(m_dir.filePath(QStringLiteral("decoy.png")), "PNG"));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The seeds record this hash of the picture file's bytes, so mutations that leave it intact
    // still match the picture.
    const QByteArray hash =
        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    const QByteArray entry =
        "{\"fit\": true, \"master\": \"背景.velmo.png\", \"sha256\": \"" + hash + "\"}";
    // The second seed names the decoy through "../", so mutations start from an entry that points
    // outside the folder.
    const QList<QByteArray> seeds = {
        "{\"pictures\": {\"背景\": " + entry + "}, \"version\": 1}",
        "{\"version\": 1, \"pictures\": {\"背景\": {\"master\": \"../decoy.png\", \"sha256\": \"" +
            hash + "\"}}}",
    };
    const QString record = folder + u'/' + picturemasters::recordName();
    {
        QFile out(record);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(seeds.front()), seeds.front().size());
    }
    // Proves the unmutated record yields a master, so a null master later comes from the mutation
    // itself.
    const picturemasters::Extras unchanged = picturemasters::read(picture);
    QVERIFY(unchanged.recorded && unchanged.fit && !unchanged.master.isNull());
    int withMaster = 0;
    fuzz(seeds, 1500, [&](const QByteArray& bytes, const QString& where) {
        QFile out(record);
        // Truncate so that a shorter mutation leaves no tail of the previous record.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(bytes) != bytes.size()) {
            QTest::qFail("cannot write the record", __FILE__, __LINE__);
            return false;
        }
        out.close();
        const picturemasters::Extras extras = picturemasters::read(picture);
        if (extras.master.isNull())
            return true;
        ++withMaster;
        // Only 背景.velmo.png is green; the picture is blue and the decoy red, so any other colour
        // means the read reached another file.
        if (!extras.recorded || extras.master.pixelColor(0, 0) != QColor(Qt::green)) {
            QTest::qFail(qPrintable(where + QStringLiteral(": a master from elsewhere")), __FILE__,
                         __LINE__);
            return false;
        }
        return true;
    });
    QVERIFY(withMaster > 0);
}

void TestReadersFuzz::pdfBoxes() {
    // The writer's own form, one page and three.
    QList<QByteArray> seeds;
    for (int pages : {1, 3}) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        {
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QSizeF(117, 81), QPageSize::Millimeter));
            QPainter painter(&writer);
            for (int page = 0; page < pages; ++page) {
                if (page > 0)
                    writer.newPage();
                painter.fillRect(QRect(10, 10, 100, 100), Qt::cyan);
            }
        }
        seeds << pdf;
    }
    // A 91 x 55 trim at 13,13; the bleed lies 3 beyond it on each side, giving 10,10 with size 97
    // x 61.
    const QRectF trim(13, 13, 91, 55);
    const QRectF bleed = trim.adjusted(-3, -3, 3, 3);
    // The loop takes each seed by value, so apply changes only the copy; it just confirms the
    // unmutated files are accepted.
    for (QByteArray pdf : seeds)
        QVERIFY(PdfFinish::apply(pdf, {trim, bleed, true}));
    int added = 0;
    fuzz(seeds, 3000, [&](const QByteArray& bytes, const QString& where) {
        // Works on a copy so the untouched input is still there to compare against when apply
        // refuses.
        QByteArray pdf = bytes;
        const bool ok = PdfFinish::apply(pdf, {trim, bleed, true});
        // Refused: untouched. Taken: a whole file again, with its boxes.
        const bool kept =
            ok ? pdf.startsWith("%PDF-") && pdf.contains("/TrimBox") && pdf.contains("/BleedBox")
               : pdf == bytes;
        if (ok)
            ++added;
        if (!kept)
            QTest::qFail(
                qPrintable(where +
                           QStringLiteral(": changed though refused, or taken without its boxes")),
                __FILE__, __LINE__);
        return kept;
    });
    QVERIFY(added > 0);
}

VELMO_TEST_MAIN(TestReadersFuzz)
#include "tst_readers_fuzz.moc"
