#pragma once

#include "QrContact.h"
#include "QrOrigin.h"

#include <QByteArray>
#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Asks what a QR code should hold: a typed URL, or contact data from the card's items,
// each field with a box to leave it out and its text to correct; and the size it should
// have on the card. Shows the code as it will be and says when it cannot be made.
class QrDialog : public QDialog {
    Q_OBJECT

public:
    enum class Kind { Url, Contact };

    // The fields start as guessed from the card; a field that was found is ticked.
    QrDialog(const QrContact& guessed, QWidget* parent);

    Kind kind() const;
    // The bytes to encode: the typed URL in its encoded ASCII form, or the vCard of the
    // ticked fields; empty when there is nothing to encode.
    QByteArray payload() const;
    // How the code is made: the URL, or each contact field's tick, text and the item it
    // was guessed from, so that a list of people can make each person's own.
    QrOrigin origin() const;
    // The wanted side of the code on the card with its quiet zone, millimetres.
    int sizeMm() const;

    static QString caption() { return QStringLiteral("QRコード"); }
    static QString tooLongText() { return QStringLiteral("長すぎてQRコードにできません"); }

    QRadioButton* urlChoice() const { return m_urlChoice; }
    QRadioButton* contactChoice() const { return m_contactChoice; }
    QLineEdit* urlField() const { return m_url; }
    // cppcheck takes the arrays' elements for integers.
    // cppcheck-suppress CastIntegerToAddressAtReturn
    QCheckBox* fieldCheckBox(QrContact::Field f) const { return m_checks[f]; }
    // cppcheck-suppress CastIntegerToAddressAtReturn
    QLineEdit* fieldInput(QrContact::Field f) const { return m_inputs[f]; }
    QSpinBox* sizeBox() const { return m_size; }
    QLabel* preview() const { return m_preview; }
    QLabel* note() const { return m_note; }
    QPushButton* makeButton() const { return m_make; }

private:
    void refresh();

    QRadioButton* m_urlChoice = nullptr;
    QRadioButton* m_contactChoice = nullptr;
    QLineEdit* m_url = nullptr;
    std::array<QCheckBox*, QrContact::fieldCount> m_checks{};
    std::array<QLineEdit*, QrContact::fieldCount> m_inputs{};
    // The item each field was guessed from; -1 for none.
    std::array<int, QrContact::fieldCount> m_sources{};
    QSpinBox* m_size = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_make = nullptr;
};
