#include "CanvasZoom.h"

#include "CardCanvas.h"
#include "MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QSettings>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const QString settingsKey = QStringLiteral("view/zoomPercent");
// One notch of a common wheel.
constexpr int notch = 120;

} // namespace

CanvasZoom::CanvasZoom(MainWindow& form)
    : QObject(&form)
    , m_form(form) {
    QComboBox* box = form.zoomBox();
    for (int percent : steps)
        box->addItem(QString::number(percent) + u'%');
    box->setCurrentIndex(m_step);
    connect(box, &QComboBox::activated, this, &CanvasZoom::setStep);

    // Ctrl+= is the key under + without Shift on most layouts.
    m_zoomIn =
        addAction({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(m_zoomIn, &QAction::triggered, this, [this] { stepBy(1); });
    m_zoomOut = addAction({QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    connect(m_zoomOut, &QAction::triggered, this, [this] { stepBy(-1); });
    m_reset = addAction({QKeySequence(Qt::CTRL | Qt::Key_0)});
    connect(m_reset, &QAction::triggered, this, [this] { setStep(0); });

    // The card's labels and image too: a wheel event that did not come from the window
    // system is not passed on to the canvas.
    form.cardCanvas()->installEventFilter(this);
    for (QWidget* child : form.cardCanvas()->findChildren<QWidget*>())
        child->installEventFilter(this);

    setPercent(QSettings().value(settingsKey, steps.front()).toInt());
}

QAction* CanvasZoom::addAction(const QList<QKeySequence>& keys) {
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    m_form.addAction(action);
    return action;
}

void CanvasZoom::setPercent(int percent) {
    const auto nearest = std::min_element(steps.begin(), steps.end(), [percent](int a, int b) {
        return std::abs(a - percent) < std::abs(b - percent);
    });
    setStep(int(nearest - steps.begin()));
}

void CanvasZoom::stepBy(int count) {
    setStep(std::clamp(m_step + count, 0, int(steps.size()) - 1));
}

void CanvasZoom::setStep(int step) {
    if (step < 0 || step >= int(steps.size()))
        return;
    m_form.zoomBox()->setCurrentIndex(step);
    CardCanvas* canvas = m_form.cardCanvas();
    const double zoom = steps.at(step) / 100.0;
    if (step == m_step && canvas->zoom() == zoom)
        return;
    m_step = step;
    canvas->setZoom(zoom);
    // QSettings replaces its file through QSaveFile; a zoom it could not keep is only
    // forgotten, so it is told on standard error and nothing else.
    QSettings settings;
    settings.setValue(settingsKey, percent());
    settings.sync();
    if (settings.status() != QSettings::NoError)
        std::fprintf(stderr, "%s: the zoom could not be kept\n", qPrintable(settings.fileName()));
    Q_EMIT zoomChanged();
}

bool CanvasZoom::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!wheel->modifiers().testFlag(Qt::ControlModifier))
        return QObject::eventFilter(watched, event);
    const int turn = wheel->angleDelta().y();
    // A turn the other way starts afresh.
    if ((turn > 0) != (m_wheelTurn > 0))
        m_wheelTurn = 0;
    m_wheelTurn += turn;
    const int count = m_wheelTurn / notch;
    m_wheelTurn -= count * notch;
    if (count != 0)
        stepBy(count);
    wheel->accept();
    return true;
}
