#pragma once

#include "CardDocument.h"
#include "CardReading.h"
#include "DesignContent.h"

#include <QObject>
#include <QString>

class BackgroundPicture;
class CardDesign;
class MainWindow;
class OnePointPicture;

// The card document as the window meets it: the design handed to the writer, and a
// reading applied to the design (CardDesign::applyReading), with the one-point picture's
// tick and scale rules run by its controller at their steps; after that the window does
// what the design cannot: the screen-resolution message, the pictures' files.
class DesignDocument : public QObject {
    Q_OBJECT

public:
    DesignDocument(MainWindow& form, CardDesign& design, OnePointPicture& onePoint,
                   BackgroundPicture& background);

    // The design as it is now.
    DesignContent currentDesign() const;

    // Writes the current design to path; the file is replaced only once complete.
    CardDocument::SaveResult writeCardDocument(const QString& path) const;

    // Replaces the design by the document at path. An empty path changes nothing, a
    // missing file gives a new card, a file that cannot be opened changes nothing (the
    // outcome and its reason go back to the caller).
    CardReading readCardDocument(const QString& path);

    // Applies what a document said, in the reader's order. The background comes from
    // the reading's companionBackground.
    void applyReading(const CardReading& reading);

private:
    void applyBackground(const QString& companionBackground);

    MainWindow& m_form;
    CardDesign& m_design;
    OnePointPicture& m_onePoint;
    BackgroundPicture& m_background;
};
