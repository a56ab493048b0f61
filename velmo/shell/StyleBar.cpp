#include "StyleBar.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "DesignHistory.h"
#include "DesignViews.h"
#include "Dialogs.h"
#include "FontCatalogue.h"
#include "ItemNumbering.h"
#include "MainWindow.h"
#include "NumberRules.h"
#include "Selection.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>

#include <cmath>
#include <limits>

namespace {

// Typed sizes below this are taken as the start of a longer number (the 1 of 12).
constexpr double smallestTypedSize = 5;

constexpr Qt::MatchFlags exactName = Qt::MatchExactly | Qt::MatchCaseSensitive;

// The longest digit run set across the column for each choice of the menu.
constexpr int horizontalInVerticalDigits[] = {0, 2, 3};

} // namespace

StyleBar::StyleBar(MainWindow& form, CardDesign& design)
    : QObject(&form)
    , m_form(form)
    , m_design(design) {
    // Inline completion would turn a typed 1 into 10 before the 2 of 12 arrives.
    form.fontSizeBox()->setCompleter(nullptr);
    const DesignViews& views = form.views();
    views.edits(form.fontList(), &QComboBox::currentIndexChanged, this,
                [this] { onFontSelected(); });
    views.edits(form.fontSizeBox(), &QComboBox::activated, this,
                [this](int index) { onSizeSelected(index); });
    views.edits(form.fontSizeBox(), &QComboBox::editTextChanged, this,
                [this](const QString& text) { onSizeEdited(text); });
    for (int flag = 0; flag < 3; ++flag)
        views.edits(form.styleToggle(StyleToggle(flag)), &QPushButton::toggled, this,
                    [this, flag](bool pressed) { onFlagToggled(flag, pressed); });
    views.edits(form.styleToggle(StyleToggle::Vertical), &QPushButton::toggled, this,
                [this](bool pressed) { onVerticalToggled(pressed); });
    for (int k = 0; k < 2; ++k)
        connect(form.colourSwatch(ColourSwatch(k)), &QPushButton::clicked, this,
                [this, k] { onColourClicked(k); });
    // Triggered only by the user: the bar checks the actions without a signal.
    for (int choice = 0; choice < 3; ++choice)
        connect(form.horizontalInVerticalAction(choice), &QAction::triggered, this,
                [this, choice] { onHorizontalInVerticalChosen(choice); });
    connect(form.uprightAlphanumericsAction(), &QAction::triggered, this,
            &StyleBar::onUprightAlphanumericsToggled);
    // The bar shows the item selected, and the selected item's style whatever else changed
    // it (an open, a command, undo). What the bar wrote itself its controls show already
    // (a vertical font chosen from the list leaves the toggle as it is): then only the
    // vertical options and the colour follow.
    views.follow(&form.selection(), &Selection::changed, this,
                 [this](int index) { showStyle(index); });
    views.follow(&design, &CardDesign::itemChanged, this, [this](int index) {
        if (index != m_form.selection().item())
            return;
        if (!m_writing) {
            showStyle(index, false);
            return;
        }
        const ItemStyle& style = m_design.itemStyle(index);
        showVerticalOptions(style);
        setSwatch(m_form.colourSwatch(ColourSwatch::Text), style.colour);
    });
}

void StyleBar::setSwatch(QPushButton* button, const QColor& colour) {
    // Shown again on every change of the item or the background: a sheet set anew would
    // polish the button again for nothing.
    const QString sheet =
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid gray; }")
            .arg(colour.name());
    if (button->styleSheet() != sheet)
        button->setStyleSheet(sheet);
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

void StyleBar::showStyle(int index, bool wholeSize) {
    const DesignViews::Showing showing(m_form.views());
    const ItemStyle& style = m_design.itemStyle(index);
    QComboBox* fonts = m_form.fontList();
    // A font that is not installed keeps its name in the box, so the card keeps it.
    fonts->setCurrentIndex(listFontName(fonts, style.fontName));
    m_form.styleToggle(StyleToggle::Bold)->setChecked(style.bold);
    m_form.styleToggle(StyleToggle::Italic)->setChecked(style.italic);
    m_form.styleToggle(StyleToggle::Underline)->setChecked(style.underline);
    m_form.styleToggle(StyleToggle::Vertical)->setChecked(fonts->currentText().startsWith(u'@'));
    setSwatch(m_form.colourSwatch(ColourSwatch::Text), style.colour);
    showVerticalOptions(style);
    QComboBox* size = m_form.fontSizeBox();
    const QString whole = numbers::wholeNumberText(numbers::roundHalfUp(style.pointSize));
    if (wholeSize || (size->currentText() != whole &&
                      float(numbers::leadingNumber(size->currentText())) != style.pointSize))
        size->setEditText(whole);
}

