#pragma once

#include "ItemNumbering.h"
#include "ItemStyle.h"
#include "PaperFields.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <array>

// Everything printCards reads, taken from the design and the print dialog at the moment
// of printing (printjob::fromDesign). Field texts stay texts: printing reads them with the
// number rules of the fields (the number at the start, 0 when there is none).
//
// Card size first: a card side that reads below 10 mm is typed over as 91 x 55 in the
// design, the canvas follows, and only then is the job built (printjob::prepare), so the
// canvas size and item places in the job are those after the change.
struct PrintJob {
    static constexpr int itemCount = itemnumbering::itemCount;

    // One text item: its caption, style and place on the card in millimetres.
    struct Item {
        QString text;
        ItemStyle style;
        float left = 0;
        float top = 0;
    };

    // The one-point image as the canvas shows it.
    struct OnePoint {
        QImage picture;   // the picture at its natural size (scale factor 1)
        QSizeF naturalMm; // its natural size in mm; empty: from the screen's resolution
        float left = 0;   // place and displayed size on the canvas, mm
        float top = 0;
        float width = 0;
        float height = 0;
        QString path;       // onePointPath: printed only when not empty ...
        bool shown = false; // ... and CheckImg1 is ticked
        QString scale;      // the text of ComboIbai, the displayed scale factor
    };

    std::array<Item, itemCount> items;

    PaperFields paper;
    bool frame = false; // CheckWaku
    // The design's reading orientation (CardDesign::portraitView): a cut card and the print
    // shop's page come out as a portrait page with the card turned a quarter turn clockwise.
    // Item places stay those of the landscape card.
    bool portrait = false;

    // The print dialog's choices.
    int paperKind = 0;    // ComboPaperType entry: 0 sheet paper, any other cut paper
    QString cutPaperCode; // its tooltip: the printer's code of the 55 x 91 mm paper
    QString copies = QStringLiteral("1"); // TextPrt
    bool testPrint = false;               // CheckTprt

    // The card canvas.
    QColor cardColour = Qt::white; // fills the page
    QImage surface; // its drawing surface (a fitted background's master); null when the canvas has
                    // no background picture
    float canvasWidth = 91; // inner size, mm
    float canvasHeight = 55;

    OnePoint onePoint;

    // The main window's foreground colour.
    QColor frameColour = Qt::black;
};
