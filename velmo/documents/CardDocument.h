#pragma once

#include "DesignContent.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The card document: a design as 256 lines of code page 932 text with CR LF line ends.
// This class writes it and holds the rules the writer and the reader share.
class CardDocument {
public:
    static constexpr int lineCount = 256;
    static constexpr int recordLines = 11;

    static const QString recordTag;    // "Ver6.03.0500", line 9 of an item record
    static const QString extensionTag; // "Ex15.07", line 114
    static const QString textMarker;   // "&%$#", in front of every item text

    // The outcome of a save, with the system's reason when it failed.
    struct SaveResult {
        bool ok = false;
        QString errorText;
    };

    // The exact bytes of the document for a design.
    static QByteArray content(const DesignContent& design);
    // Writes the document to path, replacing any file there only once it is complete.
    static SaveResult save(const DesignContent& design, const QString& path);

    // True when a file's first bytes look like a card document: text without NUL bytes
    // whose line 1, the first item's text, starts with the text marker. What a file named
    // on the command line must show before it is read as a design.
    static bool hasDocumentForm(const QByteArray& head);

    // Line 1 of an item record, and the text read back from it.
    static QString escapeItemText(const QString& text);
    static QString unescapeItemText(const QString& line);

    // A colour as the document stores it (red + 256 green + 65536 blue), and back;
    // empty for a number that is no colour.
    static std::int64_t colourNumber(const QColor& colour);
    static std::optional<QColor> colourFromNumber(std::int64_t number);

    // The warning for a document saved at another screen resolution: empty when the
    // stored twips per pixel is 0 or matches the current one. The window shows it only
    // while it is visible.
    static std::optional<QString> displayCheckMessage(int storedTwipsPerPixel,
                                                      int currentTwipsPerPixel);
};
