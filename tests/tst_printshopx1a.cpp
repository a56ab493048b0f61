#include "TestMain.h"
#include "tst_printpdf.h"

#include "CardDocument.h"
#include "CmykTransform.h"
#include "PrintShopPdf.h"
#include "TestTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

// The print shop's page in CMYK as PDF/X-1a:2001, read back from outside the program:
// qpdf for its objects, poppler for its texts and fonts, Ghostscript for its inks and
// colours, against the RGB page of the same card.
class TestPrintShopX1a : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void profileSeparates_data();
    void profileSeparates();
    void fileIsX1a();
    void textsAndFontsAsInTheRgbFile();
    void blackIsBlackInkAlone();
    void coloursAsInTheRgbFile();
    void command_data();
    void command();

private:
    QString write(const PrintJob& job, bool cmyk);

    QTemporaryDir m_dir;
    int m_files = 0;
};

namespace {

const QColor cardColour(200, 220, 255);

// What a card of the print shop has: black and coloured texts, a background picture, a
// logo with soft edges over it, crop marks.
PrintJob richJob() {
    PrintJob job = twoTextJob(cardColour);
    job.items[2].text = QStringLiteral("赤字");
    job.items[2].left = 10;
    job.items[2].top = 45;
    job.items[2].style.colour = QColor(200, 30, 40);
    QImage surface(728, 440, QImage::Format_RGB32);
    QPainter painter(&surface);
    QLinearGradient across(0, 0, surface.width(), 0);
    across.setColorAt(0, QColor(255, 240, 200));
    across.setColorAt(1, QColor(120, 180, 140));
    painter.fillRect(surface.rect(), across);
    painter.fillRect(0, 300, surface.width(), 40, QColor(30, 60, 150));
    painter.end();
    job.surface = surface;
    // A red disc fading out at its rim, in the corners nothing.
    QImage logo(300, 300, QImage::Format_ARGB32);
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            const double r = std::hypot(x - 149.5, y - 149.5) / 150;
            const int alpha = std::clamp(int((1.2 - r) / 0.4 * 255), 0, 255);
            logo.setPixel(x, y, qRgba(220, 40, 30, alpha));
        }
    }
    placeOnePoint(job, logo, 60, 30);
    return job;
}

QString run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
            int* status = nullptr) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    const QByteArray out = process.readAllStandardOutput();
    if (output)
        *output = out;
    if (status)
        *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardError());
}

