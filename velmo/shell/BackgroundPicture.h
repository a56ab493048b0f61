#pragma once

#include "FileStamp.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

class CardDesign;
class MainWindow;

// The card's background controller: its check box, the command that chooses a new
// background file, loading the picture into the design's drawing surface (card colour,
// picture and whatever has been pasted), and pasting the one-point image into it. The
// canvas and the box show the design's background. The picture is always loaded from
// the file at the design's background path, or from the master Velmo recorded for that
// file while the background is fitted to the card ("名刺に合わせる", docs/extras.md).
class BackgroundPicture : public QObject {
    Q_OBJECT

public:
    BackgroundPicture(MainWindow& form, CardDesign& design);

    // The background command: the file dialog with PNG, the working copy, the box ticked.
    void backgroundCommand();
    // Paints the one-point image, at its place and size, into the drawing surface and
    // saves it as the background file.
    void pasteIntoBackground();

    // Shows the file at the design's background path: the box is ticked, after unticking
    // it first when it already was, so the picture is read afresh.
    void showBackgroundFromPath();
    // No background: the canvas picture removed, the path empty, the box unticked.
    void clearBackground();
    // The box ticked or cleared, with the rule a click runs when its tick changes.
    void setTicked(bool ticked);

private:
    void onBoxToggled(bool ticked);
    void onFitToggled(bool fitted);
    // Writes the surface to the background file, with the master beside it while fitted.
    bool saveSurface();
    std::optional<QString> chooseFile(const QString& filter);
    // Shows the picture of the background path: known when the caller already has its
    // pixels (a converted PNG), the one shown when its file has not changed since it was
    // read (the tick that follows an intake), and otherwise read from the file.
    bool loadPicture(const QImage& known = QImage());
    void showDesign();

    MainWindow& m_form;
    CardDesign& m_design;
    FileStamp m_stamp;          // the file of the surface's picture
    bool m_stampFitted = false; // whether that picture was read for a fitted background
};
