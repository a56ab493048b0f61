#pragma once

#include "FileStamp.h"

#include <QImage>
#include <QObject>
#include <QString>

class Form1;

// The one-point image: its check box, its scale box with the warning panel, loading it
// from its file, turning it, and taking picture files in as it, by a file dropped on the
// card or through the open-image command. The file at the image's path is always the
// source of what is shown: every intake, scale change and turn reloads it.
class OnePointPicture : public QObject {
    Q_OBJECT

public:
    explicit OnePointPicture(Form1& form);

    // (Re)loads the image from onePointPath at the selected scale. A missing file is
    // looked for in the current card library; when it is not there the box comes off
    // quietly, a file that is no picture is reported.
    void loadOnePointImage();

    // The rotation command: warns when the box is not ticked, otherwise turns the image.
    void rotate();
    // Turns the picture a quarter clockwise, saves it as the working copy and reloads
    // it, keeping its top-left corner.
    void rotateOnePointImage();

    // The open-image command: the file dialog, then the intake of the chosen file.
    void openImageCommand();
    // A file dropped on the card: refused unless it has one of the accepted endings.
    void takeOnePointFile(const QString& path);

    // The loaded file's picture at its natural size, drawn over the window colour as the
    // image shows it; null before a picture has been loaded.
    const QImage& naturalPicture() const { return m_shown; }
    // The same as read, transparency kept.
    const QImage& picture() const { return m_picture; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onBoxToggled(bool ticked);
    void onScaleChosen(int index);
    void takeIn(const QString& path);
    void refuse();

    Form1& m_form;
    QImage m_picture; // as read, transparency kept
    QImage m_shown;
    // The file m_picture was read from, so that a reload of the same unchanged file (the
    // tick after an intake, a new scale) does not decode it again.
    FileStamp m_stamp;
};
