#include "PrintCommand.h"

#include "CardCanvas.h"
#include "CardDesign.h"
#include "CardPrinter.h"
#include "Dialogs.h"
#include "Form1.h"
#include "FormPrt.h"
#include "ItemLabel.h"
#include "OnePointImage.h"
#include "PrintJobBuilder.h"
#include "PrintLayout.h"
#include "PrintSettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

PrintCommand::PrintCommand(Form1& form, CardDesign& design)
    : QObject(&form)
    , m_form(form)
    , m_design(design) {}

PrintCommand::~PrintCommand() = default;

FormPrt& PrintCommand::dialog() {
    if (!m_dialog) {
        m_dialog = std::make_unique<FormPrt>(
            PrintSettingsFile::path(m_form.state().userFolder,
                                    QCoreApplication::applicationFilePath()),
            PrinterSource::system(), &m_form);
    }
    return *m_dialog;
}

void PrintCommand::print() {
    FormPrt& prt = dialog();
    prt.enableCopies();
    const FormPrt::Request request = prt.ask();
    if (!request.print)
        return;
    // A card side below 10 mm prints as 91 x 55; the fields say so first and the canvas
    // follows, as after any edit.
    const PrintLayout::CardSizeFix fix =
        PrintLayout::cardSizeFix(m_form.TextMS(0)->text(), m_form.TextMS(1)->text());
    if (fix.width)
        m_form.TextMS(0)->setText(*fix.width);
    if (fix.height)
        m_form.TextMS(1)->setText(*fix.height);
    const PrintJob job = takeJob(request.choices);
    if (request.pdfPath.isEmpty())
        CardPrinter::printCards(prt.printer(), job);
    else if (!CardPrinter::writePdf(request.pdfPath, job))
        platform::dialogs().inform(QStringLiteral("PDFファイルを保存できませんでした\r\n") +
                                       request.pdfPath,
                                   QStringLiteral("印刷"), platform::MessageIcon::Warning);
}

PrintJob PrintCommand::takeJob(const PrintChoices& choices) {
    PrintJob job = printjob::fromDesign(m_design, choices);
    // The items as the labels show them, which the design does not hold yet.
    for (int i = 0; i < PrintJob::itemCount; ++i) {
        const ItemLabel* label = m_form.Label1(i);
        job.items[i] = {label->text(), label->style(), label->left(), label->top()};
    }
    job.paper = m_form.paperFields();
    return job;
}
