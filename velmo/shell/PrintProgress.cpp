#include "PrintProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {

QString progressText(qint64 done, qint64 total) {
    return QStringLiteral("印刷しています（%1／%2ページ）").arg(done).arg(total);
}

} // namespace

PrintProgress::PrintProgress(QWidget* parent, qint64 pages, Watch watch)
    : m_watch(std::move(watch)) {
    if (pages < shownFromPages)
        return;
    m_dialog = std::make_unique<QProgressDialog>(parent);
    m_dialog->setObjectName(QStringLiteral("ProgressPrint"));
    m_dialog->setWindowTitle(QStringLiteral("印刷"));
    m_dialog->setLabelText(progressText(0, pages));
    m_dialog->setCancelButtonText(QStringLiteral("中止"));
    m_dialog->setWindowModality(Qt::WindowModal);
    // Shown at once: the page count already says the print is long.
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // QProgressDialog counts in int; a print is bounded far below it, but the bar only
    // needs a fraction.
    m_dialog->setRange(0, 1000);
    m_dialog->setValue(0);
    m_dialog->show();
    QCoreApplication::processEvents();
}

PrintProgress::~PrintProgress() = default;

PageProgress PrintProgress::pageProgress() {
    if (!m_dialog)
        return {};
    return [this](qint64 done, qint64 total) { return step(done, total); };
}

bool PrintProgress::step(qint64 done, qint64 total) {
    const int permille = total > 0 ? int(done * 1000 / total) : 1000;
    m_dialog->setLabelText(progressText(done, total));
    m_dialog->setValue(permille);
    QCoreApplication::processEvents();
    if (m_watch)
        m_watch(*m_dialog, done);
    m_canceled = m_canceled || m_dialog->wasCanceled();
    return !m_canceled;
}
