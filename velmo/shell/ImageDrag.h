#pragma once

#include <QObject>
#include <QPointF>

class Form1;
class ItemLabel;
class QMouseEvent;
class QWidget;

// Moving the one-point image with the mouse. A button going down on the image starts a
// manual drag: the image stays where it is while an outline follows the pointer, every
// move over the canvas, an item's label or the image itself writes the place where it
// would land into the image position fields, and the release over one of them drops it
// there. The pointer is followed by its screen position, so it does not matter which of
// the watched widgets the window system reports a move to.
class ImageDrag : public QObject {
    Q_OBJECT

public:
    explicit ImageDrag(Form1& form);

    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Target { None, Canvas, Label, Image };
    struct Hit {
        Target target = Target::None;
        QWidget* widget = nullptr;
        QPointF local; // pointer in the widget's pixels
    };

    Hit hitAt(const QPointF& globalPos) const;

    void begin(const QPointF& imagePos);
    void dragOver(const QObject* receiver, const QMouseEvent& event);
    void end(const QPointF& globalPos);

    void overCanvas(const QPointF& canvasPixels);
    void overLabel(const ItemLabel* label, const QPointF& labelPixels);
    void overImage(const QPointF& imagePixels);
    void drop();
    void dropOutside();
    void trackImageAt(float left, float top);
    void moveOutline(const QPointF& globalPos);

    Form1& m_form;
    QWidget* m_outline = nullptr;
    bool m_dragging = false;
    QPointF m_grabPixels; // where the button went down inside the image
};
