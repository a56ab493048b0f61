/*
 * Checks print-shop jobs and turns the findings into text. check builds each job's PDF layout,
 * which PrintShopPdf also uses. It numbers only the jobs that produce a page, then tests their
 * text items for nearness to the trim and for small coloured text. It also tests the one-point and
 * background pictures for resolution, and the bleed wherever there is a background. describe turns
 * one warning into a line, and report joins the first maxLines of them under a heading.
 */
#include "PrintShopCheck.h"

#include "ItemNumbering.h"
#include "ItemRenderer.h"
#include "PrintLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double mmPerInch = 25.4;

// The pixels a picture has per inch where it is printed this large; the lower of its two
// directions.
double ppi(const QSizeF& pixels, const QSizeF& printedMm) {
    // A zero or negative printed size gives 0 ppi. That is below minPpi, so such a picture is
    // still reported, and nothing is divided by zero.
    if (printedMm.width() <= 0 || printedMm.height() <= 0)
        return 0;
    // Each direction's pixels are divided by its printed inches, and the lower value is kept. For
    // example, 1200 x 600 pixels printed at 91 x 55 mm gives about 335 and 277 ppi, so the result
    // is 277.
    return std::min(pixels.width() / (printedMm.width() / mmPerInch),
                    pixels.height() / (printedMm.height() / mmPerInch));
}

// Measured to a tenth, as the warning shows it: 2.95 mm is no warning at 3.
double tenths(double v) {
    return std::round(v * 10) / 10;
}

bool isBlackInkAlone(const QColor& colour) {
    // Only fully opaque pure black counts as black ink alone. Any other colour, and black with any
    // transparency, counts as coloured.
    return colour.red() == 0 && colour.green() == 0 && colour.blue() == 0 && colour.alpha() == 255;
}

} // namespace

std::vector<PrintShopCheck::Warning> PrintShopCheck::check(const std::vector<PrintJob>& jobs,
                                                           const PrintShopOptions& options) {
    std::vector<Warning> warnings;
    // Counts only the jobs that get a page, so the card number equals the PDF page number that is
    // reported.
    int card = 0;
    for (const PrintJob& job : jobs) {
        // Uses the PDF layout, so the card is measured as the print-shop page shows it, not as a
        // printer's inset cut card.
        const PrintLayout layout(job, PrintLayout::Output::Pdf);
        // The pages PrintShopPdf writes: none for a person down for no cards.
        if (layout.copies() < 1)
            continue;
        ++card;
        // The trim is in the card's own landscape millimetres from (0, 0), which is the frame that
        // the items' left and top use.
        const QRectF trim(0, 0, layout.cardWidth(), layout.cardHeight());
        for (int i = 0; i < PrintJob::itemCount; ++i) {
            const PrintJob::Item& item = job.items[i];
            // Whitespace-only text prints nothing, so it cannot be cut off.
            if (item.text.trimmed().isEmpty())
                continue;
            const QSizeF size = ItemRenderer::layout(item.style, item.text).sizeMm();
            const QRectF box(QPointF(item.left, item.top), size);
            // The smallest of the four edge distances. It is negative when the text box crosses
            // the trim, and describe words that case differently.
            const double nearest =
                std::min({box.left() - trim.left(), box.top() - trim.top(),
                          trim.right() - box.right(), trim.bottom() - box.bottom()});
            // The comparison is made on the rounded value, so 2.95 mm reads as 3.0 and is not
            // warned about when the margin is 3.
            if (tenths(nearest) < safeMarginMm)
                warnings.push_back({Warning::Kind::TextNearTrim, card, i, tenths(nearest), {}});
            // The warning carries the point size as its value.
            if (item.style.pointSize < minColouredPoints && !isBlackInkAlone(item.style.colour))
                warnings.push_back(
                    {Warning::Kind::SmallColouredText, card, i, item.style.pointSize, {}});
        }
        if (const auto& cut = layout.pictureCut()) {
            // The cut's source pixels are set against its printed millimetres, so a picture shown
            // cropped is judged only by the pixels that remain.
            const double found = ppi(cut->sourcePixels.size(), cut->targetMm.size());
            // Rounded to whole ppi as shown, so 299.6 reads as 300 and is not warned about.
            if (std::round(found) < minPpi)
                warnings.push_back({Warning::Kind::LowResolution, card, -1, std::round(found),
                                    QStringLiteral("ワンポイント")});
        }
        if (!job.surface.isNull()) {
            // The background is stretched over the whole trim, so its full pixel size is measured
            // against the card size.
            const double found = ppi(job.surface.size(), trim.size());
            if (std::round(found) < minPpi)
                warnings.push_back({Warning::Kind::LowResolution, card, -1, std::round(found),
                                    QStringLiteral("背景")});
        }
        // A white card with no picture has no background to run on.
        const bool background = !job.surface.isNull() || job.cardColour != QColor(Qt::white);
        // The bleed is one option for the whole file, so every card with a background gets this
        // warning.
        if (background && options.bleedMm < neededBleedMm)
            warnings.push_back({Warning::Kind::ShortBleed, card, -1, options.bleedMm, {}});
    }
    return warnings;
}

