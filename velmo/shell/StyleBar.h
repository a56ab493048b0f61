#pragma once

#include <QColor>
#include <QObject>

class Form1;
class QComboBox;
class QPushButton;

// The style bar: font, size, bold, italic, underline, vertical writing and colour of
// the selected item, the card's background colour, and one font for every item. Each
// change is written straight into the selected item's label. The handlers do nothing
// while the window fills the controls itself (suppressStyleEvents), except the colour
// buttons.
class StyleBar : public QObject {
    Q_OBJECT

public:
    explicit StyleBar(Form1& form);

    // Gives every item the font of the font box, after asking.
    void applyFontToAll();

    // The colour the picker opens on: black at first, then the colour chosen last.
    QColor pickerColour() const { return m_pickerColour; }

    // The card's background colour, shown on the canvas and on its swatch. The canvas
    // tells the background, which starts its drawing surface afresh.
    void setCardColour(const QColor& colour);

    // The index of name in the font box, after putting it where the start-up list
    // would have it when it is not there.
    static int listFontName(QComboBox* fonts, const QString& name);

    // A colour swatch button showing a colour.
    static void setSwatch(QPushButton* button, const QColor& colour);

private:
    void onFontSelected();
    void onSizeSelected(int index);
    void onSizeEdited(const QString& text);
    void onFlagToggled(int flag, bool pressed);
    void onVerticalToggled(bool pressed);
    void onColourClicked(int k);
    void applySize(double size);

    Form1& m_form;
    QColor m_pickerColour = Qt::black;
};
