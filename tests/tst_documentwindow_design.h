#pragma once

#include "CardCanvas.h"
#include "CardDesign.h"
#include "CardDocument.h"
#include "Cp932Codec.h"
#include "ItemLabel.h"
#include "MainWindow.h"
#include "StyleBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QStringList>

// A design that differs from a new card in every value the card document keeps, made
// through the window's controls, and the means to compare two designs line by line.
namespace designfixture {

// A small picture file for the one-point image or the background.
inline QString writePicture(const QString& path, const QColor& colour,
                            const QSize& size = {40, 20}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "BMP");
    return path;
}

// Fills the window with the rich design; picturePath becomes the one-point image.
inline void makeRichDesign(MainWindow& form, const QString& picturePath) {
    // The card size first: each size change puts the items at their default places.
    form.paperField(PaperField::CardWidth)->setText(QStringLiteral("89.5"));
    form.paperField(PaperField::CardHeight)->setText(QStringLiteral("54"));
    form.paperField(PaperField::GapAcross)->setText(QStringLiteral("0.5"));
    form.paperField(PaperField::GapDown)->setText(QStringLiteral("1.5"));
    form.paperField(PaperField::MarginLeft)->setText(QStringLiteral("12"));
    form.paperField(PaperField::MarginTop)->setText(QStringLiteral("-0.25"));
    form.paperField(PaperField::Rows)->setText(QStringLiteral("4"));
    for (int i = 0; i < 13; ++i) {
        form.itemInput(i)->setText(QStringLiteral("株式会社%1,営業，部").arg(i));
        ItemStyle style;
        style.fontName = i == 5 ? QStringLiteral("@ＭＳ 明朝") : QStringLiteral("ＭＳ Ｐゴシック");
        style.pointSize = 8 + 0.5f * float(i);
        style.bold = i % 2 == 1;
        style.italic = i % 3 == 0;
        style.underline = i % 4 == 0;
        style.colour = QColor(10 * i, 20, 200 - i);
        form.design().setItemStyle(i, style);
        form.design().setItemPlace(i, 2.5f + float(i), 1.25f + 3 * float(i));
    }
    form.design().setItemCentred(3, 1);
    form.design().setItemCentred(10, 1);
    form.imageScaleBox()->setCurrentIndex(6);
    form.design().setOnePointPath(picturePath);
    form.onePointCheckBox()->setChecked(true);
    form.design().setOnePointPositionText(0, QStringLiteral("20.5"));
    form.design().setOnePointPositionText(1, QStringLiteral("10"));
    form.styleBar().setCardColour(QColor(255, 250, 200));
}

inline DesignContent designOf(const MainWindow& form) {
    return form.design().content();
}

// Empty when both designs give the same document; else the first line that differs.
inline QString firstDifference(const DesignContent& expected, const DesignContent& actual) {
    const QStringList a =
        Cp932Codec::decode(CardDocument::content(expected)).split(QStringLiteral("\r\n"));
    const QStringList b =
        Cp932Codec::decode(CardDocument::content(actual)).split(QStringLiteral("\r\n"));
    for (int n = 0; n < std::min(a.size(), b.size()); ++n) {
        if (a[n] != b[n])
            return QStringLiteral("line %1: expected [%2], got [%3]").arg(n + 1).arg(a[n], b[n]);
    }
    return a.size() == b.size() ? QString() : QStringLiteral("line counts differ");
}

} // namespace designfixture
