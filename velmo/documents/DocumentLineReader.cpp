/*
 * Splits a device's bytes into CR LF lines through one buffer. fill() drops what was consumed and
 * appends a 64 KiB chunk, and m_pos marks the first unread byte. next() copies each line out
 * through keep(), which stops copying at maxLineBytes while the scan goes on to the line's end. A
 * line cut short then loses a trailing half character.
 */
#include "DocumentLineReader.h"

namespace {

constexpr qsizetype chunkSize = qsizetype(64) * 1024;

bool isLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Drops a lead byte whose second byte was cut off.
void cutAtCharacter(QByteArray& line) {
    // Walks whole characters from the start, since a trail byte can look like a lead byte. When
    // the last step overshoots, as for a line ending in a lone 0x82, the last byte is dropped.
    qsizetype i = 0;
    while (i < line.size())
        i += isLeadByte(static_cast<unsigned char>(line.at(i))) ? 2 : 1;
    if (i > line.size())
        line.chop(1);
}

} // namespace

DocumentLineReader::DocumentLineReader(QIODevice& device)
    : m_device(device) {}

bool DocumentLineReader::fill() {
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + chunkSize);
    const qint64 got = m_device.read(m_buffer.data() + old, chunkSize);
    m_buffer.resize(old + std::max<qint64>(got, 0));
    return got > 0;
}

bool DocumentLineReader::atEnd() {
    if (m_pos < m_buffer.size())
        return false;
    return !fill();
}

void DocumentLineReader::keep(QByteArray& line, const char* data, qsizetype size,
                              bool& truncated) const {
    const qsizetype room = maxLineBytes - line.size();
    if (size > room) {
        truncated = true;
        size = room;
    }
    if (size > 0)
        line.append(data, size);
}

std::optional<QByteArray> DocumentLineReader::next() {
    if (atEnd())
        return std::nullopt;
    QByteArray line;
    bool truncated = false;
    for (;;) {
        const qsizetype end = m_buffer.indexOf("\r\n", m_pos);
        if (end >= 0) {
            keep(line, m_buffer.constData() + m_pos, end - m_pos, truncated);
            m_pos = end + 2;
            break;
        }
        // Hold back a final CR: its LF may come with the next chunk.
        qsizetype available = m_buffer.size() - m_pos;
        // Example: a chunk ending in "ab\r" keeps "ab" and leaves the CR unread. After fill() the
        // buffer starts with "\r\n", which is found at m_pos.
        if (available > 0 && m_buffer.endsWith('\r'))
            --available;
        keep(line, m_buffer.constData() + m_pos, available, truncated);
        m_pos += available;
        if (!fill()) {
            // The last line of a file without a final CR LF.
            keep(line, m_buffer.constData() + m_pos, m_buffer.size() - m_pos, truncated);
            m_pos = m_buffer.size();
            break;
        }
    }
    if (truncated)
        cutAtCharacter(line);
    return line;
}
