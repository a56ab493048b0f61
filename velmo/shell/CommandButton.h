#pragma once

#include <QAbstractButton>
#include <QIcon>

// One image button of the command bar (`CommandOption`(i)). It reports mouse-down and
// mouse-up for any mouse button (the position buttons act on the press) and every
// mouse move over it (the hover highlight), besides the ordinary click.
class CommandButton : public QAbstractButton {
    Q_OBJECT

public:
    CommandButton(int index, QWidget* parent);

    int index() const { return m_index; }
    // The face: a drawn icon, or a caption when the button carries words.
    void setFace(const QIcon& icon);
    void setCaption(const QString& caption);

    QSize sizeHint() const override;

Q_SIGNALS:
    void mouseDown(int index, Qt::MouseButton button);
    void mouseUp(int index);
    void mouseMoved(int index);
    void commandClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int m_index;
};
