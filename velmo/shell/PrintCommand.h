#pragma once

#include "PrintJob.h"
#include "PrintJobBuilder.h"
#include "PrintProgress.h"

#include <QObject>

#include <memory>

class CardDesign;
class MainWindow;
class PrintDialog;

// The print command: shows the print dialog (made on first use and kept for the run),
// then prints the design with the dialog's choices on the chosen printer, or into the
// PDF file the dialog asked for. A list of people above printjob::maxListCards is refused
// and the dialog comes back; a long print shows its progress and can be stopped, which
// leaves an old PDF file as it was.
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
    // Told at each step of a long print's progress dialog (PrintProgress::Watch).
    void setProgressWatch(PrintProgress::Watch watch) { m_progressWatch = std::move(watch); }

private:
    MainWindow& m_form;
    CardDesign& m_design;
    std::unique_ptr<PrintDialog> m_dialog;
    PrintProgress::Watch m_progressWatch;
};
