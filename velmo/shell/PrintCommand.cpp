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
        CardPrinter::printCards(prt.printer(), job);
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
    job.cardColour = m_design.cardColour();
    job.canvasWidth = float(canvas->innerWidthMm());
    job.canvasHeight = float(canvas->innerHeightMm());
    if (m_design.hasBackgroundPicture())
        job.surface = m_design.background().image();

    job.onePoint.picture = printjob::overWhite(m_design.onePointPicture());
    job.onePoint.left = m_design.onePointLeft();
    job.onePoint.top = m_design.onePointTop();
    job.onePoint.width = float(m_design.onePointSizeMm().width());
    job.onePoint.height = float(m_design.onePointSizeMm().height());
    job.onePoint.path = m_design.onePointPath();
    job.onePoint.shown = m_design.onePointTicked();
    job.onePoint.scale = m_design.onePointScaleText();
    // As printjob::fromDesign does: a printout does not follow the screen's palette.
    job.frameColour = Qt::black;
    return job;
}
