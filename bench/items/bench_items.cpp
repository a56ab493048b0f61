/*
 * Times how long item layouts take and how long a thirteen-item card takes to paint, after font
 * aliases are loaded from the program folder. main first times one cold layout with a style whose
 * font name begins with "@". If given --sample PATH, it writes a picture of four items. It then
 * hands each operation to report, which runs it in five rounds and prints the best and mean
 * microseconds per call. The card's items are laid out once, and only those stored layouts are
 * repainted in the timed rounds, so the paint figures leave out layout cost.
 */
#include "Folders.h"
#include "FontAliases.h"
#include "ItemRenderer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Sets only these five fields; every other ItemStyle field keeps its default value.
ItemStyle style(const QString& fontName, float pointSize, bool bold = false, bool italic = false,
                bool underline = false) {
    ItemStyle s;
    s.fontName = fontName;
    s.pointSize = pointSize;
    s.bold = bold;
    s.italic = italic;
    s.underline = underline;
    return s;
}

// The machine is shared: of five rounds, the fastest says most about the code.
void report(const char* what, int iterations, const std::function<void()>& op) {
    constexpr int rounds = 5;
    double best = 0;
    double total = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < iterations; ++i)
            op();
        // Per-call cost of this round, for example 4000 calls in 20 ms gives 5.0 us.
        const double us = timer.nsecsElapsed() / 1000.0 / iterations;
        best = round == 0 ? us : std::min(best, us);
        total += us;
    }
    // The mean is the average of the five per-round averages; every round has the same number of
    // calls.
    std::printf("%-48s best %9.1f  mean %9.1f us/op  (%d x %d ops)\n", what, best, total / rounds,
                rounds, iterations);
}

// at is the item's top-left corner in millimetres, because every painter here is scaled by dpi /
// 25.4 pixels per millimetre.
struct Item {
    ItemStyle style;
    QString text;
    QPointF at;
};

// A card as a user might set it up: thirteen items, two of them vertical.
std::vector<Item> card() {
    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    std::vector<Item> items = {
        {style(gothic, 9), QStringLiteral("株式会社ヴェルモ商事"), {5, 5}},
        {style(gothic, 12), QStringLiteral("営業部 第一課"), {5, 10}},
        {style(QStringLiteral("ＭＳ 明朝"), 18, true), QStringLiteral("山田 太郎"), {25, 20}},
        {style(gothic, 14), QStringLiteral("YAMADA Taro"), {25, 28}},
        {style(QStringLiteral("@ＭＳ 明朝"), 10),
         QStringLiteral("「名刺」ー株式会社 ABC"),
         {5, 45}},
        {style(QStringLiteral("@ＭＳ Ｐゴシック"), 9, true),
         QStringLiteral("（代表）０３－１２３４"),
         {5, 50}},
    };
    // Pads the six listed items out to thirteen; item 6 sits at y 30 and item 12 at 30 + 6 × 3.5 =
    // 51.
    for (int i = int(items.size()); i < 13; ++i)
        items.push_back({style(gothic, 9),
                         QStringLiteral("〒100-0001 東京都千代田区 %1").arg(i),
                         {40, 30 + (i - 6) * 3.5}});
    return items;
}

// layouts is matched to items by index and must hold at least as many entries.
void paintCard(QPainter& painter, const std::vector<ItemRenderer::Layout>& layouts,
               const std::vector<Item>& items) {
    for (size_t i = 0; i < items.size(); ++i)
        ItemRenderer::paint(painter, items[i].at, layouts[i]);
}

