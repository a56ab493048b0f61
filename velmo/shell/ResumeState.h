#pragma once

#include <QObject>
#include <QString>

class BackgroundPicture;
class CardDesign;
class CardOpener;
class MainWindow;
class OnePointPicture;

// The design carried from one run to the next: "velmora.ini" (a card document) and
// "velmora.bmp" (the drawing surface) in the per-user folder. Saved once per run, at
// whichever end comes first: the window's close, a session ending, the application
// quitting.
class ResumeState : public QObject {
    Q_OBJECT

public:
    ResumeState(MainWindow& form, CardDesign& design, CardOpener& opener, OnePointPicture& onePoint,
                BackgroundPicture& background);

    static QString documentName() { return QStringLiteral("velmora.ini"); }
    static QString bitmapName() { return QStringLiteral("velmora.bmp"); }
    QString documentPath() const;
    QString bitmapPath() const;

    // Writes both files; later calls in the same run do nothing. A failure is written to
    // standard error and, when a user is there, told in a box.
    void save();
    // Reads the design back; a first start gives a new card without a message.
    void restore();

    // Whether the last save wrote everything it meant to.
    bool lastSaveSucceeded() const { return m_lastSaveOk; }

private:
    // Makes the file the document names hold the design's one-point picture: its own file
    // while that still holds it, else the working copy "velmOPic" written from the design.
    // The failed file's line for the report, or nothing.
    QString keepOnePoint();

    MainWindow& m_form;
    CardDesign& m_design;
    CardOpener& m_opener;
    OnePointPicture& m_onePoint;
    BackgroundPicture& m_background;
    bool m_saved = false;
    bool m_lastSaveOk = false;
    // The program ends without a user to read a box: a session ending, a signal, the
    // event loop told to stop.
    bool m_unattended = false;
};
