/*
 * Implements the program's numeric text rules without the C library's locale. leadingNumber
 * gathers a text into a compact ASCII string and parses it with from_chars. The formatting helpers
 * write through to_chars and then reshape the text: trailing zeros trimmed, a two-digit upper-case
 * exponent, no leading zero, and Print-style blanks. Integer conversions round half to even, and
 * formatOneDecimal rounds on the decimal digits a value prints with.
 */
#include "NumberRules.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace numbers {

namespace {

bool isBlank(QChar c) {
    // U+3000, the ideographic space, is skipped like the ASCII blanks.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x3000);
}

// Digits with "." and an optional exponent, as text in the C locale.
QString withExponent(QString text) {
    // Only a lower-case "e" is looked for, since that is what to_chars writes.
    const qsizetype e = text.indexOf(u'e');
    if (e < 0)
        return text;
    QString mantissa = text.left(e);
    QString exponent = text.mid(e + 1);
    QChar sign = u'+';
    if (exponent.startsWith(u'-') || exponent.startsWith(u'+')) {
        sign = exponent.at(0);
        exponent.remove(0, 1);
    }
    // Leading exponent zeros are dropped and then padded back to two digits, so "e+07" gives
    // "E+07" and "e+100" keeps all three digits.
    while (exponent.size() > 1 && exponent.startsWith(u'0'))
        exponent.remove(0, 1);
    if (exponent.size() < 2)
        exponent.prepend(u'0');
    return mantissa + u'E' + sign + exponent;
}

QString stripZeros(QString mantissa) {
    // Only a mantissa with a point loses its trailing zeros: "1200" keeps them, "12.50" becomes
    // "12.5" and "3.000" becomes "3".
    if (mantissa.contains(u'.')) {
        while (mantissa.endsWith(u'0'))
            mantissa.chop(1);
        if (mantissa.endsWith(u'.'))
            mantissa.chop(1);
    }
    return mantissa;
}

// printf's %.*g or %.*f without the C library's locale, which Qt sets to the user's.
QString formatted(double value, std::chars_format format, int precision) {
    std::array<char, 400> buffer;
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    // A conversion error, such as a buffer too small, gives "0".
    if (error != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

QString shortest(double value, int digits) {
    // Zero, infinities and NaN all print as "0".
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    QString text = formatted(value, std::chars_format::general, digits);
    const qsizetype e = text.indexOf(u'e');
    if (e < 0)
        return stripZeros(text);
    // The mantissa and exponent are handled separately so zero stripping never touches exponent
    // digits: 1e7 at 7 digits is "1e+07", which becomes "1" plus "E+07".
    return withExponent(stripZeros(text.left(e)) + text.mid(e));
}

// Print # leaves out the zero before the decimal point: ".5", "-.25".
QString withoutLeadingZero(QString digits) {
    if (digits.startsWith(QStringLiteral("0.")))
        digits.remove(0, 1);
    else if (digits.startsWith(QStringLiteral("-0.")))
        digits.remove(1, 1);
    return digits;
}

QString printed(const QString& digits, bool negative) {
    // A non-negative number gets a blank where the minus sign would stand, and every number gets a
    // trailing blank: 0.5 gives " .5 ".
    return (negative ? QString() : QStringLiteral(" ")) + digits + u' ';
}

} // namespace

double leadingNumber(QStringView text) {
    std::string compact;
    compact.reserve(std::min<qsizetype>(text.size(), 64));
    // Collect the characters that can form a number, skipping blanks, until the first
    // character that cannot continue it.
    enum class State { Sign, Integer, Fraction, ExponentSign, Exponent } state = State::Sign;
    for (QChar c : text) {
        if (isBlank(c))
            continue;
        const char16_t u = c.unicode();
        // A sign is taken only before any digit or point; a second sign ends the scan.
        if (state == State::Sign && (u == u'-' || u == u'+')) {
            compact.push_back(char(u));
            state = State::Integer;
            continue;
        }
        // Digits extend whichever part is current, and blanks have already been skipped, so "1 2"
        // collects "12".
        if (u >= u'0' && u <= u'9') {
            if (state == State::Sign)
                state = State::Integer;
            if (state == State::ExponentSign)
                state = State::Exponent;
            if (compact.size() < 400)
                compact.push_back(char(u));
            continue;
        }
        // A single point is accepted before any exponent; ".5" is allowed because the Sign state
        // takes it.
        if (u == u'.' && (state == State::Sign || state == State::Integer)) {
            compact.push_back('.');
            state = State::Fraction;
            continue;
        }
        if ((u == u'e' || u == u'E' || u == u'd' || u == u'D') &&
            (state == State::Integer || state == State::Fraction)) {
            // D is an exponent marker like E and is stored as "e" for from_chars: "1.5D2" gives
            // 150.
            compact.push_back('e');
            state = State::ExponentSign;
            continue;
        }
        // An exponent sign is taken only straight after the marker: "1e-2" gives 0.01, while
        // "1e2-" stops at the "-".
        if (state == State::ExponentSign && (u == u'-' || u == u'+') && compact.back() == 'e') {
            compact.push_back(char(u));
            continue;
        }
        break;
    }
    // from_chars reads the longest valid prefix (a dangling "e" or sign is left over)
    // with "." whatever the locale; it takes no "+".
    const char* first = compact.data();
    const char* last = first + compact.size();
    if (first != last && *first == '+')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // Nothing parsable, as in "abc" or "-" alone, gives 0, and so does an out-of-range value such
    // as "1e999".
    if (error != std::errc())
        return 0;
    return std::isfinite(value) ? value : 0;
}

QString asciiNumberText(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // Full-width digits map by offset to '0'..'9'; every replacement is one code unit, so text
        // positions do not move.
        if (u >= 0xFF10 && u <= 0xFF19)
            c = QChar(char16_t(u - 0xFF10 + u'0'));
        else if (u == 0xFF0E)
            c = u'.';
        else if (u == 0xFF0D || u == 0x2212)
            c = u'-';
        else if (u == 0xFF0B)
            c = u'+';
    }
    return text;
}

double roundHalfEven(double value) {
    if (!std::isfinite(value))
        return value;
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5)
        return floor;
    if (diff > 0.5)
        return floor + 1;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, fmod
    // -1) gives -2.
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::optional<std::int16_t> toInt16(double value) {
    const double r = roundHalfEven(value);
    // The negated comparison also rejects NaN, which fails every comparison. 32767.5 rounds to
    // 32768 and gives nullopt.
    if (!(r >= std::numeric_limits<std::int16_t>::min() &&
          r <= std::numeric_limits<std::int16_t>::max()))
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> toInt32(double value) {
    const double r = roundHalfEven(value);
    if (!(r >= std::numeric_limits<std::int32_t>::min() &&
          r <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

double roundHalfUp(double value) {
    // 10.5 gives floor(11) = 11, and -10.5 gives floor(-10) = -10.
    return std::floor(value + 0.5);
}

QString formatOneDecimal(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0.0");
    // Decide the rounding on the decimal digits the value prints with.
    const double magnitude = std::fabs(value);
    // integerDigits counts the digits before the point, so fixed precision leaves 15 significant
    // digits; a value below 1 gets 15 decimals.
    const int integerDigits = magnitude < 1 ? 0 : int(std::floor(std::log10(magnitude))) + 1;
    const QString digits =
        formatted(magnitude, std::chars_format::fixed, std::max(1, 15 - integerDigits));
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    fraction = fraction.leftJustified(2, u'0');
    // The first decimal becomes part of tenths and the second decides rounding. 1.15 is stored
    // just below 1.15 but prints as "1.15000000000000", giving 11 tenths, rounded up to 12, so
    // "1.2". Working on the magnitude sends halves away from zero: -1.15 gives "-1.2".
    long long tenths = whole.toLongLong() * 10 + (fraction.at(0).unicode() - u'0');
    bool up = fraction.at(1) >= u'5';
    if (up)
        ++tenths;
    // A result of zero tenths carries no minus sign, so -0.04 gives "0.0".
    const bool negative = value < 0 && tenths != 0;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(tenths / 10) + u'.' +
           QString::number(tenths % 10);
}

QString wholeNumberText(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // A value that rounds to zero is printed from 0.0, so -0.4 gives "0" and not "-0".
    return formatted(std::round(value) == 0 ? 0.0 : value, std::chars_format::fixed, 0);
}

QString shortestSingle(float value) {
    return shortest(double(value), 7);
}

QString shortestDouble(double value) {
    return shortest(value, 15);
}

QString printedSingle(float value) {
    return printed(withoutLeadingZero(shortestSingle(value)), value < 0);
}

QString printedDouble(double value) {
    return printed(withoutLeadingZero(shortestDouble(value)), value < 0);
}

QString printedInteger(std::int64_t value) {
    return printed(QString::number(value), value < 0);
}

double pointerTwipsToMm(double twips) {
    // 1000 pointer twips are 17.639 mm, so 567 twips come to about 10.0 mm.
    return twips / 1000.0 * 17.639;
}

double mmToPointerTwips(double mm) {
    return mm / 17.639 * 1000.0;
}

double designTwipsToMm(double twips) {
    // 1440 twips per inch and 25.4 mm per inch make 720 twips 12.7 mm.
    return twips * 25.4 / 1440.0;
}

double designTwipsToPixels(double twips, double dotsPerInch) {
    // At 96 dots per inch, 1440 twips are 96 pixels.
    return twips * dotsPerInch / 1440.0;
}

} // namespace numbers
