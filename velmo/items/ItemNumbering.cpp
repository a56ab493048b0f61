/*
 * Maps item indexes to circled item numbers and back through the order table; the number-ordered
 * index list is computed once and cached.
 */
#include "ItemNumbering.h"

namespace itemnumbering {

QString orderTable() {
    return QStringLiteral("②③④⑧⑨⑩⑪⑫⑤⑥⑦①⑬");
}

bool isNumberMark(const QString& text) {
    const QString t = text.trimmed();
    return t.size() == 1 && t.front().unicode() >= 0x2460 && t.front().unicode() <= 0x2473;
}

QString itemNumber(int index) {
    if (index < 0 || index >= itemCount)
        return {};
    return orderTable().at(index);
}

int indexOfNumber(int number) {
    // Gives -1 for a number out of range, and indexOf gives -1 for a mark the table lacks.
    if (number < 1 || number > itemCount)
        return -1;
    // The circled digits ① .. ⑬ are consecutive code points from U+2460.
    return int(orderTable().indexOf(QChar(char16_t(0x2460 + number - 1))));
}

const std::array<int, itemCount>& indexesInNumberOrder() {
    // A function-local static: it is filled on the first call only and shared by every later one.
    static const std::array<int, itemCount> order = [] {
        std::array<int, itemCount> o{};
        for (int n = 1; n <= itemCount; ++n)
            o[n - 1] = indexOfNumber(n);
        return o;
    }();
    return order;
}

} // namespace itemnumbering
