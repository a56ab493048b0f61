/*
 * Runs random mutations of valid bundles through the reader and checks that it never writes
 * outside its scratch folder or leaves partial output behind. validBundle writes up to four random
 * files and packs them with BundleWriter. mutate changes the bytes, biased towards the count and
 * the first entry. mutations repeats open, checkSignature, readDirectory and extractTo for each
 * mutated bundle. A success must extract exactly the listed entries with the bytes at their
 * offsets, and a failure must leave the scratch folder empty.
 */
#include "ByteMutations.h"
#include "TestFiles.h"
#include "TestMain.h"

#include "BundleFormat.h"
#include "BundleReader.h"
#include "BundleWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <limits>

// Random mutations of valid bundles against the reader. A few thousand run by default;
// VELMO_FUZZ_ITERATIONS runs more, VELMO_FUZZ_SECONDS stops after that time, VELMO_FUZZ_SEED
// repeats a run. Runs beyond five minutes need QTEST_FUNCTION_TIMEOUT (milliseconds) raised.
class TestBundleFuzz : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mutations();

private:
    QByteArray validBundle(QRandomGenerator& random, const QString& folder);
    static void mutate(QRandomGenerator& random, QByteArray& bytes);
};

namespace {} // namespace

// Returns an empty array if a source file or the bundle cannot be written; that empty array is
// then mutated like any other.
QByteArray TestBundleFuzz::validBundle(QRandomGenerator& random, const QString& folder) {
    static const QStringList names = {"velmora_oxu_000", "velmOPic", "背景", "a", "é", "x.y"};
    QList<BundleWriter::Source> sources;
    // bounded(0, 5) gives 0 to 4 files. The index appended to each name keeps the names distinct,
    // so duplicates can only come from mutation.
    const int count = random.bounded(0, 5);
    for (int i = 0; i < count; ++i) {
        const QString name = names.at(random.bounded(names.size())) + QString::number(i);
        const QString path = folder + u'/' + QString::number(i);
        QByteArray data(random.bounded(0, 200), Qt::Uninitialized);
        for (char& c : data)
            c = char(random.bounded(256));
        if (!writeAll(path, data))
            return {};
        sources.append({name, path});
    }
    const QString bundle = folder + QStringLiteral("/valid.oxu");
    if (BundleWriter(9).writeFile(sources, bundle) != BundleWriter::Result::Ok)
        return {};
    return readAll(bundle);
}

void TestBundleFuzz::mutate(QRandomGenerator& random, QByteArray& bytes) {
    // The values sit at the edges the reader tests: 21 and 22 entries, 127 and 128, 255 and 256,
    // the ends of qint32, and 0x10000.
    static const qint32 interesting[] = {0,   1,   -1,  2,         21,        22,     127,
                                         128, 255, 256, INT32_MAX, INT32_MIN, 0x10000};
    mutateBytes(random, bytes, interesting, [&](qsizetype) {
        // The count and the first entry's fields are where readers go wrong most.
        if (bytes.size() >= 69) {
            const qsizetype field = QList<qsizetype>{28, 64, 65}.at(random.bounded(3));
            if (field == 64)
                bytes[64] = char(random.bounded(256));
            else
                qToLittleEndian<qint32>(interesting[random.bounded(int(std::size(interesting)))],
                                        bytes.data() + field);
        }
    });
}

void TestBundleFuzz::mutations() {
    const qint64 seconds = qEnvironmentVariableIntValue("VELMO_FUZZ_SECONDS");
    // A time limit with no iteration count means no iteration cap. Without either variable, 3000
    // iterations are run, with a fixed seed so that a failure repeats.
    const int iterations = qEnvironmentVariableIsSet("VELMO_FUZZ_ITERATIONS")
                               ? qEnvironmentVariableIntValue("VELMO_FUZZ_ITERATIONS")
                           : seconds > 0 ? std::numeric_limits<int>::max()
                                         : 3000;
    const quint32 seed = qEnvironmentVariableIsSet("VELMO_FUZZ_SEED")
                             ? quint32(qEnvironmentVariableIntValue("VELMO_FUZZ_SEED"))
                             : 20240611u;
    qInfo("seed %u, %d iterations, %lld seconds at most", seed, iterations, seconds);
    QRandomGenerator random(seed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sources = dir.filePath(QStringLiteral("sources"));
    const QString root = dir.filePath(QStringLiteral("root"));
    const QString scratch = root + QStringLiteral("/_Bindlex");
    const QString bundle = dir.filePath(QStringLiteral("fuzz.oxu"));
    QVERIFY(QDir().mkpath(sources));
    QVERIFY(QDir().mkpath(scratch));

    int extracted = 0;
    int done = 0;
    QByteArray valid;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < iterations; ++i, ++done) {
        if (seconds > 0 && clock.elapsed() > seconds * 1000)
            break;
        // A new valid bundle every 50 iterations keeps the run from spending its time writing
        // source files.
        if (i % 50 == 0)
            valid = validBundle(random, sources);
        QByteArray bytes = valid;
        mutate(random, bytes);
        QVERIFY(writeAll(bundle, bytes));

        BundleReader reader;
        BundleReader::Status status = reader.open(bundle);
        if (status == BundleReader::Status::Ok)
            status = reader.checkSignature(9);
        if (status == BundleReader::Status::Ok)
            status = reader.readDirectory(random.bounded(2) ? 21 : -1);
        if (status == BundleReader::Status::Ok)
            status = reader.extractTo(scratch);

        const QString where = QStringLiteral("iteration %1, seed %2").arg(i).arg(seed);
        // Root must hold _Bindlex first and nothing besides it and its contents. A name that
        // escaped the scratch folder would change this count.
        QVERIFY2(everything(root).value(0) == QStringLiteral("_Bindlex"), qPrintable(where));
        const QStringList inScratch = QDir(scratch).entryList(QDir::AllEntries | QDir::Hidden |
                                                              QDir::System | QDir::NoDotAndDotDot);
        QVERIFY2(everything(root).size() == 1 + inScratch.size(), qPrintable(where));
        if (status != BundleReader::Status::Ok) {
            QVERIFY2(inScratch.isEmpty(), qPrintable(where));
            continue;
        }
        ++extracted;
        QVERIFY2(inScratch.size() == reader.entries().size(), qPrintable(where));
        for (const BundleEntry& entry : reader.entries()) {
            QVERIFY2(readAll(scratch + u'/' + entry.name) ==
                         bytes.mid(entry.dataOffset, entry.dataSize),
                     qPrintable(where));
            // Removing each file keeps the scratch folder empty for the next iteration's checks.
            QVERIFY(QFile::remove(scratch + u'/' + entry.name));
        }
    }
    qInfo("%d of %d mutated bundles extracted", extracted, done);
    // At least one success shows that the mutations do not all break the bundle, so the content
    // checks above actually ran.
    QVERIFY(extracted > 0);
}

VELMO_TEST_MAIN(TestBundleFuzz)
#include "tst_bundle_fuzz.moc"
