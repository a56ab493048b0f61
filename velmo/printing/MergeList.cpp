#include "MergeList.h"

#include "Cp932Codec.h"
#include "ItemNumbering.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QString copiesColumn = QStringLiteral("部数");
// More header columns than any list has; a header wider than this cannot name an item
// past it, but the columns still count for the rows' width.
constexpr int maxHeaderFields = 1000;

// One row as bytes: the quoting undone, nothing decoded yet. Separators and quotes are
// ASCII, and neither UTF-8 nor code page 932 uses ASCII bytes inside a character, so
// the row can be split before its encoding is known.
struct RawRow {
    int line = 0;
    qsizetype begin = 0; // the row's bytes in the file, for the encoding vote
    qsizetype end = 0;
    std::vector<QByteArray> fields; // at most the kept count given to the splitter
    qsizetype fieldCount = 0;       // every field, kept or not
    bool unclosedQuote = false;
};

class RowSplitter {
public:
    explicit RowSplitter(const QByteArray& bytes, qsizetype start)
        : m_bytes(bytes)
        , m_pos(start) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }

    // The next row, keeping at most keep fields.
    RawRow next(qsizetype keep) {
        RawRow row;
        row.line = m_line;
        row.begin = m_pos;
        QByteArray field;
        bool inQuotes = false;
        const auto endField = [&] {
            if (qsizetype(row.fields.size()) < keep)
                row.fields.push_back(field);
            ++row.fieldCount;
            field.clear();
        };
        const qsizetype size = m_bytes.size();
        while (m_pos < size) {
            const char c = m_bytes[m_pos];
            if (inQuotes) {
                if (c == '"') {
                    if (m_pos + 1 < size && m_bytes[m_pos + 1] == '"') {
                        field += '"';
                        m_pos += 2;
                    } else {
                        inQuotes = false;
                        ++m_pos;
                    }
                    continue;
                }
                // Line breaks inside a field still count as lines for the numbers reported.
                if (c == '\n' || (c == '\r' && (m_pos + 1 >= size || m_bytes[m_pos + 1] != '\n')))
                    ++m_line;
                field += c;
                ++m_pos;
                continue;
            }
            if (c == '"' && field.isEmpty()) {
                inQuotes = true;
                ++m_pos;
            } else if (c == ',') {
                endField();
                ++m_pos;
            } else if (c == '\r' || c == '\n') {
                row.end = m_pos;
                m_pos += (c == '\r' && m_pos + 1 < size && m_bytes[m_pos + 1] == '\n') ? 2 : 1;
                ++m_line;
                endField();
                return row;
            } else {
                // A quote inside an unquoted field, or text after a closing quote, is kept
                // as it stands, as spreadsheets read it.
                field += c;
                ++m_pos;
            }
        }
        row.end = m_pos;
        row.unclosedQuote = inQuotes;
        endField();
        return row;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    int m_line = 1;
};

std::optional<QString> decodeUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Full-width digits as ASCII, spaces (the ideographic one too) trimmed.
QString normalised(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            c = QChar(char16_t(u - u'０' + u'0'));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    return result.trimmed();
}

// The item index (0 .. 12) whose input field shows the number a header cell names, or -1.
// The number is the one beside the field, not the item's place in the document.
int itemNamed(const QString& cell) {
    const QString name = normalised(cell);
    if (name.size() == 1 && name[0] >= u'①' && name[0] <= u'⑬')
        return itemnumbering::indexOfNumber(name[0].unicode() - u'①' + 1);
    bool ok = false;
    const int number = name.toInt(&ok);
    const bool digitsOnly = !name.isEmpty() && std::all_of(name.begin(), name.end(),
                                                           [](QChar c) { return c.isDigit(); });
    if (ok && digitsOnly && number >= 1 && number <= MergeList::itemCount)
        return itemnumbering::indexOfNumber(number);
    return -1;
}

std::optional<int> copiesRead(const QString& cell, bool& bad) {
    const QString text = normalised(cell);
    bad = false;
    if (text.isEmpty())
        return std::nullopt;
    const bool digitsOnly = text.size() <= 3 && std::all_of(text.begin(), text.end(), [](QChar c) {
                                return c >= u'0' && c <= u'9';
                            });
    if (!digitsOnly) {
        bad = true;
        return std::nullopt;
    }
    return text.toInt();
}

} // namespace

MergeList MergeList::read(const QString& path) {
    QFile file(path);
    MergeList list;
    if (!file.open(QIODevice::ReadOnly)) {
        list.m_fileError = FileError::CannotOpen;
        return list;
    }
    // A device or a growing file may not know its size: read one byte past the limit.
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes) {
        list.m_fileError = FileError::TooLarge;
        return list;
    }
    return parse(bytes);
}

