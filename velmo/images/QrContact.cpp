#include "QrContact.h"

#include "ItemNumbering.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

// Full-width letters, digits and signs as typed with a Japanese input method, made ASCII;
// with dashes too the number can be dialled, but a katakana long mark ー turns into one.
// Each character stays one character, so positions found in the result hold in the text.
QString halfWidth(const QString& text, bool dashes = true) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = u' ';
        else if (dashes && (u == 0x2010 || u == 0x2011 || u == 0x2012 || u == 0x2013 ||
                            u == 0x2014 || u == 0x2212 || u == 0x30FC))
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

// A web address: with its scheme, from www., or a bare host name under a top-level domain
// usual on Japanese cards, which a mail address's part after @ is not.
QString findUrl(const QString& text) {
    static const QRegularExpression url(QStringLiteral(
        "(?i)https?://\\S+|\\bwww\\.[a-z0-9-]+\\.\\S+|"
        "(?<![\\w@.-])(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\.)+"
        "(?:jp|com|net|org|info|biz|io|co|me|tv|cc|us|uk|asia|tokyo|osaka|nagoya|kyoto|"
        "yokohama|app|dev|shop|site|online|xyz|design)(?![\\w@.-])(?:/\\S*)?"));
    const QRegularExpressionMatch m = url.match(halfWidth(text, false));
    return m.hasMatch() ? m.captured() : QString();
}

enum class NumberKind { Office, Mobile, Fax };

// Mobile numbers in Japan start 070, 080 or 090 (+81 70… from abroad).
bool isMobileNumber(const QString& number) {
    QString digits;
    for (QChar c : number)
        if (c.isDigit())
            digits += c;
    if (number.trimmed().startsWith(u'+') && digits.startsWith(QStringLiteral("81")))
        digits = u'0' + digits.mid(2);
    return digits.size() == 11 &&
           (digits.startsWith(QStringLiteral("070")) || digits.startsWith(QStringLiteral("080")) ||
            digits.startsWith(QStringLiteral("090")));
}

// What a number is, from the words before it (after the previous number) and its prefix.
// A number marked as a fax and not also as a phone is no number to call.
NumberKind kindOf(const QString& label, const QString& number) {
    static const QRegularExpression mobileMark(
        QStringLiteral("携帯|ケ-タイ|モバイル|(?i:mobile|\\bmob\\b|\\bcell)|\\bM\\s*[.:]"));
    static const QRegularExpression faxMark(
        QStringLiteral("(?i:fax)|ファックス|ファクス|ファクシミリ|\\bF\\s*[.:]"));
    static const QRegularExpression phoneMark(
        QStringLiteral("(?i:tel|phone)|電話|代表|\\bT\\s*[.:]"));
    if (mobileMark.match(label).hasMatch())
        return NumberKind::Mobile;
    if (faxMark.match(label).hasMatch() && !phoneMark.match(label).hasMatch())
        return NumberKind::Fax;
    return isMobileNumber(number) ? NumberKind::Mobile : NumberKind::Office;
}

struct FoundNumber {
    QString number;
    NumberKind kind;
};

// The phone numbers of a line in order, each with its kind: "TEL 03-… FAX 03-… 携帯 090-…"
// on one line is usual.
QList<FoundNumber> numbersIn(const QString& text) {
    const QString ascii = halfWidth(text);
    static const QRegularExpression phone(
        QStringLiteral("\\+?\\(?\\d{1,4}\\)?[- ]?\\(?\\d{1,4}\\)?[- ]?\\d{3,4}(?:[- ]?\\d{3,4})?"));
    QList<FoundNumber> found;
    qsizetype labelStart = 0;
    QRegularExpressionMatchIterator it = phone.globalMatch(ascii);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString number = m.captured().trimmed();
        const QString label = ascii.mid(labelStart, m.capturedStart() - labelStart);
        labelStart = m.capturedEnd();
        int digits = 0;
        for (QChar c : number)
            digits += c.isDigit() ? 1 : 0;
        // Japanese numbers have 10 or 11 digits, 12 and more with a country code.
        if (digits >= 9)
            found.append({number, kindOf(label, number)});
    }
    return found;
}

// The first number of the kind; nothing when the line holds none.
QString findNumber(const QString& text, NumberKind kind) {
    for (const FoundNumber& n : numbersIn(text))
        if (n.kind == kind)
            return n.number;
    return {};
}

QString findPhone(const QString& text) {
    return findNumber(text, NumberKind::Office);
}

QString findMobile(const QString& text) {
    return findNumber(text, NumberKind::Mobile);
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
    static const QRegularExpression address(
        QStringLiteral("〒|^\\s*\\d{3}-\\d{4}(?![-\\d])|(東京都|北海道|大阪府|京都府|..県|...県).*("
                       "市|区|町|村|郡)"));
    return address.match(halfWidth(text)).hasMatch();
}

QString withoutPostalMark(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(u'〒'))
        t = t.mid(1).trimmed();
    return t;
}

