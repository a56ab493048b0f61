#pragma once

#include "ControlRoles.h"

#include <QObject>

class CardDesign;
class MainWindow;
class QTimer;

// The position buttons of the style bar: four arrows that step the selected item by
// half millimetres, repeating while held, one that centres it across the card and one
// that puts every item back at its default place. They act on the mouse button going
// down; the indicators and the overflow warning follow the design.
class PositionButtons : public QObject {
    Q_OBJECT

public:
    PositionButtons(MainWindow& form, CardDesign& design);

    // Mouse-down and mouse-up on a command's button, whatever the mouse button.
    void press(Command command);
    void release();

    // One step of the arrow being held; runs at the press and on each timer tick.
    void nudgeStep();
    // One step of an arrow from the keyboard; a repeat of a held key is part of the
    // press's step in the history, as the button's repeats are.
    void nudgeKey(Command command, bool repeat);
    void centreSelectedItem();
    // Asks first.
    void resetPlaces();

    // The repeat timer of a held arrow (`Timer1`).
    QTimer* timer() const { return m_timer; }

private:
    MainWindow& m_form;
    CardDesign& m_design;
    QTimer* m_timer;
};
