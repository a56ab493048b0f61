#include "QrContact.h"

#include <QRegularExpression>

namespace {

// Full-width digits, letters and signs as typed with a Japanese input method, made ASCII
// so that a phone can dial the number.
QString halfWidth(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = u' ';
        else if (u == 0x2010 || u == 0x2011 || u == 0x2012 || u == 0x2013 || u == 0x2014 ||
                 u == 0x2212 || u == 0x30FC)
            c = u'-';
    }
    return out;
}

QString findMail(const QString& text) {
    static const QRegularExpression mail(
        QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"));
    const QRegularExpressionMatch m = mail.match(halfWidth(text));
    return m.hasMatch() ? m.captured() : QString();
}

QString findPhone(const QString& text) {
    const QString ascii = halfWidth(text);
    // A line that names a fax and nothing else is not the number to call.
    static const QRegularExpression faxOnly(
        QStringLiteral("^\\s*(FAX|Fax|fax|ファックス|ファクス)"));
    if (faxOnly.match(ascii).hasMatch())
        return {};
    static const QRegularExpression phone(
        QStringLiteral("\\+?\\(?\\d{1,4}\\)?[- ]?\\(?\\d{1,4}\\)?[- ]?\\d{3,4}(?:[- ]?\\d{3,4})?"));
    const QRegularExpressionMatch m = phone.match(ascii);
    if (!m.hasMatch())
        return {};
    const QString number = m.captured().trimmed();
    int digits = 0;
    for (QChar c : number)
        digits += c.isDigit() ? 1 : 0;
    // Japanese numbers have 10 or 11 digits, 12 and more with a country code.
    return digits >= 9 ? number : QString();
}

bool looksLikeCompany(const QString& text) {
    static const QRegularExpression company(
        QStringLiteral(
            "株式会社|有限会社|合同会社|合資会社|合名会社|一般社団法人|一般財団法人|公益社団法人|"
            "公益財団法人|特定非営利活動法人|NPO法人|医療法人|学校法人|社会福祉法人|事務所|"
            "\\(株\\)|\\(有\\)|㈱|㈲|\\bInc\\b|\\bLtd\\b|\\bLLC\\b|Corporation|Company|\\bCo\\."),
        QRegularExpression::CaseInsensitiveOption);
    return company.match(halfWidth(text)).hasMatch();
}

bool looksLikeAddress(const QString& text) {
    static const QRegularExpression address(QStringLiteral(
        "〒|^\\s*\\d{3}-\\d{4}|(東京都|北海道|大阪府|京都府|..県|...県).*(市|区|町|村|郡)"));
    return address.match(halfWidth(text)).hasMatch();
}

QString withoutPostalMark(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(u'〒'))
        t = t.mid(1).trimmed();
    return t;
}

// vCard 3.0 text: backslash, comma, semicolon and line breaks escaped.
QByteArray escaped(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c == u'\\' || c == u',' || c == u';')
            out += u'\\';
        if (c == u'\n') {
            out += QStringLiteral("\\n");
            continue;
        }
        if (c == u'\r')
            continue;
        out += c;
    }
    return out.toUtf8();
}

// A new card's items hold their number marks (① to ⑬) until typed over: no data.
bool isNumberMark(const QString& text) {
    const QString t = text.trimmed();
    return t.size() == 1 && t.front().unicode() >= 0x2460 && t.front().unicode() <= 0x2473;
}

} // namespace

QrContact QrContact::guess(const QList<QString>& texts, const QList<float>& pointSizes) {
    QrContact contact;
    QList<bool> used(texts.size(), false);
    const auto take = [&](Field f, auto finder) {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (used[i] || texts[i].trimmed().isEmpty() || isNumberMark(texts[i]))
                continue;
            const QString found = finder(texts[i]);
            if (!found.isEmpty()) {
                contact.setField(f, found);
                contact.m_sources[f] = int(i);
                used[i] = true;
                return;
            }
        }
    };
    take(Mail, findMail);
    // An address holds digits that look like a phone number; it is found first.
    take(Address,
         [](const QString& t) { return looksLikeAddress(t) ? withoutPostalMark(t) : QString(); });
    take(Phone, findPhone);
    take(Company, [](const QString& t) { return looksLikeCompany(t) ? t.trimmed() : QString(); });

    qsizetype name = -1;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString t = texts[i].trimmed();
        if (used[i] || t.isEmpty() || isNumberMark(t))
            continue;
        static const QRegularExpression hasDigitOrMark(QStringLiteral("[0-9@:/]"));
        if (hasDigitOrMark.match(halfWidth(t)).hasMatch())
            continue;
        const float size = i < pointSizes.size() ? pointSizes[i] : 0;
        if (name < 0 || size > (name < pointSizes.size() ? pointSizes[name] : 0))
            name = i;
    }
    if (name >= 0) {
        contact.setField(Name, texts[name]);
        contact.m_sources[Name] = int(name);
    }
    return contact;
}

QString QrContact::extract(Field f, const QString& text) {
    QString found;
    switch (f) {
    case Mail:
        found = findMail(text);
        break;
    case Phone:
        found = findPhone(text);
        break;
    case Address:
        found = withoutPostalMark(text);
        break;
    case Name:
    case Company:
        break;
    }
    return found.isEmpty() ? text.trimmed() : found;
}

QByteArray QrContact::vCard() const {
    const QByteArray crlf = "\r\n";
    QByteArray card = "BEGIN:VCARD" + crlf + "VERSION:3.0" + crlf;
    const QString name = m_fields[Name];
    // vCard 3.0 asks for N and FN; a card without a name still gets an empty pair.
    const QStringList parts =
        QString(name).replace(QChar(0x3000), u' ').split(u' ', Qt::SkipEmptyParts);
    if (parts.size() == 2)
        card += "N:" + escaped(parts[0]) + ';' + escaped(parts[1]) + ";;;" + crlf;
    else
        card += "N:" + escaped(name) + ";;;;" + crlf;
    card += "FN:" + escaped(name) + crlf;
    if (!m_fields[Company].isEmpty())
        card += "ORG:" + escaped(m_fields[Company]) + crlf;
    if (!m_fields[Phone].isEmpty())
        card += "TEL;TYPE=WORK,VOICE:" + escaped(halfWidth(m_fields[Phone])) + crlf;
    if (!m_fields[Mail].isEmpty())
        card += "EMAIL;TYPE=INTERNET:" + escaped(halfWidth(m_fields[Mail])) + crlf;
    if (!m_fields[Address].isEmpty())
        card += "ADR;TYPE=WORK:;;" + escaped(m_fields[Address]) + ";;;;" + crlf;
    card += "END:VCARD" + crlf;
    return card;
}