// Job titles as Japanese cards print them; a word that holds one is a title ("営業部長",
// "代表取締役社長"). Latin titles count as whole words.
const QRegularExpression& japaneseTitle() {
    static const QRegularExpression title(QStringLiteral(
        "代表|取締役|社長|会長|専務|常務|執行役員|監査役|理事|顧問|相談役|所長|支店長|部長|"
        "次長|課長|係長|室長|班長|店長|主任|主査|主事|技師|マネージャー|マネジャー|"
        "ディレクター|リーダー|チーフ|プロデューサー|デザイナー|エンジニア|コンサルタント|"
        "弁護士|弁理士|税理士|公認会計士|司法書士|行政書士|社会保険労務士|建築士"));
    return title;
}

const QRegularExpression& latinTitle() {
    static const QRegularExpression title(
        QStringLiteral("\\b(?:CEO|CTO|CFO|COO|CIO|President|Chairman|Chairperson|Director|"
                       "Manager|Executive|Officer|Chief|Head|Leader|Founder|Owner|Partner|"
                       "Engineer|Designer|Consultant|Producer|Representative|Supervisor|"
                       "Specialist|Secretary|Attorney|Accountant)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return title;
}

// A department's word ends so; before the ending stand at least two characters, so that
// a surname such as 阿部 is no department.
bool isDepartmentWord(const QString& word) {
    static const QRegularExpression department(
        QStringLiteral("^.{2,}(?:部|課|室|係|局|部門|グループ|チーム|センター|支店|支社|営業所)$"));
    return department.match(word).hasMatch();
}

bool hasJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
               (u >= 0xFF66 && u <= 0xFF9F);
    });
}

struct Role {
    QString title;
    QString department;
};

// A line of a job title and department: "営業部 部長", "開発グループ", "代表取締役",
// "Sales Manager", "Sales Department". A Japanese line holds nothing but title and
// department words (Latin words go with a title), so "阿部 太郎" is no role; a Latin line
// holds a title word, or else Department, Dept., Division or Section.
std::optional<Role> roleOf(const QString& text) {
    const QString t = halfWidth(text, false).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    Role role;
    if (!hasJapanese(t)) {
        static const QRegularExpression department(
            QStringLiteral("\\b(?:Department|Dept\\.?|Division|Section)(?!\\w)"),
            QRegularExpression::CaseInsensitiveOption);
        if (latinTitle().match(t).hasMatch())
            role.title = t;
        else if (department.match(t).hasMatch())
            role.department = t;
        else
            return std::nullopt;
        return role;
    }
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QStringList titles;
    QStringList departments;
    bool titled = false;
    for (const QString& word : t.split(spaces, Qt::SkipEmptyParts)) {
        const bool latin = !hasJapanese(word);
        // A department's ending goes first: "エンジニアリング部" is a department.
        if (!latin && isDepartmentWord(word)) {
            departments.append(word);
        } else if (japaneseTitle().match(word).hasMatch() ||
                   (latin && latinTitle().match(word).hasMatch())) {
            titles.append(word);
            titled = true;
        } else if (latin) {
            // "/" between the two says nothing; other Latin words go with a title.
            if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                titles.append(word);
        } else {
            return std::nullopt;
        }
    }
    if (!titled && !titles.isEmpty())
        return std::nullopt;
    role.title = titles.join(u' ');
    role.department = departments.join(u' ');
    return role;
}

// The 47 prefectures: an address that starts with one gives the vCard's region.
const QStringList& prefectures() {
    static const QStringList list = [] {
        QStringList names =
            QStringLiteral("北海道 青森県 岩手県 宮城県 秋田県 山形県 福島県 茨城県 栃木県 群馬県 "
                           "埼玉県 千葉県 東京都 神奈川県 新潟県 富山県 石川県 福井県 山梨県 "
                           "長野県 岐阜県 静岡県 愛知県 三重県 滋賀県 京都府 大阪府 兵庫県 "
                           "奈良県 和歌山県 鳥取県 島根県 岡山県 広島県 山口県 徳島県 香川県 "
                           "愛媛県 高知県 福岡県 佐賀県 長崎県 熊本県 大分県 宮崎県 鹿児島県 "
                           "沖縄県")
                .split(u' ');
        return names;
    }();
    return list;
}

// An address split as vCard's ADR has it: the postal code (after 〒 anywhere, or seven
// digits at the start, no street starting so) as "123-4567", a leading prefecture, and the rest as
// street.
struct AddressParts {
    QString street;
    QString region;
    QString postal;
};

