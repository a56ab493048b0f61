#include "TestMain.h"

#include "CardDesign.h"
#include "CardDocument.h"
#include "CardDocumentReader.h"
#include "Cp932Codec.h"
#include "DesignLoader.h"
#include "FreeCorner.h"
#include "ImageScale.h"
#include "ItemNumbering.h"
#include "MmScale.h"
#include "NumberRules.h"
#include "PrintJobBuilder.h"
#include "Screen.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Field = PaperFields::Field;

namespace {

// A place on the far side: the inner size less the image's size.
constexpr double farSide = 1e9;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString writePicture(const QString& path, const QImage& picture) {
    picture.save(path, "BMP");
    return path;
}

QImage filled(const QSize& size, const QColor& colour, QImage::Format format) {
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// The document's lines, for a readable failure.
QString firstDifference(const QByteArray& expected, const QByteArray& actual) {
    const QStringList a = Cp932Codec::decode(expected).split(QStringLiteral("\r\n"));
    const QStringList b = Cp932Codec::decode(actual).split(QStringLiteral("\r\n"));
    for (int n = 0; n < std::min(a.size(), b.size()); ++n)
        if (a[n] != b[n])
            return QStringLiteral("line %1: expected [%2], got [%3]").arg(n + 1).arg(a[n], b[n]);
    return a.size() == b.size() ? QString() : QStringLiteral("line counts differ");
}

// A design that differs from a new card in every value the document keeps.
DesignContent richContent(const QString& picturePath) {
    DesignContent d;
    d.paper = {QStringLiteral("89.5"), QStringLiteral("54"), QStringLiteral("0.5"),
               QStringLiteral("1.5"),  QStringLiteral("12"), QStringLiteral("-0.25"),
               QStringLiteral("4")};
    for (int i = 0; i < 13; ++i) {
        CardItem& item = d.items[i];
        item.text = QStringLiteral("株式会社%1,営業，部").arg(i);
        item.style.fontName =
            i == 5 ? QStringLiteral("@ＭＳ 明朝") : QStringLiteral("ＭＳ Ｐゴシック");
        item.style.pointSize = 8 + 0.5f * float(i);
        item.style.bold = i % 2 == 1;
        item.style.italic = i % 3 == 0;
        item.style.underline = i % 4 == 0;
        item.style.colour = QColor(10 * i, 20, 200 - i);
        item.left = 2.5f + float(i);
        item.top = 1.25f + 3 * float(i);
        item.centred = i == 3 || i == 10 ? 1 : 0;
    }
    d.scaleIndex = 6;
    d.onePointPath = picturePath;
    d.onePointShown = 1;
    d.imageLeft = QStringLiteral("20.5");
    d.imageTop = QStringLiteral("10");
    d.background = QColor(255, 250, 200);
    return d;
}

} // namespace

// The design document: its rules, the card document read into it and written from it,
// and the print job made from it.
class TestCardDesign : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newDocumentWritesNewCard();
    void itemText_data();
    void itemText();
    void centredItem();
    void cardSize_data();
    void cardSize();
    void sameSizeTypedAgainLaysOut();
    void onePointPulledOntoCard_data();
    void onePointPulledOntoCard();
    void onePointPosition();
    void scaleText_data();
    void scaleText();
    void positionButtons();
    void overflow_data();
    void overflow();
    void newCardKeeps();
    void resetPaperSettings();
    void printCardSizeFix_data();
    void printCardSizeFix();
    void signalsOfOneChange();
    void backgroundRules();
    void readingRoundTrip_data();
    void readingRoundTrip();
    void readingSizeChangeKeepsStoredPlaces();
    void readingTickLoadsOnePoint();
    void loaderPictures();
    void loaderBesideDocument_data();
    void loaderBesideDocument();
    void printJob();
    void printJobIgnoresPalette();
    void freeCorner_data();
    void freeCorner();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCardDesign::init() {
    screen::overrideDotsPerInch(96);
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestCardDesign::cleanup() {
    m_dir.reset();
    screen::overrideDotsPerInch(0);
}

// A new document is a new card: what it writes is what the writer writes for one, and
// the canvas is the 91 x 55 card at the screen's pixels with its border.
void TestCardDesign::newDocumentWritesNewCard() {
    const CardDesign design;
    QCOMPARE(firstDifference(CardDocument::content(DesignContent()),
                             CardDocument::content(design.content())),
             QString());
    QCOMPARE(design.canvasOuterPixels(), QSize(344, 208));
    QCOMPARE(design.canvasInnerPixels(), QSize(340, 204));
    QCOMPARE(design.canvasInnerMm(), QSizeF(340, 204) / mmplacement::pixelsPerMm());
    QCOMPARE(design.background().canvasSize(), QSize(340, 204));
    QCOMPARE(design.onePointScaleText(), QStringLiteral("1.0"));
}

void TestCardDesign::itemText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("plain") << QStringLiteral("山田") << QStringLiteral("山田");
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("ab");
    QTest::newRow("lone CR") << QStringLiteral("a\rb\r") << QStringLiteral("ab");
    QTest::newRow("lone LF") << QStringLiteral("a\nb\n") << QStringLiteral("ab");
    QTest::newRow("every kind at once")
        << QStringLiteral("a\n\rb\r\nc\rd") << QStringLiteral("abcd");
    QTest::newRow("CR before CR LF") << QStringLiteral("a\r\r\nb") << QStringLiteral("ab");
    QTest::newRow("empty") << QString() << QString();
}

void TestCardDesign::itemText() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    CardDesign design;
    QCOMPARE(design.setItemText(4, typed), kept);
    QCOMPARE(design.itemText(4), kept);
    QCOMPARE(design.itemSizeMm(4), ItemRenderer::layout(design.itemStyle(4), kept).sizeMm());
}

