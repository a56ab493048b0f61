#pragma once

#include "ControlRoles.h"
#include "PaperFields.h"

#include <QFrame>

#include <array>

class CardDesign;
class DesignHistory;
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
    PaperSettingsPanel(CardDesign& design, DesignHistory& history, QWidget* parent);

    QLineEdit* paperField(PaperField field) const;
    QCheckBox* frameCheckBox() const { return m_frameCheckBox; }
    QPushButton* resetButton() const { return m_resetButton; }
    QLabel* title() const { return m_title; }
    CommandButton* closeButton() const { return m_close; }
    QLabel* sheetIllustration() const { return m_sheetIllustration; }
    QLabel* fieldLabel(int i) const { return m_fieldLabels.at(i); }

    // Puts every value back to its default, after asking (the click of `Command2`).
    void resetSettings();

private:
    QLineEdit* field(PaperFields::Field field) const;
    void showPaperFields();

    CardDesign& m_design;
    DesignHistory& m_history;
    std::array<QLineEdit*, 4> m_sizeFields{};
    std::array<QLineEdit*, 2> m_marginFields{};
    QLineEdit* m_rowsField = nullptr;
    QCheckBox* m_frameCheckBox = nullptr;
    QPushButton* m_resetButton = nullptr;
    QLabel* m_title = nullptr;
    CommandButton* m_close = nullptr;
    QLabel* m_sheetIllustration = nullptr;
    std::array<QLabel*, 13> m_fieldLabels{};
};
