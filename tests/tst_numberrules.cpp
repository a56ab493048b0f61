/*
 * Checks the numbers functions that read, map, round, range-check and print numbers, using Qt's
 * data-driven tests: each *_data slot adds named rows and the slot of the same name fetches one
 * row per run and compares the result. initTestCase_data adds the locale rows, init applies the
 * current locale before every test function and cleanupTestCase restores the C locale, so each
 * case runs once per locale.
 */
#include "TestLocales.h"
#include "TestMain.h"

#include "NumberRules.h"

#include <QTest>

#include <cmath>

class TestNumberRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every test runs under each locale: numbers must not depend on it.
    void initTestCase_data() { testlocales::addRows(); }
    // Runs before each test function, so the locale of the current global row is in place before
    // any text is read or printed.
    void init() { VELMO_APPLY_TEST_LOCALE(); }
    void cleanupTestCase() { testlocales::apply("C"); }
    void leadingNumber_data();
    void leadingNumber();
    void fullWidth_data();
    void fullWidth();
    void rounding_data();
    void rounding();
    void int16Range();
    void oneDecimal_data();
    void oneDecimal();
    void shortestAndPrinted();
    void twips();
};

void TestNumberRules::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "91" << 91.0;
    QTest::newRow("leading blanks") << "   55" << 55.0;
    QTest::newRow("blanks inside") << "1 2" << 12.0;
    QTest::newRow("fraction") << "10.5" << 10.5;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("negative point") << "-.25" << -0.25;
    QTest::newRow("exponent") << "1E+07" << 1e7;
    QTest::newRow("small exponent") << "1.5E-05" << 1.5e-5;
    QTest::newRow("printed number") << " 255 " << 255.0;
    // Reading stops at the first character that cannot continue the number: "12abc" gives 12,
    // "1.2.3" gives 1.2 and "1,5" gives 1, so a comma never acts as a decimal separator.
    QTest::newRow("trailing text") << "12abc" << 12.0;
    // An exponent letter with no digits after it is dropped and the mantissa kept, so "3e" gives 3
    // and "4e-" gives 4.
    QTest::newRow("dangling exponent") << "3e" << 3.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("comma stops") << "1,5" << 1.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("minus only") << "-" << 0.0;
    QTest::newRow("full-width digits are no number") << "１２" << 0.0;
    // A value past the double's range reads as 0, not as infinity.
    QTest::newRow("overflow gives 0") << "1e999" << 0.0;
    QTest::newRow("plus sign") << "+2.5" << 2.5;
    // D counts as an exponent letter just like E: "2D3" is 2 × 10³ = 2000.
    QTest::newRow("exponent D") << "2D3" << 2000.0;
    QTest::newRow("negative exponent sign only") << "4e-" << 4.0;
}

void TestNumberRules::leadingNumber() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(numbers::leadingNumber(text), value);
}

void TestNumberRules::fullWidth_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ascii");
    QTest::addColumn<double>("value");
    QTest::newRow("digits") << "１０"
                            << "10" << 10.0;
    QTest::newRow("full stop") << "１０．５"
                               << "10.5" << 10.5;
    QTest::newRow("full-width minus") << "－．３７５"
                                      << "-.375" << -0.375;
    QTest::newRow("minus sign") << "−2"
                                << "-2" << -2.0;
    QTest::newRow("full-width plus") << "＋７"
                                     << "+7" << 7.0;
    QTest::newRow("mixed widths") << "1２.５"
                                  << "12.5" << 12.5;
    QTest::newRow("ideographic space kept") << "　９"
                                            << "　9" << 9.0;
    QTest::newRow("letters kept") << "１ｍｍ"
                                  << "1ｍｍ" << 1.0;
    QTest::newRow("full-width comma kept") << "１，５"
                                           << "1，5" << 1.0;
    QTest::newRow("ascii unchanged") << "-0.0625"
                                     << "-0.0625" << -0.0625;
}

void TestNumberRules::fullWidth() {
    QFETCH(QString, typed);
    QFETCH(QString, ascii);
    QFETCH(double, value);
    // Only full-width digits, the full stop and the signs, the minus sign included, become ASCII;
    // the ideographic space, full-width letters and the full-width comma stay as typed.
    QCOMPARE(numbers::asciiNumberText(typed), ascii);
    // Reading the mapped text stops at any character left full-width, so "1ｍｍ" and "1，5" both give
    // 1, while the ideographic space before "9" is passed over.
    QCOMPARE(numbers::leadingNumber(numbers::asciiNumberText(typed)), value);
}

void TestNumberRules::rounding_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("even");
    QTest::addColumn<double>("up");
    QTest::newRow("2.5") << 2.5 << 2.0 << 3.0;
    QTest::newRow("3.5") << 3.5 << 4.0 << 4.0;
    QTest::newRow("10.4") << 10.4 << 10.0 << 10.0;
    QTest::newRow("10.5") << 10.5 << 10.0 << 11.0;
    // roundHalfUp moves a half towards positive infinity, not away from zero: -2.5 gives -2 and
    // -3.5 gives -3, where roundHalfEven gives -2 and -4.
    QTest::newRow("-2.5") << -2.5 << -2.0 << -2.0;
    QTest::newRow("-3.5") << -3.5 << -4.0 << -3.0;
    QTest::newRow("23.5 snap") << 23.5 << 24.0 << 24.0;
}

