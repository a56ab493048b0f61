/*
 * Reads tables of A4 label sheets and offers them as presets. parse reads a UTF-8, tab-separated
 * table that starts with a fixed header row. It refuses the whole file for a size, encoding or
 * header problem, but only a single row for a bad field, and records each problem with its line.
 * load adds the file's path to those problems. available builds one list for the process from the
 * installed file, with the user's file laid over it by id. Presets are looked up by id or by the
 * paper fields they match, and apply writes a preset's figures into a design as paper field text.
 */
#include "SheetPresets.h"

#include "CardDesign.h"
#include "Folders.h"
#include "NumberRules.h"
#include "SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The header row must equal these names exactly and in this order, because rows are read by
// position. For example, the id is field 0, top is field 7 and source is field 11.
const QStringList columnNames = {
    QStringLiteral("id"),         QStringLiteral("maker"),    QStringLiteral("product"),
    QStringLiteral("width"),      QStringLiteral("height"),   QStringLiteral("columns"),
    QStringLiteral("rows"),       QStringLiteral("top"),      QStringLiteral("left"),
    QStringLiteral("gap_across"), QStringLiteral("gap_down"), QStringLiteral("source")};

// The A4 sheet in millimetres, against which each row's cards must fit.
constexpr double a4Width = 210;
constexpr double a4Height = 297;
// Figures are given to a tenth of a millimetre; sums of them may stray by less.
constexpr double slack = 0.001;
// The printout draws two cards across.
constexpr int printedColumns = 2;
// A row with more rows of cards than this is refused.
constexpr int maxRows = 50;

QString fieldText(double mm) {
    // Used for both the paper fields and the caption, so they show a figure with the same text.
    return numbers::shortestDouble(mm);
}

// A plain decimal: digits with at most one point, no sign, no exponent.
bool readMm(const QString& text, double& value) {
    // Up to three digits before an optional point and up to three after it. "91", "55.5" and
    // "9.125" pass; "1000", "-3", "1e2", ".5" and "5." fail.
    static const QRegularExpression plain(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3})?$"));
    if (!plain.match(text).hasMatch())
        return false;
    // The C locale always reads the point as the decimal mark, whatever the user's locale.
    value = QLocale::c().toDouble(text);
    return true;
}

bool readCount(const QString& text, int& value) {
    // One to three digits, so the value is 0 to 999. Leading zeros pass, so "02" reads as 2.
    static const QRegularExpression plain(QStringLiteral("^[0-9]{1,3}$"));
    if (!plain.match(text).hasMatch())
        return false;
    // After the match, toInt cannot fail.
    value = text.toInt();
    return true;
}

bool near(double a, double b) {
    // Strictly less than the slack. For example, a field reading 91.0005 matches 91, but 91.002
    // does not.
    return std::abs(a - b) < slack;
}

} // namespace

PaperFields SheetPreset::paperFields() const {
    // Columns are not carried over, because every preset that parse accepts has two.
    PaperFields fields;
    fields.cardWidth = fieldText(cardWidth);
    fields.cardHeight = fieldText(cardHeight);
    fields.gapAcross = fieldText(gapAcross);
    fields.gapDown = fieldText(gapDown);
    fields.marginLeft = fieldText(marginLeft);
    fields.marginTop = fieldText(marginTop);
    fields.rows = QString::number(rows);
    return fields;
}

QString SheetPreset::caption() const {
    // The count of cards is columns times rows. For example, 2 columns by 5 rows shows 10.
    return maker + u' ' + product + QStringLiteral("（") + fieldText(cardWidth) + u'×' +
           fieldText(cardHeight) + QStringLiteral("mm ") + QString::number(columns * rows) +
           QStringLiteral("面）");
}

bool SheetPreset::matches(const PaperFields& fields) const {
    using numbers::leadingNumber;
    // Each field is compared by the number that numbers::leadingNumber reads from its text. All
    // seven figures must be within the slack, including rows, which is compared as a double.
    return near(leadingNumber(fields.cardWidth), cardWidth) &&
           near(leadingNumber(fields.cardHeight), cardHeight) &&
           near(leadingNumber(fields.gapAcross), gapAcross) &&
           near(leadingNumber(fields.gapDown), gapDown) &&
           near(leadingNumber(fields.marginLeft), marginLeft) &&
           near(leadingNumber(fields.marginTop), marginTop) &&
           near(leadingNumber(fields.rows), rows);
}

