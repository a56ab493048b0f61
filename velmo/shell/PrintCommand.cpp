/*
 * Runs the print command through a print dialog created on first use. Each pass asks the dialog,
 * prepares one job per person on the merge list (or from the design alone), warns about list rows
 * without a code, and refuses a list that would make too many cards. It then writes a PDF (for a
 * print shop or a plain one) or prints on the chosen printer, with progress shown. A too-large
 * list or a printer that will not start brings the dialog back; a cancel, a written PDF or a
 * finished print ends it.
 */
#include "PrintCommand.h"

#include "CardDesign.h"
#include "CardPrinter.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "MergeJobs.h"
#include "PrintDialog.h"
#include "PrintJobBuilder.h"
#include "PrintPreparation.h"
#include "PrintSettingsFile.h"
#include "PrintShopCheck.h"
#include "PrintShopPdf.h"
#include "PrintTotal.h"
#include "PrinterOutput.h"

#include <QCoreApplication>
#include <QStringList>

PrintCommand::PrintCommand(MainWindow& form, CardDesign& design)
    : QObject(&form)
    , m_form(form)
    , m_design(design) {}

PrintCommand::~PrintCommand() = default;

PrintDialog& PrintCommand::dialog() {
    if (!m_dialog) {
        // Built on first use from the settings path in the user folder and the system printers, so
        // later prints keep the dialog's choices.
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
    // Tells the dialog whether the one-point image is the same on every person's card.
    prt.setOnePointSameForEveryone(printjob::onePointSameForEveryone(m_design));
    // The first pass uses ask(); every pass after a problem uses askAgain(), so the dialog returns
    // with the earlier choices.
    for (bool again = false;; again = true) {
        const PrintDialog::Request request = again ? prt.askAgain() : prt.ask();
        if (!request.print)
            return;
        // With a list of people, one job each; the texts on the card stay as they are.
        std::vector<int> withoutCode;
        const std::vector<PrintJob> jobs =
            printjob::prepare(m_design, request.choices,
                              request.mergeList ? &*request.mergeList : nullptr, &withoutCode);
        // Rows without a code are listed by their line number in one warning, and printing goes on
        // with the jobs prepared.
        if (!withoutCode.empty()) {
            QStringList lines;
            for (const int line : withoutCode)
                lines.append(QStringLiteral("%1行目").arg(line));
            platform::dialogs().inform(printjob::withoutCodeText() + QStringLiteral("\r\n") +
                                           lines.join(QStringLiteral("、")),
                                       QStringLiteral("印刷"), platform::MessageIcon::Warning);
        }
        // The print-shop form applies only to a PDF, so it needs a PDF path.
        const bool printShop = !request.pdfPath.isEmpty() && request.printShop;
        PrintShopOptions shop;
        shop.cmyk = request.printShopCmyk;
        if (request.mergeList) {
            const qint64 cards = printjob::cardCount(jobs, printShop);
            // The card count is checked only for a merge list; a plain print of the design is
            // never limited here.
            if (cards > printjob::maxListCards) {
                // Nothing is printed or written; the dialog comes back to change the copies
                // or the list.
                platform::dialogs().inform(printjob::tooManyCardsText(cards),
                                           QStringLiteral("印刷"), platform::MessageIcon::Warning);
                continue;
            }
        }
        if (printShop) {
            // Told before the file is written, which it is all the same.
            const auto warnings = PrintShopCheck::check(jobs, shop);
            if (!warnings.empty())
                platform::dialogs().inform(PrintShopCheck::report(warnings),
                                           QStringLiteral("入稿用PDF"),
                                           platform::MessageIcon::Warning);
        }
        PrintProgress progress(&m_form, printjob::pageCount(jobs, printShop), m_progressWatch);
        // A PDF request ends the command whether the file was written or not; the failure message
        // is skipped when the user canceled.
        if (!request.pdfPath.isEmpty()) {
            const bool written =
                request.printShop
                    ? PrintShopPdf::write(request.pdfPath, jobs, shop, progress.pageProgress())
                    : CardPrinter::writePdf(request.pdfPath, jobs, progress.pageProgress());
            if (!written && !progress.canceled())
                platform::dialogs().inform(QStringLiteral("PDFファイルを保存できませんでした\r\n") +
                                               request.pdfPath,
                                           QStringLiteral("印刷"), platform::MessageIcon::Warning);
            return;
        }
        // A finished print, or one the user canceled, ends the command; only a printer that would
        // not start loops back.
        if (PrinterOutput::printCards(prt.printer(), jobs, progress.pageProgress()) ||
            progress.canceled())
            return;
        // The printer would not start the document: said, and the dialog comes back with
        // the user's choices to try again, choose another printer or save a PDF.
        platform::dialogs().inform(
            PrinterOutput::cannotOpenText(prt.currentPrinterName(),
                                          PrinterOutput::startProblem(prt.printer())),
            QStringLiteral("印刷"), platform::MessageIcon::Warning);
    }
}

PrintJob PrintCommand::takeJob(const PrintChoices& choices) {
    // Builds a single job from the design with the given choices, without the dialog or a merge
    // list.
    return printjob::fromDesign(m_design, choices);
}
