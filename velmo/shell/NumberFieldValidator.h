#pragma once

#include <QValidator>

class QLineEdit;

// The rule every typed number field follows. What the user types, pastes or commits
// from the input method has full-width digits, full stop and signs turned into ASCII as
// it arrives, so the field, the document and the printout all read the same number.
// A typing limit stops edits that make the text longer than the limit, but text the
// program sets, and edits of such a longer text that do not lengthen it, are kept
// whole: unlike QLineEdit::setMaxLength, which also cuts what the program writes.
// QLineEdit::setText validates too; it clears the undo history first, which is how a
// text from the program is told from an edit.
class NumberFieldValidator : public QValidator {
    Q_OBJECT

public:
    // Installs itself on the field, which owns it. typedLimit 0 means no limit.
    explicit NumberFieldValidator(QLineEdit* field, int typedLimit = 0);

    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* m_field;
    int m_typedLimit;
    // The length of the field's text before the edit under validation: QLineEdit hands
    // the validator the edited text only.
    qsizetype m_lengthBefore = 0;
};
