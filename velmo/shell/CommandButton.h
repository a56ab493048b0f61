#pragma once

#include "ControlRoles.h"

#include <QAbstractButton>
#include <QIcon>

// One image button of the command bar (`CommandOption`(i)): its click triggers the
// command's action. It reports mouse-down and mouse-up for any mouse button (the position
// buttons act on the press) and every mouse move over it (the hover highlight).
class CommandButton : public QAbstractButton {
    Q_OBJECT

public:
    CommandButton(Command command, QWidget* parent);

    Command command() const { return m_command; }
    // The face: a drawn icon, or a caption when the button carries words.
    void setFace(const QIcon& icon);
    void setCaption(const QString& caption);

    QSize sizeHint() const override;

Q_SIGNALS:
    void mouseDown(Command command, Qt::MouseButton button);
    void mouseUp(Command command);
    void mouseMoved(Command command);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Command m_command;
};
