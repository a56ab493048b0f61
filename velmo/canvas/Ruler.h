#pragma once

#include <QPixmap>
#include <QWidget>

// A ruler beside the card canvas (`PictureH` or `PictureV`). Its ticks and numbers are
// drawn once per card-size change (and per screen resolution) into a kept background
// at the device pixel ratio; the marker (`ShapeH(0)` or `ShapeV(0)`) moves over it and
// is combined with it by AND, so the ticks show through. The ruler stands level with
// the canvas's outer edge, so its millimetre 0 is moved in to the canvas's inner edge.
class Ruler : public QWidget {
    Q_OBJECT

public:
    static constexpr int borderPixels = 1;
    // From the ruler's inner edge to its millimetre 0: the canvas's thicker border.
    static const int zeroOffset;

    explicit Ruler(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }

    // Sets the ruler's outer length (the canvas's side) and its scale, the canvas's
    // pixels per millimetre at its zoom, and redraws its ticks and numbers.
    void drawScale(int outerLengthPixels, double pixelsPerMm);
    double pixelsPerMm() const { return m_pixelsPerMm; }
    // The marker's start and length along the ruler, in millimetres.
    void setMarker(double startMm, double lengthMm);
    double markerStart() const { return m_markerStart; }
    double markerLength() const { return m_markerLength; }
    // The kept background as last drawn.
    const QPixmap& scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void renderScale();

    Qt::Orientation m_orientation;
    QPixmap m_scale;
    double m_pixelsPerMm;
    double m_markerStart = 0;
    double m_markerLength = 0;
};