// Every object of a file as qpdf's JSON gives it: "obj:N G R" -> its value or stream, and
// "trailer"; with streams, their data decoded, in base64.
QJsonObject qpdfObjects(const QString& path, bool streams = false) {
    QStringList arguments{QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf")};
    if (streams)
        arguments << QStringLiteral("--json-stream-data=inline")
                  << QStringLiteral("--decode-level=generalized");
    QByteArray json;
    run(QStringLiteral("qpdf"), arguments << path, &json);
    const QJsonArray parts = QJsonDocument::fromJson(json).object().value(u"qpdf").toArray();
    return parts.size() == 2 ? parts.at(1).toObject() : QJsonObject();
}

// A value with its reference followed; a stream as its dictionary.
QJsonValue resolved(const QJsonObject& objects, const QJsonValue& value) {
    QJsonValue v = value;
    static const QRegularExpression reference(QStringLiteral("^\\d+ \\d+ R$"));
    if (v.isString() && reference.match(v.toString()).hasMatch()) {
        const QJsonObject object = objects.value(QStringLiteral("obj:") + v.toString()).toObject();
        v = object.contains(u"stream") ? object.value(u"stream").toObject().value(u"dict")
                                       : object.value(u"value");
    }
    return v;
}

// What PDF/X-1a forbids, found anywhere in one object: RGB colour spaces, soft masks,
// transparency groups, opacity below 1.
void forbidden(const QJsonObject& objects, const QJsonValue& value, QStringList& found) {
    if (value.isString()) {
        const QString s = value.toString();
        if (s == QLatin1String("/DeviceRGB") || s == QLatin1String("/CalRGB"))
            found << s;
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        if (!array.isEmpty() && array.at(0).toString() == QLatin1String("/ICCBased") &&
            resolved(objects, array.at(1)).toObject().value(u"/N").toInt() != 4)
            found << QStringLiteral("ICCBased, not CMYK");
        for (const QJsonValue& item : array)
            forbidden(objects, item, found);
    } else if (value.isObject()) {
        const QJsonObject dict = value.toObject();
        if (dict.contains(u"/SMask"))
            found << QStringLiteral("/SMask");
        if (resolved(objects, dict.value(u"/Group")).toObject().value(u"/S").toString() ==
            QLatin1String("/Transparency"))
            found << QStringLiteral("transparency group");
        for (const char16_t* alpha : {u"/CA", u"/ca"}) {
            if (dict.contains(alpha) && dict.value(alpha).toDouble() < 1)
                found << QString::fromUtf16(alpha);
        }
        for (auto it = dict.begin(); it != dict.end(); ++it)
            forbidden(objects, it.value(), found);
    }
}

// The content streams of the pages and forms, and the colour operators in them: operands
// and operator, one an entry.
QStringList colourOperators(const QString& path) {
    const QJsonObject objects = qpdfObjects(path, true);
    const auto data = [&](const QJsonValue& reference) -> QByteArray {
        const QJsonObject stream = objects.value(QStringLiteral("obj:") + reference.toString())
                                       .toObject()
                                       .value(u"stream")
                                       .toObject();
        return QByteArray::fromBase64(stream.value(u"data").toString().toLatin1()) + '\n';
    };
    QByteArray contents;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject object = it.value().toObject();
        const QJsonObject value = object.value(u"value").toObject();
        if (value.value(u"/Type").toString() == QLatin1String("/Page")) {
            const QJsonValue parts = value.value(u"/Contents");
            for (const QJsonValue& part : parts.isArray() ? parts.toArray() : QJsonArray{parts})
                contents += data(part);
        }
        const QJsonObject dict = object.value(u"stream").toObject().value(u"dict").toObject();
        if (dict.value(u"/Subtype").toString() == QLatin1String("/Form"))
            contents += data(it.key().mid(4));
    }
    static const QRegularExpression op(QStringLiteral(
        "(?:^|\\s)((?:/"
        "\\w+\\s+)?(?:[-.\\d]+\\s+){0,4}(?:rg|RG|g|G|k|K|scn|SCN|sc|SC|cs|CS))(?=\\s)"));
    QStringList found;
    for (auto it = op.globalMatch(QString::fromLatin1(contents)); it.hasNext();)
        found << it.next().captured(1).simplified();
    return found;
}

// A page as Ghostscript separates it: C, M, Y, K a pixel.
struct Inks {
    int width = 0;
    int height = 0;
    QByteArray pixels;
    const uchar* at(int x, int y) const {
        return reinterpret_cast<const uchar*>(pixels.constData()) + (qsizetype(y) * width + x) * 4;
    }
};

Inks separated(const QString& pdf, int dpi) {
    QByteArray pam;
    run(QStringLiteral("gs"),
        {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
         QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pamcmyk32"),
         QStringLiteral("-r%1").arg(dpi), QStringLiteral("-sOutputFile=-"), pdf},
        &pam);
    Inks inks;
    const qsizetype end = pam.indexOf("ENDHDR\n");
    if (!pam.startsWith("P7\n") || end < 0)
        return inks;
    for (const QByteArray& line : pam.left(end).split('\n')) {
        if (line.startsWith("WIDTH "))
            inks.width = line.mid(6).toInt();
        else if (line.startsWith("HEIGHT "))
            inks.height = line.mid(7).toInt();
    }
    inks.pixels = pam.mid(end + 7);
    if (inks.pixels.size() != qsizetype(inks.width) * inks.height * 4)
        return {};
    return inks;
}