// The sample shows each item's box in light blue behind its text.
void writeSample(const QString& path) {
    const double dpi = 300;
    // k = 300 / 25.4 ≈ 11.81 pixels per millimetre, so the 91 × 55 mm card becomes 1075 × 650
    // pixels.
    const double k = dpi / 25.4;
    QImage image(qRound(91 * k), qRound(55 * k), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(k, k);
    const std::vector<Item> items = {
        {style(QStringLiteral("ＭＳ Ｐゴシック"), 18), QStringLiteral("山田 太郎"), {8, 6}},
        {style(QStringLiteral("@ＭＳ 明朝"), 14),
         QStringLiteral("「名刺」ー株式会社 ABC"),
         {8, 18}},
        {style(QStringLiteral("ＭＳ 明朝"), 14), QStringLiteral("「名刺」ー株式会社 ABC"), {8, 28}},
        {style(QStringLiteral("@ＭＳ Ｐゴシック"), 14, true, true, true),
         QStringLiteral("（株）ヴェルモ、ｱｲｳ。"),
         {8, 40}},
    };
    for (const Item& item : items) {
        const ItemRenderer::Layout layout = ItemRenderer::layout(item.style, item.text);
        // sizeMm is in the same millimetre units as item.at, so the box lines up with the painted
        // text under the scaled painter.
        painter.fillRect(QRectF(item.at, layout.sizeMm()), QColor(210, 230, 255));
        ItemRenderer::paint(painter, item.at, layout);
    }
    painter.end();
    image.save(path);
    std::printf("sample written to %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    fontaliases::load(folders::programFolder());

    const ItemStyle horizontal = style(QStringLiteral("ＭＳ Ｐゴシック"), 14);
    const ItemStyle vertical = style(QStringLiteral("@ＭＳ 明朝"), 10);
    const ItemStyle verticalBold = style(QStringLiteral("@ＭＳ 明朝"), 10, true, false, true);
    const QString name = QStringLiteral("山田 太郎");
    const QString line = QStringLiteral("「名刺」ー株式会社 ABC");

    QElapsedTimer cold;
    cold.start();
    // The result is discarded; this first call is timed alone, before report repeats the same
    // style and text thousands of times.
    ItemRenderer::layout(vertical, line);
    std::printf("%-48s once %9.1f us\n", "first vertical layout (finds, opens the face)",
                cold.nsecsElapsed() / 1000.0);

    const QStringList args = app.arguments();
    // at > 0 skips the program name at index 0, and at + 1 < size requires a path after the flag;
    // otherwise no sample is written.
    if (const qsizetype at = args.indexOf(QStringLiteral("--sample"));
        at > 0 && at + 1 < args.size())
        writeSample(args.at(at + 1));

    report("layout, horizontal item", 4000, [&] { ItemRenderer::layout(horizontal, name); });
    // Uses the same style and text as the cold call above.
    report("relayout, vertical item", 4000, [&] { ItemRenderer::layout(vertical, line); });
    report("relayout, vertical item, bold underlined", 1000,
           [&] { ItemRenderer::layout(verticalBold, line); });

    const std::vector<Item> items = card();
    std::vector<ItemRenderer::Layout> layouts;
    layouts.reserve(items.size());
    for (const Item& item : items)
        layouts.push_back(ItemRenderer::layout(item.style, item.text));
    for (const double dpi : {96.0, 600.0}) {
        // At 96 dpi the image is 344 × 208 pixels; at 600 dpi it is 2150 × 1299, so it gets 10
        // calls per round instead of 100.
        QImage image(qRound(91 * dpi / 25.4), qRound(55 * dpi / 25.4), QImage::Format_RGB32);
        // Kept in a named QByteArray so the pointer from constData stays valid while report runs.
        const QByteArray what = QStringLiteral("paint 13 items, card at %1 dpi").arg(dpi).toUtf8();
        report(what.constData(), dpi < 100 ? 100 : 10, [&] {
            // Clearing to white happens inside the timed call, so every call starts from a blank
            // card and the fill cost is counted.
            image.fill(Qt::white);
            // A new painter is made on each call and ends when the lambda returns, so the time
            // includes finishing the paint.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(dpi / 25.4, dpi / 25.4);
            paintCard(painter, layouts, items);
        });
    }
    return 0;
}
