#pragma once

#include <QObject>

class CardDesign;
class QWidget;

// The warning panel that says an item runs off the card (`PicturelblOut`). Whether an
// item runs off is the design's rule; when the panel shows or goes is the window's: a
// check of one item hides it first, a check of every item only brings it up.
class OverflowWarning : public QObject {
    Q_OBJECT

public:
    OverflowWarning(const CardDesign& design, QWidget& panel, QObject* parent);

    // After one item changed: shown exactly when that item runs off the card.
    void checkItem(int index);
    // After every item changed: shown when any item runs off; a panel already up stays.
    void checkEveryItem();

private:
    const CardDesign& m_design;
    QWidget& m_panel;
};
