#pragma once

#include <QString>

// The paper-settings fields as the user typed them. The document and the printout read
// each with the fields' number rule at the moment of use, so they stay texts here.
struct PaperFields {
    QString cardWidth = QStringLiteral("91");  // TextMS(0)
    QString cardHeight = QStringLiteral("55"); // TextMS(1)
    QString gapAcross = QStringLiteral("0");   // TextMS(2)
    QString gapDown = QStringLiteral("0");     // TextMS(3)
    QString marginLeft = QStringLiteral("0");  // TextIchi(0)
    QString marginTop = QStringLiteral("0");   // TextIchi(1)
    QString rows = QStringLiteral("5");        // TextTK

    bool operator==(const PaperFields&) const = default;
};
