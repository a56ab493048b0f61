#include "TestMain.h"

#include "FontCatalogue.h"

#include <QFontDatabase>
#include <QTest>

#include <algorithm>

class TestFontCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void build_data();
    void build();
    void installedFonts();
};

void TestFontCatalogue::build_data() {
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("japanese");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("vertical variants and Windows names")
        << QStringList{"IPAPGothic", "DejaVu Sans", "abc"} << QStringList{"IPAPGothic"}
        << QStringList{"@IPAPGothic", "@ＭＳ Ｐゴシック", "abc",
                       "DejaVu Sans", "IPAPGothic",       "ＭＳ Ｐゴシック"};
    QTest::newRow("no Japanese family")
        << QStringList{"Nimbus Sans", "DejaVu Sans"} << QStringList{}
        << QStringList{"DejaVu Sans", "Nimbus Sans"};
    QTest::newRow("all four IPA fonts")
        << QStringList{"IPAMincho", "IPAGothic", "IPAPMincho", "IPAPGothic"}
        << QStringList{"IPAMincho", "IPAGothic", "IPAPMincho", "IPAPGothic"}
        << QStringList{"@IPAGothic",     "@IPAMincho", "@IPAPGothic",      "@IPAPMincho",
                       "@ＭＳ ゴシック", "@ＭＳ 明朝", "@ＭＳ Ｐゴシック", "@ＭＳ Ｐ明朝",
                       "IPAGothic",      "IPAMincho",  "IPAPGothic",       "IPAPMincho",
                       "ＭＳ ゴシック",  "ＭＳ 明朝",  "ＭＳ Ｐゴシック",  "ＭＳ Ｐ明朝"};
    QTest::newRow("Windows font installed itself")
        << QStringList{"IPAGothic", "ＭＳ ゴシック"} << QStringList{"IPAGothic", "ＭＳ ゴシック"}
        << QStringList{"@IPAGothic", "@ＭＳ ゴシック", "IPAGothic", "ＭＳ ゴシック"};
    QTest::newRow("case decides only between equals")
        << QStringList{"b", "B", "a", "C"} << QStringList{} << QStringList{"a", "B", "b", "C"};
}

void TestFontCatalogue::build() {
    QFETCH(QStringList, families);
    QFETCH(QStringList, japanese);
    QFETCH(QStringList, expected);
    QCOMPARE(FontCatalogue::build(families, japanese), expected);
}

void TestFontCatalogue::installedFonts() {
    const QStringList families = QFontDatabase::families();
    if (!families.contains(QStringLiteral("IPAPGothic")))
        QSKIP("IPA fonts are not installed");
    const QStringList names = FontCatalogue::names();
    for (const char* name :
         {"IPAPGothic", "@IPAPGothic", "ＭＳ Ｐゴシック", "@ＭＳ Ｐゴシック", "@ＭＳ 明朝"})
        QVERIFY2(names.contains(QString::fromUtf8(name)), name);
    for (const QString& family : families)
        QVERIFY(names.contains(family));
    QVERIFY(std::is_sorted(names.cbegin(), names.cend(), FontCatalogue::lessThan));
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
    // The vertical toggle pairs every "@" name with its horizontal name.
    for (const QString& name : names) {
        if (name.startsWith(u'@'))
            QVERIFY2(names.contains(name.mid(1)), qPrintable(name));
    }
}

VELMO_TEST_MAIN(TestFontCatalogue)
#include "tst_fontcatalogue.moc"