// A centred item stays centred as its text changes; its style alone does not move it,
// and an item that is not centred keeps its place.
void TestCardDesign::centredItem() {
    CardDesign design;
    design.centreItem(0);
    QCOMPARE(design.itemCentred(0), 1);
    const double width = design.canvasInnerMm().width();
    QCOMPARE(design.itemLeft(0), cardrules::centredLeft(width, design.itemSizeMm(0).width()));

    design.setItemText(0, QStringLiteral("株式会社ずっと長い名前"));
    QCOMPARE(design.itemLeft(0), cardrules::centredLeft(width, design.itemSizeMm(0).width()));
    const float afterText = design.itemLeft(0);

    ItemStyle big = design.itemStyle(0);
    big.pointSize = 20;
    design.setItemStyle(0, big);
    QCOMPARE(design.itemLeft(0), afterText);

    const float left = design.itemLeft(1);
    design.setItemText(1, QStringLiteral("株式会社ずっと長い名前"));
    QCOMPARE(design.itemLeft(1), left);
}

void TestCardDesign::cardSize_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("taken");
    QTest::newRow("larger") << QStringLiteral("100") << QStringLiteral("60.5") << true;
    QTest::newRow("smallest") << QStringLiteral("10") << QStringLiteral("10") << true;
    QTest::newRow("largest") << QStringLiteral("1000") << QStringLiteral("55") << true;
    QTest::newRow("number then text") << QStringLiteral("70mm") << QStringLiteral("40") << true;
    QTest::newRow("full-width digits")
        << QStringLiteral("１００") << QStringLiteral("６０．５") << true;
    QTest::newRow("below 10 across") << QStringLiteral("9.99") << QStringLiteral("55") << false;
    QTest::newRow("below 10 down") << QStringLiteral("91") << QStringLiteral("9") << false;
    QTest::newRow("above the limit") << QStringLiteral("1000.5") << QStringLiteral("55") << false;
    QTest::newRow("huge") << QStringLiteral("1E+300") << QStringLiteral("55") << false;
    QTest::newRow("no number") << QStringLiteral("abc") << QStringLiteral("55") << false;
    QTest::newRow("empty") << QString() << QStringLiteral("55") << false;
}

// A card size is taken only when both sides are within the limits (the height is typed
// first, while the width is still 91); then the canvas takes it in whole pixels and the
// items go to their default places for the new height. The typed texts are kept either
// way.
void TestCardDesign::cardSize() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, taken);
    CardDesign design;
    for (int i = 0; i < 13; ++i)
        design.setItemPlace(i, 70, 70);
    const QSize before = design.canvasOuterPixels();

    design.setPaperText(Field::CardHeight, height);
    design.setPaperText(Field::CardWidth, width);
    QCOMPARE(design.paperText(Field::CardWidth), numbers::asciiNumberText(width));
    QCOMPARE(design.paperText(Field::CardHeight), numbers::asciiNumberText(height));

    if (!taken) {
        QCOMPARE(design.canvasOuterPixels(), before);
        QCOMPARE(design.itemLeft(0), 70.f);
        return;
    }
    const QSize outer(mmplacement::toPixels(design.paperNumber(Field::CardWidth)),
                      mmplacement::toPixels(design.paperNumber(Field::CardHeight)));
    QCOMPARE(design.canvasOuterPixels(), outer);
    QCOMPARE(design.canvasInnerPixels(), outer - QSize(4, 4));
    QCOMPARE(design.background().canvasSize(), outer - QSize(4, 4));
    for (int i = 0; i < 13; ++i) {
        const QPointF p = cardrules::defaultPlace(i, design.canvasOuterMm().height());
        QCOMPARE(design.itemLeft(i), float(p.x()));
        QCOMPARE(design.itemTop(i), float(p.y()));
    }
}

