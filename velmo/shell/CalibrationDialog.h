#pragma once

#include <QDialog>

class CardDesign;
class MainWindow;
class PrintCommand;
class QLabel;
class QLineEdit;
class QPushButton;

// "印刷位置の調整": prints the calibration page (CalibrationPage) of the sheet the paper
// settings describe, on the printer or into a PDF file the print dialog chooses, and
// adds the two offsets read from its scales to the margins. Opened from the
// paper-settings panel; the print dialog's test print stays as it was.
class CalibrationDialog : public QDialog {
    Q_OBJECT

public:
    CalibrationDialog(MainWindow& form, CardDesign& design, PrintCommand& print);

    QLabel* sheetLabel() const { return m_sheetLabel; }
    QPushButton* printButton() const { return m_printButton; }
    // Right and down, in mm.
    QLineEdit* offsetField(int index) const { return index == 0 ? m_rightField : m_downField; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* closeButton() const { return m_closeButton; }

    // Shows the dialog with the offsets at 0 and the sheet the panel shows.
    void start();
    // The page on the print dialog's choice of printer or PDF file.
    void printPage();
    // The offsets typed added to the margins; the fields go back to 0.
    void applyOffsets();

private:
    MainWindow& m_form;
    CardDesign& m_design;
    PrintCommand& m_print;
    QLabel* m_sheetLabel = nullptr;
    QPushButton* m_printButton = nullptr;
    QLineEdit* m_rightField = nullptr;
    QLineEdit* m_downField = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