AddressParts addressParts(const QString& text) {
    AddressParts parts;
    QString street = text.trimmed();
    const QString ascii = halfWidth(street);
    static const QRegularExpression marked(QStringLiteral("〒\\s*(\\d{3})-?(\\d{4})(?!\\d)"));
    static const QRegularExpression leading(QStringLiteral("^(\\d{3})-?(\\d{4})(?![-\\d])"));
    QRegularExpressionMatch m = marked.match(ascii);
    if (!m.hasMatch())
        m = leading.match(ascii);
    if (m.hasMatch()) {
        parts.postal = m.captured(1) + u'-' + m.captured(2);
        const QString before = street.left(m.capturedStart()).trimmed();
        const QString after = street.mid(m.capturedEnd()).trimmed();
        street = before;
        if (!before.isEmpty() && !after.isEmpty())
            street += u' ';
        street += after;
    }
    for (const QString& prefecture : prefectures()) {
        if (street.startsWith(prefecture)) {
            parts.region = prefecture;
            street = street.mid(prefecture.size()).trimmed();
            break;
        }
    }
    parts.street = street;
    return parts;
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

} // namespace

QrContact::QrContact() {
    std::fill(std::begin(m_sources), std::end(m_sources), -1);
}

QrContact QrContact::guess(const QList<QString>& texts, const QList<float>& pointSizes) {
    QrContact contact;
    QList<bool> used(texts.size(), false);
    // Finds the field in the first item not taken before; `taken` is the items no longer
    // free, which for a pair that may share a line is as it was before the pair.
    const auto take = [&](Field f, auto finder, const QList<bool>& taken) {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (taken[i] || texts[i].trimmed().isEmpty() || itemnumbering::isNumberMark(texts[i]))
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
    take(Mail, findMail, used);
    take(Url, findUrl, used);
    // An address holds digits that look like a phone number; it is found first.
    take(
        Address,
        [](const QString& t) { return looksLikeAddress(t) ? withoutPostalMark(t) : QString(); },
        used);
    QList<bool> before = used;
    take(Phone, findPhone, before);
    take(Mobile, findMobile, before);
    take(
        Company, [](const QString& t) { return looksLikeCompany(t) ? t.trimmed() : QString(); },
        used);
    before = used;
    take(
        Title, [](const QString& t) { return roleOf(t).value_or(Role{}).title; }, before);
    take(
        Department, [](const QString& t) { return roleOf(t).value_or(Role{}).department; }, before);

    qsizetype name = -1;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString t = texts[i].trimmed();
        if (used[i] || t.isEmpty() || itemnumbering::isNumberMark(t))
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

QString QrContact::extract(Field f, const QString& text, bool shared) {
    QString found;
    switch (f) {
    case Mail:
        found = findMail(text);
        break;
    case Url:
        found = findUrl(text);
        break;
    case Phone:
    case Mobile: {
        const QList<FoundNumber> numbers = numbersIn(text);
        if (numbers.isEmpty())
            break;
        const NumberKind kind = f == Phone ? NumberKind::Office : NumberKind::Mobile;
        for (const FoundNumber& n : numbers)
            if (n.kind == kind)
                return n.number;
        // The field's own line with only the other kind's number ("TEL 090-…" of a person
        // without an office line) still holds the number to call; a line the two fields
        // share gives each its own kind or nothing.
        if (!shared)
            for (const FoundNumber& n : numbers)
                if (n.kind != NumberKind::Fax)
                    return n.number;
        return {};
    }
    case Title:
    case Department:
        // Likewise a line of title and department: "部長" alone has no department.
        if (const std::optional<Role> role = roleOf(text))
            return f == Title ? role->title : role->department;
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

QString QrContact::encodedUrl(const QString& text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    const QUrl url = QUrl::fromUserInput(typed);
    return url.isValid() ? QString::fromLatin1(url.toEncoded()) : typed;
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
    if (!m_fields[Company].isEmpty() || !m_fields[Department].isEmpty()) {
        card += "ORG:" + escaped(m_fields[Company]);
        if (!m_fields[Department].isEmpty())
            card += ';' + escaped(m_fields[Department]);
        card += crlf;
    }
    if (!m_fields[Title].isEmpty())
        card += "TITLE:" + escaped(m_fields[Title]) + crlf;
    if (!m_fields[Phone].isEmpty())
        card += "TEL;TYPE=WORK,VOICE:" + escaped(halfWidth(m_fields[Phone])) + crlf;
    if (!m_fields[Mobile].isEmpty())
        card += "TEL;TYPE=CELL,VOICE:" + escaped(halfWidth(m_fields[Mobile])) + crlf;
    if (!m_fields[Mail].isEmpty())
        card += "EMAIL;TYPE=INTERNET:" + escaped(halfWidth(m_fields[Mail])) + crlf;
    if (!m_fields[Url].isEmpty()) {
        // A URL is no text of vCard's: a backslash would break it for a reader that takes
        // it as it stands, so the two signs that need one are percent-encoded instead.
        QString url = encodedUrl(halfWidth(m_fields[Url], false));
        url.replace(u',', QStringLiteral("%2C")).replace(u';', QStringLiteral("%3B"));
        card += "URL:" + escaped(url) + crlf;
    }
    if (!m_fields[Address].isEmpty()) {
        const AddressParts adr = addressParts(m_fields[Address]);
        card += "ADR;TYPE=WORK:;;" + escaped(adr.street) + ";;" + escaped(adr.region) + ';' +
                escaped(adr.postal) + ';' + crlf;
    }
    card += "END:VCARD" + crlf;
    return card;
}
