/*
 * Test helpers that read PDF files back through the poppler command-line tools. Each query runs
 * one tool through the static run and parses its standard output with regular expressions,
 * converting points to millimetres. Every PdfProbe query starts a fresh tool run on the stored
 * path, and nothing is cached between calls. Beside the probe sit a launcher for velmo-print from
 * the test binary's directory, colour comparisons for rendered pixels, and fixed jobs and designs
 * that tests later search for in the output.
 */
#include "tst_printpdf.h"

#include "DesignContent.h"
#include "PrintJob.h"
#include "TestTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so 155.91 pt gives 55.0 mm.
constexpr double mmPerPoint = 25.4 / 72;

} // namespace

PdfProbe::PdfProbe(const QString& path)
    : m_path(path) {}

bool PdfProbe::available() {
    return testtools::installed(testtools::poppler);
}

QString PdfProbe::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60 s and returns whatever arrived on standard output. A program that never
    // starts gives an empty string, which none of the callers' patterns match.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PdfProbe::pageCount() const {
    const QString info = run(QStringLiteral("pdfinfo"), {m_path});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Returns -1 when pdfinfo printed no Pages line, for example because the file could not be
    // read.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QSizeF PdfProbe::pageSizeMm() const {
    const QString info = run(QStringLiteral("pdfinfo"), {m_path});
    // pdfinfo prints the first page's size. For example "Page size: 155.91 x 257.95 pts" becomes
    // 55.0 x 91.0 mm; with no match the result is an empty QSizeF.
    const auto match =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    if (!match.hasMatch())
        return {};
    return QSizeF(match.captured(1).toDouble() * mmPerPoint,
                  match.captured(2).toDouble() * mmPerPoint);
}

std::vector<PdfProbe::Word> PdfProbe::words() const {
    std::vector<Word> result;
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), m_path, QStringLiteral("-")});
    // The alternation matches either a page opening tag or a whole word element with its
    // attributes in this order. Pages are counted as they appear, so the first page's words get
    // page 1.
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" "
                       "xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        // pdftotext -bbox measures from the page's top-left corner with y running down, so the box
        // only needs scaling.
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        result.push_back(
            {page, m.captured(5), QRectF(topLeft * mmPerPoint, bottomRight * mmPerPoint)});
    }
    return result;
}

std::vector<QPointF> PdfProbe::wordCorners(const QString& text, int page) const {
    std::vector<QPointF> corners;
    for (const Word& word : words()) {
        if (word.page == page && word.text == text)
            corners.push_back(word.boxMm.topLeft());
    }
    // Corners whose x differ by at most 1 mm count as one column and are ordered by y. For
    // example, (10.2, 40) comes before (10.0, 50).
    std::sort(corners.begin(), corners.end(), [](const QPointF& a, const QPointF& b) {
        if (std::abs(a.x() - b.x()) > 1)
            return a.x() < b.x();
        return a.y() < b.y();
    });
    return corners;
}

QImage PdfProbe::render(int page, int dpi) const {
    // -singlefile makes pdftoppm write exactly stem.png. The image is loaded before the temporary
    // directory is removed on return, and it is null if pdftoppm wrote nothing.
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
         QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), m_path, stem});
    return QImage(stem + QStringLiteral(".png"));
}

QColor PdfProbe::pixelAt(const QImage& page, int dpi, double xMm, double yMm) {
    // At 300 dpi there are 11.81 pixels a millimetre, so 30 mm lands on pixel 354, because the
    // cast truncates.
    const double pixelsPerMm = dpi / 25.4;
    return page.pixelColor(int(xMm * pixelsPerMm), int(yMm * pixelsPerMm));
}

int PdfProbe::imageObjects() const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Counts raw occurrences of this exact byte text in the file, without parsing it.
    return int(file.readAll().count("/Subtype /Image"));
}

std::vector<PdfProbe::Image> PdfProbe::images() const {
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    std::vector<Image> result;
    const QStringList lines =
        run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), m_path}).split(u'\n');
    // The first two lines are the heading and its underline. Lines with fewer than 14 fields, such
    // as a trailing empty one, are skipped.
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() < 14)
            continue;
        result.push_back(
            {f.at(2), f.at(3).toInt(), f.at(4).toInt(), f.at(12).toInt(), f.at(13).toInt()});
    }
    return result;
}

