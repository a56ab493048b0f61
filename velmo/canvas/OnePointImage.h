#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

// The one-point image on the card canvas (`Image1`): a picture stretched to the image's
// own width and height, placed in canvas millimetres. Hidden while there is no image.
class OnePointImage : public QWidget {
    Q_OBJECT

public:
    explicit OnePointImage(QWidget* canvas);

    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);

    float left() const { return m_left; }
    float top() const { return m_top; }
    float widthMm() const { return m_width; }
    float heightMm() const { return m_height; }
    QRectF rectMm() const { return QRectF(m_left, m_top, m_width, m_height); }
    void setLeft(float left);
    void setTop(float top);
    void setPlace(float left, float top);
    void setSizeMm(float width, float height);

    void updatePlacement();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    float m_left = 0;
    float m_top = 0;
    float m_width = 0;
    float m_height = 0;
};
