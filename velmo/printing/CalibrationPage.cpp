#include "CalibrationPage.h"

#include "CardDesign.h"
#include "CardPrinter.h"
#include "NumberRules.h"
#include "PdfFile.h"
#include "PrintLayout.h"

#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double crossArm = 6;
constexpr double crossRing = 2;

// Text in millimetres: the painter works in mm, and a font's pixel size is whole, so the
// text is drawn at a tenth of the scale.
void drawText(QPainter& painter, const QPointF& at, double heightMm, const QString& text,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignBottom) {
    painter.save();
    painter.translate(at);
    painter.scale(0.1, 0.1);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(int(std::lround(heightMm * 10)));
    painter.setFont(font);
    const QRectF box(-5000, -5000, 10000, 10000);
    QRectF placed = box;
    if (alignment & Qt::AlignLeft)
        placed.setLeft(0);
    if (alignment & Qt::AlignRight)
        placed.setRight(0);
    if (alignment & Qt::AlignTop)
        placed.setTop(0);
    if (alignment & Qt::AlignBottom)
        placed.setBottom(0);
    painter.drawText(placed, int(alignment), text);
    painter.restore();
}

QString mmText(double mm) {
    // Adding 0 turns a rounded -0 into 0.
    return numbers::shortestDouble(std::round(mm * 10) / 10 + 0.0);
}

// One scale: ticks every millimetre from `from` to +reach, crossing the card's edge at its
// 0, longer every 5 mm with the number beside them. across: the scale runs left to right
// over a left edge, ticks and numbers above it; otherwise top to bottom over a top edge,
// ticks and numbers to its left.
void drawScale(QPainter& painter, const QPointF& zero, int from, bool across) {
    const int reach = CalibrationPage::scaleReach;
    for (int mm = from; mm <= reach; ++mm) {
        const bool major = mm % 5 == 0;
        const double length = mm == 0 ? 5 : major ? 3 : 1.5;
        if (across) {
            const QPointF base(zero.x() + mm, zero.y());
            painter.drawLine(base, base - QPointF(0, length));
            if (major)
                drawText(painter, base - QPointF(0, length + 0.4), 2, QString::number(mm),
                         Qt::AlignHCenter | Qt::AlignBottom);
        } else {
            const QPointF base(zero.x(), zero.y() + mm);
            painter.drawLine(base, base - QPointF(length, 0));
            if (major)
                drawText(painter, base - QPointF(length + 0.4, 0), 2, QString::number(mm),
                         Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    if (across)
        painter.drawLine(zero + QPointF(from, 0), zero + QPointF(reach, 0));
    else
        painter.drawLine(zero + QPointF(0, from), zero + QPointF(0, reach));
}

// A crosshair with its place written beside it, on the side given (the last one sits
// near the sheet's bottom-right corner, so its text goes to its left).
void drawCrosshair(QPainter& painter, const QPointF& at, bool textLeft) {
    painter.drawLine(at - QPointF(crossArm, 0), at + QPointF(crossArm, 0));
    painter.drawLine(at - QPointF(0, crossArm), at + QPointF(0, crossArm));
    painter.drawEllipse(at, crossRing, crossRing);
    const QString text = QStringLiteral("左 %1 / 上 %2 mm").arg(mmText(at.x()), mmText(at.y()));
    if (textLeft)
        drawText(painter, at + QPointF(-crossRing - 0.5, -crossRing - 0.5), 2, text,
                 Qt::AlignRight | Qt::AlignBottom);
    else
        drawText(painter, at + QPointF(crossRing + 0.5, -crossRing - 0.5), 2, text);
}

} // namespace

CalibrationPage::Marks CalibrationPage::marks(const PaperFields& paper) {
    PrintJob job;
    job.paper = paper;
    const PrintLayout layout(job, PrintLayout::Output::Pdf);
    Marks marks;
    marks.cards = layout.cards();
    if (marks.cards.empty())
        return marks;
    QRectF block;
    for (const QRectF& card : marks.cards)
        block |= card;
    const QRectF& first = marks.cards.front();
    marks.acrossZero = QPointF(first.left(), first.center().y());
    marks.downZero = QPointF(first.center().x(), first.top());
    // Ticks beyond the sheet's edge would not print; the scale stops at the edge.
    const auto from = [](double edgeDistance) {
        return std::max(-CalibrationPage::scaleReach, -int(std::floor(edgeDistance)));
    };
    marks.acrossFrom = from(marks.acrossZero.x());
    marks.downFrom = from(marks.downZero.y());
    marks.crosshairs = {first.topLeft(), block.center(), marks.cards.back().bottomRight()};
    return marks;
}

bool CalibrationPage::render(QPagedPaintDevice& device, const PaperFields& paper,
                             const QString& title) {
    QPainter painter;
    if (!CardPrinter::beginInMillimetres(painter, device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);

    const Marks m = marks(paper);
    const QRectF paint = device.pageLayout().paintRect(QPageLayout::Millimeter);
    const QPointF pageCentre(paint.width() / 2, paint.height() / 2);

    // Outlines in grey, so the scales and crosshairs stand out over them.
    painter.setPen(QPen(QColor(128, 128, 128), 0.15));
    for (const QRectF& card : m.cards)
        painter.drawRect(card);

    painter.setPen(QPen(Qt::black, 0.15));
    if (!m.cards.empty()) {
        drawScale(painter, m.acrossZero, m.acrossFrom, true);
        drawScale(painter, m.downZero, m.downFrom, false);
    }
    painter.setPen(QPen(Qt::red, 0.2));
    for (std::size_t i = 0; i < m.crosshairs.size(); ++i)
        drawCrosshair(painter, m.crosshairs[i], i + 1 == m.crosshairs.size());

    // The heading and the procedure in the middle of the block, clear of the scales.
    painter.setPen(Qt::black);
    const QStringList lines = {
        QStringLiteral("印刷位置の調整　") + title,
        QStringLiteral("普通のA4用紙に印刷し、名刺用紙に重ねて光に透かします。"),
        QStringLiteral("左上の名刺の左の辺が横の目盛りで指す数が「右へ」、"),
        QStringLiteral("上の辺が縦の目盛りで指す数が「下へ」のずれ（mm）です。"),
        QStringLiteral("定規で測るときは、赤い十字の中心までの実際の距離を"),
        QStringLiteral("書き添えた値から引いた数がずれです。"),
    };
    const QPointF textTop = m.crosshairs.empty() ? pageCentre : m.crosshairs[1];
    for (int i = 0; i < lines.size(); ++i)
        drawText(painter, textTop + QPointF(-60, 12 + i * 5), i == 0 ? 3.5 : 2.8, lines.at(i),
                 Qt::AlignLeft | Qt::AlignTop);
    painter.end();
    return true;
}

bool CalibrationPage::writePdf(const QString& path, const PaperFields& paper,
                               const QString& title) {
    return pdffile::write(path, CardPrinter::pdfPageSize(false), QPageLayout::Portrait,
                          QStringLiteral("印刷位置の調整"),
                          [&](QPdfWriter& writer) { return render(writer, paper, title); });
}

void CalibrationPage::shiftMargins(CardDesign& design, double right, double down) {
    using Field = PaperFields::Field;
    // A margin with nothing to move keeps its text as typed, not rounded.
    const auto shifted = [&design](Field field, double by) {
        return by == 0 ? design.paperText(field) : mmText(design.paperNumber(field) + by);
    };
    const QString left = shifted(Field::MarginLeft, right);
    const QString top = shifted(Field::MarginTop, down);
    design.setPaperText(Field::MarginLeft, left);
    design.setPaperText(Field::MarginTop, top);
}