template <typename Edit> void StyleBar::editSelectedStyle(StepName name, Edit edit) {
    m_form.history().nameNext(name);
    const int item = m_form.selection().item();
    ItemStyle style = m_design.itemStyle(item);
    edit(style);
    const QScopedValueRollback writing(m_writing, true);
    m_design.setItemStyle(item, style);
}

void StyleBar::onFontSelected() {
    const QString name = m_form.fontList()->currentText();
    editSelectedStyle(StepName::Font, [&](ItemStyle& style) { style.fontName = name; });
}

void StyleBar::onSizeSelected(int index) {
    applySize(numbers::leadingNumber(m_form.fontSizeBox()->itemText(index)));
}

void StyleBar::onSizeEdited(const QString& text) {
    const double size = numbers::leadingNumber(text);
    if (size < smallestTypedSize)
        return;
    // A size typed digit by digit is one step.
    m_form.history().mergeNext(DesignHistory::Merge::Typing,
                               DesignHistory::fontSizeIndex + m_form.selection().item(),
                               StepName::FontSize);
    applySize(size);
}

void StyleBar::applySize(double size) {
    // A size beyond single precision would be stored as infinity: refused.
    if (!(std::fabs(size) <= std::numeric_limits<float>::max()))
        return;
    editSelectedStyle(StepName::FontSize, [&](ItemStyle& style) { style.pointSize = float(size); });
}

void StyleBar::onFlagToggled(int flag, bool pressed) {
    const StepName name = flag == 0   ? StepName::Bold
                          : flag == 1 ? StepName::Italic
                                      : StepName::Underline;
    editSelectedStyle(name, [&](ItemStyle& style) {
        (flag == 0 ? style.bold : flag == 1 ? style.italic : style.underline) = pressed;
    });
}

void StyleBar::onVerticalToggled(bool pressed) {
    // The font the toggle picks is its step, not a font chosen from the list.
    const DesignHistory::Step step(m_form.history(), StepName::Vertical);
    QComboBox* fonts = m_form.fontList();
    const QString name = fonts->currentText();
    if (pressed) {
        const int vertical = fonts->findText(u'@' + name, exactName);
        if (vertical >= 0) {
            fonts->setCurrentIndex(vertical);
        } else {
            // No vertical variant: the toggle springs back to what the design holds, and
            // the font stays.
            const DesignViews::Showing showing(m_form.views());
            m_form.styleToggle(StyleToggle::Vertical)->setChecked(false);
        }
    } else if (name.startsWith(u'@')) {
        // A card may name a vertical font whose horizontal name is not installed; the
        // box then takes the name, as it does for any font a card brings.
        fonts->setCurrentIndex(listFontName(fonts, name.mid(1)));
    }
}

void StyleBar::showVerticalOptions(const ItemStyle& style) {
    m_form.verticalOptionsButton()->setEnabled(style.isVertical());
    // A length the menu does not offer (from a hand-edited record) checks no choice.
    for (int choice = 0; choice < 3; ++choice)
        m_form.horizontalInVerticalAction(choice)->setChecked(style.horizontalInVertical ==
                                                              horizontalInVerticalDigits[choice]);
    m_form.uprightAlphanumericsAction()->setChecked(style.uprightAlphanumerics);
}

void StyleBar::onHorizontalInVerticalChosen(int choice) {
    editSelectedStyle(StepName::HorizontalInVertical, [&](ItemStyle& style) {
        style.horizontalInVertical = horizontalInVerticalDigits[choice];
    });
}

void StyleBar::onUprightAlphanumericsToggled(bool upright) {
    editSelectedStyle(StepName::UprightAlphanumerics,
                      [&](ItemStyle& style) { style.uprightAlphanumerics = upright; });
}

void StyleBar::onColourClicked(int k) {
    const std::optional<QColor> chosen = platform::dialogs().chooseColour(m_pickerColour);
    if (!chosen)
        return;
    m_pickerColour = *chosen;
    if (k == 0)
        editSelectedStyle(StepName::TextColour, [&](ItemStyle& style) { style.colour = *chosen; });
    else
        setCardColour(*chosen);
}

void StyleBar::setCardColour(const QColor& colour) {
    m_form.history().nameNext(StepName::CardColour);
    m_design.setCardColour(colour);
}

void StyleBar::applyFontToAll() {
    // The command reads the font box: not while the bar shows an item's font.
    if (m_form.views().isShowing())
        return;
    const QString font = m_form.fontList()->currentText();
    if (!platform::dialogs().askYesNo(QStringLiteral("すべての入力欄を ") + font +
                                          QStringLiteral(" に変更しますか？"),
                                      MainWindow::caption(), platform::MessageIcon::Question))
        return;
    const QScopedValueRollback writing(m_writing, true);
    for (int i = 0; i < itemnumbering::itemCount; ++i) {
        ItemStyle style = m_design.itemStyle(i);
        style.fontName = font;
        m_design.setItemStyle(i, style);
    }
}