// Every new text in a size field lays the card out again, even when it reads as the
// same size; the same text again changes nothing.
void TestCardDesign::sameSizeTypedAgainLaysOut() {
    CardDesign design;
    QSignalSpy sizes(&design, &CardDesign::cardSizeChanged);
    design.setItemPlace(2, 30, 30);
    design.setPaperText(Field::CardWidth, QStringLiteral("91"));
    QCOMPARE(design.itemLeft(2), 30.f);
    design.setPaperText(Field::CardWidth, QStringLiteral("91.0"));
    QCOMPARE(design.itemLeft(2), float(cardrules::defaultPlace(2, 55).x()));
    QCOMPARE(sizes.count(), 0);
}

void TestCardDesign::onePointPulledOntoCard_data() {
    QTest::addColumn<QPointF>("place");
    QTest::addColumn<QPointF>("expected"); // farSide: inner size less the image's size
    QTest::newRow("partly on keeps its place") << QPointF(-5, -3) << QPointF(-5, -3);
    QTest::newRow("off to the left") << QPointF(-50, 4) << QPointF(0, 4);
    QTest::newRow("off above") << QPointF(4, -50) << QPointF(4, 0);
    QTest::newRow("off to the right") << QPointF(95, 4) << QPointF(farSide, 4);
    QTest::newRow("off below") << QPointF(4, 70) << QPointF(4, farSide);
    QTest::newRow("off left and above") << QPointF(-25, -11) << QPointF(0, 0);
    QTest::newRow("off right and below") << QPointF(92, 56) << QPointF(farSide, farSide);
}

// A smaller card pulls an image that now lies wholly off it back on; a loaded picture
// is pulled on as well.
void TestCardDesign::onePointPulledOntoCard() {
    QFETCH(QPointF, place);
    QFETCH(QPointF, expected);
    CardDesign design;
    design.setOnePointPicture(QStringLiteral("/p"), QImage(40, 20, QImage::Format_RGB32));
    design.setOnePointPlace(float(place.x()), float(place.y()));
    design.setPaperText(Field::CardWidth, QStringLiteral("90"));
    const QSizeF inner = design.canvasInnerMm();
    const QSizeF size = design.onePointSizeMm();
    QCOMPARE(design.onePointLeft(),
             float(expected.x() == farSide ? inner.width() - size.width() : expected.x()));
    QCOMPARE(design.onePointTop(),
             float(expected.y() == farSide ? inner.height() - size.height() : expected.y()));
}

// The position texts are what the document stores: typing one moves the image to what
// both read; pulling the image onto the card leaves them; placing writes both.
void TestCardDesign::onePointPosition() {
    CardDesign design;
    design.setOnePointPicture(QStringLiteral("/p"), QImage(40, 20, QImage::Format_RGB32));
    const QSizeF natural = imagescale::displaySizeMm(QSize(40, 20), 8);
    QCOMPARE(float(design.onePointSizeMm().width()), float(natural.width()));
    QCOMPARE(float(design.onePointSizeMm().height()), float(natural.height()));
    design.setOnePointPositionText(1, QStringLiteral("7.5mm"));
    QCOMPARE(design.onePointRectMm().topLeft(), QPointF(0, 7.5));

    design.setOnePointPositionText(0, QStringLiteral("-500"));
    QCOMPARE(design.onePointLeft(), -500.f);
    design.clampOnePoint();
    QCOMPARE(design.onePointLeft(), 0.f);
    QCOMPARE(design.onePointLeftText(), QStringLiteral("-500"));

    design.setOnePointPosition(14.45f, 3.f);
    QCOMPARE(design.onePointLeftText(), QStringLiteral("14.45"));
    QCOMPARE(design.onePointTopText(), QStringLiteral("3"));
    QCOMPARE(design.content().imageLeft, QStringLiteral("14.45"));

    // A drag writes the texts while the image stays.
    design.setOnePointPositionTexts(QStringLiteral("30"), QStringLiteral("31"));
    QCOMPARE(design.onePointLeft(), 14.45f);
}

void TestCardDesign::scaleText_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 0 << "0.2";
    QTest::newRow("start-up") << 8 << "1.0";
    QTest::newRow("last") << 18 << "2.0";
    QTest::newRow("none") << -1 << "";
    QTest::newRow("past the list") << 19 << "";
}

