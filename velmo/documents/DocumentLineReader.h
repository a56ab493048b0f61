#pragma once

#include <QByteArray>
#include <QIODevice>

#include <optional>

// Reads a text file line by line, each line up to its CR LF (a lone CR or LF belongs to
// the line). Only the first maxLineBytes of a line are kept, cut at a whole code page 932
// character; the rest of an over-long line is skipped, so no line can exhaust memory.
class DocumentLineReader {
public:
    static constexpr qsizetype maxLineBytes = 8192;

    explicit DocumentLineReader(QIODevice& device);

    // The next line without its CR LF; empty once the file has ended.
    std::optional<QByteArray> next();
    // True when no line is left.
    bool atEnd();

private:
    bool fill();
    void keep(QByteArray& line, const char* data, qsizetype size, bool& truncated) const;

    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
};
