/*
 * Data-driven test of LibraryNames::cleanSaveName. Each row pairs a name with its expected cleaned
 * form. The test slot checks that result, then checks that cleaning the cleaned form changes
 * nothing more.
 */
#include "TestMain.h"

#include "LibraryNames.h"

#include <QTest>

class TestCardDocumentNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanSaveName_data();
    void cleanSaveName();
};

// The rows show that cleaning is all or nothing. A name with none of the listed characters comes
// back unchanged, even with blanks, dots or half-width katakana. A name holding any of them has
// every ASCII character, blank and half-width kana widened. Backslash becomes ￥.
void TestCardDocumentNames::cleanSaveName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cleaned");
    QTest::newRow("colon") << "a:b"
                           << "ａ：ｂ";
    QTest::newRow("slash") << "a/b"
                           << "ａ／ｂ";
    QTest::newRow("backslash") << "C\\x"
                               << "Ｃ￥ｘ";
    QTest::newRow("double quote") << "\"q\""
                                  << "＂ｑ＂";
    QTest::newRow("every special") << "\\/:,;*?<>|\""
                                   << "￥／：，；＊？＜＞｜＂";
    QTest::newRow("blank and tilde") << "a b~?"
                                     << "ａ　ｂ～？";
    QTest::newRow("digits and letters") << "No.1 Z|"
                                        << "Ｎｏ．１　Ｚ｜";
    QTest::newRow("no special characters") << "山田 太郎 (営業) 2024.v1"
                                           << "山田 太郎 (営業) 2024.v1";
    QTest::newRow("half-width katakana alone stays") << "ﾃｽﾄ"
                                                     << "ﾃｽﾄ";
    QTest::newRow("half-width katakana") << "ﾃｽﾄ:ｱｲｳｰ｡"
                                         << "テスト：アイウー。";
    // A kana followed by a voiced or semi-voiced mark becomes one precomposed full-width kana, so
    // the result is shorter: these 15 characters clean to 8.
    QTest::newRow("voiced marks combine") << "ｶﾞｷﾞﾊﾞﾊﾟﾎﾟｳﾞﾄﾞ*"
                                          << "ガギバパポヴド＊";
    // Where no precomposed form exists (ア with ﾞ, ン with either mark), the mark is widened as a
    // character of its own after the kana.
    QTest::newRow("marks that cannot combine") << "ｱﾞﾝﾟﾞ?"
                                               << "ア゛ン゜゛？";
    QTest::newRow("wide and other characters kept") << "ａ,漢字é\t"
                                                    << "ａ，漢字é\t";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCardDocumentNames::cleanSaveName() {
    QFETCH(QString, name);
    QFETCH(QString, cleaned);
    // The same rows feed both checks, so every expected value must itself be a fixed point of
    // cleanSaveName.
    QCOMPARE(LibraryNames::cleanSaveName(name), cleaned);
    // A cleaned name has nothing left to clean.
    QCOMPARE(LibraryNames::cleanSaveName(cleaned), cleaned);
}

VELMO_TEST_MAIN(TestCardDocumentNames)
#include "tst_carddocumentnames.moc"
