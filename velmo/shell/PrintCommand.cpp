#include "PrintCommand.h"

#include "BackgroundPicture.h"
#include "CardCanvas.h"
#include "CardPrinter.h"
#include "Dialogs.h"
#include "Form1.h"
#include "FormPrt.h"
#include "ItemLabel.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "PrintJobBuilder.h"
#include "PrintLayout.h"
#include "PrintSettingsFile.h"
#include "PrinterOutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

PrintCommand::PrintCommand(Form1& form)
    : QObject(&form)
    , m_form(form) {}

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
    prt.exec();
    if (!prt.printRequested())
        return;
    // A card side below 10 mm prints as 91 x 55; the fields say so first and the canvas
    // follows, as after any edit.
    const PrintLayout::CardSizeFix fix =
        PrintLayout::cardSizeFix(m_form.TextMS(0)->text(), m_form.TextMS(1)->text());
    if (fix.width)
        m_form.TextMS(0)->setText(*fix.width);
    if (fix.height)
        m_form.TextMS(1)->setText(*fix.height);
    PrintJob job = takeJob();
    prt.fillJob(job);
    if (prt.pdfPath().isEmpty())
        PrinterOutput::printCards(prt.printer(), job);
    else if (!CardPrinter::writePdf(prt.pdfPath(), job))
        platform::dialogs().inform(QStringLiteral("PDFファイルを保存できませんでした\r\n") +
                                       prt.pdfPath(),
                                   QStringLiteral("印刷"), platform::MessageIcon::Warning);
}

PrintJob PrintCommand::takeJob() {
    PrintJob job;
    for (int i = 0; i < PrintJob::itemCount; ++i) {
        const ItemLabel* label = m_form.Label1(i);
        job.items[i] = {label->text(), label->style(), label->left(), label->top()};
    }
    job.paper = m_form.paperFields();
    job.frame = m_form.CheckWaku()->isChecked();

    const CardCanvas* canvas = m_form.Picture1();
    job.cardColour = canvas->cardColour();
    job.canvasWidth = float(canvas->innerWidthMm());
    job.canvasHeight = float(canvas->innerHeightMm());
    if (const auto* background = m_form.part<BackgroundPicture>();
        background && background->hasPicture())
        job.surface = background->drawingSurface();

    const OnePointImage* image = m_form.Image1();
    job.onePoint.picture = printjob::overWhite(m_form.part<OnePointPicture>()->picture());
    job.onePoint.left = image->left();
    job.onePoint.top = image->top();
    job.onePoint.width = image->widthMm();
    job.onePoint.height = image->heightMm();
    job.onePoint.path = m_form.state().onePointPath;
    job.onePoint.shown = m_form.CheckImg1()->isChecked();
    job.onePoint.scale = m_form.ComboIbai()->currentText();
    // As printjob::fromDesign does: a printout does not follow the screen's palette.
    job.frameColour = Qt::black;
    return job;
}