// A page as Ghostscript shows it on screen, CMYK through profile when one is given.
QImage rendered(const QString& pdf, int dpi, const QString& profile = {}) {
    QStringList arguments{QStringLiteral("-q"),
                          QStringLiteral("-dSAFER"),
                          QStringLiteral("-dBATCH"),
                          QStringLiteral("-dNOPAUSE"),
                          QStringLiteral("-sDEVICE=png16m"),
                          QStringLiteral("-r%1").arg(dpi),
                          QStringLiteral("-sOutputFile=-")};
    if (!profile.isEmpty())
        arguments << QStringLiteral("-sDefaultCMYKProfile=") + profile;
    QByteArray png;
    run(QStringLiteral("gs"), arguments << pdf, &png);
    return QImage::fromData(png, "PNG");
}

// CIE L*a*b* (D65) of an sRGB colour.
std::array<double, 3> lab(QRgb rgb) {
    const auto linear = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(qRed(rgb)), g = linear(qGreen(rgb)), b = linear(qBlue(rgb));
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double deltaE76(QRgb a, QRgb b) {
    const auto p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

struct Difference {
    double mean = 0;
    double p95 = 0;
};

// ΔE76 between two renderings over a rectangle in millimetres.
Difference difference(const QImage& a, const QImage& b, int dpi, const QRectF& mm) {
    std::vector<double> all;
    const auto px = [dpi](double v) { return int(std::lround(v / 25.4 * dpi)); };
    for (int y = px(mm.top()); y < px(mm.bottom()); ++y) {
        for (int x = px(mm.left()); x < px(mm.right()); ++x)
            all.push_back(deltaE76(a.pixel(x, y), b.pixel(x, y)));
    }
    if (all.empty())
        return {1e9, 1e9};
    Difference d;
    for (const double e : all)
        d.mean += e;
    d.mean /= double(all.size());
    std::sort(all.begin(), all.end());
    d.p95 = all[all.size() * 95 / 100];
    return d;
}

} // namespace

void TestPrintShopX1a::initTestCase() {
    VELMO_NEED_TOOL(testtools::poppler);
    VELMO_NEED_TOOL(testtools::qpdf);
    VELMO_NEED_TOOL(testtools::ghostscript);
    QVERIFY(m_dir.isValid());
    QVERIFY2(CmykTransform::load(), qPrintable(CmykTransform::profilePath()));
}

QString TestPrintShopX1a::write(const PrintJob& job, bool cmyk) {
    const QString path =
        m_dir.filePath(QStringLiteral("%1%2.pdf").arg(cmyk ? "x1a" : "rgb").arg(++m_files));
    PrintShopOptions options;
    options.cmyk = cmyk;
    return PrintShopPdf::write(path, job, options) ? path : QString();
}

void TestPrintShopX1a::profileSeparates_data() {
    QTest::addColumn<QColor>("rgb");
    QTest::addColumn<QString>("inks"); // per plate: 0 none, + some, ++ most (over 0.7)
    QTest::newRow("white is paper") << QColor(Qt::white) << "0 0 0 0";
    QTest::newRow("red") << QColor(Qt::red) << "0 ++ ++ 0";
    QTest::newRow("blue") << QColor(Qt::blue) << "++ ++ 0 0";
    QTest::newRow("yellow") << QColor(Qt::yellow) << "0 0 ++ 0";
    // Pure black in the file is K only; through the profile it is the press's deepest.
    QTest::newRow("black through the profile is deep") << QColor(Qt::black) << "++ ++ + ++";
}

// The shipped profile, read as velmo-print reads it: each plate where a printer expects it.
void TestPrintShopX1a::profileSeparates() {
    QFETCH(QColor, rgb);
    QFETCH(QString, inks);
    const auto transform = CmykTransform::load();
    QVERIFY(transform);
    const auto ink = transform->colour(rgb.redF(), rgb.greenF(), rgb.blueF());
    const QStringList expected = inks.split(u' ');
    const QString got =
        QStringLiteral("%1 %2 %3 %4").arg(ink[0]).arg(ink[1]).arg(ink[2]).arg(ink[3]);
    for (int i = 0; i < 4; ++i) {
        const double v = ink[size_t(i)];
        const QString& e = expected[i];
        const bool ok = e == QLatin1String("0")    ? v < 0.12
                        : e == QLatin1String("++") ? v > 0.7
                                                   : v > 0.02;
        QVERIFY2(ok, qPrintable(got));
    }
    // The same colour through the pictures' 8-bit transform.
    const uchar rgb8[3] = {uchar(rgb.red()), uchar(rgb.green()), uchar(rgb.blue())};
    uchar cmyk8[4] = {};
    transform->pixels(rgb8, cmyk8, 1);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::abs(cmyk8[i] - ink[size_t(i)] * 255) < 4, qPrintable(got));
}

