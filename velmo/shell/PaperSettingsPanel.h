#pragma once

#include "ControlRoles.h"
#include "PaperFields.h"

#include <QFrame>

#include <array>

class CardDesign;
class DesignHistory;
class DesignViews;
class CommandButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The paper-settings panel (`PictureOption`): card size, gaps, margins, rows and frame
// of the label sheet. The fields edit the design's paper fields as typed and show them
// again when the design changes them (a reset, a design read). The sheet list fills the
// fields from a maker's sheet and shows the sheet whose figures the fields hold, or
// "カスタム"; "印刷位置の調整" asks for the calibration dialog.
class PaperSettingsPanel : public QFrame {
    Q_OBJECT

public:
    PaperSettingsPanel(CardDesign& design, DesignHistory& history, const DesignViews& views,
                       QWidget* parent);

    QLineEdit* paperField(PaperField field) const;
    QCheckBox* frameCheckBox() const { return m_frameCheckBox; }
    QPushButton* resetButton() const { return m_resetButton; }
    QLabel* title() const { return m_title; }
    CommandButton* closeButton() const { return m_close; }
    QLabel* sheetIllustration() const { return m_sheetIllustration; }
    QLabel* fieldLabel(int i) const { return m_fieldLabels.at(i); }
    QComboBox* sheetBox() const { return m_sheetBox; }
    QPushButton* calibrationButton() const { return m_calibrationButton; }
    // The sheet the list shows: its caption, or "カスタム".
    QString sheetCaption() const;

    static QString customCaption() { return QStringLiteral("カスタム"); }

    // Keeps the sheet chosen in the user folder (SheetChoiceFile) from now on, and
    // takes the one kept there by the last run.
    void keepSheetChoiceIn(const QString& userFolder);

    // Puts every value back to its default, after asking (the click of `Command2`).
    void resetSettings();

Q_SIGNALS:
    void calibrationRequested();

private:
    QLineEdit* field(PaperFields::Field field) const;
    void showPaperFields();
    void buildSheetControls();
    void chooseSheet(int index);
    void showSheet();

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
    QComboBox* m_sheetBox = nullptr;
    QPushButton* m_calibrationButton = nullptr;
    // The sheet chosen last: shown while the fields hold its figures, before another
    // sheet with the same figures.
    QString m_chosenSheet;
    QString m_choicePath;
};
