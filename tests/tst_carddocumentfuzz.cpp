#include "TestMain.h"

#include "CardDocument.h"
#include "CardDocumentReader.h"
#include "DocumentLineReader.h"

#include "NumberRules.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Iterations, time and seed can be set from the environment for a long run:
// VELMO_FUZZ_ITERATIONS=200000 VELMO_FUZZ_SEED=7 ./tst_carddocumentfuzz, or
// VELMO_FUZZ_SECONDS=60 for a minute a test function.
qint64 seconds() {
    return qEnvironmentVariableIntValue("VELMO_FUZZ_SECONDS");
}

int iterations(int fallback) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VELMO_FUZZ_ITERATIONS", &ok);
    if (ok && n > 0)
        return n;
    return seconds() > 0 ? std::numeric_limits<int>::max() : fallback;
}

bool inTime(const QElapsedTimer& clock) {
    return seconds() <= 0 || clock.elapsed() <= seconds() * 1000;
}

quint32 seed() {
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("VELMO_FUZZ_SEED", &ok);
    return ok ? quint32(s) : 20240612u;
}

// Hands out its data a few bytes at a time, so line ends fall across every read boundary.
class TrickleDevice : public QIODevice {
public:
    TrickleDevice(const QByteArray& data, qint64 step)
        : m_data(data)
        , m_step(step) {
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = std::min({max, m_step, qint64(m_data.size()) - m_pos});
        if (n <= 0)
            return -1;
        memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
    bool isSequential() const override { return true; }

private:
    QByteArray m_data;
    qint64 m_step;
    qint64 m_pos = 0;
};

template <typename T> QString show(const std::optional<T>& v) {
    if (!v)
        return QStringLiteral("-");
    if constexpr (std::is_same_v<T, QString>)
        return u'"' + *v + u'"';
    else if constexpr (std::is_same_v<T, QColor>)
        return v->name();
    else
        return QString::number(*v);
}

// Everything a reading says, as one text to compare readings by.
QString summary(const CardReading& r) {
    QString s = QStringLiteral("%1 %2 %3 %4 %5|")
                    .arg(int(r.outcome))
                    .arg(int(r.form))
                    .arg(r.linesRead)
                    .arg(r.endedEarly)
                    .arg(r.storedTwipsPerPixel);
    for (const ItemReading& i : r.items)
        s += show(i.text) + show(i.colour) + show(i.pointSize) + show(i.fontName) + show(i.bold) +
             show(i.italic) + show(i.underline) + show(i.left) + show(i.top) + show(i.centred) +
             u'|';
    for (const auto& f : {r.gapAcross, r.gapDown, r.imageLeft, r.cardWidth, r.marginLeft,
                          r.imageTop, r.cardHeight, r.marginTop, r.rows})
        s += show(f);
    return s + show(r.onePointShown) + r.onePointPath + show(r.scaleIndex) + show(r.background);
}

bool isPlainNumber(const std::optional<QString>& field) {
    return field && !field->isEmpty() && !field->contains(u' ') &&
           std::isfinite(numbers::leadingNumber(*field)) &&
           numbers::shortestDouble(numbers::leadingNumber(*field)) == *field;
}

// What must hold for any file whatever it holds; empty when it does.
QString brokenRule(const CardReading& r) {
    if (r.outcome != CardReading::Outcome::Read)
        return QStringLiteral("outcome");
    if (r.linesRead < 0 || r.linesRead > 163)
        return QStringLiteral("lines read %1").arg(r.linesRead);
    for (int n = 0; n < DesignContent::itemCount; ++n) {
        const ItemReading& i = r.items[n];
        for (const auto& t : {i.text, i.fontName})
            if (t && t->size() > DocumentLineReader::maxLineBytes)
                return QStringLiteral("over-long text in item %1").arg(n);
        if (i.pointSize && !(*i.pointSize > 0 && *i.pointSize <= 2160))
            return QStringLiteral("point size %1").arg(*i.pointSize);
        if ((i.left && !std::isfinite(*i.left)) || (i.top && !std::isfinite(*i.top)))
            return QStringLiteral("place of item %1").arg(n);
        if (i.colour && !i.colour->isValid())
            return QStringLiteral("colour of item %1").arg(n);
        if (n >= 9 && r.form == CardReading::Form::NineItems &&
            (i.text != QString() || i.colour || i.pointSize || i.left || i.top || i.centred))
            return QStringLiteral("nine-item document sets item %1").arg(n);
        if (n >= 9 && r.form == CardReading::Form::OtherAfter113 && (i.text || i.colour || i.left))
            return QStringLiteral("unknown line 114 sets item %1").arg(n);
    }
    for (const auto& f : {r.gapAcross, r.gapDown, r.imageLeft, r.cardWidth, r.marginLeft,
                          r.imageTop, r.cardHeight, r.marginTop, r.rows})
        if (!isPlainNumber(f))
            return QStringLiteral("field text %1").arg(show(f));
    if (numbers::leadingNumber(*r.cardWidth) < 10 || numbers::leadingNumber(*r.cardHeight) < 10)
        return QStringLiteral("card size");
    if (r.scaleIndex && (*r.scaleIndex < -1 || *r.scaleIndex > 18))
        return QStringLiteral("scale index");
    if (r.onePointShown && (*r.onePointShown < 0 || *r.onePointShown > 2))
        return QStringLiteral("one-point flag");
    if (r.onePointShown == 0 && !r.onePointPath.isEmpty())
        return QStringLiteral("path kept with the flag 0");
    if (r.background && !r.background->isValid())
        return QStringLiteral("background");
    return {};
}

const QByteArray interesting[] = {
    "",
    " ",
    "1E+400",
    "-1E+300",
    "1e-400",
    "nan",
    "inf",
    "&H10",
    "99999999999999999999",
    ".5",
    "-.25",
    "True",
    "false",
    "\xff\xfe\x81",
    "Ver6.03.0500",
    "Ex15.07",
    "&%$#",
    "#$%&",
    "##$$%%&&",
    "-0",
    "1 2",
    "\x82\xa0",
    " 16777216 ",
    "-32769",
    "2160.0001",
};

QByteArray mutate(QByteArray doc, QRandomGenerator& rng) {
    const int rounds = 1 + int(rng.bounded(6));
    for (int k = 0; k < rounds; ++k) {
        const qsizetype size = doc.size();
        const qsizetype at = size > 0 ? qsizetype(rng.bounded(quint64(size) + 1)) : 0;
        switch (rng.bounded(8)) {
        case 0: // flip a byte
            if (at < size)
                doc[at] = char(rng.bounded(256));
            break;
        case 1: { // insert random bytes
            QByteArray bytes(1 + rng.bounded(64), Qt::Uninitialized);
            for (char& c : bytes)
                c = char(rng.bounded(256));
            doc.insert(at, bytes);
            break;
        }
        case 2: // delete a range
            doc.remove(at, qsizetype(rng.bounded(200)));
            break;
        case 3: // add or drop a line end
            if (rng.bounded(2))
                doc.insert(at, "\r\n");
            else if (const qsizetype e = doc.indexOf("\r\n", at); e >= 0)
                doc.remove(e, 1 + qsizetype(rng.bounded(2)));
            break;
        case 4: { // duplicate a chunk
            const QByteArray chunk = doc.mid(at, qsizetype(rng.bounded(500)));
            doc.insert(qsizetype(rng.bounded(quint64(doc.size()) + 1)), chunk);
            break;
        }
        case 5: // cut the file short
            doc.truncate(at);
            break;
        case 6: { // replace a line by a value that tests a rule
            QList<QByteArray> lines = doc.split('\n');
            const qsizetype n = qsizetype(rng.bounded(quint64(lines.size())));
            const QByteArray& v = interesting[rng.bounded(quint32(std::size(interesting)))];
            lines[n] = v + (lines[n].endsWith('\r') ? "\r" : "");
            doc = lines.join('\n');
            break;
        }
        case 7: // a long run of one byte
            doc.insert(at, QByteArray(qsizetype(rng.bounded(20000)), char(rng.bounded(256))));
            break;
        }
    }
    return doc;
}

QString randomText(QRandomGenerator& rng, int maxLength) {
    static const QString alphabet =
        QStringLiteral("abcXYZ019 ._-,，山田太郎株式会社営業部①⑬～髙ｱｶﾞ　＠");
    QString s;
    const int n = int(rng.bounded(maxLength + 1));
    for (int i = 0; i < n; ++i)
        s += alphabet.at(rng.bounded(alphabet.size()));
    return s;
}

// A decimal text with up to 15 significant digits.
QString randomNumberText(QRandomGenerator& rng, double low, double high) {
    const double v = low + rng.generateDouble() * (high - low);
    return QString::number(v, 'f', int(rng.bounded(5)));
}

float randomFloat(QRandomGenerator& rng, double low, double high) {
    return float(low + rng.generateDouble() * (high - low));
}

// What a single-precision value reads back as after its trip through the file.
float throughFile(float v) {
    return float(numbers::leadingNumber(numbers::shortestSingle(v)));
}

} // namespace

