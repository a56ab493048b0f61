#pragma once

#include "BackgroundSurface.h"
#include "FileStamp.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

class CardCanvas;
class Form1;

// The card's background: its check box, the command that chooses a new background file,
// the picture on the canvas and the drawing surface kept beside it (card colour, picture
// and whatever has been pasted), and the pasting of the one-point image into it. The
// canvas picture is always loaded from the file at backgroundPath.
class BackgroundPicture : public QObject {
    Q_OBJECT

public:
    explicit BackgroundPicture(Form1& form);

    // The background command: the file dialog with PNG, the working copy, the box ticked.
    void backgroundCommand();
    // Paints the one-point image, at its place and size, into the drawing surface and
    // saves it as the background file.
    void pasteIntoBackground();

    // Shows the file at backgroundPath: the box is ticked, after unticking it first when
    // it already was, so the picture is read afresh.
    void showBackgroundFromPath();
    // No background: the canvas picture removed, backgroundPath empty, the box unticked.
    void clearBackground();

    // The drawing surface (colour, picture and pastes at the canvas's inner size in
    // screen pixels), which the resume state, the library and the printout keep.
    const QImage& drawingSurface() const { return m_surface.image(); }
    // Whether the canvas has a drawing surface: a picture or a paste since it last
    // started afresh.
    bool hasDrawingSurface() const { return m_surface.hasDrawingSurface(); }
    // Whether a background picture is loaded on the canvas.
    bool hasPicture() const { return m_surface.hasPicture(); }

    // A new card colour redraws the surface from the picture as it was last loaded.
    void cardColourChanged(const QColor& colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onBoxToggled(bool ticked);
    std::optional<QString> chooseFile(const QString& filter);
    // Shows the picture of the background path: known when the caller already has its
    // pixels (a converted PNG), the one shown when its file has not changed since it was
    // read (the tick that follows an intake), and otherwise read from the file.
    bool loadPicture(const QImage& known = QImage());
    void fitCanvas();
    void refresh();

    Form1& m_form;
    // Kept so that the filter, which also sees the canvas's events while the window is
    // being taken apart, never calls into the window then.
    CardCanvas* m_canvas;
    BackgroundSurface m_surface;
    FileStamp m_stamp; // the file of the surface's picture
};
