#include "CardCanvas.h"
#include "Folders.h"
#include "FontAliases.h"
#include "ItemLabel.h"
#include "MainWindow.h"
#include "PaperSettingsPanel.h"
#include "PositionButtons.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A card as users fill it: every item carries a real line.
const char16_t* const cardTexts[13] = {
    u"株式会社オルバンテックス",
    u"代表取締役社長",
    u"山田 太郎",
    u"ヤマダ タロウ",
    u"〒100-0005",
    u"東京都千代田区丸の内1-2-3",
    u"丸の内センタービル 12F",
    u"TEL 03-1234-5678",
    u"FAX 03-1234-5679",
    u"携帯 090-1234-5678",
    u"taro.yamada@example.jp",
    u"営業本部 第一営業部",
    u"https://www.example.jp/",
};

// Per-iteration times; the machine is shared, so the median and the best say most.
void report(const char* what, int iterations, const std::function<void(int)>& op) {
    std::vector<double> us;
    us.reserve(iterations);
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer timer;
        timer.start();
        op(i);
        us.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::sort(us.begin(), us.end());
    double total = 0;
    for (double v : us)
        total += v;
    std::printf("%-46s n=%5d  median %8.1f us  mean %8.1f us  p95 %8.1f us  best %8.1f us\n", what,
                iterations, us[us.size() / 2], total / us.size(), us[us.size() * 95 / 100],
                us.front());
}

} // namespace

int main(int argc, char** argv) {
    // The window reads and writes its resume state and library in the home folder.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does: the font aliases before Qt reads fontconfig.
    fontaliases::load(folders::programFolderOf(argc > 0 ? argv[0] : nullptr));
    QApplication app(argc, argv);
    QApplication::setFont(QFont(fontaliases::defaultFamily(), 9));

    MainWindow form;
    form.show();
    QApplication::processEvents();
    for (int i = 0; i < 13; ++i)
        form.itemInput(i)->setText(QString::fromUtf16(cardTexts[i]));
    form.itemInput(2)->setFocus();
    QApplication::processEvents();

    auto* buttons = &form.positionButtons();
    WindowState& state = form.state();
    // Left and right in turn, so the item stays in the middle of the card.
    const auto step = [&](int i) {
        state.nudgeButton = std::int16_t(i % 2 ? 7 : 8);
        buttons->nudgeStep();
    };
    report("nudge step (move, snap, indicators)", 5000, step);
    // What a held arrow costs on screen: the step, then the paint of what it changed.
    report("nudge step + paint of the changed parts", 1000, [&](int i) {
        step(i);
        QApplication::processEvents();
    });
    report("nudge step + whole window repaint", 1000, [&](int i) {
        step(i);
        form.repaint();
    });
    state.nudgeButton = 0;

    ItemLabel* label = form.itemLabel(2);
    const QString verticalFont = form.fontList()->findText(QStringLiteral("@ＭＳ 明朝")) >= 0
                                     ? QStringLiteral("@ＭＳ 明朝")
                                     : QStringLiteral("@IPAPGothic");
    form.fontList()->setCurrentText(verticalFont);
    std::printf("vertical item font: %s (label has it: %s)\n", qPrintable(verticalFont),
                label->style().fontName == verticalFont ? "yes" : "no");
    const QString texts[2] = {QStringLiteral("山田 太郎"),
                              QStringLiteral("山田 太郎（やまだ たろう）")};
    report("vertical item: text change (relayout)", 2000,
           [&](int i) { form.itemInput(2)->setText(texts[i % 2]); });
    report("vertical item: text change + paint of changes", 500, [&](int i) {
        form.itemInput(2)->setText(texts[i % 2]);
        QApplication::processEvents();
    });
    report("vertical item: text change + whole repaint", 500, [&](int i) {
        form.itemInput(2)->setText(texts[i % 2]);
        form.repaint();
    });
    report("window repaint alone", 500, [&](int) { form.repaint(); });

    // --show SECONDS [--panel]: leave the window up, with a styled horizontal item and
    // the vertical one, for a screenshot.
    const QStringList args = app.arguments();
    const int show = args.indexOf(QStringLiteral("--show"));
    if (show < 0 || show + 1 >= args.size())
        return 0;
    form.itemInput(0)->setFocus();
    form.fontList()->setCurrentText(QStringLiteral("ＭＳ 明朝"));
    form.fontSizeBox()->setEditText(QStringLiteral("16"));
    form.styleToggle(StyleToggle::Underline)->setChecked(true);
    form.itemInput(2)->setFocus();
    if (args.contains(QStringLiteral("--panel")))
        form.paperSettings()->show();
    QTimer::singleShot(args.at(show + 1).toInt() * 1000, &app, &QApplication::quit);
    return app.exec();
}