// The scale as the list shows it, which the printout reads; no selection shows nothing.
void TestCardDesign::scaleText() {
    QFETCH(int, index);
    QFETCH(QString, text);
    CardDesign design;
    design.setOnePointScaleIndex(index);
    QCOMPARE(design.onePointScaleText(), text);
}

// A step clears the centred mark and snaps to the half millimetre; centring sets it.
void TestCardDesign::positionButtons() {
    CardDesign design;
    design.centreItem(3);
    design.nudgeItem(3, cardrules::NudgeDirection::Right);
    QCOMPARE(design.itemCentred(3), 0);
    const float centred =
        cardrules::centredLeft(design.canvasInnerMm().width(), design.itemSizeMm(3).width());
    QCOMPARE(design.itemLeft(3), float(cardrules::snapToHalf(centred + 0.5)));

    design.setItemPlace(4, 1.5f, 20);
    design.nudgeItem(4, cardrules::NudgeDirection::Left); // inside the near margin
    QCOMPARE(design.itemLeft(4), 1.5f);
    design.nudgeItem(4, cardrules::NudgeDirection::Up);
    QCOMPARE(design.itemTop(4), 19.5f);
}

void TestCardDesign::overflow_data() {
    QTest::addColumn<QPointF>("place");
    QTest::addColumn<bool>("overflows");
    QTest::newRow("inside") << QPointF(10, 10) << false;
    QTest::newRow("past the right edge") << QPointF(88, 10) << true;
    QTest::newRow("past the bottom") << QPointF(10, 53) << true;
    QTest::newRow("left of the card counts not") << QPointF(-40, 10) << false;
}

void TestCardDesign::overflow() {
    QFETCH(QPointF, place);
    QFETCH(bool, overflows);
    CardDesign design;
    design.setItemPlace(5, float(place.x()), float(place.y()));
    QCOMPARE(design.itemOverflows(5), overflows);
    QCOMPARE(design.anyItemOverflows(), overflows);
}

// A new card starts the items and the one-point image afresh; the paper fields, the
// centred marks, the scale and the background picture are not part of it.
void TestCardDesign::newCardKeeps() {
    CardDesign design;
    design.setPaperText(Field::CardHeight, QStringLiteral("60"));
    design.setItemText(2, QStringLiteral("x"));
    ItemStyle style;
    style.bold = true;
    design.setItemStyle(1, style);
    design.setItemCentred(2, 1);
    design.setOnePointScaleIndex(3);
    design.setOnePointShown(1);
    design.setOnePointPicture(QStringLiteral("/p"), QImage(4, 4, QImage::Format_RGB32));
    design.setOnePointPosition(5, 6);
    design.setCardColour(Qt::red);
    design.setBackgroundShown(true);
    design.setBackgroundPicture(filled(QSize(8, 8), Qt::blue, QImage::Format_RGB32));

    design.newCard();
    for (int i = 0; i < 13; ++i) {
        QCOMPARE(design.itemText(i), itemnumbering::itemNumber(i));
        QCOMPARE(design.itemStyle(i).bold, false);
        QCOMPARE(design.itemStyle(i).pointSize, i == 1 ? 12.f : i == 3 ? 14.f : 9.f);
        QCOMPARE(design.itemTop(i),
                 float(cardrules::defaultPlace(i, design.canvasOuterMm().height()).y()));
    }
    QCOMPARE(design.itemCentred(2), 1);
    QCOMPARE(design.paperText(Field::CardHeight), QStringLiteral("60"));
    QCOMPARE(design.onePointScaleIndex(), 3);
    QCOMPARE(design.onePointShown(), 0);
    QVERIFY(!design.onePointVisible());
    QVERIFY(design.onePointPath().isEmpty());
    QCOMPARE(design.onePointRectMm().topLeft(), QPointF(0, 0));
    QCOMPARE(design.content().imageLeft, QStringLiteral("0"));
    QCOMPARE(design.cardColour(), QColor(Qt::white));
    QVERIFY(design.hasBackgroundPicture());
}

void TestCardDesign::resetPaperSettings() {
    CardDesign design;
    const PaperFields typed = {QStringLiteral("80"), QStringLiteral("50"), QStringLiteral("1"),
                               QStringLiteral("2"),  QStringLiteral("3"),  QStringLiteral("4"),
                               QStringLiteral("6")};
    for (int f = 0; f < PaperFields::fieldCount; ++f)
        design.setPaperText(Field(f), typed.text(Field(f)));
    design.setFrame(true);
    design.resetPaperSettings();
    QCOMPARE(design.paperTexts(), PaperFields());
    QVERIFY(!design.frame());
    QCOMPARE(design.canvasOuterPixels(), CardDesign().canvasOuterPixels());
}