QString PrintShopCheck::describe(const Warning& warning) {
    const QString card = QStringLiteral("カード%1: ").arg(warning.card);
    // A warning with item -1 has no item number, and the item text stays empty.
    const QString item = warning.item >= 0 ? itemnumbering::itemNumber(warning.item) : QString();
    // One decimal place, which matches the tenths that check measures.
    const QString value = QString::number(warning.value, 'f', 1);
    switch (warning.kind) {
    case Warning::Kind::TextNearTrim:
        // A negative distance means the text already lies past the trim, so no distance is given.
        if (warning.value < 0)
            return card +
                   QStringLiteral("%1の文字が仕上がり線の外にはみ出しています: 文字切れの恐れ")
                       .arg(item);
        return card + QStringLiteral("%1の文字が仕上がり線から %2 mm（%3 mm 未満）: 文字切れの恐れ")
                          .arg(item, value, QString::number(safeMarginMm));
    case Warning::Kind::LowResolution:
        return card + QStringLiteral(
                          "%1の画像が印刷される大きさで %2 ppi（%3 ppi 未満）: 粗く印刷される恐れ")
                          .arg(warning.what, QString::number(warning.value, 'f', 0),
                               QString::number(minPpi));
    case Warning::Kind::SmallColouredText:
        return card + QStringLiteral("%1の文字が %2 pt でスミ（K100）以外の色: 版ずれでにじむ恐れ")
                          .arg(item, value);
    case Warning::Kind::ShortBleed:
        return card +
               QStringLiteral("背景が塗り足し %1 mm に届きません（%2 mm）: 断裁で白い縁が出る恐れ")
                   .arg(QString::number(neededBleedMm), value);
    }
    // Reached only for a Kind value outside the four that are handled.
    return {};
}

QString PrintShopCheck::report(const std::vector<Warning>& warnings, int maxLines) {
    QStringList lines{QStringLiteral("入稿チェック: 印刷所に渡す前に確かめてください。"
                                     "PDFはこのまま書き出します。")};
    // A negative maxLines is treated as 0, which leaves only the heading and the count line. For
    // example, 25 warnings with the default of 20 show 20 lines and then a count of 5.
    const int shown = int(std::min<size_t>(warnings.size(), size_t(std::max(maxLines, 0))));
    for (int i = 0; i < shown; ++i)
        lines << describe(warnings[size_t(i)]);
    if (warnings.size() > size_t(shown))
        lines << QStringLiteral("ほか %1 件").arg(warnings.size() - size_t(shown));
    return lines.join(QStringLiteral("\r\n"));
}
