#pragma once

#include <QByteArray>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

// Outside programs some tests read their results with. Where one is missing the test is
// skipped, except under CI=true: scripts/setup.sh installs them there, so a missing one
// is a broken set-up and a skip would pass a test that never ran.
namespace testtools {

struct Tool {
    const char* package;
    QStringList programs;
};

inline const Tool poppler{"poppler-utils",
                          {QStringLiteral("pdfinfo"), QStringLiteral("pdftotext"),
                           QStringLiteral("pdftoppm"), QStringLiteral("pdffonts"),
                           QStringLiteral("pdfimages")}};
inline const Tool zbar{"zbar-tools", {QStringLiteral("zbarimg")}};
inline const Tool qpdf{"qpdf", {QStringLiteral("qpdf")}};
inline const Tool ghostscript{"ghostscript", {QStringLiteral("gs")}};

inline QStringList missing(const Tool& tool) {
    QStringList absent;
    for (const QString& program : tool.programs) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            absent << program;
    }
    return absent;
}

inline bool installed(const Tool& tool) {
    return missing(tool).isEmpty();
}

inline bool missingFails() {
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

inline QByteArray missingMessage(const Tool& tool) {
    return QByteArray(tool.package) +
           " is not installed (missing: " + missing(tool).join(QStringLiteral(", ")).toUtf8() + ")";
}

} // namespace testtools

// Skips the test function (fails it under CI=true) when a program of the tool is missing.
#define VELMO_NEED_TOOL(tool)                                                                      \
    do {                                                                                           \
        if (!testtools::installed(tool)) {                                                         \
            const QByteArray message = testtools::missingMessage(tool);                            \
            if (testtools::missingFails())                                                         \
                QFAIL(message.constData());                                                        \
            QSKIP(message.constData());                                                            \
        }                                                                                          \
    } while (false)