void TestCardDesign::printCardSizeFix_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("printedWidth");
    QTest::addColumn<QString>("printedHeight");
    QTest::newRow("both fine") << "80"
                               << "50"
                               << "80"
                               << "50";
    QTest::newRow("narrow") << "9"
                            << "50"
                            << "91"
                            << "50";
    QTest::newRow("low") << "80"
                         << "abc"
                         << "80"
                         << "55";
    QTest::newRow("both") << "-1"
                          << ""
                          << "91"
                          << "55";
}

// A side below 10 mm is typed over with 91 or 55 before printing, and the canvas takes
// the size as after any edit; the items stay where the screen showed them.
void TestCardDesign::printCardSizeFix() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, printedWidth);
    QFETCH(QString, printedHeight);
    CardDesign design;
    design.setPaperText(Field::CardWidth, width);
    design.setPaperText(Field::CardHeight, height);
    design.setItemPlace(0, 40, 30);
    design.setItemPlace(12, 3.5f, 2);
    design.fixCardSizeForPrint();
    QCOMPARE(design.paperText(Field::CardWidth), printedWidth);
    QCOMPARE(design.paperText(Field::CardHeight), printedHeight);
    QCOMPARE(design.canvasOuterPixels(), QSize(mmplacement::toPixels(printedWidth.toDouble()),
                                               mmplacement::toPixels(printedHeight.toDouble())));
    QCOMPARE(design.itemLeft(0), 40.f);
    QCOMPARE(design.itemTop(0), 30.f);
    QCOMPARE(design.itemLeft(12), 3.5f);
    QCOMPARE(design.itemTop(12), 2.f);
}

// Each change tells what it changed, and changed() follows; a change to the same value
// tells nothing.
void TestCardDesign::signalsOfOneChange() {
    CardDesign design;
    QSignalSpy items(&design, &CardDesign::itemChanged);
    QSignalSpy paper(&design, &CardDesign::paperChanged);
    QSignalSpy sizes(&design, &CardDesign::cardSizeChanged);
    QSignalSpy onePoint(&design, &CardDesign::onePointChanged);
    QSignalSpy background(&design, &CardDesign::backgroundChanged);
    QSignalSpy frames(&design, &CardDesign::frameChanged);
    QSignalSpy any(&design, &CardDesign::changed);
    const auto counts = [&] {
        return QList<int>{int(items.count()),    int(paper.count()),      int(sizes.count()),
                          int(onePoint.count()), int(background.count()), int(frames.count())};
    };

    design.setItemText(7, design.itemText(7));
    design.setPaperText(Field::Rows, QStringLiteral("5"));
    design.setFrame(false);
    design.setOnePointScaleIndex(8);
    design.setBackgroundFitted(false);
    QCOMPARE(any.count(), 0);

    design.setItemText(7, QStringLiteral("x"));
    QCOMPARE(items.takeFirst().at(0).toInt(), 7);
    design.setPaperText(Field::Rows, QStringLiteral("4"));
    QCOMPARE(counts(), (QList<int>{0, 1, 0, 0, 0, 0}));
    design.setPaperText(Field::CardWidth, QStringLiteral("80"));
    QCOMPARE(sizes.count(), 1);
    QCOMPARE(background.count(), 1); // the surface follows the canvas
    design.setFrame(true);
    QCOMPARE(frames.takeFirst().at(0).toBool(), true);
    design.setOnePointPlace(3, 4);
    QCOMPARE(onePoint.count(), 1);
    design.setBackgroundFitted(true);
    QCOMPARE(background.count(), 2);
    QVERIFY(design.backgroundFitted());
    QCOMPARE(any.count(), 6); // once for each of the six changes
}

// The card colour restarts the surface (pastes go) even when it is the same colour; the
// box off takes the picture away but keeps its path.
void TestCardDesign::backgroundRules() {
    CardDesign design;
    QVERIFY(design.canvasSurface().isNull());
    design.pasteIntoBackground(filled(QSize(4, 4), Qt::red, QImage::Format_RGB32),
                               QRectF(0, 0, 10, 10));
    QCOMPARE(design.canvasSurface().pixelColor(5, 5), QColor(Qt::red));
    design.setCardColour(Qt::white);
    QVERIFY(design.canvasSurface().isNull());

    design.setBackgroundPath(QStringLiteral("/bg"));
    design.setBackgroundShown(true);
    design.setBackgroundPicture(filled(QSize(20, 10), Qt::blue, QImage::Format_RGB32));
    QCOMPARE(design.canvasSurface().pixelColor(5, 5), QColor(Qt::blue));
    QCOMPARE(design.canvasSurface().pixelColor(30, 30), QColor(Qt::white));
    design.setBackgroundShown(false);
    QVERIFY(!design.hasBackgroundPicture());
    QCOMPARE(design.backgroundPath(), QStringLiteral("/bg"));
}

