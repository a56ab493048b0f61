#pragma once

#include "PrintJob.h"

#include <QObject>

#include <memory>

class CardDesign;
class Form1;
class FormPrt;

// The print command: shows the print dialog (made on first use and kept for the run),
// then prints the card from the window's controls on the chosen printer, or into the
// PDF file the dialog asked for.
class PrintCommand : public QObject {
    Q_OBJECT

public:
    PrintCommand(Form1& form, CardDesign& design);
    ~PrintCommand() override;

    void print();
    // The dialog, made on first use.
    FormPrt& dialog();
    // Everything printCards reads from the window (the dialog's choices not included).
    PrintJob takeJob();

private:
    Form1& m_form;
    CardDesign& m_design;
    std::unique_ptr<FormPrt> m_dialog;
};
