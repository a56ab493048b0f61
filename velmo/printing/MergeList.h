#pragma once

#include "ItemNumbering.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// A list of people to print the design for, read from a CSV file (RFC 4180: fields in
// double quotes may hold commas, line breaks and doubled quotes). The first row names the
// columns: an item by its number, as "①" to "⑬", "1" to "13" or "１" to "１３"; "部数"
// for the copies of that person (sheets on sheet paper, cards on cut paper; empty for the
// print's own count). Other columns are ignored, so a list may keep notes.
//
// The file is UTF-8 (with or without a byte-order mark) or code page 932: a mark, or a
// file that is UTF-8 throughout, is UTF-8; otherwise it is UTF-8 when more of its rows
// with non-ASCII bytes are valid UTF-8 than are not, and code page 932 when not. A row
// that does not decode in the file's encoding is refused, so one damaged row does not
// turn everybody's names into other characters.
//
// Each row is checked on its own: a refused row is reported with the line it starts on
// and prints nothing; the other rows print. Rows with no text at all are skipped.
class MergeList {
public:
    static constexpr int itemCount = itemnumbering::itemCount;
    // Larger than the address list of any office, small enough to read at once.
    static constexpr qint64 maxFileBytes = qint64{4} * 1024 * 1024;
    static constexpr int maxPeople = 10000;
    // One item is one line on a card.
    static constexpr int maxFieldLength = 1000;
    static constexpr int maxCopies = 999;

    enum class Encoding { Utf8, Cp932 };

    // Why the whole file is refused.
    enum class FileError {
        None,
        CannotOpen,
        TooLarge,      // above maxFileBytes
        NoHeader,      // no row names an item
        DoubledColumn, // two columns name the same item, or "部数" twice
        TooManyPeople, // above maxPeople rows
    };

    // Why a row is refused.
    enum class RowError {
        TooManyColumns, // more fields than the header has
        Undecodable,    // bytes that are no text in the file's encoding
        UnclosedQuote,  // a quoted field runs to the end of the file
        TooLong,        // a field above maxFieldLength characters
        BadCopies,      // "部数" not a whole number from 0 to maxCopies
    };

    struct Person {
        int line = 0; // the line the row starts on, from 1
        // The texts for the items the header names; nothing for the others.
        std::array<std::optional<QString>, itemCount> texts;
        // The row's "部数"; nothing when the list has no such column or it is empty.
        std::optional<int> copies;
    };

    struct BadRow {
        int line = 0;
        RowError error = RowError::TooManyColumns;
        bool operator==(const BadRow&) const = default;
    };

    static MergeList read(const QString& path);
    static MergeList parse(const QByteArray& bytes);

    FileError fileError() const { return m_fileError; }
    Encoding encoding() const { return m_encoding; }
    const std::vector<Person>& people() const { return m_people; }
    const std::vector<BadRow>& badRows() const { return m_badRows; }

    // Texts for the user, in Japanese as the program's other messages.
    static QString describe(FileError error);
    static QString describe(RowError error);
    // Every refused row, one a line ("5行目: 列が多すぎます").
    QString badRowsText() const;

private:
    FileError m_fileError = FileError::None;
    Encoding m_encoding = Encoding::Utf8;
    std::vector<Person> m_people;
    std::vector<BadRow> m_badRows;
};