void TestCardDesign::readingRoundTrip_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("exact"); // written by this program: read and written unchanged
    QTest::newRow("known design") << QFINDTESTDATA("data/documents/known-design") << false;
    QTest::newRow("from Windows") << QFINDTESTDATA("data/documents/windows-design") << false;
    QTest::newRow("rich design") << QString() << true;
    QTest::newRow("new card") << QStringLiteral("new") << true;
}

// A document read into the document and written again gives the same bytes; one with
// values the reader normalises (a text where a number belongs) does after one pass.
void TestCardDesign::readingRoundTrip() {
    QFETCH(QString, document);
    QFETCH(bool, exact);
    if (document.isEmpty() || document == QStringLiteral("new")) {
        const DesignContent content =
            document.isEmpty() ? richContent(path(QStringLiteral("pic.bmp"))) : DesignContent();
        document = path(QStringLiteral("design"));
        QVERIFY(CardDocument::save(content, document).ok);
    }
    QByteArray bytes = readAll(document);
    QVERIFY(!bytes.isEmpty());

    for (int pass = 0; pass < 2; ++pass) {
        CardDesign design;
        // Starting from another design shows that every value comes from the document.
        design.setPaperText(Field::CardWidth, QStringLiteral("70"));
        design.setItemCentred(0, 1);
        const CardDesign::ReadingFollowUp followUp =
            design.applyReading(CardDocumentReader::read(document));
        QVERIFY(!followUp.displayMessage);
        const QByteArray written = CardDocument::content(design.content());
        if (pass == 1 || exact)
            QCOMPARE(firstDifference(bytes, written), QString());
        bytes = written;
        document = path(QStringLiteral("again"));
        QVERIFY(writeAll(document, bytes));
    }
}

// A document with another card size is laid out for it, then the stored places of items
// 0 to 8 win; items 9 to 12 come later and keep theirs anyway.
void TestCardDesign::readingSizeChangeKeepsStoredPlaces() {
    DesignContent content;
    content.paper.cardWidth = QStringLiteral("100");
    content.paper.cardHeight = QStringLiteral("60");
    for (int i = 0; i < 13; ++i)
        content.items[i].left = 1.5f + float(i), content.items[i].top = 2.25f + 3 * float(i);
    QVERIFY(CardDocument::save(content, path(QStringLiteral("big"))).ok);

    CardDesign design;
    design.applyReading(CardDocumentReader::read(path(QStringLiteral("big"))));
    QCOMPARE(design.canvasOuterPixels(),
             QSize(mmplacement::toPixels(100), mmplacement::toPixels(60)));
    for (int i = 0; i < 13; ++i) {
        QCOMPARE(design.itemLeft(i), content.items[i].left);
        QCOMPARE(design.itemTop(i), content.items[i].top);
    }
}

// The flag turning the image on asks the caller to load it at that point of the reading,
// and once more at the end; a greyed flag leaves the image as it is.
void TestCardDesign::readingTickLoadsOnePoint() {
    const struct {
        int shownBefore;
        int stored;
        int ticks;
    } cases[] = {{0, 1, 1}, {1, 1, 0}, {0, 2, 0}, {2, 1, 0}, {1, 0, 0}};
    for (const auto& c : cases) {
        DesignContent content;
        content.onePointPath = QStringLiteral("/nowhere/pic");
        content.onePointShown = c.stored;
        QVERIFY(CardDocument::save(content, path(QStringLiteral("d"))).ok);
        CardDesign design;
        design.setOnePointShown(c.shownBefore);
        int ticks = 0;
        const CardDesign::ReadingFollowUp followUp = design.applyReading(
            CardDocumentReader::read(path(QStringLiteral("d"))), [&] { ++ticks; });
        QCOMPARE(ticks, c.ticks);
        QCOMPARE(design.onePointShown(), c.stored);
        // A document keeps the path only with a flag that is not 0.
        QCOMPARE(followUp.loadOnePoint, c.stored != 0);
    }
}

