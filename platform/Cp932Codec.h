#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Text in code page 932, exactly as Windows maps it: ICU's windows-31j converter with
// no fallbacks, one "?" for every code point the code page cannot represent.
class Cp932Codec {
public:
    static QByteArray encode(const QString& text);
    static QString decode(const QByteArray& bytes);
    // Nothing when a byte sequence is not a character of the code page, rather than a
    // stand-in character: for text from elsewhere that may be in another encoding.
    static std::optional<QString> decodeStrict(const QByteArray& bytes);
    // True when every character of the text survives a round trip.
    static bool canEncode(const QString& text);
};
