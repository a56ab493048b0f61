#pragma once

#include "ItemNumbering.h"
#include "QrContact.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>
#include <span>

// How Velmo made a QR code from text: a URL, or contact fields with the item each came
// from. It is what lets a list of people print each person's own code: the code is made
// again from that person's lines. Kept in the extras record beside the picture file
// (picturemasters), so it holds only while the file is the code it describes.
class QrOrigin {
public:
    enum class Kind { Url, Contact };
    // The design's items that a field may come from (CardDesign::itemCount).
    static constexpr int itemCount = itemnumbering::itemCount;
    // No field holds more: the largest code holds 2331 bytes.
    static constexpr int maxTextLength = 2331;

    struct Field {
        bool ticked = false;
        // The item index the text was found in; -1 for a text from no item.
        int item = -1;
        // The text as it stood in the dialog when the code was made.
        QString text;
        bool operator==(const Field&) const = default;
    };

    Kind kind = Kind::Url;
    // The URL as encoded into the code (the same for everybody).
    QString url;
    std::array<Field, QrContact::fieldCount> fields;

    bool operator==(const QrOrigin&) const = default;

    // Whether a person's lines can change the code: a contact with a ticked field that
    // came from an item.
    bool dependsOnLines() const;

    // The vCard for a person whose lines are given by item index (nothing for an item the
    // list does not name). A ticked field from an item the person has takes that text
    // through the field's extraction (QrContact::extract, told when the phone and the
    // mobile or the title and the department share the item), so an empty line leaves the
    // field out; any other ticked field keeps its text as made, which is also what an
    // edited field gives when the list does not name its item. No lines at all: the
    // vCard as made. Empty when no ticked field has text, and for a URL.
    QByteArray contactFor(std::span<const std::optional<QString>> lines = {}) const;

    // The record's form (docs/extras.md) and back. The record comes from outside: a
    // value that is not a whole, valid origin is no origin.
    QJsonObject toJson() const;
    static std::optional<QrOrigin> fromJson(const QJsonValue& value);
};
