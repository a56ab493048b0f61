/*
 * Converts between Qt text and code page 932 bytes through ICU converters that are held one per
 * thread and reset before each use, so no state carries over between calls. Unmappable characters
 * become "?", and encode and decode return empty on any conversion failure. decodeStrict uses a
 * second converter that stops at the first bad byte and then returns no value. canEncode is a
 * round trip through the substituting pair.
 */
#include "Cp932Codec.h"

#include <unicode/ucnv.h>

#include <memory>
#include <vector>

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter() {
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open("windows-31j", &status));
    if (U_FAILURE(status))
        return nullptr;
    // With fallbacks off, a character without an exact mapping is substituted rather than mapped
    // to a near match.
    ucnv_setSubstChars(c.get(), "?", 1, &status);
    ucnv_setFallback(c.get(), false);
    return c;
}

// One converter per thread: opening one costs more than converting a line.
UConverter* converter() {
    // Opened once per thread; when opening fails it stays null, and every conversion on that
    // thread yields empty.
    thread_local Converter c = openConverter();
    return c.get();
}

} // namespace

QByteArray Cp932Codec::encode(const QString& text) {
    UConverter* c = converter();
    if (!c || text.isEmpty())
        return {};
    ucnv_resetFromUnicode(c);
    // Code page 932 uses at most two bytes for one UTF-16 unit, so twice the length plus some
    // slack fits.
    QByteArray out(text.size() * 2 + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(c, out.data(), int32_t(out.size()),
                                      reinterpret_cast<const UChar*>(text.utf16()),
                                      int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return {};
    out.truncate(n);
    return out;
}

QString Cp932Codec::decode(const QByteArray& bytes) {
    UConverter* c = converter();
    if (!c || bytes.isEmpty())
        return {};
    ucnv_resetToUnicode(c);
    std::vector<UChar> out(size_t(bytes.size()) + 8);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(c, out.data(), int32_t(out.size()), bytes.constData(),
                                    int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return {};
    return QString(reinterpret_cast<const QChar*>(out.data()), n);
}

std::optional<QString> Cp932Codec::decodeStrict(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return QString();
    // A converter of its own: the shared one substitutes, and its callbacks stay as set.
    thread_local Converter strict = [] {
        Converter c = openConverter();
        UErrorCode status = U_ZERO_ERROR;
        if (c)
            ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                                &status);
        // A converter whose callback could not be set is dropped rather than used without
        // stopping.
        return U_FAILURE(status) ? nullptr : std::move(c);
    }();
    if (!strict)
        return std::nullopt;
    ucnv_resetToUnicode(strict.get());
    std::vector<UChar> out(size_t(bytes.size()) + 8);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(strict.get(), out.data(), int32_t(out.size()),
                                    bytes.constData(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(out.data()), n);
}

bool Cp932Codec::canEncode(const QString& text) {
    // Characters with no mapping come back as "?" and so differ from the input; empty text always
    // passes.
    return decode(encode(text)) == text;
}
