#include "QrCommand.h"

#include "CardDesign.h"
#include "DesignHistory.h"
#include "Dialogs.h"
#include "FreeCorner.h"
#include "ItemNumbering.h"
#include "MainWindow.h"
#include "OnePointPicture.h"
#include "PictureIntake.h"
#include "PictureMasters.h"
#include "QrCode.h"
#include "QrContact.h"
#include "QrDialog.h"
#include "Screen.h"

QrCommand::QrCommand(MainWindow& form, CardDesign& design, OnePointPicture& onePoint)
    : QObject(&form)
    , m_form(form)
    , m_design(design)
    , m_onePoint(onePoint) {}

void QrCommand::start() {
    QList<QString> texts;
    QList<float> sizes;
    for (int i = 0; i < itemnumbering::itemCount; ++i) {
        texts.append(m_design.itemText(i));
        sizes.append(m_design.itemStyle(i).pointSize);
    }
    auto* dialog = new QrDialog(QrContact::guess(texts, sizes), &m_form);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] { apply(*dialog); });
    dialog->open();
}

bool QrCommand::apply(const QrDialog& dialog) {
    // The code, its tick, its scale and its place are one step.
    const DesignHistory::Step step(m_form.history(), StepName::QrCode);
    const std::optional<QrCode> code = QrCode::encode(dialog.payload());
    if (!code)
        return false;
    const QrCode::Fit fit = QrCode::fit(code->sideModules(), dialog.sizeMm(), screen::mmPerPixel());
    const QImage picture = code->picture(fit.pixelsPerModule);
    const std::optional<PictureIntake::Saved> saved =
        PictureIntake(m_form.state().userFolder).saveOnePoint(picture);
    if (!saved) {
        platform::dialogs().inform(saveFailedText(), MainWindow::caption(),
                                   platform::MessageIcon::Critical);
        return false;
    }
    // How the code was made goes beside the working copy, so that a list of people prints
    // each person's own code after a save, an open or a restart too. Without it the code
    // still prints as it is, with the warning every code of unknown making has.
    const QrOrigin origin = dialog.origin();
    if (!picturemasters::recordQr(saved->path, origin))
        qWarning("velmo: how the QR code was made was not kept beside %s", qPrintable(saved->path));
    // A code made again keeps the place the user gave the last one; a new one goes where it
    // covers no text rather than over the company name at the top-left.
    const bool remade = m_design.onePointVisible() && m_design.onePointQrOrigin().has_value();
    m_onePoint.takeMade(saved->path, picture, fit.scaleIndex, origin);
    if (!remade) {
        QList<QRectF> texts;
        for (int i = 0; i < itemnumbering::itemCount; ++i) {
            const QString& text = m_design.itemText(i);
            if (!text.trimmed().isEmpty() && !itemnumbering::isNumberMark(text))
                texts.append(m_design.itemRectMm(i));
        }
        const QPointF at = freecorner::place(m_design.onePointSizeMm(), m_design.canvasInnerMm(),
                                             texts, m_design.portraitView());
        m_design.setOnePointPosition(float(at.x()), float(at.y()));
    }
    return true;
}
