#pragma once

#include <QObject>

class CardDesign;
class DesignViews;
class QWidget;

// The warning panel that says an item runs off the card (`PicturelblOut`). It follows the
// design: up exactly while any item runs past the card's right or bottom edge, whatever
// changed it (typing, a style, a nudge, a card size, an open, a new card, undo), so the
// user never prints a cut-off line after the warning went away.
class OverflowWarning : public QObject {
    Q_OBJECT

public:
    OverflowWarning(const CardDesign& design, const DesignViews& views, QWidget& panel,
                    QObject* parent);

private:
    void follow();

    const CardDesign& m_design;
    QWidget& m_panel;
};