MergeList MergeList::parse(const QByteArray& bytes) {
    MergeList list;
    if (bytes.size() > maxFileBytes) {
        list.m_fileError = FileError::TooLarge;
        return list;
    }
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    RowSplitter splitter(bytes, bom ? 3 : 0);

    // The header: the first row with any text.
    RawRow header;
    do {
        if (splitter.atEnd()) {
            list.m_fileError = FileError::NoHeader;
            return list;
        }
        header = splitter.next(maxHeaderFields);
    } while (header.fieldCount == 1 && header.fields[0].isEmpty());

    // Every other row, split; decoded once the encoding is known.
    std::vector<RawRow> rows;
    while (!splitter.atEnd()) {
        RawRow row = splitter.next(header.fieldCount + 1);
        // A row of empty cells, as spreadsheets export below a table, is no person and
        // does not count against the limit.
        const bool empty = std::all_of(row.fields.begin(), row.fields.end(),
                                       [](const QByteArray& field) { return field.isEmpty(); });
        if (empty && qsizetype(row.fields.size()) == row.fieldCount && !row.unclosedQuote)
            continue;
        if (qsizetype(rows.size()) >= maxPeople) {
            list.m_fileError = FileError::TooManyPeople;
            return list;
        }
        rows.push_back(std::move(row));
    }

    bool utf8 = bom || decodeUtf8(bytes).has_value();
    if (!utf8) {
        int valid = 0;
        int invalid = 0;
        const auto vote = [&](const RawRow& row) {
            const QByteArrayView span(bytes.constData() + row.begin, row.end - row.begin);
            if (!isAscii(span))
                ++(decodeUtf8(span) ? valid : invalid);
        };
        vote(header);
        for (const RawRow& row : rows)
            vote(row);
        utf8 = valid > invalid;
    }
    list.m_encoding = utf8 ? Encoding::Utf8 : Encoding::Cp932;
    const auto decode = [utf8](const QByteArray& field) {
        return utf8 ? decodeUtf8(field) : Cp932Codec::decodeStrict(field);
    };

    // What each column holds: an item, the copies, or nothing.
    constexpr int copiesIndex = itemCount;
    constexpr int ignored = -1;
    std::vector<int> columns;
    std::array<bool, itemCount + 1> named{};
    bool anyItem = false;
    for (const QByteArray& cell : header.fields) {
        const QString name = decode(cell).value_or(QString());
        int column = itemNamed(name);
        if (column < 0 && normalised(name) == copiesColumn)
            column = copiesIndex;
        if (column >= 0) {
            if (named[column]) {
                list.m_fileError = FileError::DoubledColumn;
                return list;
            }
            named[column] = true;
            anyItem = anyItem || column != copiesIndex;
        }
        columns.push_back(column);
    }
    if (!anyItem) {
        list.m_fileError = FileError::NoHeader;
        return list;
    }

    for (const RawRow& row : rows) {
        const auto refuse = [&](RowError error) { list.m_badRows.push_back({row.line, error}); };
        if (row.unclosedQuote) {
            refuse(RowError::UnclosedQuote);
            continue;
        }
        if (row.fieldCount > header.fieldCount) {
            refuse(RowError::TooManyColumns);
            continue;
        }
        std::vector<QString> cells;
        std::optional<RowError> error;
        for (const QByteArray& field : row.fields) {
            std::optional<QString> text = decode(field);
            if (!text) {
                error = RowError::Undecodable;
                break;
            }
            if (text->size() > maxFieldLength) {
                error = RowError::TooLong;
                break;
            }
            cells.push_back(std::move(*text));
        }
        if (error) {
            refuse(*error);
            continue;
        }
        // A row of empty cells, as spreadsheets leave below a table, is no person.
        if (std::all_of(cells.begin(), cells.end(), [](const QString& c) { return c.isEmpty(); }))
            continue;

        Person person;
        person.line = row.line;
        bool badCopies = false;
        for (size_t c = 0; c < columns.size(); ++c) {
            // Missing cells at the end of a row are empty.
            const QString cell = c < cells.size() ? cells[c] : QString();
            if (columns[c] == copiesIndex)
                person.copies = copiesRead(cell, badCopies);
            else if (columns[c] != ignored)
                person.texts[columns[c]] = cell;
        }
        if (badCopies) {
            refuse(RowError::BadCopies);
            continue;
        }
        list.m_people.push_back(std::move(person));
    }
    return list;
}

QString MergeList::describe(FileError error) {
    switch (error) {
    case FileError::None:
        return {};
    case FileError::CannotOpen:
        return QStringLiteral("ファイルを開けません");
    case FileError::TooLarge:
        return QStringLiteral("ファイルが大きすぎます（4MBまで）");
    case FileError::NoHeader:
        return QStringLiteral("1行目に項目の番号（①～⑬または1～13）がありません");
    case FileError::DoubledColumn:
        return QStringLiteral("1行目に同じ項目の列が二つあります");
    case FileError::TooManyPeople:
        return QStringLiteral("行が多すぎます（%1人まで）").arg(maxPeople);
    }
    return {};
}

QString MergeList::describe(RowError error) {
    switch (error) {
    case RowError::TooManyColumns:
        return QStringLiteral("列が多すぎます");
    case RowError::Undecodable:
        return QStringLiteral("文字として読めないバイトがあります");
    case RowError::UnclosedQuote:
        return QStringLiteral("引用符（\"）が閉じていません");
    case RowError::TooLong:
        return QStringLiteral("項目が長すぎます（%1文字まで）").arg(maxFieldLength);
    case RowError::BadCopies:
        return QStringLiteral("部数が0～%1の数ではありません").arg(maxCopies);
    }
    return {};
}

QString MergeList::badRowsText() const {
    QStringList lines;
    for (const BadRow& row : m_badRows)
        lines << QStringLiteral("%1行目: %2").arg(row.line).arg(describe(row.error));
    return lines.join(u'\n');
}
