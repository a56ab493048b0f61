#include "TestMain.h"
#include "WindowTest.h"

#include "tst_printpdf.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "CardPrinter.h"
#include "ImageDrag.h"
#include "ItemLabel.h"
#include "MainWindow.h"
#include "MmScale.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "PrintJobBuilder.h"
#include "PrintLayout.h"
#include "TestTools.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <vector>

// The text items lie over the one-point image on the canvas as they print over it, and
// presses where a label covers the image still reach both: the drawn text selects the
// item, the rest of the image (or Ctrl) starts the image drag. Real events go to the
// window, so the window system's choice of widget under the pointer is part of the test.
class TestCanvasStacking : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void textShowsOverPictureAsPrinted();
    void pressWhereLabelCoversPicture_data();
    void pressWhereLabelCoversPicture();
    void dragFromLabelsEmptyAreaMovesPicture();
    void selectedLabelLeavesPictureUncovered();

private:
    QPoint windowPoint(const QPointF& canvasPixels) const;
    QPointF canvasPoint(const QPointF& labelPixels) const;
    QColor canvasPixel(const QImage& grab, const QPointF& labelPixels) const;
    QPointF designMm(const QPointF& labelPixels) const;

    ItemLabel* m_label = nullptr;
    // Points on the label, in its pixels: the middle of the first and the second square,
    // and the empty area between them over the image and beside it.
    QPointF m_firstInk;
    QPointF m_secondInk;
    QPointF m_gapOverPicture;
    QPointF m_gapBeside;
};

namespace {

const QColor pictureColour(0, 160, 160);

bool near(const QColor& a, const QColor& b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor& c) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QPointF guideTopLeft(const CardCanvas* canvas) {
    const auto lines = canvas->guideLines();
    return QPointF(lines[2].x1(), lines[0].y1());
}

} // namespace

void TestCanvasStacking::init() {
    QVERIFY(openWindow());
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(pictureColour);
    const QString path = QDir::homePath() + QStringLiteral("/mark.bmp");
    QVERIFY(picture.save(path, "BMP"));
    m_form->onePointPicture().takeOnePointFile(path);
    CardDesign& design = m_form->design();
    design.setOnePointPositionText(0, QStringLiteral("10"));
    design.setOnePointPositionText(1, QStringLiteral("10"));
    QVERIFY(m_form->onePointImage()->isVisible());

    // Two solid squares a wide gap apart: solid text colour at their middles, none between.
    m_label = m_form->itemLabel(0);
    m_form->itemInput(0)->setText(QStringLiteral("■　　■"));
    ItemStyle style = design.itemStyle(0);
    style.pointSize = 20;
    design.setItemStyle(0, style);

    // The label's own hit test along its middle finds the two squares.
    const double y = m_label->height() / 2.0;
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < m_label->width(); ++x) {
        if (!m_label->textAt(QPointF(x + 0.5, y)))
            continue;
        if (!runs.empty() && runs.back().second == x - 1)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    QCOMPARE(int(runs.size()), 2);
    m_firstInk = QPointF((runs[0].first + runs[0].second) / 2.0 + 0.5, y);
    m_secondInk = QPointF((runs[1].first + runs[1].second) / 2.0 + 0.5, y);
    const double gapMiddle = (runs[0].second + runs[1].first) / 2.0;
    QVERIFY(runs[1].first - runs[0].second > 30);
    m_gapOverPicture = QPointF(gapMiddle - 10, y);
    m_gapBeside = QPointF(gapMiddle + 10, y);

    // The image's right edge runs through the middle of the gap, the label's middle
    // through the image's.
    const double ppm = mmplacement::pixelsPerMm();
    const QRectF image = design.onePointRectMm();
    QVERIFY(m_label->height() / ppm < image.height());
    design.setItemPlace(0, float(image.right() - gapMiddle / ppm),
                        float(image.center().y() - y / ppm));
    const QRect imageArea = m_form->onePointImage()->geometry();
    QVERIFY(imageArea.contains(canvasPoint(m_firstInk).toPoint()));
    QVERIFY(imageArea.contains(canvasPoint(m_gapOverPicture).toPoint()));
    QVERIFY(!imageArea.contains(canvasPoint(m_gapBeside).toPoint()));
    QVERIFY(!imageArea.contains(canvasPoint(m_secondInk).toPoint()));

    // Another item is selected to begin with.
    m_form->itemInput(1)->setFocus();
    QCOMPARE(m_form->state().selectedItem, 1);
}