QStringList PdfProbe::fontLines() const {
    QStringList lines = run(QStringLiteral("pdffonts"), {m_path}).split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(2); // past the heading and its underline
}

ToolRun runVelmoPrint(const QStringList& arguments, const QString& locale) {
    QProcess process;
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LANG"), locale);
        environment.insert(QStringLiteral("LC_ALL"), locale);
        // LANGUAGE is removed so that it cannot take precedence over the locale given for the
        // message language.
        environment.remove(QStringLiteral("LANGUAGE"));
        process.setProcessEnvironment(environment);
    }
    process.start(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmo-print")),
        arguments);
    ToolRun result;
    // On a timeout the result keeps exitCode -1 and empty output and errors. After a crash the
    // output is read but the exit code stays -1.
    if (!process.waitForFinished(60000))
        return result;
    result.output = process.readAllStandardOutput();
    result.errors = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

bool isDark(const QColor& c) {
    // Every channel must be below 110, so mid-grey (128, 128, 128) does not count as dark.
    return c.red() < 110 && c.green() < 110 && c.blue() < 110;
}

std::map<QString, QRectF> pdfBoxes(const QString& path, int page) {
    const QString info =
        PdfProbe::run(QStringLiteral("pdfinfo"),
                      {QStringLiteral("-box"), QStringLiteral("-f"), QString::number(page),
                       QStringLiteral("-l"), QString::number(page), path});
    // The optional "Page N" prefix matches pdfinfo's per-page lines. A box name seen twice keeps
    // its last value, and its coordinates stay in points measured up from the bottom.
    static const QRegularExpression line(QStringLiteral(
        "(?:Page\\s+\\d+\\s+)?(\\w+Box):\\s+([\\d.-]+)\\s+([\\d.-]+)\\s+([\\d.-]+)\\s+"
        "([\\d.-]+)"));
    std::map<QString, QRectF> result;
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        result[m.captured(1)] = QRectF(QPointF(m.captured(2).toDouble(), m.captured(3).toDouble()),
                                       QPointF(m.captured(4).toDouble(), m.captured(5).toDouble()));
    }
    return result;
}

// Only items 0 and 1 are set; item 1 keeps the default style.
PrintJob twoTextJob(const QColor& cardColour) {
    PrintJob job;
    job.items[0].text = QStringLiteral("Velmo");
    job.items[0].style.fontName = QStringLiteral("DejaVu Sans");
    job.items[0].style.pointSize = 10;
    job.items[0].left = 10;
    job.items[0].top = 20;
    job.items[1].text = QStringLiteral("名刺");
    job.items[1].left = 10;
    job.items[1].top = 35;
    job.cardColour = cardColour;
    return job;
}

bool isColour(const QColor& c, const QColor& expected) {
    // Each channel may differ by up to 39. For example, (230, 20, 20) passes as red (255, 0, 0).
    return std::abs(c.red() - expected.red()) < 40 && std::abs(c.green() - expected.green()) < 40 &&
           std::abs(c.blue() - expected.blue()) < 40;
}

DesignContent markedDesign() {
    DesignContent design;
    // Every text is emptied first so that item 0 is the only text left on the card.
    for (CardItem& item : design.items)
        item.text.clear();
    design.items[0].text = QStringLiteral("Velmo");
    design.items[0].style.fontName = QStringLiteral("DejaVu Sans");
    design.items[0].left = 30;
    design.items[0].top = 30;
    return design;
}

void placeOnePoint(PrintJob& job, const QImage& picture, float left, float top) {
    job.onePoint.picture = picture;
    // naturalMm matches width and height, so the picture is drawn at its own size.
    job.onePoint.naturalMm = QSizeF(15, 15);
    job.onePoint.left = left;
    job.onePoint.top = top;
    job.onePoint.width = 15;
    job.onePoint.height = 15;
    job.onePoint.path = QStringLiteral("/p/velmOPic");
    job.onePoint.shown = true;
    job.onePoint.scale = QStringLiteral("1");
}
