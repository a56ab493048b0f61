#pragma once

#include <QLineEdit>

// The input field of one text item (`Text1`(i)). Gaining the focus selects its item;
// the signal comes after the field's own focus handling, so the selection made for the
// item is the one that stays.
class ItemInput : public QLineEdit {
    Q_OBJECT

public:
    ItemInput(int index, QWidget* parent);
    int index() const { return m_index; }

Q_SIGNALS:
    void focused(int index);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    int m_index;
};