class TestCardDocumentFuzz : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mutatedDocuments();
    void randomDesignsRoundTrip();
};

void TestCardDocumentFuzz::mutatedDocuments() {
    QFile file(QFINDTESTDATA("data/documents/known-design"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray base = file.readAll();
    QRandomGenerator rng(seed());
    const int n = iterations(1500);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < n && inTime(clock); ++i) {
        QByteArray doc = mutate(base, rng);
        QBuffer buffer(&doc);
        buffer.open(QIODevice::ReadOnly);
        const CardReading whole = CardDocumentReader::parse(buffer);
        const QString rule = brokenRule(whole);
        QVERIFY2(
            rule.isEmpty(),
            qPrintable(QStringLiteral("seed %1 iteration %2: %3").arg(seed()).arg(i).arg(rule)));
        // The same bytes in small reads give the same reading.
        TrickleDevice trickle(doc, 1 + rng.bounded(7));
        QVERIFY2(summary(CardDocumentReader::parse(trickle)) == summary(whole),
                 qPrintable(QStringLiteral("seed %1 iteration %2: trickled reading differs")
                                .arg(seed())
                                .arg(i)));
    }
}

void TestCardDocumentFuzz::randomDesignsRoundTrip() {
    static const QString fonts[] = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("@ＭＳ 明朝"),
                                    QStringLiteral("IPAGothic"),
                                    QStringLiteral("Noto Sans CJK JP")};
    QRandomGenerator rng(seed() + 1);
    const int n = iterations(1500) / 3;
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < n && inTime(clock); ++k) {
        DesignContent d;
        for (CardItem& i : d.items) {
            i.text = randomText(rng, 30);
            i.style.fontName = fonts[rng.bounded(4)];
            i.style.pointSize = randomFloat(rng, 0.5, 200);
            i.style.bold = rng.bounded(2);
            i.style.italic = rng.bounded(2);
            i.style.underline = rng.bounded(2);
            i.style.colour = QColor::fromRgb(rng.bounded(0x1000000u));
            i.left = randomFloat(rng, -50, 150);
            i.top = randomFloat(rng, -50, 150);
            i.centred = int(rng.bounded(3)) - 1;
        }
        d.paper.cardWidth = randomNumberText(rng, 0, 200);
        d.paper.cardHeight = randomNumberText(rng, 0, 200);
        d.paper.gapAcross = randomNumberText(rng, -5, 5);
        d.paper.gapDown = randomNumberText(rng, -5, 5);
        d.paper.marginLeft = randomNumberText(rng, -20, 20);
        d.paper.marginTop = randomNumberText(rng, -20, 20);
        d.paper.rows = randomNumberText(rng, 0, 10);
        d.imageLeft = randomNumberText(rng, -30, 100);
        d.imageTop = randomNumberText(rng, -30, 100);
        d.onePointShown = int(rng.bounded(3));
        d.onePointPath = QStringLiteral("/home/u/名刺_Data/") + randomText(rng, 12);
        d.scaleIndex = int(rng.bounded(20)) - 1;
        d.background = QColor::fromRgb(rng.bounded(0x1000000u));
        d.twipsPerPixel = float(5 + rng.bounded(26));

        const QByteArray bytes = CardDocument::content(d);
        QCOMPARE(bytes.count("\r\n"), 256);
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const CardReading r = CardDocumentReader::parse(buffer);
        const QString where = QStringLiteral("seed %1 design %2").arg(seed() + 1).arg(k);
        QVERIFY2(brokenRule(r).isEmpty(), qPrintable(where + u' ' + brokenRule(r)));
        QCOMPARE(r.form, CardReading::Form::Current);
        for (int i = 0; i < DesignContent::itemCount; ++i) {
            const CardItem& want = d.items[i];
            const ItemReading& got = r.items[i];
            QVERIFY2(got.text == want.text, qPrintable(where));
            QVERIFY2(got.fontName == want.style.fontName, qPrintable(where));
            QVERIFY2(got.pointSize == throughFile(want.style.pointSize), qPrintable(where));
            QVERIFY2(got.colour == want.style.colour, qPrintable(where));
            QVERIFY2(got.bold == want.style.bold && got.italic == want.style.italic &&
                         got.underline == want.style.underline,
                     qPrintable(where));
            QVERIFY2(got.left == throughFile(want.left), qPrintable(where));
            QVERIFY2(got.top == throughFile(want.top), qPrintable(where));
            QVERIFY2(got.centred == want.centred, qPrintable(where));
        }
        const auto plain = [](const QString& field) {
            return numbers::shortestDouble(numbers::leadingNumber(field));
        };
        const auto size = [&](const QString& field, const char* fallback) {
            return numbers::leadingNumber(field) < 10 ? QString::fromLatin1(fallback)
                                                      : plain(field);
        };
        QVERIFY2(r.cardWidth == size(d.paper.cardWidth, "91"), qPrintable(where));
        QVERIFY2(r.cardHeight == size(d.paper.cardHeight, "55"), qPrintable(where));
        for (const auto& [got, want] :
             {std::pair{r.gapAcross, d.paper.gapAcross}, std::pair{r.gapDown, d.paper.gapDown},
              std::pair{r.marginLeft, d.paper.marginLeft},
              std::pair{r.marginTop, d.paper.marginTop}, std::pair{r.rows, d.paper.rows},
              std::pair{r.imageLeft, d.imageLeft}, std::pair{r.imageTop, d.imageTop}})
            QVERIFY2(got == plain(want), qPrintable(where + u' ' + want + u' ' + show(got)));
        QVERIFY2(r.onePointShown == int(d.onePointShown), qPrintable(where));
        QVERIFY2(r.onePointPath == (d.onePointShown ? d.onePointPath : QString()),
                 qPrintable(where));
        QVERIFY2(r.scaleIndex == d.scaleIndex, qPrintable(where));
        QVERIFY2(r.background == d.background, qPrintable(where));
        QVERIFY2(r.storedTwipsPerPixel == int(d.twipsPerPixel), qPrintable(where));
    }
}

VELMO_TEST_MAIN(TestCardDocumentFuzz)
#include "tst_carddocumentfuzz.moc"
