#pragma once

#include "StepName.h"

#include <QColor>
#include <QObject>

class CardDesign;
struct ItemStyle;
class MainWindow;
class QComboBox;
class QPushButton;

// The style bar: font, size, bold, italic, underline, vertical writing (with its 縦中横
// and upright letters, for a vertical font only) and colour of the selected item, the card's
// background colour, and one font for every item. Each change is written into the design's selected
// item, and the bar shows the selected item's style from the design: it follows the selection and
// every change of the selected item it did not write itself (DesignViews), and its controls'
// handlers do nothing while it fills them; the colour buttons' clicks are the user's only.
class StyleBar : public QObject {
    Q_OBJECT

public:
    StyleBar(MainWindow& form, CardDesign& design);

    // The controls take the style of the design's item index. A size typed that reads
    // as the item's size stays as typed unless wholeSize.
    void showStyle(int index, bool wholeSize = true);

    // Gives every item the font of the font box, after asking.
    void applyFontToAll();

    // The colour the picker opens on: black at first, then the colour chosen last.
    QColor pickerColour() const { return m_pickerColour; }

    // The card's background colour, shown on the canvas and on its swatch as they follow
    // the design. The design's background starts its drawing surface afresh.
    void setCardColour(const QColor& colour);

    // The index of name in the font box, after putting it where the start-up list
    // would have it when it is not there.
    static int listFontName(QComboBox* fonts, const QString& name);

    // A colour swatch button showing a colour, which its "colour" property tells. Only
    // the views that follow the design call it; nothing reads the property back.
    static void setSwatch(QPushButton* button, const QColor& colour);

private:
    void onFontSelected();
    void onSizeSelected(int index);
    void onSizeEdited(const QString& text);
    void onFlagToggled(int flag, bool pressed);
    void onVerticalToggled(bool pressed);
    void onHorizontalInVerticalChosen(int choice);
    void onUprightAlphanumericsToggled(bool upright);
    // The vertical options' menu shows the item's and is offered for a vertical font.
    void showVerticalOptions(const ItemStyle& style);
    void onColourClicked(int k);
    void applySize(double size);
    // The selected item's style, changed by edit, written to the design as one step named
    // name.
    template <typename Edit> void editSelectedStyle(StepName name, Edit edit);

    MainWindow& m_form;
    CardDesign& m_design;
    QColor m_pickerColour = Qt::black;
    // While the bar writes its own controls' values into the design.
    bool m_writing = false;
};
