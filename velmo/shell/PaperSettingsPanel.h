#pragma once

#include "PaperFields.h"

#include <QFrame>

#include <array>

class CardDesign;
class CommandButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The paper-settings panel (`PictureOption`): card size, gaps, margins, rows and frame
// of the label sheet. The fields edit the design's paper fields as typed and show them
// again when the design changes them (a reset, a design read).
class PaperSettingsPanel : public QFrame {
    Q_OBJECT

public:
    PaperSettingsPanel(CardDesign& design, QWidget* parent);

    QLineEdit* TextMS(int j) const { return m_textMS.at(j); }
    QLineEdit* TextIchi(int j) const { return m_textIchi.at(j); }
    QLineEdit* TextTK() const { return m_textTK; }
    QCheckBox* CheckWaku() const { return m_checkWaku; }
    QPushButton* Command2() const { return m_command2; }
    QLabel* LabelVVer1() const { return m_title; }
    CommandButton* CommandOption6() const { return m_close; }
    QLabel* Image2() const { return m_image2; }
    QLabel* LabelF(int i) const { return m_labelF.at(i); }

    // Puts every value back to its default, after asking (the click of `Command2`).
    void resetSettings();

private:
    QLineEdit* field(PaperFields::Field field) const;
    void showPaperFields();

    CardDesign& m_design;
    std::array<QLineEdit*, 4> m_textMS{};
    std::array<QLineEdit*, 2> m_textIchi{};
    QLineEdit* m_textTK = nullptr;
    QCheckBox* m_checkWaku = nullptr;
    QPushButton* m_command2 = nullptr;
    QLabel* m_title = nullptr;
    CommandButton* m_close = nullptr;
    QLabel* m_image2 = nullptr;
    std::array<QLabel*, 13> m_labelF{};
};
