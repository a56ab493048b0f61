#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// The number rules every field, file and message of Velmo follows. They are the
// conversions of the Basic runtime the program's files and texts were made with:
// Val, CInt/CLng, Format "0.0", Str/CStr and Print #.
namespace numbers {

// The number at the start of a text. Blanks, tabs and line feeds are skipped wherever
// they stand ("1 2" is 12); "." is the decimal point; a sign, a fraction and an
// exponent (E or D) are allowed; a text that does not start with a number gives 0.
// No locale takes part.
double leadingNumber(QStringView text);

// A typed number field's text with full-width digits, full stop, plus and minus, and the
// minus sign U+2212, as their ASCII forms; one character for one, so a cursor position
// stays valid. Anything else is left as it is.
QString asciiNumberText(QString text);

// Nearest whole number, an exact half going to the even neighbour.
double roundHalfEven(double value);

// roundHalfEven made a 16-bit or 32-bit integer; empty when it does not fit.
std::optional<std::int16_t> toInt16(double value);
std::optional<std::int32_t> toInt32(double value);

// Nearest whole number, halves upwards (10.5 gives 11, -10.5 gives -10).
double roundHalfUp(double value);

// Format "0.0": one decimal, halves away from zero, decided on the value's decimal
// digits (15 significant, as a double prints) rather than on its binary form.
QString formatOneDecimal(double value);

// Shortest decimal text of a single-precision value: at most seven significant
// digits, no blanks ("12.5", "3.175", "1E+07").
QString shortestSingle(float value);

// A whole number in plain decimal digits, however large ("1000000000000000019884624838656",
// never "1e+30"); "0" for a value that is not finite.
QString wholeNumberText(double value);

// Shortest decimal text of a double with at most fifteen significant digits.
QString shortestDouble(double value);

// A number as Print # writes it: a blank (or the minus sign) before it and a blank
// after it, no zero before the decimal point (" .5 ", "-.25 "); 7 significant digits
// for singles and 32-bit integers, 15 for doubles.
QString printedSingle(float value);
QString printedDouble(double value);
QString printedInteger(std::int64_t value);

// A pointer position in twips inside a control, in millimetres (twips / 1000 x 17.639).
double pointerTwipsToMm(double twips);
// The inverse, for synthesising pointer positions.
double mmToPointerTwips(double mm);

// Design positions: 1440 twips to the inch.
double designTwipsToMm(double twips);
double designTwipsToPixels(double twips, double dotsPerInch);

} // namespace numbers
