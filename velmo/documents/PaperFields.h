#pragma once

#include <QString>

// The paper-settings fields as the user typed them. The document and the printout read
// each with the fields' number rule at the moment of use, so they stay texts here.
struct PaperFields {
    // The fields by role, in the order above.
    enum class Field { CardWidth, CardHeight, GapAcross, GapDown, MarginLeft, MarginTop, Rows };
    static constexpr int fieldCount = 7;

    QString cardWidth = QStringLiteral("91");  // TextMS(0)
    QString cardHeight = QStringLiteral("55"); // TextMS(1)
    QString gapAcross = QStringLiteral("0");   // TextMS(2)
    QString gapDown = QStringLiteral("0");     // TextMS(3)
    QString marginLeft = QStringLiteral("0");  // TextIchi(0)
    QString marginTop = QStringLiteral("0");   // TextIchi(1)
    QString rows = QStringLiteral("5");        // TextTK

    QString& text(Field field);
    const QString& text(Field field) const;

    bool operator==(const PaperFields&) const = default;
};

inline QString& PaperFields::text(Field field) {
    switch (field) {
    case Field::CardWidth:
        return cardWidth;
    case Field::CardHeight:
        return cardHeight;
    case Field::GapAcross:
        return gapAcross;
    case Field::GapDown:
        return gapDown;
    case Field::MarginLeft:
        return marginLeft;
    case Field::MarginTop:
        return marginTop;
    case Field::Rows:
        break;
    }
    return rows;
}

inline const QString& PaperFields::text(Field field) const {
    return const_cast<PaperFields*>(this)->text(field);
}