// The loader brings the document's pictures as the window does: the one-point file
// relocated into the library, the companion background copied to the working folder;
// pictures that are there but refused are named.
void TestCardDesign::loaderPictures() {
    const QString library = path(QStringLiteral("名刺_Data"));
    const QString work = path(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(library + QStringLiteral("/a.files")));
    QVERIFY(QDir().mkpath(work));
    const QString document = library + QStringLiteral("/a");
    const QString picture =
        writePicture(library + QStringLiteral("/a.files/velmOPic"),
                     filled(QSize(40, 20), QColor(0, 200, 100), QImage::Format_RGB32));
    writePicture(document + QStringLiteral(".files/背景"),
                 filled(QSize(30, 30), Qt::blue, QImage::Format_RGB32));
    DesignContent content;
    content.onePointPath = QStringLiteral("C:\\Users\\y\\名刺_Data\\a.files\\velmOPic");
    content.onePointShown = 1;
    QVERIFY(CardDocument::save(content, document).ok);

    CardDesign design;
    const DesignLoader loader({library, work, false});
    DesignLoader::Result result = loader.open(design, document);
    QCOMPARE(result.outcome, CardReading::Outcome::Read);
    QCOMPARE(result.onePoint, onepointloader::Outcome::Loaded);
    QVERIFY(result.refused.isEmpty());
    QCOMPARE(design.onePointPath(), picture);
    QVERIFY(design.onePointVisible());
    QCOMPARE(design.onePointPicture().pixelColor(0, 0), QColor(0, 200, 100));
    QCOMPARE(design.backgroundPath(), work + QStringLiteral("/背景"));
    QVERIFY(design.backgroundShown());
    QCOMPARE(design.canvasSurface().pixelColor(10, 10), QColor(Qt::blue));

    // Damaged pictures: both named, the image dropped, the background box off.
    QVERIFY(writeAll(picture, "BM not a picture"));
    QVERIFY(writeAll(document + QStringLiteral(".files/背景"), "BM not a picture"));
    CardDesign damaged;
    result = loader.open(damaged, document);
    QCOMPARE(result.onePoint, onepointloader::Outcome::Invalid);
    QCOMPARE(result.refused.size(), 2);
    QCOMPARE(damaged.onePointShown(), 0);
    QVERIFY(damaged.onePointPath().isEmpty());
    QVERIFY(!damaged.backgroundShown());
    QVERIFY(!damaged.hasBackgroundPicture());

    // No file at all: a new card.
    CardDesign fresh;
    fresh.setItemText(0, QStringLiteral("x"));
    QCOMPARE(loader.open(fresh, path(QStringLiteral("none"))).outcome,
             CardReading::Outcome::NoFile);
    QCOMPARE(fresh.itemText(0), itemnumbering::itemNumber(0));
}

void TestCardDesign::loaderBesideDocument_data() {
    QTest::addColumn<QString>("stored"); // {dir}: the test's folder
    QTest::addColumn<QString>("found");  // relative to the test's folder; empty: none
    QTest::newRow("where it says") << "{dir}/名刺_Data/a.files/velmOPic"
                                   << "名刺_Data/a.files/velmOPic";
    QTest::newRow("another machine's library") << "D:\\名刺_Data\\a.files\\velmOPic"
                                               << "名刺_Data/a.files/velmOPic";
    QTest::newRow("only in the companion folder") << "C:\\Users\\y\\AppData\\velmOPic"
                                                  << "名刺_Data/a.files/velmOPic";
    QTest::newRow("nowhere") << "C:\\Users\\y\\other"
                             << "";
}

