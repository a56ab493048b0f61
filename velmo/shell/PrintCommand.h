#pragma once

#include "PrintJob.h"
#include "PrintJobBuilder.h"

#include <QObject>

#include <memory>

class CardDesign;
class MainWindow;
class PrintDialog;

// The print command: shows the print dialog (made on first use and kept for the run),
// then prints the design with the dialog's choices on the chosen printer, or into the
// PDF file the dialog asked for.
class PrintCommand : public QObject {
    Q_OBJECT

public:
    PrintCommand(MainWindow& form, CardDesign& design);
    ~PrintCommand() override;

    void print();
    // The dialog, made on first use.
    PrintDialog& dialog();
    // The job the one builder makes of the design and the dialog's choices.
    PrintJob takeJob(const PrintChoices& choices = {});

private:
    MainWindow& m_form;
    CardDesign& m_design;
    std::unique_ptr<PrintDialog> m_dialog;
};
