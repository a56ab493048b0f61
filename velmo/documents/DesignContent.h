#pragma once

#include "CardItem.h"
#include "ItemNumbering.h"
#include "PaperFields.h"

#include <QColor>
#include <QString>

#include <array>

// The design as the card document writer takes it, and a value snapshot of a CardDesign
// document (CardDesign::content). The paper and image fields are kept as the texts the fields hold,
// because the document stores some of them as typed and others as their numeric value.
// A default-constructed design is a new 91 x 55 mm card.
struct DesignContent {
    static constexpr int itemCount = itemnumbering::itemCount;

    DesignContent();

    std::array<CardItem, itemCount> items;

    PaperFields paper;

    QString imageLeft = QStringLiteral("0"); // TextImg1Ichi(0)
    QString imageTop = QStringLiteral("0");  // TextImg1Ichi(1)
    int onePointShown = 0;                   // CheckImg1: 0, 1, or 2 for greyed
    QString onePointPath;
    int scaleIndex = 8; // ComboIbai list index, -1 when nothing is selected

    QColor background = Qt::white;
    float twipsPerPixel = 15;

    bool operator==(const DesignContent&) const = default;
};
