/*
 * A flat command button that paints its icon when one is set, or else a styled push button with
 * its caption. Before the base class handles a press, release or move, it emits that event with
 * its command, so listeners see the press ahead of clicked.
 */
#include "CommandButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

CommandButton::CommandButton(Command command, QWidget* parent)
    : QAbstractButton(parent)
    , m_command(command) {
    // With tracking on, moves with no button held still emit mouseMoved.
    setMouseTracking(true);
    // The button never takes keyboard focus, by click or by Tab.
    setFocusPolicy(Qt::NoFocus);
}

void CommandButton::setFace(const QIcon& icon) {
    setIcon(icon);
    update();
}

void CommandButton::setCaption(const QString& caption) {
    setText(caption);
}

QSize CommandButton::sizeHint() const {
    // The hint is the present size, so a layout keeps the geometry the window set.
    return size();
}

void CommandButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!icon().isNull()) {
        // The icon is drawn in Active mode while pressed, and no frame is drawn around it.
        icon().paint(&painter, rect(), Qt::AlignCenter, isDown() ? QIcon::Active : QIcon::Normal);
        return;
    }
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

void CommandButton::mousePressEvent(QMouseEvent* event) {
    Q_EMIT mouseDown(m_command, event->button());
    QAbstractButton::mousePressEvent(event);
}

void CommandButton::mouseReleaseEvent(QMouseEvent* event) {
    Q_EMIT mouseUp(m_command);
    QAbstractButton::mouseReleaseEvent(event);
}

void CommandButton::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT mouseMoved(m_command);
    QAbstractButton::mouseMoveEvent(event);
    // A move over a button stays with it: the window behind would take the highlight away.
    event->accept();
}
