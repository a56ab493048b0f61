#include "CardDocumentReader.h"

#include "CardDocument.h"
#include "DocumentLineReader.h"

#include "Cp932Codec.h"
#include "NumberRules.h"
#include "SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cfloat>
#include <cmath>

namespace {

// The largest font size an item takes, in points.
constexpr float maxPointSize = 2160;

// Walks the document's lines; what the last successful read gave stays the current line.
class Steps {
public:
    explicit Steps(QIODevice& device)
        : m_lines(device) {}

    void next() {
        if (std::optional<QByteArray> bytes = m_lines.next()) {
            m_line = Cp932Codec::decode(*bytes);
            ++m_read;
        } else {
            m_endedEarly = true;
        }
    }

    const QString& line() const { return m_line; }
    double value() const { return numbers::leadingNumber(m_line); }
    bool atEnd() { return m_lines.atEnd(); }
    int linesRead() const { return m_read; }
    bool endedEarly() const { return m_endedEarly; }

    std::optional<float> single() const {
        const double v = value();
        if (!(std::fabs(v) <= FLT_MAX))
            return std::nullopt;
        return float(v);
    }

    std::optional<QColor> colour() const {
        const std::optional<std::int32_t> number = numbers::toInt32(value());
        if (!number)
            return std::nullopt;
        return CardDocument::colourFromNumber(*number);
    }

    // "True" or "False" in any case, or a number (true when not 0); anything else fails.
    std::optional<bool> truth() const {
        static const QRegularExpression number(
            QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?$)"));
        const QString text = m_line.trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        if (number.match(text).hasMatch())
            return numbers::leadingNumber(text) != 0;
        return std::nullopt;
    }

    // The plain text of the line's numeric value.
    QString plainValue() const { return numbers::shortestDouble(value()); }

private:
    DocumentLineReader m_lines;
    QString m_line;
    int m_read = 0;
    bool m_endedEarly = false;
};

ItemReading readRecord(Steps& steps) {
    ItemReading item;
    steps.next();
    item.text = CardDocument::unescapeItemText(steps.line());
    steps.next();
    item.colour = steps.colour();
    steps.next();
    if (const std::optional<float> size = steps.single();
        size && *size > 0 && *size <= maxPointSize)
        item.pointSize = size;
    steps.next();
    if (!steps.line().isEmpty())
        item.fontName = steps.line();
    steps.next();
    item.bold = steps.truth();
    steps.next();
    item.italic = steps.truth();
    steps.next();
    item.underline = steps.truth();
    steps.next();
    item.left = steps.single();
    steps.next();
    const bool tagged = steps.line() == CardDocument::recordTag;
    // An older record has no tag: its line 10 is read and ignored.
    steps.next();
    if (tagged)
        item.top = steps.single();
    steps.next();
    if (const std::optional<std::int16_t> centred = numbers::toInt16(steps.value()))
        item.centred = *centred;
    return item;
}

} // namespace

CardReading CardDocumentReader::read(const QString& path) {
    CardReading reading;
    if (path.isEmpty()) {
        reading.outcome = CardReading::Outcome::NothingToRead;
        return reading;
    }
    // Only a regular file is a document: a folder, a device or a pipe is no file.
    QFile file;
    switch (safefiles::openRegular(file, path, safefiles::Links::Follow, &reading.errorText)) {
    case safefiles::ReadOpen::Opened:
        break;
    case safefiles::ReadOpen::Missing:
    case safefiles::ReadOpen::NotRegular:
        reading.outcome = CardReading::Outcome::NoFile;
        return reading;
    case safefiles::ReadOpen::Failed:
        reading.outcome = CardReading::Outcome::CannotOpen;
        return reading;
    }
    reading = parse(file);
    const QString background = path + QStringLiteral(".files/背景");
    if (QFileInfo(background).isFile())
        reading.companionBackground = background;
    return reading;
}

CardReading CardDocumentReader::parse(QIODevice& device) {
    CardReading reading;
    reading.outcome = CardReading::Outcome::Read;
    Steps steps(device);

    for (int i = 0; i < 9; ++i)
        reading.items[i] = readRecord(steps);

    steps.next();
    reading.gapAcross = steps.plainValue();
    steps.next();
    reading.gapDown = steps.plainValue();

    steps.next();
    int shown = 0;
    if (const std::optional<std::int16_t> flag = numbers::toInt16(steps.value()))
        shown = *flag;
    steps.next();
    reading.onePointPath = shown == 0 ? QString() : steps.line();
    // The check box takes unticked, ticked and greyed.
    if (shown >= 0 && shown <= 2)
        reading.onePointShown = shown;

    for (int j = 0; j < 2; ++j) {
        steps.next();
        (j == 0 ? reading.imageLeft : reading.imageTop) = steps.plainValue();
        steps.next();
        double size = steps.value();
        if (size < 10)
            size = j == 0 ? 91 : 55;
        (j == 0 ? reading.cardWidth : reading.cardHeight) = numbers::shortestDouble(size);
        steps.next();
        (j == 0 ? reading.marginLeft : reading.marginTop) = steps.plainValue();
    }

    steps.next();
    reading.rows = steps.plainValue();

    steps.next();
    // The scale list has 19 entries; -1 selects none.
    if (const std::optional<std::int16_t> index = numbers::toInt16(steps.value());
        index && *index >= -1 && *index <= 18)
        reading.scaleIndex = *index;

    steps.next();
    reading.background = steps.colour();

    steps.next();
    reading.storedTwipsPerPixel = numbers::toInt32(steps.value()).value_or(0);

    if (steps.atEnd()) {
        reading.form = CardReading::Form::NineItems;
        for (int i = 9; i < DesignContent::itemCount; ++i)
            reading.items[i].text = QString();
    } else {
        steps.next();
        if (steps.line() == CardDocument::extensionTag) {
            reading.form = CardReading::Form::Current;
            for (int i = 0; i < 5; ++i)
                steps.next();
            for (int i = 9; i < DesignContent::itemCount; ++i)
                reading.items[i] = readRecord(steps);
        } else {
            reading.form = CardReading::Form::OtherAfter113;
        }
    }

    reading.linesRead = steps.linesRead();
    reading.endedEarly = steps.endedEarly();
    return reading;
}
