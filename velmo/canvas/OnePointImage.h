#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

// The one-point image on the card canvas (`Image1`): a view of the design's one-point
// image, its picture stretched over the image's rectangle in canvas millimetres. It keeps
// only what it shows; the design says what that is (present()).
class OnePointImage : public QWidget {
    Q_OBJECT

public:
    explicit OnePointImage(QWidget* canvas);

    // Shows picture over rectMm (what it leaves transparent shows the card), or hides the
    // image.
    void present(const QImage& picture, const QRectF& rectMm, bool visible);

    const QImage& picture() const { return m_picture; }
    float left() const { return float(m_rect.left()); }
    float top() const { return float(m_rect.top()); }
    float widthMm() const { return float(m_rect.width()); }
    float heightMm() const { return float(m_rect.height()); }
    QRectF rectMm() const { return m_rect; }
    // The image's box in pixels of the landscape card at the zoom, from its inner top-left.
    QRect cardPixelRect() const { return m_box; }
    // Re-places the widget after its rectangle or the canvas's view changed.
    void updatePlacement();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QRectF m_rect;
    QRect m_box;
};
