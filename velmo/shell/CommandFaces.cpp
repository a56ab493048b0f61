#include "CommandFaces.h"

#include "CommandFaceEngine.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace commandfaces {

namespace {

const QColor bandInk(192, 255, 192);
const QColor bandAccent(255, 255, 160);
const QColor bandFace(64, 64, 64);
const QColor barInk(40, 60, 40);
const QColor barFaceTop(250, 255, 250);
const QColor barFaceBottom(214, 236, 214);

bool onTitleBand(int index) {
    return index == 0 || index == 1 || index == 2 || index == 4 || index == 5 || index == 9 ||
           index == 10 || index == 11 || index == 6 || index == 20;
}

QString caption(int index) {
    switch (index) {
    case 0:
        return QStringLiteral("設定");
    case 1:
        return QStringLiteral("説明書");
    case 2:
        return QStringLiteral("ホーム");
    case 4:
        return QStringLiteral("印刷");
    case 5:
        return QStringLiteral("装飾文字");
    case 9:
        return QStringLiteral("保存");
    case 10:
        return QStringLiteral("開く");
    case 11:
        return QStringLiteral("新規");
    default:
        return {};
    }
}

// Draws in a 100 x 100 box (the glyph area), scaled by the caller.
void drawGlyph(QPainter& p, int index, const QColor& ink, const QColor& accent) {
    QPen pen(ink, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const auto arrow = [&](QPointF from, QPointF to) {
        p.drawLine(from, to);
        const QLineF l(to, from);
        const double a = std::atan2(-l.dy(), l.dx());
        const double s = 22;
        const QPointF h1 = to + QPointF(std::cos(a + 0.5) * s, -std::sin(a + 0.5) * s);
        const QPointF h2 = to + QPointF(std::cos(a - 0.5) * s, -std::sin(a - 0.5) * s);
        p.drawPolyline(QPolygonF({h1, to, h2}));
    };
    switch (index) {
    case 11: { // blank page with a folded corner
        QPainterPath page;
        page.moveTo(25, 10);
        page.lineTo(62, 10);
        page.lineTo(78, 26);
        page.lineTo(78, 90);
        page.lineTo(25, 90);
        page.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawPath(page);
        p.drawPolyline(QPolygonF({QPointF(62, 10), QPointF(62, 26), QPointF(78, 26)}));
        p.setPen(QPen(accent, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(50, 45), QPointF(50, 73));
        p.drawLine(QPointF(36, 59), QPointF(64, 59));
        break;
    }
    case 10: { // open folder
        QPainterPath back;
        back.moveTo(12, 82);
        back.lineTo(12, 22);
        back.lineTo(38, 22);
        back.lineTo(46, 32);
        back.lineTo(80, 32);
        back.lineTo(80, 44);
        p.drawPath(back);
        QPainterPath front;
        front.moveTo(12, 82);
        front.lineTo(26, 44);
        front.lineTo(92, 44);
        front.lineTo(78, 82);
        front.closeSubpath();
        p.setBrush(QColor(accent.red(), accent.green(), accent.blue(), 90));
        p.drawPath(front);
        break;
    }
    case 9: { // floppy disk
        QPainterPath disk;
        disk.moveTo(15, 12);
        disk.lineTo(74, 12);
        disk.lineTo(88, 26);
        disk.lineTo(88, 88);
        disk.lineTo(15, 88);
        disk.closeSubpath();
        p.drawPath(disk);
        p.drawRect(QRectF(30, 12, 36, 24));
        p.setBrush(QColor(accent.red(), accent.green(), accent.blue(), 90));
        p.drawRect(QRectF(27, 52, 48, 36));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(54, 18), QPointF(54, 30));
        break;
    }
    case 4: { // printer
        p.drawRect(QRectF(30, 10, 40, 26));
        QPainterPath body;
        body.addRoundedRect(QRectF(10, 36, 80, 36), 8, 8);
        p.drawPath(body);
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRect(QRectF(28, 58, 44, 32));
        p.setBrush(accent);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(78, 47), 4, 4);
        p.setPen(QPen(ink, 4));
        p.drawLine(QPointF(36, 70), QPointF(64, 70));
        p.drawLine(QPointF(36, 80), QPointF(58, 80));
        break;
    }
    case 0: { // gear wheel
        const QPointF c(50, 50);
        QPainterPath gear;
        const int teeth = 8;
        for (int i = 0; i < teeth * 2; ++i) {
            const double r = (i % 2 == 0) ? 40 : 30;
            const double a0 = (i - 0.5) * M_PI / teeth;
            const double a1 = (i + 0.5) * M_PI / teeth;
            const QPointF q0 = c + QPointF(std::cos(a0) * r, std::sin(a0) * r);
            const QPointF q1 = c + QPointF(std::cos(a1) * r, std::sin(a1) * r);
            if (i == 0)
                gear.moveTo(q0);
            else
                gear.lineTo(q0);
            gear.lineTo(q1);
        }
        gear.closeSubpath();
        p.drawPath(gear);
        p.setPen(QPen(accent, 6));
        p.drawEllipse(c, 12, 12);
        break;
    }
    case 1: { // question mark
        p.setPen(QPen(ink, 5));
        p.drawEllipse(QPointF(50, 50), 40, 40);
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        f.setPixelSize(62);
        f.setBold(true);
        p.setFont(f);
        p.setPen(accent);
        p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case 2: { // the maker's emblem: a ring with a leaf
        p.setPen(QPen(ink, 8));
        p.drawEllipse(QPointF(50, 50), 34, 34);
        QPainterPath leaf;
        leaf.moveTo(38, 64);
        leaf.cubicTo(36, 40, 52, 30, 68, 30);
        leaf.cubicTo(68, 50, 58, 64, 38, 64);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawPath(leaf);
        break;
    }
    case 5: { // the logo-text tool: a decorated letter with a flourish
        QFont f(QStringLiteral("ＭＳ Ｐ明朝"));
        f.setPixelSize(74);
        f.setBold(true);
        f.setItalic(true);
        p.setFont(f);
        p.setPen(accent);
        p.drawText(QRectF(0, 0, 100, 92), Qt::AlignCenter, QStringLiteral("A"));
        QPainterPath swash;
        swash.moveTo(10, 84);
        swash.cubicTo(35, 64, 65, 100, 92, 76);
        p.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(swash);
        break;
    }
    case 6:
    case 20: // close
        p.setPen(QPen(ink, 10, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(28, 28), QPointF(72, 72));
        p.drawLine(QPointF(72, 28), QPointF(28, 72));
        break;
    case 7:
        arrow({85, 50}, {15, 50});
        break;
    case 8:
        arrow({15, 50}, {85, 50});
        break;
    case 17:
        arrow({50, 85}, {50, 15});
        break;
    case 18:
        arrow({50, 15}, {50, 85});
        break;
    case 14: // two arrows pointing at each other
        arrow({2, 50}, {42, 50});
        arrow({98, 50}, {58, 50});
        break;
    case 19: { // curved return arrow
        QPainterPath curve;
        curve.moveTo(78, 20);
        curve.lineTo(78, 50);
        curve.cubicTo(78, 70, 66, 78, 50, 78);
        curve.lineTo(22, 78);
        p.drawPath(curve);
        p.drawPolyline(QPolygonF({QPointF(38, 62), QPointF(22, 78), QPointF(38, 94)}));
        break;
    }
    case 13: { // rotation: three quarters of a circle with an arrow head
        const QRectF box(18, 18, 64, 64);
        p.drawArc(box, 90 * 16, -270 * 16);
        p.drawPolyline(QPolygonF({QPointF(36, 4), QPointF(50, 18), QPointF(36, 32)}));
        break;
    }
    case 16: { // paste: a clipboard with a picture
        p.drawRoundedRect(QRectF(18, 16, 64, 78), 8, 8);
        p.setBrush(accent);
        p.drawRoundedRect(QRectF(36, 8, 28, 16), 4, 4);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, 5));
        p.drawRect(QRectF(30, 38, 40, 40));
        QPainterPath mountain;
        mountain.moveTo(30, 78);
        mountain.lineTo(46, 56);
        mountain.lineTo(56, 68);
        mountain.lineTo(62, 60);
        mountain.lineTo(70, 78);
        p.drawPath(mountain);
        break;
    }
    default:
        break;
    }
}

} // namespace

