#include "PdfPageBoxes.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr double pointsPerMm = 72 / 25.4;
// A page tree deeper than this is not one the writer made.
constexpr int maxTreeDepth = 8;

struct XrefTable {
    std::map<int, qsizetype> offsets; // object number -> offset of "N G obj"
    QByteArray trailer;               // the trailer dictionary's text
};

std::optional<qsizetype> lastStartXref(const QByteArray& pdf) {
    const qsizetype at = pdf.lastIndexOf("startxref");
    if (at < 0)
        return std::nullopt;
    static const QRegularExpression number(QStringLiteral("^startxref\\s+(\\d{1,15})\\s+%%EOF"));
    const auto m = number.match(QString::fromLatin1(pdf.mid(at, 64)));
    if (!m.hasMatch())
        return std::nullopt;
    const qsizetype offset = m.captured(1).toLongLong();
    if (offset <= 0 || offset >= at)
        return std::nullopt;
    return offset;
}

std::optional<XrefTable> readXref(const QByteArray& pdf, qsizetype offset) {
    if (!pdf.mid(offset, 4).startsWith("xref"))
        return std::nullopt;
    const qsizetype trailerAt = pdf.indexOf("trailer", offset);
    const qsizetype trailerEnd = pdf.indexOf("startxref", trailerAt);
    if (trailerAt < 0 || trailerEnd < 0)
        return std::nullopt;
    XrefTable table;
    table.trailer = pdf.mid(trailerAt + 7, trailerEnd - trailerAt - 7).trimmed();

    const QList<QByteArray> lines = pdf.mid(offset + 4, trailerAt - offset - 4).split('\n');
    int next = -1;
    int left = 0;
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (left == 0) {
            // A subsection header: first object number and count.
            bool firstOk = false, countOk = false;
            if (fields.size() != 2)
                return std::nullopt;
            next = fields.at(0).toInt(&firstOk);
            left = fields.at(1).toInt(&countOk);
            if (!firstOk || !countOk || next < 0 || left < 0 ||
                qint64(next) + left > std::numeric_limits<int>::max())
                return std::nullopt;
            continue;
        }
        if (fields.size() != 3)
            return std::nullopt;
        if (fields.at(2) == "n") {
            bool ok = false;
            const qsizetype at = fields.at(0).toLongLong(&ok);
            if (!ok || at < 0 || at >= pdf.size())
                return std::nullopt;
            table.offsets[next] = at;
        }
        ++next;
        --left;
    }
    if (left != 0)
        return std::nullopt;
    return table;
}

// The text between "N G obj" and "endobj" of an object holding no stream.
std::optional<QByteArray> objectBody(const QByteArray& pdf, const XrefTable& table, int number) {
    const auto found = table.offsets.find(number);
    if (found == table.offsets.end())
        return std::nullopt;
    const QByteArray head = QByteArray::number(number) + " 0 obj";
    if (!pdf.mid(found->second, head.size()).startsWith(head))
        return std::nullopt;
    const qsizetype start = found->second + head.size();
    const qsizetype end = pdf.indexOf("endobj", start);
    if (end < 0)
        return std::nullopt;
    const QByteArray body = pdf.mid(start, end - start).trimmed();
    if (!body.startsWith("<<") || !body.endsWith(">>") || body.contains("stream"))
        return std::nullopt;
    return body;
}

