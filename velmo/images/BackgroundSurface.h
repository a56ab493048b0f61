#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

// The card's background as it is drawn and kept: the card colour, the background picture
// at its natural size from the top-left corner, and whatever has been pasted on it, at
// the canvas's inner size in screen pixels. This is what the resume state, the library
// and the printout take as the card's background.
//
// Fitted (a Velmo addition), the picture is instead scaled to cover the card, centred,
// and kept in a master at the picture's own resolution (never below the canvas's, never
// above what a printer puts on paper, masterDotsPerInch at the card's printed size):
// pastes land in the master, the surface is the master scaled to the canvas, and the
// printout takes the master. The picture shows top-left at its natural size otherwise.
class BackgroundSurface {
public:
    BackgroundSurface();

    // The canvas's inner size in screen pixels for a card size in millimetres.
    static QSize canvasPixels(const QSizeF& millimetres);

    // A master finer than this prints no better and only costs memory.
    static constexpr double masterDotsPerInch = 600;
    // The largest master, the card's printed shape at masterDotsPerInch: a fitted picture
    // need only cover this (pictureloader::coveringSize). Empty without a canvas.
    QSize largestMaster() const;

    // A new canvas size. What is painted is kept where the old and new sizes overlap; a
    // new area shows the colour and the picture. cardProportions is the shape a master
    // covers, the card's as it prints (the canvas's outer size); empty: the canvas's.
    void setCanvasSize(const QSize& pixels, const QSizeF& cardProportions = QSizeF());
    QSize canvasSize() const;

    // The card's background colour. A change starts the surface afresh from the picture.
    void setColour(const QColor& colour);
    QColor colour() const;

    // The background picture as loaded, drawn at its natural size from the top-left
    // corner over the colour (transparent parts show the colour). Setting or clearing
    // it starts the surface afresh: earlier pastes are gone.
    void setPicture(const QImage& picture);
    void clearPicture();
    bool hasPicture() const;
    const QImage& picture() const;

    // Whether the picture is scaled to cover the card. A change starts the surface afresh.
    void setFitted(bool fitted);
    bool fitted() const { return m_fitted; }
    // Whether the surface is drawn from a master: fitted with a picture.
    bool usesMaster() const { return m_fitted && !m_picture.isNull(); }
    // The master (colour, picture and pastes at the picture's resolution, in the canvas's
    // proportions); null unless usesMaster().
    const QImage& master() const { return m_master; }
    // What prints across the card: the master when there is one, else the surface.
    const QImage& printImage() const { return usesMaster() ? m_master : m_surface; }

    // Paints a picture stretched, without smoothing, into a rectangle given in canvas
    // millimetres. Pixels are copied unchanged (anything transparent in it is black);
    // what lies outside the card is cut off. With keepTransparency a picture with
    // transparency is laid over what is there instead. Into a master, the picture is smoothed to
    // the master's resolution and a picture with transparency is laid over what is there.
    void paste(const QImage& picture, const QRectF& rectMm, bool keepTransparency = false);

    // Whether there is a background to keep: a picture has been set or something pasted
    // since the surface last started afresh. A plain colour is not one, since the card
    // document keeps the colour itself.
    bool hasDrawingSurface() const;

    // The surface: colour, picture and pastes, at the canvas size.
    const QImage& image() const;

    // Writes the surface as a BMP file. False when nothing was written.
    bool saveBmp(const QString& path) const;

private:
    void restart();
    QImage freshSurface(const QSize& size) const;
    // A master covering the card from source: the picture, or an earlier master with
    // its pastes.
    QImage freshMaster(const QImage& source) const;
    QImage surfaceFromMaster() const;
    void pasteIntoMaster(const QImage& picture, const QRectF& rectMm);

    bool m_fitted = false;
    QSizeF m_proportions;
    QImage m_master;

    QSize m_size{0, 0};
    QColor m_colour = Qt::white;
    QImage m_picture;
    QImage m_surface;
    bool m_pasted = false;
};
