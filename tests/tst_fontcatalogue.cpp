/*
 * Tests FontCatalogue, which turns installed font family names into the sorted list of names
 * offered to the user. build gets three inputs: the families, the subset that is Japanese, and a
 * map from locale-specific to locale-free names. Each Japanese IPA family gains an "@" vertical
 * twin and its Windows name, which gets its own "@" twin. localeFreeName chooses one name from a
 * font's names and their languages. installedFonts checks the same rules against the fonts
 * actually present, under both the C and the ja_JP locale.
 */
#include "TestMain.h"

#include "FontAliases.h"
#include "FontCatalogue.h"

#include <QFontDatabase>
#include <QTest>

#include <algorithm>

using Names = QHash<QString, QString>;

// Each _data slot fills the table that the slot of the same name fetches row by row.
// installedFonts has no table and depends on the machine's fonts.
class TestFontCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void build_data();
    void build();
    void localeFreeName_data();
    void localeFreeName();
    void installedFonts();
};

void TestFontCatalogue::build_data() {
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("japanese");
    QTest::addColumn<Names>("localeFree");
    QTest::addColumn<QStringList>("expected");
    // Only "IPAPGothic" is listed as Japanese. It adds "@IPAPGothic", "ＭＳ Ｐゴシック" and "@ＭＳ Ｐゴシック",
    // while "DejaVu Sans" and "abc" appear only once and get no "@" twin.
    QTest::newRow("vertical variants and Windows names")
        << QStringList{"IPAPGothic", "DejaVu Sans", "abc"} << QStringList{"IPAPGothic"} << Names{}
        << QStringList{"@IPAPGothic", "@ＭＳ Ｐゴシック", "abc",
                       "DejaVu Sans", "IPAPGothic",       "ＭＳ Ｐゴシック"};
    QTest::newRow("no Japanese family")
        << QStringList{"Nimbus Sans", "DejaVu Sans"} << QStringList{} << Names{}
        << QStringList{"DejaVu Sans", "Nimbus Sans"};
    QTest::newRow("all four IPA fonts")
        << QStringList{"IPAMincho", "IPAGothic", "IPAPMincho", "IPAPGothic"}
        << QStringList{"IPAMincho", "IPAGothic", "IPAPMincho", "IPAPGothic"} << Names{}
        << QStringList{"@IPAGothic",     "@IPAMincho", "@IPAPGothic",      "@IPAPMincho",
                       "@ＭＳ ゴシック", "@ＭＳ 明朝", "@ＭＳ Ｐゴシック", "@ＭＳ Ｐ明朝",
                       "IPAGothic",      "IPAMincho",  "IPAPGothic",       "IPAPMincho",
                       "ＭＳ ゴシック",  "ＭＳ 明朝",  "ＭＳ Ｐゴシック",  "ＭＳ Ｐ明朝"};
    // The Windows name is installed and is also derived from IPAGothic, yet it still appears only
    // once with one "@" twin.
    QTest::newRow("Windows font installed itself")
        << QStringList{"IPAGothic", "ＭＳ ゴシック"} << QStringList{"IPAGothic", "ＭＳ ゴシック"}
        << Names{} << QStringList{"@IPAGothic", "@ＭＳ ゴシック", "IPAGothic", "ＭＳ ゴシック"};
    // "C059 [UKWN]" and "C059 [urw]" lose their " [..]" suffix and merge into one "C059". "Odd ["
    // has no closing bracket and "[x]" has no " [" before it, so both stay whole. The Japanese
    // check matches the suffixed name "IPAGothic [ipa]".
    QTest::newRow("one family from two foundries")
        << QStringList{"C059 [UKWN]", "C059 [urw]", "IPAGothic [ipa]", "Odd [", "[x]"}
        << QStringList{"IPAGothic [ipa]"} << Names{}
        << QStringList{"@IPAGothic", "@ＭＳ ゴシック", "[x]",          "C059",
                       "IPAGothic",  "Odd [",          "ＭＳ ゴシック"};
    // Ordering ignores case first, so "a" comes before "B". Only when two names differ just by
    // case does the uppercase one come first.
    QTest::newRow("case decides only between equals")
        << QStringList{"b", "B", "a", "C"} << QStringList{} << Names{}
        << QStringList{"a", "B", "b", "C"};
    // Under ja_JP Qt lists the IPA fonts under their Japanese names: the box must not
    // change with the locale.
    const Names ipa{{"IPAPGothic", "IPAPGothic"}, {"IPA Pゴシック", "IPAPGothic"},
                    {"IPAGothic", "IPAGothic"},   {"IPAゴシック", "IPAGothic"},
                    {"IPAPMincho", "IPAPMincho"}, {"IPA P明朝", "IPAPMincho"},
                    {"IPAMincho", "IPAMincho"},   {"IPA明朝", "IPAMincho"}};
    // Both locale rows expect this same list. The Japanese names map through ipa to their English
    // names, so the Japanese names themselves never appear in the result.
    const QStringList allFour{
        "@IPAGothic",      "@IPAMincho",       "@IPAPGothic",  "@IPAPMincho",   "@ＭＳ ゴシック",
        "@ＭＳ 明朝",      "@ＭＳ Ｐゴシック", "@ＭＳ Ｐ明朝", "DejaVu Sans",   "IPAGothic",
        "IPAMincho",       "IPAPGothic",       "IPAPMincho",   "ＭＳ ゴシック", "ＭＳ 明朝",
        "ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝"};
    const QStringList japaneseNames{"IPA明朝", "IPAゴシック", "IPA P明朝", "IPA Pゴシック"};
    QTest::newRow("Japanese locale")
        << japaneseNames + QStringList{"DejaVu Sans"} << japaneseNames << ipa << allFour;
    const QStringList englishNames{"IPAMincho", "IPAGothic", "IPAPMincho", "IPAPGothic"};
    QTest::newRow("C locale, same names known")
        << englishNames + QStringList{"DejaVu Sans"} << englishNames << ipa << allFour;
}

