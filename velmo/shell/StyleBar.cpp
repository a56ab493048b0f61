#include "StyleBar.h"

#include "CardDesign.h"

#include "CardCanvas.h"
#include "Dialogs.h"
#include "FontCatalogue.h"
#include "Form1.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "NumberRules.h"

#include <QComboBox>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace {

// Typed sizes below this are taken as the start of a longer number (the 1 of 12).
constexpr double smallestTypedSize = 5;

constexpr Qt::MatchFlags exactName = Qt::MatchExactly | Qt::MatchCaseSensitive;

} // namespace

StyleBar::StyleBar(Form1& form)
    : QObject(&form)
    , m_form(form) {
    // Inline completion would turn a typed 1 into 10 before the 2 of 12 arrives.
    form.ComboFS()->setCompleter(nullptr);
    connect(form.ComboFont(), &QComboBox::currentIndexChanged, this, &StyleBar::onFontSelected);
    connect(form.ComboFS(), &QComboBox::activated, this, &StyleBar::onSizeSelected);
    connect(form.ComboFS(), &QComboBox::editTextChanged, this, &StyleBar::onSizeEdited);
    for (int flag = 0; flag < 3; ++flag)
        connect(form.Check1(flag), &QPushButton::toggled, this,
                [this, flag](bool pressed) { onFlagToggled(flag, pressed); });
    connect(form.Check1(3), &QPushButton::toggled, this, &StyleBar::onVerticalToggled);
    for (int k = 0; k < 2; ++k)
        connect(form.CommandCo(k), &QPushButton::clicked, this, [this, k] { onColourClicked(k); });
}

void StyleBar::setSwatch(QPushButton* button, const QColor& colour) {
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid gray; }")
            .arg(colour.name()));
    button->setProperty("colour", colour);
}

int StyleBar::listFontName(QComboBox* fonts, const QString& name) {
    const int index = fonts->findText(name, exactName);
    if (index >= 0)
        return index;
    QStringList listed;
    for (int i = 0; i < fonts->count(); ++i)
        listed.append(fonts->itemText(i));
    const int place = int(FontCatalogue::insertionPoint(listed, name));
    fonts->insertItem(place, name);
    return place;
}

void StyleBar::onFontSelected() {
    if (m_form.state().suppressStyleEvents)
        return;
    const int item = m_form.state().selectedItem;
    ItemLabel* label = m_form.Label1(item);
    ItemStyle style = label->style();
    style.fontName = m_form.ComboFont()->currentText();
    label->setStyle(style);
    m_form.checkItemOverflow(item, false);
}

void StyleBar::onSizeSelected(int index) {
    if (m_form.state().suppressStyleEvents)
        return;
    applySize(numbers::leadingNumber(m_form.ComboFS()->itemText(index)));
}

void StyleBar::onSizeEdited(const QString& text) {
    if (m_form.state().suppressStyleEvents)
        return;
    const double size = numbers::leadingNumber(text);
    if (size >= smallestTypedSize)
        applySize(size);
}

void StyleBar::applySize(double size) {
    // A size beyond single precision would be stored as infinity: refused.
    if (!(std::fabs(size) <= std::numeric_limits<float>::max()))
        return;
    const int item = m_form.state().selectedItem;
    ItemLabel* label = m_form.Label1(item);
    ItemStyle style = label->style();
    style.pointSize = float(size);
    label->setStyle(style);
    m_form.checkItemOverflow(item, false);
}

void StyleBar::onFlagToggled(int flag, bool pressed) {
    if (m_form.state().suppressStyleEvents)
        return;
    const int item = m_form.state().selectedItem;
    ItemLabel* label = m_form.Label1(item);
    ItemStyle style = label->style();
    (flag == 0 ? style.bold : flag == 1 ? style.italic : style.underline) = pressed;
    label->setStyle(style);
    m_form.checkItemOverflow(item, false);
}

void StyleBar::onVerticalToggled(bool pressed) {
    WindowState& state = m_form.state();
    if (state.suppressStyleEvents)
        return;
    QComboBox* fonts = m_form.ComboFont();
    const QString name = fonts->currentText();
    if (pressed) {
        const int vertical = fonts->findText(u'@' + name, exactName);
        if (vertical >= 0) {
            fonts->setCurrentIndex(vertical);
        } else {
            // No vertical variant: the toggle springs back and the font stays.
            state.suppressStyleEvents = 1;
            m_form.Check1(3)->setChecked(false);
            state.suppressStyleEvents = 0;
        }
    } else if (name.startsWith(u'@')) {
        // A card may name a vertical font whose horizontal name is not installed; the
        // box then takes the name, as it does for any font a card brings.
        fonts->setCurrentIndex(listFontName(fonts, name.mid(1)));
    }
    m_form.checkItemOverflow(state.selectedItem, false);
}

void StyleBar::onColourClicked(int k) {
    const std::optional<QColor> chosen = platform::dialogs().chooseColour(m_pickerColour);
    if (!chosen)
        return;
    m_pickerColour = *chosen;
    if (k == 0) {
        ItemLabel* label = m_form.Label1(m_form.state().selectedItem);
        ItemStyle style = label->style();
        style.colour = *chosen;
        label->setStyle(style);
        setSwatch(m_form.CommandCo(0), *chosen);
    } else {
        setCardColour(*chosen);
    }
}

void StyleBar::setCardColour(const QColor& colour) {
    m_form.design().setCardColour(colour);
    setSwatch(m_form.CommandCo(1), colour);
}

void StyleBar::applyFontToAll() {
    if (m_form.state().suppressStyleEvents)
        return;
    const QString font = m_form.ComboFont()->currentText();
    if (!platform::dialogs().askYesNo(QStringLiteral("すべての入力欄を ") + font +
                                          QStringLiteral(" に変更しますか？"),
                                      Form1::caption(), platform::MessageIcon::Question))
        return;
    for (int i = 0; i < itemnumbering::itemCount; ++i) {
        ItemLabel* label = m_form.Label1(i);
        ItemStyle style = label->style();
        style.fontName = font;
        label->setStyle(style);
        // Keep: the warning shows when any item sticks out.
        m_form.checkItemOverflow(i, true);
    }
}