// The file's objects as qpdf reads them: nothing PDF/X-1a forbids anywhere, the output
// intent with its CMYK profile, the Info keys, version 1.3, the boxes, a clean check.
void TestPrintShopX1a::fileIsX1a() {
    const QString path = write(richJob(), true);
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(8), QByteArray("%PDF-1.3"));
    file.close();

    const QJsonObject objects = qpdfObjects(path);
    QVERIFY(objects.size() > 5);
    QStringList found;
    for (auto it = objects.begin(); it != objects.end(); ++it)
        forbidden(objects, it.value(), found);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u' ')));

    const QJsonObject trailer = objects.value(u"trailer").toObject().value(u"value").toObject();
    const QJsonObject root = resolved(objects, trailer.value(u"/Root")).toObject();
    const QJsonArray intents = resolved(objects, root.value(u"/OutputIntents")).toArray();
    QCOMPARE(intents.size(), 1);
    const QJsonObject intent = resolved(objects, intents.at(0)).toObject();
    QCOMPARE(intent.value(u"/S").toString(), QStringLiteral("/GTS_PDFX"));
    QCOMPARE(intent.value(u"/OutputConditionIdentifier").toString(), QStringLiteral("u:FOGRA39"));
    QCOMPARE(intent.value(u"/RegistryName").toString(), QStringLiteral("u:http://www.color.org"));
    QVERIFY(intent.value(u"/Info").toString().contains(QStringLiteral("FOGRA39")));
    const QString profileRef = intent.value(u"/DestOutputProfile").toString();
    QCOMPARE(resolved(objects, profileRef).toObject().value(u"/N").toInt(), 4);
    // The profile itself: an output profile of CMYK.
    QByteArray profile;
    run(QStringLiteral("qpdf"),
        {QStringLiteral("--show-object=") + profileRef.section(u' ', 0, 0),
         QStringLiteral("--filtered-stream-data"), path},
        &profile);
    QCOMPARE(profile.mid(12, 8), QByteArray("prtrCMYK"));

    const QJsonObject info = resolved(objects, trailer.value(u"/Info")).toObject();
    QCOMPARE(info.value(u"/GTS_PDFXVersion").toString(), QStringLiteral("u:PDF/X-1:2001"));
    QCOMPARE(info.value(u"/GTS_PDFXConformance").toString(), QStringLiteral("u:PDF/X-1a:2001"));
    QCOMPARE(info.value(u"/Trapped").toString(), QStringLiteral("/False"));
    QCOMPARE(info.value(u"/Title").toString(),
             QStringLiteral("u:") + QFileInfo(path).completeBaseName());
    QVERIFY(info.value(u"/CreationDate").toString().startsWith(QStringLiteral("u:D:")));
    QCOMPARE(info.value(u"/ModDate"), info.value(u"/CreationDate"));
    QVERIFY(trailer.value(u"/ID").toArray().size() == 2);

    const auto boxes = pdfBoxes(path);
    QVERIFY(boxes.count(QStringLiteral("TrimBox")) && boxes.count(QStringLiteral("BleedBox")));
    QVERIFY(boxes.at(QStringLiteral("BleedBox")).contains(boxes.at(QStringLiteral("TrimBox"))));
    int status = -1;
    const QString said =
        run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, nullptr, &status);
    QVERIFY2(status == 0, qPrintable(said));

    // Every colour of the content streams in CMYK or gray; none set in RGB.
    const QStringList colours = colourOperators(path);
    QVERIFY(!colours.isEmpty());
    for (const QString& colour : colours) {
        const QStringList parts = colour.split(u' ');
        const QString op = parts.last();
        const bool cmyk = (op == u"k" || op == u"K") && parts.size() == 5;
        const bool gray = (op == u"g" || op == u"G") && parts.size() == 2;
        QVERIFY2(cmyk || gray, qPrintable(colours.join(u'|')));
    }
}