SheetPresets SheetPresets::parse(const QByteArray& bytes) {
    SheetPresets result;
    // Problems recorded here have no file yet; load fills the file in.
    const auto problem = [&result](int line, const QString& text) {
        result.m_problems.push_back({line, text, {}});
    };
    if (bytes.size() > maxFileBytes) {
        problem(0, QStringLiteral("file larger than %1 bytes").arg(maxFileBytes));
        return result;
    }
    const QString text = QString::fromUtf8(bytes);
    // Invalid UTF-8 decodes to U+FFFD. A file that holds that character itself is refused as well.
    if (text.contains(QChar::ReplacementCharacter)) {
        problem(0, QStringLiteral("not UTF-8 text"));
        return result;
    }
    // Lines are split on LF, and any CR is removed per line, so LF and CR LF files read the same.
    const QStringList lines = text.split(u'\n');
    bool headerSeen = false;
    for (int n = 0; n < lines.size(); ++n) {
        // Rows are numbered from 1, because 0 is kept for whole-file problems.
        const int lineNumber = n + 1;
        QString line = lines.at(n);
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Blank lines and lines starting with # are skipped both before and after the header. A #
        // after leading spaces does not start a comment.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        // The first line that is neither blank nor a comment must be the header; otherwise no
        // sheet is read at all.
        if (!headerSeen) {
            if (fields != columnNames) {
                problem(lineNumber,
                        QStringLiteral("the column names are not %1").arg(columnNames.join(u' ')));
                return result;
            }
            headerSeen = true;
            continue;
        }
        // A row with the wrong field count is skipped, and reading goes on with the next row.
        if (fields.size() != columnNames.size()) {
            problem(lineNumber,
                    QStringLiteral("%1 fields, not %2").arg(fields.size()).arg(columnNames.size()));
            continue;
        }
        // The check comes before the row is read, so once maxSheets rows are accepted, the rest of
        // the file is dropped with a single problem.
        if (int(result.m_sheets.size()) >= maxSheets) {
            problem(lineNumber, QStringLiteral("more than %1 sheets").arg(maxSheets));
            break;
        }
        SheetPreset sheet;
        // The id is not trimmed, so a surrounding space makes isId refuse it. The text fields are
        // trimmed.
        sheet.id = fields.at(0);
        sheet.maker = fields.at(1).trimmed();
        sheet.product = fields.at(2).trimmed();
        sheet.source = fields.at(11).trimmed();
        if (!isId(sheet.id)) {
            problem(lineNumber, QStringLiteral("the id is not a-z, 0-9 and -"));
            continue;
        }
        // Within one file the first row with an id is kept and later ones are refused. Across
        // files, addOver replaces a sheet instead.
        if (result.find(sheet.id)) {
            problem(lineNumber, QStringLiteral("the id %1 is used twice").arg(sheet.id));
            continue;
        }
        if (sheet.maker.isEmpty() || sheet.product.isEmpty() || sheet.source.isEmpty()) {
            problem(lineNumber, QStringLiteral("maker, product or source is empty"));
            continue;
        }
        // Top is field 7 and left is field 8, in the header's order. If any figure fails, the
        // whole row is dropped.
        if (!readMm(fields.at(3), sheet.cardWidth) || !readMm(fields.at(4), sheet.cardHeight) ||
            !readCount(fields.at(5), sheet.columns) || !readCount(fields.at(6), sheet.rows) ||
            !readMm(fields.at(7), sheet.marginTop) || !readMm(fields.at(8), sheet.marginLeft) ||
            !readMm(fields.at(9), sheet.gapAcross) || !readMm(fields.at(10), sheet.gapDown)) {
            problem(lineNumber, QStringLiteral("a figure is not a plain number"));
            continue;
        }
        if (sheet.columns != printedColumns) {
            problem(lineNumber, QStringLiteral("%1 columns; Velmo prints 2").arg(sheet.columns));
            continue;
        }
        if (sheet.rows < 1 || sheet.rows > maxRows) {
            problem(lineNumber, QStringLiteral("rows outside 1 to %1").arg(maxRows));
            continue;
        }
        // Checked after the counts, so a row reaches this point only with two columns and 1 to 50
        // rows.
        if (sheet.cardWidth < 10 || sheet.cardHeight < 10) {
            problem(lineNumber, QStringLiteral("a card side below 10 mm"));
            continue;
        }
        // The far edges of the printed block. For example, a left margin of 14 plus two 91 mm
        // cards with no gap ends at 196, and a top margin of 11 plus five 55 mm rows ends at 286,
        // both within A4.
        const double right = sheet.marginLeft + sheet.columns * sheet.cardWidth +
                             (sheet.columns - 1) * sheet.gapAcross;
        const double bottom =
            sheet.marginTop + sheet.rows * sheet.cardHeight + (sheet.rows - 1) * sheet.gapDown;
        // The slack admits sums that stray by less than a thousandth of a millimetre. For example,
        // 210.0005 still fits.
        if (right > a4Width + slack || bottom > a4Height + slack) {
            problem(lineNumber, QStringLiteral("the cards do not fit on A4"));
            continue;
        }
        result.m_sheets.push_back(sheet);
    }
    // This covers an empty file too: its only line is blank and skipped, so no header is seen.
    if (!headerSeen)
        problem(0, QStringLiteral("no column names"));
    return result;
}

