#include "ItemRenderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace {

// Text is laid out at this pixel size and scaled to its real size when drawn, so
// measurements do not depend on a device's resolution or on hinting at small sizes.
constexpr int referencePixelSize = 1000;

constexpr double mmPerPoint = 25.4 / 72.0;

} // namespace

struct ItemRenderer::Layout::Data {
    ItemStyle style;
    QString text;
    QFont font;
    double scale = 0; // millimetres per reference pixel
    double ascent = 0;
    QSizeF size;
};

ItemRenderer::Layout::Layout() = default;
ItemRenderer::Layout::~Layout() = default;
ItemRenderer::Layout::Layout(const Layout&) = default;
ItemRenderer::Layout& ItemRenderer::Layout::operator=(const Layout&) = default;
ItemRenderer::Layout::Layout(Layout&&) noexcept = default;
ItemRenderer::Layout& ItemRenderer::Layout::operator=(Layout&&) noexcept = default;

QSizeF ItemRenderer::Layout::sizeMm() const
{
    return data ? data->size : QSizeF();
}

ItemRenderer::Layout ItemRenderer::layout(const ItemStyle& style, const QString& text)
{
    auto d = std::make_shared<Layout::Data>();
    d->style = style;
    d->text = text;
    d->font = QFont(style.family());
    d->font.setPixelSize(referencePixelSize);
    d->font.setBold(style.bold);
    d->font.setItalic(style.italic);
    d->font.setUnderline(style.underline);
    d->font.setHintingPreference(QFont::PreferNoHinting);
    const double pointSize = style.pointSize > 0 ? style.pointSize : 0;
    d->scale = pointSize * mmPerPoint / referencePixelSize;
    const QFontMetricsF metrics(d->font);
    d->ascent = metrics.ascent();
    d->size = QSizeF(metrics.horizontalAdvance(text) * d->scale, metrics.height() * d->scale);
    Layout result;
    result.data = std::move(d);
    return result;
}

void ItemRenderer::paint(QPainter& painter, const QPointF& topLeftMm, const Layout& layout)
{
    const auto& d = layout.data;
    if (!d || d->text.isEmpty() || d->scale <= 0)
        return;
    painter.save();
    painter.translate(topLeftMm);
    painter.scale(d->scale, d->scale);
    painter.setPen(d->style.colour);
    painter.setFont(d->font);
    painter.drawText(QPointF(0, d->ascent), d->text);
    painter.restore();
}
