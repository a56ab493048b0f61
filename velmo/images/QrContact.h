#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Contact data for a QR code, taken from the card's text items, as a vCard 3.0 in UTF-8:
// every phone reads it, it has a field for the company (MECARD has none), and Japanese
// text stays as it is.
class QrContact {
public:
    // The first five keep their indexes: the dialog's control names and tests name them.
    enum Field { Name, Company, Phone, Mail, Address, Mobile, Url, Title, Department };
    static constexpr int fieldCount = 9;

    QrContact();

    QString field(Field f) const { return m_fields[f]; }
    void setField(Field f, const QString& text) { m_fields[f] = text.trimmed(); }
    // The index of the item the field was found in; -1 when it came from no item.
    int source(Field f) const { return m_sources[f]; }

    // Which item holds which field, guessed from the items' texts and font sizes: an
    // address of mail, a web address, a postal mark or code or a prefecture, phone numbers
    // (a mobile by its mark, 携帯 or Mobile or M., or by its 070/080/090 prefix; a number
    // marked only as a fax is passed over), a company's legal form, a job title and a
    // department (a line of nothing else, see titleOf), and for the name the largest
    // remaining text without digits. The found part of an item is kept ("TEL 03-1234-5678"
    // gives "03-1234-5678"). An item gives one field, except that the office phone and the
    // mobile, and the department and the title, may share a line. Fields with no item stay
    // empty; an item that still holds its number mark (① on a new card) is passed over.
    static QrContact guess(const QList<QString>& texts, const QList<float>& pointSizes);

    // The field's part of an item's text, found as guess finds it ("TEL 03-1234-5678"
    // gives "03-1234-5678", a postal mark is dropped); a text in which nothing of the kind
    // is found gives the text itself, trimmed, since the line is the field's by choice.
    // A line of phone numbers gives the phone its office number and the mobile its mobile
    // one; when the line is `shared` by the two, a line without the field's kind gives
    // nothing, otherwise any number but a fax. A line of title and department gives each
    // its part, nothing when it lacks it ("部長" has no department).
    static QString extract(Field f, const QString& text, bool shared = false);

    // A typed or found web address in the ASCII form a browser sends ("www.example.jp"
    // gets its scheme, Japanese is percent-encoded); the text itself when it is no URL.
    static QString encodedUrl(const QString& text);

    // The vCard: a line for each field that is not empty, escaped as vCard 3.0 asks.
    // A name of two parts split by a space fills family and given name; the department is
    // the organisation's second part; a postal code at the address's start (or after 〒)
    // goes into the address's postal-code part and a leading prefecture into its region.
    QByteArray vCard() const;

private:
    QString m_fields[fieldCount];
    int m_sources[fieldCount];
};