// velmo-print's loader also looks beside the document: the path relocated into the
// document's folder, then the file's name in the companion folder. A picture found
// nowhere is left out without being a refusal.
void TestCardDesign::loaderBesideDocument() {
    QFETCH(QString, stored);
    QFETCH(QString, found);
    const QString folder = path(QStringLiteral("名刺_Data"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/a.files")));
    writePicture(folder + QStringLiteral("/a.files/velmOPic"),
                 filled(QSize(8, 8), Qt::red, QImage::Format_RGB32));
    DesignContent content;
    content.onePointPath = QString(stored).replace(QStringLiteral("{dir}"), m_dir->path());
    content.onePointShown = 1;
    const QString document = folder + QStringLiteral("/a");
    QVERIFY(CardDocument::save(content, document).ok);

    CardDesign design;
    const DesignLoader::Result result =
        DesignLoader({QString(), QString(), true}).open(design, document);
    QVERIFY(result.refused.isEmpty());
    QCOMPARE(design.onePointPath(), found.isEmpty() ? QString() : path(found));
    QCOMPARE(design.onePointVisible(), !found.isEmpty());
    QCOMPARE(printjob::fromDesign(design, {}).onePoint.shown, !found.isEmpty());
}

// The job carries the design as it is, with the dialog's choices; the background is the
// card-sized surface, not the picture.
void TestCardDesign::printJob() {
    CardDesign design;
    design.setPaperText(Field::CardWidth, QStringLiteral("80"));
    design.setItemText(2, QStringLiteral("山田"));
    design.setFrame(true);
    design.setOnePointScaleIndex(10);
    design.setOnePointShown(2);
    design.setOnePointPicture(QStringLiteral("/p"), QImage(40, 20, QImage::Format_RGB32));
    design.setOnePointPlace(3, 4);
    design.setBackgroundShown(true);
    design.setBackgroundPicture(filled(QSize(2000, 1500), Qt::blue, QImage::Format_RGB32));

    const PrintChoices choices{1, QStringLiteral("257"), QStringLiteral("3"), true};
    const PrintJob job = printjob::fromDesign(design, choices);
    QCOMPARE(job.items[2].text, QStringLiteral("山田"));
    QCOMPARE(job.items[2].left, design.itemLeft(2));
    QCOMPARE(job.paper.cardWidth, QStringLiteral("80"));
    QVERIFY(job.frame);
    QCOMPARE(job.paperKind, 1);
    QCOMPARE(job.cutPaperCode, QStringLiteral("257"));
    QCOMPARE(job.copies, QStringLiteral("3"));
    QVERIFY(job.testPrint);
    QCOMPARE(job.canvasWidth, float(design.canvasInnerMm().width()));
    QCOMPARE(job.surface.size(), design.canvasInnerPixels());
    QVERIFY(job.onePoint.shown); // a greyed box prints as a ticked one
    QCOMPARE(job.onePoint.scale, QStringLiteral("1.2"));
    QCOMPARE(job.onePoint.left, 3.f);
    QCOMPARE(job.onePoint.width, float(design.onePointSizeMm().width()));
    QCOMPARE(job.frameColour, QColor(Qt::black));

    design.setBackgroundShown(false);
    QVERIFY(printjob::fromDesign(design, choices).surface.isNull());
}

// Transparency prints over white and the frame in black whatever the palette says.
void TestCardDesign::printJobIgnoresPalette() {
    const QPalette saved = QGuiApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    QGuiApplication::setPalette(dark);

    CardDesign design;
    QImage picture = filled(QSize(4, 4), Qt::transparent, QImage::Format_ARGB32);
    picture.setPixelColor(0, 0, Qt::red);
    design.setOnePointPicture(QStringLiteral("/p"), picture);
    const PrintJob job = printjob::fromDesign(design, {});
    QGuiApplication::setPalette(saved);

    QVERIFY(!job.onePoint.picture.hasAlphaChannel());
    QCOMPARE(job.onePoint.picture.pixelColor(1, 1), QColor(Qt::white));
    QCOMPARE(job.onePoint.picture.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(job.frameColour, QColor(Qt::black));
}

void TestCardDesign::freeCorner_data() {
    QTest::addColumn<bool>("portrait");
    QTest::addColumn<QList<QRectF>>("texts");
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QPointF>("expected");
    const QSizeF code(15, 15);
    const QRectF bottomRight(70, 40, 18, 10);
    const QRectF bottomLeft(2, 45, 30, 6);
    const QRectF topRight(60, 2, 30, 6);
    const QRectF topLeft(2, 2, 40, 8);
    QTest::newRow("empty card") << false << QList<QRectF>{} << code << QPointF(73, 37);
    QTest::newRow("company at the top-left")
        << false << QList<QRectF>{topLeft} << code << QPointF(73, 37);
    QTest::newRow("bottom-right taken")
        << false << QList<QRectF>{bottomRight} << code << QPointF(3, 37);
    QTest::newRow("both bottoms taken")
        << false << QList<QRectF>{bottomRight, bottomLeft} << code << QPointF(73, 3);
    QTest::newRow("only top-left free")
        << false << QList<QRectF>{bottomRight, bottomLeft, topRight} << code << QPointF(3, 3);
    // Every corner covers text: the one covering least (a sliver at the top-left).
    QTest::newRow("nothing free") << false
                                  << QList<QRectF>{bottomRight, bottomLeft, topRight,
                                                   QRectF(17, 17, 5, 5)}
                                  << code << QPointF(3, 3);
    // Seen turned clockwise: the card's top-right is seen at the bottom-right.
    QTest::newRow("portrait, empty card") << true << QList<QRectF>{} << code << QPointF(73, 3);
    QTest::newRow("portrait, seen bottom-right taken")
        << true << QList<QRectF>{topRight} << code << QPointF(73, 37);
    QTest::newRow("picture larger than the card")
        << false << QList<QRectF>{} << QSizeF(100, 60) << QPointF(0, 0);
}

void TestCardDesign::freeCorner() {
    QFETCH(bool, portrait);
    QFETCH(QList<QRectF>, texts);
    QFETCH(QSizeF, picture);
    QFETCH(QPointF, expected);
    QCOMPARE(freecorner::place(picture, QSizeF(91, 55), texts, portrait), expected);
}

VELMO_TEST_MAIN(TestCardDesign)
#include "tst_carddesign.moc"