void TestCanvasStacking::cleanup() {
    m_form.reset();
}

QPointF TestCanvasStacking::canvasPoint(const QPointF& labelPixels) const {
    return labelPixels + QPointF(m_label->pos());
}

QPoint TestCanvasStacking::windowPoint(const QPointF& canvasPixels) const {
    return m_form->cardCanvas()->mapTo(m_form.get(), canvasPixels.toPoint());
}

QColor TestCanvasStacking::canvasPixel(const QImage& grab, const QPointF& labelPixels) const {
    return grab.pixelColor(canvasPoint(labelPixels).toPoint());
}

QPointF TestCanvasStacking::designMm(const QPointF& labelPixels) const {
    return QPointF(m_form->design().itemLeft(0), m_form->design().itemTop(0)) +
           labelPixels / mmplacement::pixelsPerMm();
}

void TestCanvasStacking::textShowsOverPictureAsPrinted() {
    const QImage grab = m_form->cardCanvas()->grab().toImage();
    QVERIFY2(near(canvasPixel(grab, m_firstInk), Qt::black),
             qPrintable(describe(canvasPixel(grab, m_firstInk))));
    QVERIFY(near(canvasPixel(grab, m_gapOverPicture), pictureColour));
    QVERIFY(near(canvasPixel(grab, m_secondInk), Qt::black));

    VELMO_NEED_TOOL(testtools::poppler);
    const PrintJob job = printjob::fromDesign(m_form->design(), PrintChoices());
    const QString pdf = QDir::homePath() + QStringLiteral("/card.pdf");
    QVERIFY(CardPrinter::writePdf(pdf, job));
    const QPointF card = PrintLayout(job, PrintLayout::Output::Pdf).cards().front().topLeft();
    constexpr int dpi = 300;
    const QImage page = PdfProbe(pdf).render(1, dpi);
    QVERIFY(!page.isNull());
    const auto printed = [&](const QPointF& labelPixels) {
        const QPointF mm = card + designMm(labelPixels);
        return PdfProbe::pixelAt(page, dpi, mm.x(), mm.y());
    };
    QVERIFY2(near(printed(m_firstInk), Qt::black), qPrintable(describe(printed(m_firstInk))));
    QVERIFY(near(printed(m_gapOverPicture), pictureColour));
    QVERIFY(near(printed(m_secondInk), Qt::black));
}

void TestCanvasStacking::pressWhereLabelCoversPicture_data() {
    QTest::addColumn<int>("point"); // 0 first square, 1 gap over image, 2 gap beside, 3 second
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("drags");

    QTest::newRow("text over the image") << 0 << Qt::KeyboardModifiers() << false;
    QTest::newRow("text over the image, Ctrl")
        << 0 << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    QTest::newRow("empty label over the image") << 1 << Qt::KeyboardModifiers() << true;
    QTest::newRow("empty label beside the image") << 2 << Qt::KeyboardModifiers() << false;
    QTest::newRow("text beside the image") << 3 << Qt::KeyboardModifiers() << false;
    QTest::newRow("text beside the image, Ctrl")
        << 3 << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
}

