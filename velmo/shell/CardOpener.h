#pragma once

#include "DesignLoader.h"

#include <QObject>
#include <QString>

class CardDesign;
class MainWindow;
class OnePointPicture;

// Opens a card document into the window through DesignLoader, the one opening path
// velmo-print takes too, with the window's hooks (the new-card command, asking for a
// one-point file, the scale warning); then does what only a window does: the box's
// greyed state, the colour swatch, the style bar and the messages the open made due.
class CardOpener : public QObject {
    Q_OBJECT

public:
    CardOpener(MainWindow& form, CardDesign& design, OnePointPicture& onePoint);

    // Replaces the design by the document at path. An empty path changes nothing, a
    // missing file gives a new card, a file that cannot be opened changes nothing (the
    // outcome and its reason go back to the caller).
    DesignLoader::Result open(const QString& path);

private:
    MainWindow& m_form;
    CardDesign& m_design;
    OnePointPicture& m_onePoint;
};
