#include "PrintTotal.h"

#include "PrintLayout.h"

#include <QLocale>

namespace printjob {

qint64 cardCount(std::span<const PrintJob> jobs, bool printShop) {
    if (printShop)
        return pageCount(jobs, true);
    qint64 cards = 0;
    for (const PrintJob& job : jobs) {
        const PrintLayout layout(job, PrintLayout::Output::Pdf);
        // Copies and rows are 16-bit and the people bounded: no product overflows.
        if (layout.copies() >= 1)
            cards += qint64(layout.copies()) * qint64(layout.cardsPerSheet());
    }
    return cards;
}

qint64 pageCount(std::span<const PrintJob> jobs, bool printShop) {
    qint64 pages = 0;
    for (const PrintJob& job : jobs) {
        const int copies = PrintLayout(job, PrintLayout::Output::Pdf).copies();
        if (copies >= 1)
            pages += printShop ? 1 : copies;
    }
    return pages;
}

QString tooManyCardsText(qint64 cards) {
    // Grouped by thousands whatever the user's locale, so the figure reads the same in
    // the window and on the command line.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    return QStringLiteral("名簿の印刷は合計%1枚になり、一度に印刷できる%2枚を超えています")
        .arg(japanese.toString(cards), japanese.toString(maxListCards));
}

} // namespace printjob
