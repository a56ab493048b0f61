#include "PrintCommand.h"

#include "CardDesign.h"
#include "CardPrinter.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "MergeJobs.h"
#include "PrintDialog.h"
#include "PrintJobBuilder.h"
#include "PrintSettingsFile.h"
#include "PrintShopPdf.h"
#include "PrinterOutput.h"

#include <QCoreApplication>

PrintCommand::PrintCommand(MainWindow& form, CardDesign& design)
    : QObject(&form)
    , m_form(form)
    , m_design(design) {}

PrintCommand::~PrintCommand() = default;

PrintDialog& PrintCommand::dialog() {
    if (!m_dialog) {
        m_dialog = std::make_unique<PrintDialog>(
            PrintSettingsFile::path(m_form.state().userFolder,
                                    QCoreApplication::applicationFilePath()),
            PrinterSource::system(), &m_form);
    }
    return *m_dialog;
}

void PrintCommand::print() {
    PrintDialog& prt = dialog();
    prt.enableCopies();
    prt.setOnePointSameForEveryone(printjob::onePointSameForEveryone(m_design));
    const PrintDialog::Request request = prt.ask();
    if (!request.print)
        return;
    // A card side below 10 mm prints as 91 x 55: the design's fields say so first and
    // the canvas follows, as after any edit.
    m_design.fixCardSizeForPrint();
    // With a list of people, one job each; the design on the card stays as it is.
    std::vector<int> withoutCode;
    const std::vector<PrintJob> jobs =
        request.mergeList
            ? printjob::forPeople(m_design, request.choices, *request.mergeList, &withoutCode)
            : std::vector<PrintJob>{takeJob(request.choices)};
    if (!withoutCode.empty()) {
        QStringList lines;
        for (const int line : withoutCode)
            lines.append(QStringLiteral("%1行目").arg(line));
        platform::dialogs().inform(printjob::withoutCodeText() + QStringLiteral("\r\n") +
                                       lines.join(QStringLiteral("、")),
                                   QStringLiteral("印刷"), platform::MessageIcon::Warning);
    }
    if (request.pdfPath.isEmpty())
        PrinterOutput::printCards(prt.printer(), jobs);
    else if (!(request.printShop ? PrintShopPdf::write(request.pdfPath, jobs, {})
                                 : CardPrinter::writePdf(request.pdfPath, jobs)))
        platform::dialogs().inform(QStringLiteral("PDFファイルを保存できませんでした\r\n") +
                                       request.pdfPath,
                                   QStringLiteral("印刷"), platform::MessageIcon::Warning);
}

PrintJob PrintCommand::takeJob(const PrintChoices& choices) {
    return printjob::fromDesign(m_design, choices);
}
