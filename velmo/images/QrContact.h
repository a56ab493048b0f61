#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Contact data for a QR code, taken from the card's text items, as a vCard 3.0 in UTF-8:
// every phone reads it, it has a field for the company (MECARD has none), and Japanese
// text stays as it is.
class QrContact {
public:
    enum Field { Name, Company, Phone, Mail, Address };
    static constexpr int fieldCount = 5;

    QString field(Field f) const { return m_fields[f]; }
    void setField(Field f, const QString& text) { m_fields[f] = text.trimmed(); }
    // The index of the item the field was found in; -1 when it came from no item.
    int source(Field f) const { return m_sources[f]; }

    // Which item holds which field, guessed from the items' texts and font sizes: an
    // address of mail, a phone number (a line that names only a fax is passed over), a
    // company's legal form, a postal mark or code or a prefecture, and for the name the
    // largest remaining text without digits. The found part of an item is kept
    // ("TEL 03-1234-5678" gives "03-1234-5678"). Fields with no item stay empty; an item
    // that still holds its number mark (① on a new card) is passed over.
    static QrContact guess(const QList<QString>& texts, const QList<float>& pointSizes);

    // The field's part of an item's text, found as guess finds it ("TEL 03-1234-5678"
    // gives "03-1234-5678", a postal mark is dropped); a text in which nothing of the kind
    // is found gives the text itself, trimmed, since the line is the field's by choice.
    static QString extract(Field f, const QString& text);

    // The vCard: a line for each field that is not empty, escaped as vCard 3.0 asks.
    // A name of two parts split by a space fills family and given name.
    QByteArray vCard() const;

private:
    QString m_fields[fieldCount];
    int m_sources[fieldCount] = {-1, -1, -1, -1, -1};
};