// The texts are still text, found where the RGB page has them, in embedded fonts.
void TestPrintShopX1a::textsAndFontsAsInTheRgbFile() {
    const PrintJob job = richJob();
    const QString x1a = write(job, true), rgb = write(job, false);
    QVERIFY(!x1a.isEmpty() && !rgb.isEmpty());
    for (const QString& text :
         {QStringLiteral("Velmo"), QStringLiteral("名刺"), QStringLiteral("赤字")}) {
        const auto inX1a = PdfProbe(x1a).wordCorners(text);
        const auto inRgb = PdfProbe(rgb).wordCorners(text);
        QCOMPARE(int(inX1a.size()), 1);
        QCOMPARE(inX1a, inRgb);
    }
    const QStringList fonts = PdfProbe(x1a).fontLines();
    QCOMPARE(fonts.size(), PdfProbe(rgb).fontLines().size());
    QVERIFY(!fonts.isEmpty());
    for (const QString& font : fonts)
        QVERIFY2(font.contains(QRegularExpression(
                     QStringLiteral("\\syes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"))),
                 qPrintable(font));
}

// Separated by Ghostscript, the black texts and the crop marks are on the black plate
// alone: no cyan, magenta or yellow under them.
void TestPrintShopX1a::blackIsBlackInkAlone() {
    const QString path = write(richJob(), true);
    QVERIFY(!path.isEmpty());
    constexpr int dpi = 300;
    const Inks inks = separated(path, dpi);
    QVERIFY(inks.width > 0);
    const auto blackAlone = [&](const QRectF& mm, const char* what) {
        int inked = 0;
        for (int y = int(mm.top() / 25.4 * dpi); y < int(mm.bottom() / 25.4 * dpi); ++y) {
            for (int x = int(mm.left() / 25.4 * dpi); x < int(mm.right() / 25.4 * dpi); ++x) {
                const uchar* p = inks.at(x, y);
                if (p[3] < 128)
                    continue;
                ++inked;
                QVERIFY2(p[0] == 0 && p[1] == 0 && p[2] == 0,
                         qPrintable(QStringLiteral("%1 at %2,%3: %4 %5 %6 %7")
                                        .arg(QLatin1String(what))
                                        .arg(x)
                                        .arg(y)
                                        .arg(p[0])
                                        .arg(p[1])
                                        .arg(p[2])
                                        .arg(p[3])));
            }
        }
        QVERIFY2(inked > 20, what);
    };
    for (const PdfProbe::Word& word : PdfProbe(path).words()) {
        if (word.text != QStringLiteral("赤字"))
            blackAlone(word.boxMm, qPrintable(word.text));
    }
    // The top-left corner's marks across, outside the bleed.
    blackAlone(QRectF(0, 0, 9.5, 14), "crop marks");
    // The red text is no black: it has ink on the colour plates.
    for (const PdfProbe::Word& word : PdfProbe(path).words()) {
        if (word.text != QStringLiteral("赤字"))
            continue;
        bool coloured = false;
        const QPoint centre((word.boxMm.center() / 25.4 * dpi).toPoint());
        for (int dx = -20; dx <= 20 && !coloured; ++dx)
            coloured = inks.at(centre.x() + dx, centre.y())[1] > 128;
        QVERIFY(coloured);
    }
}

