#include "ByteMutations.h"
#include "TestMain.h"
#include "TestPictures.h"

#include "PictureIntegrity.h"
#include "PictureLoader.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <limits>

// Random mutations of valid picture files against the completeness checks and the
// loader: no crash, no overflow (the sanitizer run sees those), no picture beyond the
// loader's limits. A few thousand run by default; VELMO_FUZZ_ITERATIONS runs more,
// VELMO_FUZZ_SECONDS stops after that time, VELMO_FUZZ_SEED repeats a run.
class TestImagesFuzz : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void properPrefixesIncomplete_data();
    void properPrefixesIncomplete();
    void mutations();

private:
    static void mutate(QRandomGenerator& random, QByteArray& bytes);

    QList<QByteArray> m_seeds;
};

namespace {

// One pixel, a two-colour palette, one data block, the trailer.
const QByteArray smallGif = QByteArray::fromHex("474946383961010001008000"
                                                "00ffffff000000"
                                                "2c00000000010001000002024401003b");

} // namespace

void TestImagesFuzz::initTestCase() {
    // Rows of 12 bytes at 24 bits: no padding, so the file ends with pixel data.
    m_seeds = {encode(pattern(4, 3), "BMP"),
               encode(pattern(5, 7).convertToFormat(QImage::Format_ARGB32), "BMP"),
               encode(pattern(9, 4).convertToFormat(QImage::Format_Indexed8), "BMP"),
               encode(pattern(9, 4).convertToFormat(QImage::Format_Mono), "BMP"),
               encode(pattern(24, 16), "JPEG"),
               encode(pattern(24, 16), "JPEG", true),
               smallGif,
               encode(pattern(12, 8), "PNG"),
               encode(pattern(16, 16), "ICO")};
    QVERIFY(!pictureloader::decode(smallGif).isNull());
}

void TestImagesFuzz::properPrefixesIncomplete_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("completeFrom");
    QTest::newRow("bmp") << QByteArray("bmp") << encode(pattern(4, 3), "BMP")
                         << encode(pattern(4, 3), "BMP").size();
    QTest::newRow("jpeg") << QByteArray("jpeg") << encode(pattern(24, 16), "JPEG")
                          << encode(pattern(24, 16), "JPEG").size();
    QTest::newRow("progressive jpeg") << QByteArray("jpeg") << encode(pattern(24, 16), "JPEG", true)
                                      << encode(pattern(24, 16), "JPEG", true).size();
    // The trailer after the last data block is not needed.
    QTest::newRow("gif") << QByteArray("gif") << smallGif << smallGif.size() - 1;
}

// Every cut of a valid file short of its data's end is found incomplete, at every length.
void TestImagesFuzz::properPrefixesIncomplete() {
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, completeFrom);
    for (qsizetype n = 0; n < completeFrom; ++n)
        QVERIFY2(!pictureintegrity::isComplete(format, bytes.left(n)),
                 qPrintable(QString::number(n)));
    QVERIFY(pictureintegrity::isComplete(format, bytes));
}

void TestImagesFuzz::mutate(QRandomGenerator& random, QByteArray& bytes) {
    static const qint32 interesting[] = {0,   1,   -1,    2,         8,         24,     32,
                                         127, 255, 65535, INT32_MAX, INT32_MIN, 0x10000};
    // Where the formats keep sizes, depths and offsets.
    static const qsizetype bmpFields[] = {2, 10, 14, 18, 22, 26, 28, 30, 34, 46};
    mutateBytes(random, bytes, interesting, [&](qsizetype at) {
        if (bytes.startsWith("BM")) {
            const qsizetype field = bmpFields[random.bounded(int(std::size(bmpFields)))];
            if (field + 4 <= bytes.size())
                qToLittleEndian<qint32>(interesting[random.bounded(int(std::size(interesting)))],
                                        bytes.data() + field);
        } else if (at + 2 <= bytes.size()) {
            // JPEG, PNG and GIF lengths and sides are 16 bits (JPEG's big-endian).
            qToBigEndian<quint16>(quint16(random.bounded(65536)), bytes.data() + at);
        }
    });
}

void TestImagesFuzz::mutations() {
    const qint64 seconds = qEnvironmentVariableIntValue("VELMO_FUZZ_SECONDS");
    const int iterations = qEnvironmentVariableIsSet("VELMO_FUZZ_ITERATIONS")
                               ? qEnvironmentVariableIntValue("VELMO_FUZZ_ITERATIONS")
                           : seconds > 0 ? std::numeric_limits<int>::max()
                                         : 20000;
    const quint32 seed = qEnvironmentVariableIsSet("VELMO_FUZZ_SEED")
                             ? quint32(qEnvironmentVariableIntValue("VELMO_FUZZ_SEED"))
                             : 20261213u;
    qInfo("seed %u, %d iterations, %lld seconds at most", seed, iterations, seconds);
    QRandomGenerator random(seed);

    int decoded = 0;
    int done = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < iterations; ++i, ++done) {
        if (seconds > 0 && clock.elapsed() > seconds * 1000)
            break;
        QByteArray bytes = m_seeds.at(random.bounded(m_seeds.size()));
        mutate(random, bytes);

        // Each check on any bytes, whatever the content says the format is.
        for (const char* format : {"bmp", "jpeg", "gif"})
            pictureintegrity::isComplete(format, bytes);
        const QImage image =
            pictureloader::decode(bytes, pictureloader::Accept::SystemFormatsAndPng);
        if (image.isNull())
            continue;
        ++decoded;
        const QString where = QStringLiteral("iteration %1, seed %2").arg(i).arg(seed);
        QVERIFY2(!image.size().isEmpty(), qPrintable(where));
        QVERIFY2(qint64(image.width()) * image.height() <= pictureloader::maxPixels,
                 qPrintable(where));
    }
    qInfo("%d of %d mutated pictures decoded", decoded, done);
    QVERIFY(decoded > 0);
}

VELMO_TEST_MAIN(TestImagesFuzz)
#include "tst_images_fuzz.moc"