bool SheetPresets::isId(const QString& text) {
    // The id starts with a lowercase letter or digit, followed by up to maxIdLength - 1 lowercase
    // letters, digits or hyphens, so its length is 1 to maxIdLength. The pattern is built on the
    // first call only.
    static const QRegularExpression idForm(
        QStringLiteral("^[a-z0-9][a-z0-9-]{0,%1}$").arg(maxIdLength - 1));
    return idForm.match(text).hasMatch();
}

SheetPresets SheetPresets::load(const QString& path) {
    SheetPresets refused;
    QFile file;
    switch (safefiles::openRegular(file, path)) {
    case safefiles::ReadOpen::Opened:
        break;
    case safefiles::ReadOpen::NotRegular:
        // Ignored, and openRegular has said so.
        return refused;
    case safefiles::ReadOpen::Missing:
    case safefiles::ReadOpen::Failed:
        // The path is recorded, because parse never runs here to have it filled in later.
        refused.m_problems.push_back({0, QStringLiteral("cannot read the file"), path});
        return refused;
    }
    // The size is checked before reading, so an oversized file is refused without being read.
    if (file.size() > maxFileBytes) {
        refused.m_problems.push_back(
            {0, QStringLiteral("file larger than %1 bytes").arg(maxFileBytes), path});
        return refused;
    }
    // A file that grew since its size was asked is cut at the limit plus one byte,
    // which parse refuses.
    SheetPresets read = parse(file.read(maxFileBytes + 1));
    // parse has no path, so every problem it found gets this file's path.
    for (Problem& problem : read.m_problems)
        problem.file = path;
    return read;
}

QString SheetPresets::installedPath() {
    return folders::programFolder() + QStringLiteral("/velmo-sheets.tsv");
}

QString SheetPresets::userPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velmo/velmo-sheets.tsv");
}

const SheetPresets& SheetPresets::available() {
    // Built once, on the first call; edits to either file after that are not seen by the running
    // program.
    static const SheetPresets presets = [] {
        // The installed list comes first, and the user's rows override it by id.
        SheetPresets list = load(installedPath());
        // Most users have no file of their own: its absence is no fault.
        if (QFileInfo::exists(userPath()))
            list.addOver(load(userPath()));
        return list;
    }();
    return presets;
}

void SheetPresets::addOver(const SheetPresets& other) {
    for (const SheetPreset& sheet : other.m_sheets) {
        // A replaced sheet keeps its place in the installed order, and new ids are appended at the
        // end.
        const auto same = std::find_if(m_sheets.begin(), m_sheets.end(),
                                       [&](const SheetPreset& s) { return s.id == sheet.id; });
        if (same != m_sheets.end())
            *same = sheet;
        else
            m_sheets.push_back(sheet);
    }
    // Problems from both files are kept, so all of them can be shown.
    m_problems.insert(m_problems.end(), other.m_problems.begin(), other.m_problems.end());
}

const SheetPreset* SheetPresets::find(const QString& id) const {
    for (const SheetPreset& sheet : m_sheets) {
        // Ids are unique after parse and addOver, so at most one sheet matches.
        if (sheet.id == id)
            return &sheet;
    }
    return nullptr;
}

const SheetPreset* SheetPresets::matching(const PaperFields& fields) const {
    for (const SheetPreset& sheet : m_sheets) {
        // Several sheets can share the same figures, so the first in list order is returned.
        if (sheet.matches(fields))
            return &sheet;
    }
    return nullptr;
}

void SheetPresets::apply(CardDesign& design, const SheetPreset& sheet) {
    using Field = PaperFields::Field;
    // The figures go in as text, as if typed into the paper fields.
    const PaperFields fields = sheet.paperFields();
    for (const Field field : {Field::CardWidth, Field::CardHeight, Field::GapAcross, Field::GapDown,
                              Field::MarginLeft, Field::MarginTop, Field::Rows})
        design.setPaperText(field, fields.text(field));
}
