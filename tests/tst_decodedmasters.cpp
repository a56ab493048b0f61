#include "TestMain.h"
#include "TestPictures.h"
#include "TestTools.h"

#include "CardDocument.h"
#include "DecodedMasters.h"
#include "DesignContent.h"
#include "PictureMasters.h"
#include "tst_printpdf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A fitted background's master is decoded once and kept in the cache folder: a print from
// the cache must be the print from the PNG, and an entry that is stale or damaged must
// never show.
class TestDecodedMasters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cachedPrintIsThePrint_data();
    void cachedPrintIsThePrint();
    void changedMasterIsDecodedAgain();
    void keepsTheNewestEntries();

private:
    QString m_design;
    QString m_master;
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

QStringList cacheEntries() {
    return QDir(decodedmasters::folder()).entryList(QDir::Files);
}

// A fitted background whose master is the whole picture given: a pattern shows a shift,
// a swapped channel or a wrong row length at once.
void writeFittedBackground(const QString& companion, const QImage& master) {
    const QString background = companion + QStringLiteral("/背景");
    QImage surface(344, 208, QImage::Format_RGB32);
    surface.fill(QColor(120, 160, 200));
    QVERIFY(surface.save(background, "BMP"));
    QVERIFY(picturemasters::record(background, master, true));
}

struct Printed {
    std::vector<PdfProbe::Word> words;
    QImage page;
};

Printed print(const QString& design, const QString& out) {
    // A cut card: one card on a small page is all a comparison of pixels needs.
    const ToolRun run = runVelmoPrint({design, out, QStringLiteral("--cut")});
    if (run.exitCode != 0)
        qWarning("velmo-print: %d %s", run.exitCode, qPrintable(run.errors));
    const PdfProbe probe(out);
    return {probe.words(), probe.render(1, 300)};
}

// The same words in the same places, and the same pixels within what a trace of
// anti-aliasing changes.
void compareOutput(const Printed& got, const Printed& want) {
    QCOMPARE(got.words.size(), want.words.size());
    for (size_t i = 0; i < want.words.size(); ++i) {
        QCOMPARE(got.words[i].text, want.words[i].text);
        QCOMPARE(got.words[i].boxMm, want.words[i].boxMm);
    }
    QCOMPARE(got.page.size(), want.page.size());
    QVERIFY(!want.page.isNull());
    int differing = 0;
    for (int y = 0; y < want.page.height(); ++y)
        for (int x = 0; x < want.page.width(); ++x) {
            const QRgb a = got.page.pixel(x, y);
            const QRgb b = want.page.pixel(x, y);
            differing += qAbs(qRed(a) - qRed(b)) > 8 || qAbs(qGreen(a) - qGreen(b)) > 8 ||
                         qAbs(qBlue(a) - qBlue(b)) > 8;
        }
    QCOMPARE(differing, 0);
}

} // namespace

void TestDecodedMasters::init() {
    QDir(decodedmasters::folder()).removeRecursively();
    m_dir = std::make_unique<QTemporaryDir>();
    m_design = m_dir->filePath(QStringLiteral("card"));
    const QString companion = m_design + QStringLiteral(".files");
    QDir().mkpath(companion);
    writeFittedBackground(companion, pattern(1075, 650));
    m_master = companion + QStringLiteral("/背景.velmo.png");
    const DesignContent card = markedDesign();
    QVERIFY(CardDocument::save(card, m_design).ok);
}

void TestDecodedMasters::cachedPrintIsThePrint_data() {
    // What is done to the one entry between the first print and the second.
    QTest::addColumn<QString>("damage");
    QTest::newRow("none") << QString();
    QTest::newRow("cut short") << QStringLiteral("truncate");
    QTest::newRow("another magic") << QStringLiteral("magic");
    QTest::newRow("huge size in the header") << QStringLiteral("huge");
    QTest::newRow("unknown pixel format") << QStringLiteral("format");
    QTest::newRow("a folder in its place") << QStringLiteral("folder");
}

void TestDecodedMasters::cachedPrintIsThePrint() {
    VELMO_NEED_TOOL(testtools::poppler);
    QFETCH(QString, damage);
    const Printed fromPng = print(m_design, m_dir->filePath(QStringLiteral("png.pdf")));
    QCOMPARE(cacheEntries().size(), 1);
    const QString entry = decodedmasters::folder() + u'/' + cacheEntries().constFirst();

    QFile file(entry);
    if (damage == QStringLiteral("truncate")) {
        QVERIFY(file.resize(file.size() / 2));
    } else if (damage == QStringLiteral("folder")) {
        QVERIFY(file.remove());
        QVERIFY(QDir().mkpath(entry));
    } else if (!damage.isEmpty()) {
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Magic (8 bytes), then width, height, format and bytes per line.
        const qint64 at = damage == QStringLiteral("magic")  ? 0
                          : damage == QStringLiteral("huge") ? 8
                                                             : 16;
        QVERIFY(file.seek(at));
        QCOMPARE(file.write("\xff\xff\xff\x7f", 4), qint64(4));
        file.close();
    }
    const Printed fromCache = print(m_design, m_dir->filePath(QStringLiteral("cache.pdf")));
    compareOutput(fromCache, fromPng);
}

void TestDecodedMasters::changedMasterIsDecodedAgain() {
    // A master rewritten in place, same size and name: the old pixels must not print.
    VELMO_NEED_TOOL(testtools::poppler);
    print(m_design, m_dir->filePath(QStringLiteral("first.pdf")));
    QCOMPARE(cacheEntries().size(), 1);
    QImage red(1075, 650, QImage::Format_RGB32);
    red.fill(QColor(220, 20, 20));
    QFile master(m_master);
    QVERIFY(master.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(master.write(encode(red, "png")) > 0);
    master.close();
    const Printed again = print(m_design, m_dir->filePath(QStringLiteral("again.pdf")));
    QVERIFY(isColour(PdfProbe::pixelAt(again.page, 300, 40, 40), QColor(220, 20, 20)));
}

void TestDecodedMasters::keepsTheNewestEntries() {
    const int count = decodedmasters::keptEntries + 3;
    for (int i = 0; i < count; ++i) {
        QFile file(m_dir->filePath(QStringLiteral("master%1.png").arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(encode(pattern(20 + i, 10), "png")) > 0);
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString key;
        QVERIFY(decodedmasters::find(file, QSize(), &key).isNull());
        decodedmasters::keep(file, QSize(), key, pattern(20 + i, 10));
        // Each entry found again as kept, pixel for pixel.
        QCOMPARE(decodedmasters::find(file, QSize(), &key), pattern(20 + i, 10));
    }
    QCOMPARE(cacheEntries().size(), decodedmasters::keptEntries);
}

VELMO_TEST_MAIN(TestDecodedMasters)

#include "tst_decodedmasters.moc"