void TestCanvasStacking::pressWhereLabelCoversPicture() {
    QFETCH(int, point);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, drags);
    const QPointF points[] = {m_firstInk, m_gapOverPicture, m_gapBeside, m_secondInk};
    const QPoint at = windowPoint(canvasPoint(points[point]));
    const QRectF before = m_form->onePointImage()->rectMm();

    QTest::mousePress(m_form->windowHandle(), Qt::LeftButton, modifiers, at);
    QCOMPARE(m_form->imageDrag().isDragging(), drags);
    QCOMPARE(m_form->state().selectedItem, drags ? 1 : 0);
    QTest::mouseRelease(m_form->windowHandle(), Qt::LeftButton, modifiers, at);

    QVERIFY(!m_form->imageDrag().isDragging());
    QCOMPARE(m_form->onePointImage()->rectMm(), before);
}

void TestCanvasStacking::dragFromLabelsEmptyAreaMovesPicture() {
    QWindow* window = m_form->windowHandle();
    CardCanvas* canvas = m_form->cardCanvas();
    const double ppm = mmplacement::pixelsPerMm();
    const QPoint pressAt = windowPoint(canvasPoint(m_gapOverPicture));
    const QPointF grabbedMm =
        QPointF(m_form->onePointImage()->mapFrom(m_form.get(), pressAt)) / ppm;

    QTest::mousePress(window, Qt::LeftButton, {}, pressAt);
    QVERIFY(m_form->imageDrag().isDragging());

    // Over the label's part that covers the image the outline is followed as over the
    // image: the guides show where the image would land.
    const QPointF step(-4, 3);
    QTest::mouseMove(window, windowPoint(canvasPoint(m_gapOverPicture + step)));
    const QPointF expectedGuide = m_form->onePointImage()->rectMm().topLeft() + step / ppm;
    QVERIFY(QLineF(guideTopLeft(canvas), expectedGuide).length() < 0.05);

    // Dropped on the free canvas, the image lands with the grabbed point under the pointer.
    const QPointF dropMm(60, 40);
    const QPointF dropPixels = QPointF(canvas->contentsRect().topLeft()) + dropMm * ppm;
    QVERIFY(canvas->childAt(dropPixels.toPoint()) == nullptr);
    QTest::mouseMove(window, windowPoint(dropPixels));
    QTest::mouseRelease(window, Qt::LeftButton, {}, windowPoint(dropPixels));

    QVERIFY(!m_form->imageDrag().isDragging());
    const QPointF landed = m_form->onePointImage()->rectMm().topLeft();
    QVERIFY2(QLineF(landed, dropMm - grabbedMm).length() < 0.1,
             qPrintable(QStringLiteral("%1, %2").arg(landed.x()).arg(landed.y())));
    QCOMPARE(m_form->state().selectedItem, 1);
}

void TestCanvasStacking::selectedLabelLeavesPictureUncovered() {
    QTest::mouseClick(m_form->windowHandle(), Qt::LeftButton, {},
                      windowPoint(canvasPoint(m_firstInk)));
    QCOMPARE(m_form->state().selectedItem, 0);
    QVERIFY(m_label->isOpaque());

    const QColor selected(224, 224, 224);
    QImage grab = m_form->cardCanvas()->grab().toImage();
    QVERIFY(near(canvasPixel(grab, m_firstInk), Qt::black));
    QVERIFY2(near(canvasPixel(grab, m_gapOverPicture), pictureColour, 0),
             qPrintable(describe(canvasPixel(grab, m_gapOverPicture))));
    QVERIFY(near(canvasPixel(grab, m_gapBeside), selected, 0));

    // The image moved away, the selection's background fills the whole label again.
    m_form->design().setOnePointPositionText(1, QStringLiteral("40"));
    QVERIFY(!m_form->onePointImage()->geometry().intersects(m_label->geometry()));
    grab = m_form->cardCanvas()->grab().toImage();
    QVERIFY(near(canvasPixel(grab, m_gapOverPicture), selected, 0));
}

VELMO_TEST_MAIN(TestCanvasStacking)
#include "tst_canvasstacking.moc"
