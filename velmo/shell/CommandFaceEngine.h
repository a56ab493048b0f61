#pragma once

#include <QIconEngine>
#include <QPixmap>

// The icon engine of a command-button face: it draws the face afresh for the device
// pixel ratio it is painted at (1.5, 2, ...), so no bitmap is ever scaled up or down.
class CommandFaceEngine : public QIconEngine {
public:
    explicit CommandFaceEngine(int index);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QIconEngine* clone() const override;

private:
    // The face at a logical size and ratio, kept while both stay the same.
    const QPixmap& faceFor(const QSize& size, qreal ratio);

    int m_index;
    QPixmap m_face;
};
