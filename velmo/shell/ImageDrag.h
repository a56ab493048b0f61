#pragma once

#include <QObject>
#include <QPointF>

#include <optional>

class CardDesign;
class MainWindow;
class ItemLabel;
class QMouseEvent;
class QRect;
class QWidget;

// Moving the one-point image with the mouse. A button going down on the image starts a
// manual drag: the image stays where it is while an outline follows the pointer, every
// move over the canvas, an item's label or the image itself writes the place where it
// would land into the design's image position texts, and the release over one of them
// moves the image there. The pointer is followed by its screen position, so it does not matter
// which of the watched widgets the window system reports a move to.
//
// The labels lie over the image. Where one covers it, a press on the item's drawn text
// selects the item; a press anywhere else on the image, a label's empty area included,
// starts the drag, and so does one on the text with Ctrl held. The image stays within
// reach even under a long item, and the drag over it runs as it did over the image.
class ImageDrag : public QObject {
    Q_OBJECT

public:
    ImageDrag(MainWindow& form, CardDesign& design);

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
    // Whether a point of a label lies over the shown image, and where on the image.
    std::optional<QPointF> imageUnderLabel(const ItemLabel* label, const QPointF& labelPos) const;
    // Where a press on a label grabs the image beneath it, if it does.
    std::optional<QPointF> pressReachingImage(const QObject* watched,
                                              const QMouseEvent& event) const;

    // A point of a canvas child as seen, in the child's box of landscape pixels at 100 %,
    // as the pointer's twips count them at any zoom.
    QPointF onCard(const QRect& box, const QPointF& local) const;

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
    // The drag's place into the design: only the position texts while the pointer is
    // over the card, the image itself otherwise.
    void writePosition();

    MainWindow& m_form;
    CardDesign& m_design;
    QWidget* m_outline = nullptr;
    bool m_dragging = false;
    QPointF m_grabPixels; // where the button went down inside the image
    float m_offsetX = 0;  // the same in twips, as pointer positions are reported
    float m_offsetY = 0;
    float m_left = 0; // where the image would land, in mm
    float m_top = 0;
    // A place over the card has been written since the drag began.
    bool m_over = false;
};
