#pragma once

#include "FileStamp.h"
#include "OnePointFiles.h"
#include "QrOrigin.h"

#include <QImage>
#include <QObject>
#include <QString>

class CardDesign;
class MainWindow;

// The one-point image's controller: its check box, its scale box with the warning panel,
// loading it from its file, turning it, and taking picture files in as it, by a file
// dropped on the card or through the open-image command. Everything it decides goes into
// the design; the box, the scale box and the image on the card show the design. The file
// at the image's path is the source of what is shown: every intake, scale change and turn
// reloads it. Once read, the picture is the design's: an undo brings back a picture the
// file no longer holds, so a save writes the design's picture (files()), never the file.
class OnePointPicture : public QObject {
    Q_OBJECT

public:
    OnePointPicture(MainWindow& form, CardDesign& design);

    // (Re)loads the image from the design's path at the selected scale. A missing file is
    // looked for in the current card library; when it is not there the box comes off
    // quietly, a file that is no picture is reported.
    void loadOnePointImage();

    // The box ticked or cleared, with the rule a click on it runs when its tick changes:
    // a tick shows the image from its file, or asks for a file (only while the window is
    // shown; before that the box goes back off).
    void setTicked(bool ticked);
    // The box as a card document says: 0 off, 1 ticked (with the tick's rule when it
    // changes), 2 greyed, which has no rule of its own and leaves the image as it is.
    void setShownFromReading(int shown);
    // A scale chosen from the list: the image reloaded at it, and the warning panel shown
    // for a scale far from 1.0 while the box is ticked. Choosing the current one does
    // nothing.
    void chooseScale(int index);
    // The warning panel for a scale just selected: shown for a scale far from 1.0 while
    // the box is ticked, hidden for one near it.
    void showScaleWarning(int index);
    // The rule a tick of the box runs (the design already says ticked): the image from
    // its file, or a file asked for (only while the window is shown; before that the
    // box goes back off).
    void runTickRule() { onBoxToggled(true); }

    // The rotation command: warns when the box is not ticked, otherwise turns the image.
    void rotate();
    // Turns the picture a quarter clockwise, saves it as the working copy and reloads
    // it, keeping its top-left corner.
    void rotateOnePointImage();

    // A picture Velmo made (a QR code), already saved as the working copy at path: the
    // image at that scale with the box ticked, and the scale's warning as a chosen scale
    // shows it. origin is how it was made (recorded beside the file already).
    void takeMade(const QString& path, const QImage& picture, int scaleIndex,
                  const std::optional<QrOrigin>& origin = std::nullopt);

    // The open-image command: the file dialog, then the intake of the chosen file.
    void openImageCommand();
    // A file dropped on the card: refused unless it has one of the accepted endings.
    void takeOnePointFile(const QString& path);

    // Which files hold which picture, for the saves (OnePointFiles::writeTo).
    OnePointFiles& files() { return m_files; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onBoxStateChanged(int state);
    void onBoxToggled(bool ticked);
    void takeIn(const QString& path);
    void refuse();
    // Tells the user a transparent picture was taken in without its transparency.
    void tellTransparencyLost();
    void showDesign();

    MainWindow& m_form;
    CardDesign& m_design;
    // The design's picture over the window colour, as the card shows it, and the picture
    // it was made from.
    QImage m_shown;
    qint64 m_shownFrom = 0;
    bool m_shownKept = false;
    // The file the design's picture was read from, so that a reload of the same unchanged
    // file (the tick after an intake, a new scale) does not decode it again.
    FileStamp m_stamp;
    OnePointFiles m_files;
};