void TestFontCatalogue::build() {
    QFETCH(QStringList, families);
    QFETCH(QStringList, japanese);
    QFETCH(Names, localeFree);
    QFETCH(QStringList, expected);
    QCOMPARE(FontCatalogue::build(families, japanese, localeFree), expected);
}

void TestFontCatalogue::localeFreeName_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("expected");
    // The name tagged "en" wins whatever its position in the list.
    QTest::newRow("English first")
        << QStringList{"IPAPGothic", "IPA Pゴシック"} << QStringList{"en", "ja"} << "IPAPGothic";
    QTest::newRow("Japanese first")
        << QStringList{"IPA Pゴシック", "IPAPGothic"} << QStringList{"ja", "en"} << "IPAPGothic";
    // With two English names, the first one listed is returned.
    QTest::newRow("two English names") << QStringList{"DejaVu Sans", "DejaVu Sans Condensed"}
                                       << QStringList{"en", "en"} << "DejaVu Sans";
    // When no name is English, this row and the next give "Mincho B" in either order. This shows
    // the choice does not depend on list order.
    QTest::newRow("no English name")
        << QStringList{"明朝 B", "Mincho B"} << QStringList{"ja", "zh-tw"} << "Mincho B";
    QTest::newRow("no English name, other order")
        << QStringList{"Mincho B", "明朝 B"} << QStringList{"zh-tw", "ja"} << "Mincho B";
    // With an empty language list, "a" is returned ahead of "b", which comes first in the list.
    QTest::newRow("languages missing") << QStringList{"b", "a"} << QStringList{} << "a";
}

void TestFontCatalogue::localeFreeName() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, languages);
    QFETCH(QString, expected);
    QCOMPARE(fontaliases::localeFreeName({names, languages}), expected);
}

void TestFontCatalogue::installedFonts() {
    // Runs under C and under ja_JP (the _ja copy of this test), where fontconfig and Qt
    // give the IPA fonts their Japanese names first.
    const Names localeFree = fontaliases::localeFreeNames(fontaliases::installedFamilyNames());
    // Goes on only when the installed IPA P Gothic font maps to its English name. Otherwise the
    // checks below would fail for lack of fonts.
    if (localeFree.value(QStringLiteral("IPAPGothic")) != QLatin1String("IPAPGothic"))
        QSKIP("IPA fonts are not installed");
    const QStringList names = FontCatalogue::names();
    for (const auto& alias : fontaliases::windowsNames()) {
        QVERIFY2(names.contains(alias.windowsName), qPrintable(alias.windowsName));
        QVERIFY2(names.contains(u'@' + alias.windowsName), qPrintable(alias.windowsName));
        QVERIFY2(names.contains(alias.family), qPrintable(alias.family));
    }
    // The Japanese spellings must never leak into the list, even under ja_JP.
    for (const char* name : {"IPA Pゴシック", "IPAゴシック", "IPA P明朝", "IPA明朝"})
        QVERIFY2(!names.contains(QString::fromUtf8(name)), name);
    // Each family is cut before its last " [" when it ends in "]", then mapped to its locale-free
    // name, which must be listed.
    for (const QString& family : QFontDatabase::families()) {
        // A family two foundries install ("C059 [urw]", "C059 [UKWN]") is listed once.
        const QString name =
            family.endsWith(u']') ? family.left(family.lastIndexOf(QStringLiteral(" ["))) : family;
        QVERIFY2(names.contains(localeFree.value(name, name)), qPrintable(family));
    }
    for (const QString& name : names)
        QVERIFY2(!name.endsWith(u']'), qPrintable(name));
    // The list must be ordered by the catalogue's own comparator, and the set-size check rules out
    // duplicates.
    QVERIFY(std::is_sorted(names.cbegin(), names.cend(), FontCatalogue::lessThan));
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
    // The vertical toggle pairs every "@" name with its horizontal name.
    for (const QString& name : names) {
        // Each "@" name must have its horizontal name, without the "@", also in the list.
        if (name.startsWith(u'@'))
            QVERIFY2(names.contains(name.mid(1)), qPrintable(name));
    }
}

VELMO_TEST_MAIN(TestFontCatalogue)
#include "tst_fontcatalogue.moc"
