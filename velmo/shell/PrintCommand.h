#pragma once

#include "PrintJob.h"
#include "PrintJobBuilder.h"

#include <QObject>

#include <memory>

class CardDesign;
class Form1;
class FormPrt;

// The print command: shows the print dialog (made on first use and kept for the run),
// then prints the design with the dialog's choices on the chosen printer, or into the
// PDF file the dialog asked for.
class PrintCommand : public QObject {
    Q_OBJECT

public:
    PrintCommand(Form1& form, CardDesign& design);
    ~PrintCommand() override;

    void print();
    // The dialog, made on first use.
    FormPrt& dialog();
    // The job the one builder makes of the design and the dialog's choices.
    PrintJob takeJob(const PrintChoices& choices = {});

private:
    Form1& m_form;
    CardDesign& m_design;
    std::unique_ptr<FormPrt> m_dialog;
};
