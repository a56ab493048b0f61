#include "CardDocument.h"

#include "Cp932Codec.h"
#include "NumberRules.h"
#include "SafeFiles.h"

const QString CardDocument::recordTag = QStringLiteral("Ver6.03.0500");
const QString CardDocument::extensionTag = QStringLiteral("Ex15.07");
const QString CardDocument::textMarker = QStringLiteral("&%$#");

namespace {

const QString commaEscape = QStringLiteral("#$%&");
const QString wideCommaEscape = QStringLiteral("##$$%%&&");

QString truth(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Collects the lines; a CR inside a value is dropped so that no value can end its line
// early and shift every line after it. The text is encoded once, as a whole.
class LineWriter {
public:
    void add(const QString& line) {
        if (line.contains(u'\r'))
            m_text += QString(line).remove(u'\r');
        else
            m_text += line;
        m_text += QLatin1String("\r\n");
        ++m_lines;
    }
    void addEmpty(int count) {
        for (int i = 0; i < count; ++i)
            add(QString());
    }
    int lines() const { return m_lines; }
    QByteArray bytes() const { return Cp932Codec::encode(m_text); }

private:
    QString m_text;
    int m_lines = 0;
};

void addRecord(LineWriter& out, const CardItem& item) {
    out.add(CardDocument::escapeItemText(item.text));
    out.add(numbers::printedInteger(CardDocument::colourNumber(item.style.colour)));
    out.add(numbers::printedSingle(item.style.pointSize));
    out.add(item.style.fontName);
    out.add(truth(item.style.bold));
    out.add(truth(item.style.italic));
    out.add(truth(item.style.underline));
    out.add(numbers::shortestSingle(item.left));
    out.add(CardDocument::recordTag);
    out.add(numbers::shortestSingle(item.top));
    out.add(numbers::printedDouble(item.centred));
}

QString printedValueOf(const QString& field) {
    return numbers::printedDouble(numbers::leadingNumber(field));
}

} // namespace

QByteArray CardDocument::content(const DesignContent& design) {
    LineWriter out;
    for (int i = 0; i < 9; ++i)
        addRecord(out, design.items[i]);
    out.add(printedValueOf(design.paper.gapAcross));
    out.add(printedValueOf(design.paper.gapDown));
    out.add(QString::number(design.onePointShown));
    out.add(design.onePointPath);
    out.add(design.imageLeft);
    out.add(printedValueOf(design.paper.cardWidth));
    out.add(printedValueOf(design.paper.marginLeft));
    out.add(design.imageTop);
    out.add(printedValueOf(design.paper.cardHeight));
    out.add(printedValueOf(design.paper.marginTop));
    out.add(design.paper.rows);
    out.add(QString::number(design.scaleIndex));
    out.add(numbers::printedInteger(colourNumber(design.background)));
    out.add(numbers::shortestSingle(design.twipsPerPixel));
    out.add(extensionTag);
    out.addEmpty(5);
    for (int i = 9; i < DesignContent::itemCount; ++i)
        addRecord(out, design.items[i]);
    // Slots for items 13 to 20 that no reader uses, then five more empty lines.
    out.addEmpty(8 * recordLines + 5);
    Q_ASSERT(out.lines() == lineCount);
    return out.bytes();
}

CardDocument::SaveResult CardDocument::save(const DesignContent& design, const QString& path) {
    if (QString error; !safefiles::writeFile(path, content(design), &error))
        return {false, error};
    return {true, {}};
}

QString CardDocument::escapeItemText(const QString& text) {
    QString escaped = text;
    escaped.replace(u',', commaEscape);
    escaped.replace(QChar(0xFF0C), wideCommaEscape);
    return textMarker + escaped;
}

bool CardDocument::hasDocumentForm(const QByteArray& head) {
    return head.startsWith(textMarker.toLatin1()) && !head.contains('\0');
}

QString CardDocument::unescapeItemText(const QString& line) {
    QString text = line;
    text.replace(commaEscape, QStringLiteral(","));
    text.replace(wideCommaEscape, QStringLiteral("，"));
    text.remove(textMarker);
    return text;
}

std::int64_t CardDocument::colourNumber(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return std::int64_t(rgb.red()) + 256 * std::int64_t(rgb.green()) +
           65536 * std::int64_t(rgb.blue());
}

std::optional<QColor> CardDocument::colourFromNumber(std::int64_t number) {
    if (number < 0 || number > 0xFFFFFF)
        return std::nullopt;
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

std::optional<QString> CardDocument::displayCheckMessage(int storedTwipsPerPixel,
                                                         int currentTwipsPerPixel) {
    if (storedTwipsPerPixel == 0 || storedTwipsPerPixel == currentTwipsPerPixel)
        return std::nullopt;
    // The current resolution is worked out in single precision, the stored one in double.
    const QString current = numbers::shortestSingle(1440.0f / float(currentTwipsPerPixel));
    const QString stored = numbers::shortestDouble(1440.0 / double(storedTwipsPerPixel));
    return QStringLiteral("このファイルは現在コンピュータで設定されているDPI設定(") + current +
           QStringLiteral(")と異なるDPI(") + stored + QStringLiteral(")で保存されたファイルです") +
           QStringLiteral("\r\n") +
           QStringLiteral("文字や画像の配置やサイズが正しく読み込めない場合があります") +
           QStringLiteral("\r\n") + QStringLiteral("コントロールパネルの画面設定のDPI設定を ") +
           stored + QStringLiteral(" に設定しいから読み込んで下さい");
}
