/*
 * Writes and reads a QR code's origin as a JSON record, and rebuilds a contact's vCard from one
 * person's lines. toJson writes every field with its tick and text, and the item only when one is
 * set. fromJson gives an origin only when its kind, texts and item indexes all check out, and
 * nullopt otherwise. contactFor walks the ticked fields in Field order and takes each text either
 * from the person's line through QrContact::extract or from the stored text. It builds the vCard
 * from the texts that are not empty, and dependsOnLines tells whether that result can differ from
 * person to person.
 */
#include "QrOrigin.h"

#include <QJsonValue>

#include <cmath>

namespace {

const QString kindKey = QStringLiteral("kind");
const QString urlKey = QStringLiteral("url");
const QString fieldsKey = QStringLiteral("fields");
const QString tickedKey = QStringLiteral("ticked");
const QString itemKey = QStringLiteral("item");
const QString textKey = QStringLiteral("text");

// By QrContact::Field. A record written before the last four were known lacks them: they
// read as unticked.
const char16_t* const fieldKeys[QrContact::fieldCount] = {
    u"name", u"company", u"phone", u"mail", u"address", u"mobile", u"url", u"title", u"department"};

// f must be a QrContact::Field index, 0 to fieldCount - 1; it is not checked.
QString fieldKey(int f) {
    return QString::fromUtf16(fieldKeys[f]);
}

} // namespace

bool QrOrigin::dependsOnLines() const {
    if (kind != Kind::Contact)
        return false;
    // A field with item -1 always keeps its stored text, so only a ticked field from an item can
    // change with the lines.
    for (const Field& field : fields)
        if (field.ticked && field.item >= 0)
            return true;
    return false;
}

QByteArray QrOrigin::contactFor(std::span<const std::optional<QString>> lines) const {
    if (kind != Kind::Contact)
        return {};
    // The phone and the mobile, the title and the department, may come from one line; it
    // is the pair's whether or not both are ticked.
    const auto sharesItsLine = [this](int f) {
        // For example, Phone (2) pairs with Mobile (5); every field outside the two pairs gets -1
        // and never shares.
        const int partner = f == QrContact::Phone        ? QrContact::Mobile
                            : f == QrContact::Mobile     ? QrContact::Phone
                            : f == QrContact::Title      ? QrContact::Department
                            : f == QrContact::Department ? QrContact::Title
                                                         : -1;
        // Both items must be set: two fields with item -1 would otherwise compare equal and count
        // as sharing a line.
        return partner >= 0 && fields[partner].item >= 0 && fields[partner].item == fields[f].item;
    };
    QrContact contact;
    bool any = false;
    for (int f = 0; f < QrContact::fieldCount; ++f) {
        const Field& field = fields[f];
        if (!field.ticked)
            continue;
        // The item must lie inside lines and the person's entry must hold a value; with the
        // default empty span every field falls back to its stored text.
        const bool fromLine =
            field.item >= 0 && field.item < qsizetype(lines.size()) && lines[field.item];
        const QString text =
            fromLine ? QrContact::extract(QrContact::Field(f), *lines[field.item], sharesItsLine(f))
                     : field.text.trimmed();
        // A blank line, or one with nothing of the field's kind, leaves the field out of this
        // person's vCard.
        if (text.isEmpty())
            continue;
        contact.setField(QrContact::Field(f), text);
        any = true;
    }
    // With no field left, the result is empty rather than a vCard with no data.
    return any ? contact.vCard() : QByteArray();
}

QJsonObject QrOrigin::toJson() const {
    // A URL record holds only its kind and url; the fields are not written.
    if (kind == Kind::Url)
        return {{kindKey, QStringLiteral("url")}, {urlKey, url}};
    QJsonObject list;
    for (int f = 0; f < QrContact::fieldCount; ++f) {
        // The text is written even for a field with an item, so a list that does not name that
        // item still gets the dialog's text.
        QJsonObject entry{{tickedKey, fields[f].ticked}, {textKey, fields[f].text}};
        // Item -1 is left out, and fromJson leaves an absent item at -1.
        if (fields[f].item >= 0)
            entry.insert(itemKey, fields[f].item);
        list.insert(fieldKey(f), entry);
    }
    return {{kindKey, QStringLiteral("contact")}, {fieldsKey, list}};
}

std::optional<QrOrigin> QrOrigin::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QString kind = object.value(kindKey).toString();
    QrOrigin origin;
    if (kind == QStringLiteral("url")) {
        const QJsonValue url = object.value(urlKey);
        // A url that is not a string, or is longer than the largest code can hold, rejects the
        // whole record.
        if (!url.isString() || url.toString().size() > maxTextLength)
            return std::nullopt;
        origin.kind = Kind::Url;
        origin.url = url.toString();
        return origin;
    }
    // Any other kind, a missing one included (it reads as an empty string), is no origin.
    if (kind != QStringLiteral("contact"))
        return std::nullopt;
    origin.kind = Kind::Contact;
    // A missing or non-object "fields" reads as an empty object: every field stays unticked, so
    // contactFor gives nothing.
    const QJsonObject list = object.value(fieldsKey).toObject();
    for (int f = 0; f < QrContact::fieldCount; ++f) {
        const QJsonValue entryValue = list.value(fieldKey(f));
        // A field the record leaves out is not in the code.
        if (entryValue.isUndefined())
            continue;
        // An entry that is present but not an object rejects the record.
        if (!entryValue.isObject())
            return std::nullopt;
        const QJsonObject entry = entryValue.toObject();
        const QJsonValue ticked = entry.value(tickedKey);
        const QJsonValue text = entry.value(textKey);
        const QJsonValue item = entry.value(itemKey);
        // A missing tick or text is undefined, so it fails these tests too.
        if (!ticked.isBool() || !text.isString() || text.toString().size() > maxTextLength)
            return std::nullopt;
        Field& field = origin.fields[f];
        field.ticked = ticked.toBool();
        field.text = text.toString();
        // JSON null counts as absent: the item stays -1.
        if (!item.isUndefined() && !item.isNull()) {
            // A whole index of one of the items, nothing else.
            const double index = item.toDouble(-1);
            if (!item.isDouble() || !(index >= 0 && index < itemCount) ||
                index != std::floor(index))
                return std::nullopt;
            field.item = int(index);
        }
    }
    return origin;
}