std::optional<int> reference(const QByteArray& dictionary, const char* key) {
    const QRegularExpression pattern(
        QStringLiteral("/%1\\s+(\\d+)\\s+0\\s+R").arg(QLatin1String(key)));
    const auto m = pattern.match(QString::fromLatin1(dictionary));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

bool hasType(const QByteArray& dictionary, const char* type) {
    const QRegularExpression pattern(
        QStringLiteral("/Type\\s*/%1(?![A-Za-z])").arg(QLatin1String(type)));
    return pattern.match(QString::fromLatin1(dictionary)).hasMatch();
}

// The page objects in the order of the page tree. A node met twice is no tree (and would
// be walked again for every path to it).
bool collectPages(const QByteArray& pdf, const XrefTable& table, int node, int depth,
                  std::vector<int>& pages, std::set<int>& seen) {
    if (depth > maxTreeDepth || !seen.insert(node).second)
        return false;
    const auto body = objectBody(pdf, table, node);
    if (!body)
        return false;
    if (hasType(*body, "Page")) {
        pages.push_back(node);
        return true;
    }
    if (!hasType(*body, "Pages"))
        return false;
    static const QRegularExpression kidsPattern(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    const auto kids = kidsPattern.match(QString::fromLatin1(*body));
    if (!kids.hasMatch())
        return false;
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    for (auto it = ref.globalMatch(kids.captured(1)); it.hasNext();) {
        if (!collectPages(pdf, table, it.next().captured(1).toInt(), depth + 1, pages, seen))
            return false;
    }
    return true;
}

std::optional<QRectF> mediaBox(const QByteArray& page) {
    static const QRegularExpression pattern(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"
                       "\\s*\\]"));
    const auto m = pattern.match(QString::fromLatin1(page));
    if (!m.hasMatch())
        return std::nullopt;
    const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
    const double x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// A box measured from the page's top-left corner in millimetres, in the page's own points
// (origin at the bottom left).
QByteArray pdfBox(const QRectF& media, const QRectF& mm) {
    const auto n = [](double v) { return QByteArray::number(v, 'f', 3); };
    const double left = media.left() + mm.left() * pointsPerMm;
    const double right = media.left() + mm.right() * pointsPerMm;
    const double bottom = media.bottom() - mm.bottom() * pointsPerMm;
    const double top = media.bottom() - mm.top() * pointsPerMm;
    return '[' + n(left) + ' ' + n(bottom) + ' ' + n(right) + ' ' + n(top) + ']';
}

} // namespace

bool PdfPageBoxes::add(QByteArray& pdf, const QRectF& trimMm, const QRectF& bleedMm) {
    const auto xrefAt = lastStartXref(pdf);
    if (!xrefAt)
        return false;
    const auto table = readXref(pdf, *xrefAt);
    // An earlier update would hold objects this table does not list.
    if (!table || table->trailer.contains("/Prev") || table->trailer.contains("/Encrypt"))
        return false;
    static const QRegularExpression sizePattern(QStringLiteral("/Size\\s+(\\d+)"));
    const auto size = sizePattern.match(QString::fromLatin1(table->trailer));
    const auto root = reference(table->trailer, "Root");
    if (!size.hasMatch() || !root)
        return false;
    const auto catalog = objectBody(pdf, *table, *root);
    const auto pagesRoot = catalog ? reference(*catalog, "Pages") : std::nullopt;
    std::vector<int> pages;
    std::set<int> seen;
    if (!pagesRoot || !collectPages(pdf, *table, *pagesRoot, 0, pages, seen) || pages.empty())
        return false;

    QByteArray update;
    if (!pdf.endsWith('\n'))
        update += '\n';
    std::vector<std::pair<int, qsizetype>> written;
    for (int page : pages) {
        QByteArray body = *objectBody(pdf, *table, page);
        const auto media = mediaBox(body);
        if (!media || body.contains("/TrimBox") || body.contains("/BleedBox"))
            return false;
        body.chop(2);
        body += "/TrimBox " + pdfBox(*media, trimMm) + "\n/BleedBox " + pdfBox(*media, bleedMm) +
                "\n>>";
        written.emplace_back(page, pdf.size() + update.size());
        update += QByteArray::number(page) + " 0 obj\n" + body + "\nendobj\n";
    }

    // Subsections in rising order of their objects.
    std::sort(written.begin(), written.end());
    const qsizetype xrefOffset = pdf.size() + update.size();
    update += "xref\n";
    for (const auto& [number, offset] : written) {
        update += QByteArray::number(number) + " 1\n";
        update += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n\r\n";
    }
    update += "trailer\n<<\n/Size " + size.captured(1).toLatin1() + "\n/Root " +
              QByteArray::number(*root) + " 0 R\n";
    if (const auto info = reference(table->trailer, "Info"))
        update += "/Info " + QByteArray::number(*info) + " 0 R\n";
    static const QRegularExpression idPattern(QStringLiteral("/ID\\s*\\[[^\\]]*\\]"));
    if (const auto id = idPattern.match(QString::fromLatin1(table->trailer)); id.hasMatch())
        update += id.captured(0).toLatin1() + '\n';
    update += "/Prev " + QByteArray::number(*xrefAt) + "\n>>\nstartxref\n" +
              QByteArray::number(xrefOffset) + "\n%%EOF\n";
    pdf += update;
    return true;
}