QPixmap render(int index, const QSize& size, qreal ratio) {
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    const bool band = onTitleBand(index);
    pixmap.fill(band ? bandFace : barFaceBottom);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area(0, 0, size.width(), size.height());
    if (!band) {
        QLinearGradient g(area.topLeft(), area.bottomLeft());
        g.setColorAt(0, barFaceTop);
        g.setColorAt(1, barFaceBottom);
        p.fillRect(area, g);
        // A hairline of one device pixel, on whole device pixels.
        const qreal pixel = 1 / ratio;
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(120, 150, 120), 0));
        p.drawRect(area.adjusted(0, 0, -pixel, -pixel));
        p.setRenderHint(QPainter::Antialiasing);
    }
    const QColor ink = band ? bandInk : barInk;
    const QColor accent = band ? bandAccent : QColor(200, 60, 40);

    QString words;
    if (index == 15)
        words = QStringLiteral("ALL");
    else if (index == 12)
        words = QStringLiteral("背景画像読込");
    else if (index == 3)
        words = QStringLiteral("画像読込");
    if (!words.isEmpty()) {
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        f.setPixelSize(std::max(9, int(size.height() * (index == 15 ? 0.62 : 0.5))));
        f.setBold(index == 15);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(area, Qt::AlignCenter, words);
        return pixmap;
    }

    const QString text = band ? caption(index) : QString();
    QRectF glyphArea = area;
    if (!text.isEmpty())
        glyphArea.setBottom(area.bottom() - area.height() * 0.3);
    const double side = std::min(glyphArea.width(), glyphArea.height()) * 0.82;
    p.save();
    p.translate(glyphArea.center() - QPointF(side / 2, side / 2));
    p.scale(side / 100.0, side / 100.0);
    drawGlyph(p, index, ink, accent);
    p.restore();
    if (!text.isEmpty()) {
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        f.setPixelSize(std::max(8, int(area.height() * 0.2)));
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRectF(0, glyphArea.bottom(), area.width(), area.bottom() - glyphArea.bottom()),
                   Qt::AlignCenter, text);
    }
    return pixmap;
}

QIcon face(int index) {
    return QIcon(new CommandFaceEngine(index));
}

} // namespace commandfaces