// Rendered by Ghostscript through the file's own output profile, the page looks as the
// RGB page does: card colour, background, the logo flattened over it, the texts. A wrong
// plate order, inverted inks or a logo flattened over the wrong thing would not.
void TestPrintShopX1a::coloursAsInTheRgbFile() {
    const PrintJob job = richJob();
    const QString x1a = write(job, true), rgb = write(job, false);
    QVERIFY(!x1a.isEmpty() && !rgb.isEmpty());
    const QString profile = m_dir.filePath(QStringLiteral("intent.icc"));
    {
        // The profile as the file carries it.
        const QJsonObject objects = qpdfObjects(x1a);
        const QJsonObject trailer = objects.value(u"trailer").toObject().value(u"value").toObject();
        const QJsonObject root = resolved(objects, trailer.value(u"/Root")).toObject();
        const QJsonObject intent =
            resolved(objects, resolved(objects, root.value(u"/OutputIntents")).toArray().at(0))
                .toObject();
        QByteArray bytes;
        run(QStringLiteral("qpdf"),
            {QStringLiteral("--show-object=") +
                 intent.value(u"/DestOutputProfile").toString().section(u' ', 0, 0),
             QStringLiteral("--filtered-stream-data"), x1a},
            &bytes);
        QFile out(profile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), qint64(bytes.size()));
    }
    constexpr int dpi = 100;
    const QImage fromX1a = rendered(x1a, dpi, profile);
    const QImage fromRgb = rendered(rgb, dpi);
    QVERIFY(!fromX1a.isNull());
    QCOMPARE(fromX1a.size(), fromRgb.size());

    const QRectF card(13, 13, 91, 55);
    const Difference whole = difference(fromX1a, fromRgb, dpi, card);
    const QRectF logo(13 + 60, 13 + 30, 15, 15);
    const Difference onLogo = difference(fromX1a, fromRgb, dpi, logo);
    qInfo("ΔE76 over the card: mean %.2f, 95th percentile %.2f; over the logo: mean %.2f, "
          "95th percentile %.2f",
          whole.mean, whole.p95, onLogo.mean, onLogo.p95);
    // Colours the press cannot print (the saturated blue band, the logo's red) and black
    // ink alone against RGB black differ by their nature; swapped or inverted plates differ
    // by 40 and more.
    QVERIFY2(whole.mean < 10 && whole.p95 < 25, "card");
    QVERIFY2(onLogo.mean < 10 && onLogo.p95 < 25, "logo");
    // The logo's transparent corners show the background, as on the RGB page.
    for (const QRectF& corner : {QRectF(logo.topLeft(), QSizeF(1, 1)),
                                 QRectF(logo.topRight() - QPointF(1, 0), QSizeF(1, 1)),
                                 QRectF(logo.bottomLeft() - QPointF(0, 1), QSizeF(1, 1)),
                                 QRectF(logo.bottomRight() - QPointF(1, 1), QSizeF(1, 1))}) {
        const Difference d = difference(fromX1a, fromRgb, dpi, corner);
        QVERIFY2(d.mean < 10, qPrintable(QString::number(d.mean)));
    }
}

void TestPrintShopX1a::command_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("version"); // empty: nothing written
    QTest::newRow("crop marks in CMYK")
        << QStringList{"--crop-marks", "--pdfx"} << 0 << QByteArray("%PDF-1.3");
    QTest::newRow("bleed alone in CMYK")
        << QStringList{"--bleed", "2", "--pdfx"} << 0 << QByteArray("%PDF-1.3");
    QTest::newRow("crop marks in RGB")
        << QStringList{"--crop-marks"} << 0 << QByteArray("%PDF-1.4");
    QTest::newRow("a sheet is not in CMYK") << QStringList{"--pdfx"} << 2 << QByteArray();
    QTest::newRow("nor the cut card") << QStringList{"--cut", "--pdfx"} << 2 << QByteArray();
}

void TestPrintShopX1a::command() {
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QByteArray, version);
    const QString design = m_dir.filePath(QStringLiteral("山田"));
    if (!QFile::exists(design))
        QVERIFY(CardDocument::save(markedDesign(), design).ok);
    const QString out = m_dir.filePath(QStringLiteral("command.pdf"));
    QFile::remove(out);
    const ToolRun result = runVelmoPrint(QStringList{design, out} + options);
    QVERIFY2(result.exitCode == status, qPrintable(result.errors));
    QCOMPARE(QFile::exists(out), !version.isEmpty());
    if (version.isEmpty())
        return;
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(8), version);
    QCOMPARE(PdfProbe(out).wordCorners(QStringLiteral("Velmo")).size(), size_t(1));
}

VELMO_TEST_MAIN(TestPrintShopX1a)
#include "tst_printshopx1a.moc"
