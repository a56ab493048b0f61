/*
 * Draws command-button faces from SVG drawings in a linked resource. A face is one of three kinds:
 * words only (indexes 3, 12 and 15), a glyph on the dark title band with a caption below it for
 * captioned indexes, or a glyph on a framed gradient bar face. face wraps an index in a
 * CommandFaceEngine, which calls render whenever the size or ratio it is painted at changes.
 * drawing and programIcon load the resource before they name a file in it.
 */
#include "CommandFaces.h"

#include "CommandFaceEngine.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>

// The faces' drawings live in a static library's resource, which a program must ask for.
static void loadFaceDrawings() {
    // A static local is initialised once, even with threads, so Q_INIT_RESOURCE runs on the first
    // call only.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(faces);
        return true;
    }();
    Q_UNUSED(loaded);
}

namespace commandfaces {

namespace {

const QColor bandInk(192, 255, 192);
const QColor bandFace(64, 64, 64);
const QColor barInk(40, 60, 40);
const QColor barFaceTop(250, 255, 250);
const QColor barFaceBottom(214, 236, 214);

// Indexes 6 and 20 are on the band but have no caption, so they show the glyph alone.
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

} // namespace

// An index with no drawing, such as the word faces 3, 12 and 15, gives an empty string and so no
// glyph.
QString drawing(int index) {
    loadFaceDrawings();
    switch (index) {
    case 0:
        return QStringLiteral(":/faces/settings.svg");
    case 1:
        return QStringLiteral(":/faces/manual.svg");
    case 2:
        return QStringLiteral(":/faces/home.svg");
    case 4:
        return QStringLiteral(":/faces/print.svg");
    case 5:
        return QStringLiteral(":/faces/logo-text.svg");
    case 6:
    case 20:
        return QStringLiteral(":/faces/close.svg");
    case 7:
        return QStringLiteral(":/faces/left.svg");
    case 8:
        return QStringLiteral(":/faces/right.svg");
    case 9:
        return QStringLiteral(":/faces/save.svg");
    case 10:
        return QStringLiteral(":/faces/open.svg");
    case 11:
        return QStringLiteral(":/faces/new.svg");
    case 13:
        return QStringLiteral(":/faces/rotate.svg");
    case 14:
        return QStringLiteral(":/faces/centre.svg");
    case 16:
        return QStringLiteral(":/faces/paste.svg");
    case 17:
        return QStringLiteral(":/faces/up.svg");
    case 18:
        return QStringLiteral(":/faces/down.svg");
    case 19:
        return QStringLiteral(":/faces/return.svg");
    default:
        return {};
    }
}

QPixmap render(int index, const QSize& size, qreal ratio) {
    // The pixmap is in device pixels: a 40 x 30 face at ratio 1.5 is 60 x 45.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    const bool band = onTitleBand(index);
    // For bar faces the gradient below paints over this fill.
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

    QString words;
    if (index == 15)
        words = QStringLiteral("ALL");
    else if (index == 12)
        words = QStringLiteral("背景画像読込");
    else if (index == 3)
        words = QStringLiteral("画像読込");
    if (!words.isEmpty()) {
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        // At height 30, "ALL" gets int(30 × 0.62) = 18 pixels and the other words 15; no face goes
        // below 9.
        f.setPixelSize(std::max(9, int(size.height() * (index == 15 ? 0.62 : 0.5))));
        f.setBold(index == 15);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(area, Qt::AlignCenter, words);
        // Word faces return here and never draw a glyph.
        return pixmap;
    }

    const QString text = band ? caption(index) : QString();
    QRectF glyphArea = area;
    // A caption takes the bottom 30 %: at height 60 the glyph area ends at 42.
    if (!text.isEmpty())
        glyphArea.setBottom(area.bottom() - area.height() * 0.3);
    // The glyph is a square of 82 % of the area's smaller side, centred in it.
    const double side = std::min(glyphArea.width(), glyphArea.height()) * 0.82;
    const QString file = drawing(index);
    if (!file.isEmpty()) {
        QSvgRenderer glyph(file);
        glyph.render(&p,
                     QRectF(glyphArea.center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
    }
    if (!text.isEmpty()) {
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        // The caption is 20 % of the full height, at least 8 pixels: 12 at height 60.
        f.setPixelSize(std::max(8, int(area.height() * 0.2)));
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRectF(0, glyphArea.bottom(), area.width(), area.bottom() - glyphArea.bottom()),
                   Qt::AlignCenter, text);
    }
    return pixmap;
}

QIcon face(int index) {
    // QIcon takes ownership of the engine.
    return QIcon(new CommandFaceEngine(index));
}

QIcon programIcon() {
    loadFaceDrawings();
    return QIcon(QStringLiteral(":/icons/velmo.svg"));
}

} // namespace commandfaces
