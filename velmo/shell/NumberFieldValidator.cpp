/*
 * Turns each number field's input into ASCII as it arrives and enforces a typing limit on user
 * edits only; the constructor keeps the text's previous length current through textChanged so
 * validate can tell lengthening edits apart.
 */
#include "NumberFieldValidator.h"

#include "NumberRules.h"

#include <QLineEdit>

NumberFieldValidator::NumberFieldValidator(QLineEdit* field, int typedLimit)
    : QValidator(field)
    , m_field(field)
    , m_typedLimit(typedLimit)
    , m_lengthBefore(field->text().size()) {
    field->setValidator(this);
    connect(field, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_lengthBefore = text.size(); });
}

QValidator::State NumberFieldValidator::validate(QString& input, int& pos) const {
    Q_UNUSED(pos); // one character for one: the cursor stays where it was
    input = numbers::asciiNumberText(input);
    const bool edited = m_field->isUndoAvailable();
    // With limit 4 and five characters shown, typing a sixth is Invalid (6 > 4 and 6 > 5), while
    // deleting one is kept.
    if (edited && m_typedLimit > 0 && input.size() > m_typedLimit && input.size() > m_lengthBefore)
        return Invalid;
    return Acceptable;
}