void TestNumberRules::rounding() {
    QFETCH(double, value);
    QFETCH(double, even);
    QFETCH(double, up);
    QCOMPARE(numbers::roundHalfEven(value), even);
    QCOMPARE(numbers::roundHalfUp(value), up);
}

void TestNumberRules::int16Range() {
    // The value is rounded before the range check: 32767.5 rounds to 32768 and is refused, while
    // -32768.5 rounds to -32768 and fits; out-of-range values and NaN give an empty optional,
    // never a clamped one.
    QCOMPARE(numbers::toInt16(32767.4).value(), std::int16_t(32767));
    QVERIFY(!numbers::toInt16(32767.5).has_value());
    QCOMPARE(numbers::toInt16(-32768.5).value(), std::int16_t(-32768));
    QVERIFY(!numbers::toInt16(1e10).has_value());
    QVERIFY(!numbers::toInt16(std::nan("")).has_value());
}

void TestNumberRules::oneDecimal_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 10.0 << "10.0";
    QTest::newRow("half away from zero") << 0.25 << "0.3";
    QTest::newRow("negative half") << -0.25 << "-0.3";
    // The double 14.45 is stored a little below 14.45 yet still gives 14.5, while the single
    // 14.45f widened to double gives 14.4.
    QTest::newRow("decimal 14.45") << 14.45 << "14.5";
    QTest::newRow("single 14.45 as stored") << double(14.45f) << "14.4";
    QTest::newRow("49.47083") << 49.47083 << "49.5";
    // A negative value that rounds to zero prints without its sign.
    QTest::newRow("tiny negative") << -0.01 << "0.0";
    QTest::newRow("large") << 12345.65 << "12345.7";
}

void TestNumberRules::oneDecimal() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numbers::formatOneDecimal(value), text);
}

void TestNumberRules::shortestAndPrinted() {
    QCOMPARE(numbers::shortestSingle(12.5f), QStringLiteral("12.5"));
    QCOMPARE(numbers::shortestSingle(3.175f), QStringLiteral("3.175"));
    // 50 − 30 / 1000 × 17.639 = 49.47083, and narrowed to a single it prints as exactly those
    // digits.
    QCOMPARE(numbers::shortestSingle(float(50 - 30 / 1000.0 * 17.639)), QStringLiteral("49.47083"));
    QCOMPARE(numbers::shortestSingle(14.45f), QStringLiteral("14.45"));
    // Large values switch to exponent form with an upper-case E, a sign and two exponent digits.
    QCOMPARE(numbers::shortestSingle(1e7f), QStringLiteral("1E+07"));
    QCOMPARE(numbers::shortestSingle(-0.5f), QStringLiteral("-0.5"));
    QCOMPARE(numbers::shortestSingle(0.0f), QStringLiteral("0"));
    // Printed forms put a space where a minus would go and always end with one space; a zero
    // before the point is dropped, as " .1 " and "-.25 " show.
    QCOMPARE(numbers::printedInteger(0), QStringLiteral(" 0 "));
    QCOMPARE(numbers::printedInteger(255), QStringLiteral(" 255 "));
    QCOMPARE(numbers::printedInteger(-3), QStringLiteral("-3 "));
    QCOMPARE(numbers::printedSingle(10.5f), QStringLiteral(" 10.5 "));
    QCOMPARE(numbers::printedDouble(0.1), QStringLiteral(" .1 "));
    QCOMPARE(numbers::printedDouble(-0.25), QStringLiteral("-.25 "));
    QCOMPARE(numbers::printedDouble(-1.5), QStringLiteral("-1.5 "));
    QCOMPARE(numbers::printedDouble(-0.0625), QStringLiteral("-.0625 "));
    QCOMPARE(numbers::printedDouble(1.5e-5), QStringLiteral(" 1.5E-05 "));
    // At most fifteen significant digits are kept, so one third prints as fifteen 3s.
    QCOMPARE(numbers::shortestDouble(1.0 / 3), QStringLiteral("0.333333333333333"));
    QCOMPARE(numbers::shortestDouble(1e300), QStringLiteral("1E+300"));
}

void TestNumberRules::twips() {
    // 1000 pointer twips gives 17.639, not the exact 17.6389 that 1440 twips to the inch would
    // give.
    QCOMPARE(numbers::pointerTwipsToMm(1000), 17.639);
    // Design twips use 1440 to the inch, so 1440 twips is 25.4 mm, compared within 1e-12 because
    // the division need not be exact.
    QVERIFY(std::abs(numbers::designTwipsToMm(1440) - 25.4) < 1e-12);
    // At 96 pixels to the inch, 11970 twips is 11970 / 1440 × 96 = 798 pixels.
    QCOMPARE(numbers::designTwipsToPixels(11970, 96), 798.0);
}

VELMO_TEST_MAIN(TestNumberRules)
#include "tst_numberrules.moc"
