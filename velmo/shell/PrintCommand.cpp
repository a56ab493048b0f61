#include "PrintCommand.h"

#include "BackgroundPicture.h"
#include "CardDesign.h"
#include "CardPrinter.h"
#include "Dialogs.h"
#include "Form1.h"
#include "FormPrt.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "PrintJobBuilder.h"
#include "PrintSettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

PrintCommand::PrintCommand(Form1& form, CardDesign& design, const OnePointPicture& onePoint,
                           const BackgroundPicture& background)
    : QObject(&form)
    , m_form(form)
    , m_design(design)
    , m_onePoint(onePoint)
    , m_background(background) {}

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
    m_design.fixCardSizeForPrint();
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
    for (int i = 0; i < PrintJob::itemCount; ++i)
        job.items[i] = {m_design.itemText(i), m_design.itemStyle(i), m_design.itemLeft(i),
                        m_design.itemTop(i)};
    job.paper = m_design.paperTexts();
    job.frame = m_design.frame();

    job.cardColour = m_design.cardColour();
    const QSizeF canvas = m_design.canvasInnerMm();
    job.canvasWidth = float(canvas.width());
    job.canvasHeight = float(canvas.height());
    if (m_background.hasPicture())
        job.surface = m_background.drawingSurface();

    // The one-point image is kept by its own controls.
    const OnePointImage* image = m_form.Image1();
    job.onePoint.picture = printjob::overWhite(m_onePoint.picture());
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
