#pragma once

#include <QColor>
#include <QWidget>

// A hover highlight (`ShapeCMask`(i)): a rectangle drawn in mask mode, so every pixel
// under it becomes the AND of the pixel and its colour and the button shows through
// tinted. It lets the mouse through to the button below.
class HoverMask : public QWidget {
    Q_OBJECT

public:
    static const QColor colour;

    explicit HoverMask(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
