#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class BackgroundPicture;
class CardDesign;
class CardOpener;
class MainWindow;
class LibraryPanel;
class OnePointPicture;

// The submission bundle as the main window meets it: a saved design packed onto the
// desktop by Bindlex, and a ".oxu" file dropped on the open panel's name box read back
// by Velmo itself, through the scratch folder it shares with Bindlex.
class BundleExchange : public QObject {
    Q_OBJECT

public:
    static constexpr int bundleVersion = 9;
    // The reader's tables hold entries 0 to 20.
    static constexpr int maxEntries = 21;

    enum class ReadOutcome {
        Read,       // a design was read and the panel hidden
        Unreadable, // wrong signature or version: told, nothing changed
        Failed,     // told with the stage number, the design on screen kept
        Declined,   // every design in it would have replaced one the user kept
    };

    BundleExchange(MainWindow& form, CardDesign& design, LibraryPanel& panel, CardOpener& opener,
                   OnePointPicture& onePoint, BackgroundPicture& background);

    // The name under which a saved document enters the bundle, and a bundle's design
    // is unpacked into the library.
    static QString stagingName();

    // The name a stored entry gets on disk: mapped through code page 932, and every
    // character the code page lacks (and every "?") shown as "■".
    static QString unpackedName(const QString& storedName);

    // Packs the saved document, its one-point image and its background (as the boxes
    // say) into "<desktop>/<name>.oxu" by starting Bindlex; the staging copy goes once
    // Bindlex has ended.
    void exportBundle(const QString& documentPath);

    // Velmo's own reader; arguments are "1,9," followed by the bundle's path.
    ReadOutcome readBundle(const QString& arguments);

    // A file dropped on the name box: a ".oxu" file (any case) is read and becomes the
    // current design, with its pictures as working copies in the per-user folder.
    void takeDroppedFile(const QString& path);
    // A file known to be a bundle by its content, whatever its name, read as a drop.
    void takeBundle(const QString& path);

    // The stage a read was in when it ended.
    int lastStage() const { return m_stage; }

    // How long a read waits for a run of Bindlex that holds the scratch folder. The window
    // paints meanwhile but takes no input, which is why the wait is bounded.
    static constexpr int defaultScratchLockWaitMs = 10000;
    void setScratchLockWait(int milliseconds) { m_scratchLockWaitMs = milliseconds; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReadOutcome failRead(int stage);
    void removeStagingDesign() const;

    MainWindow& m_form;
    CardDesign& m_design;
    LibraryPanel* m_panel;
    CardOpener& m_opener;
    OnePointPicture& m_onePoint;
    BackgroundPicture& m_background;
    int m_stage = 0;
    // The design the last successful read opened.
    QString m_readDesign;
    // Bindlex runs still under way; the staging copy is shared by all of them.
    int m_runningExports = 0;
    // Held while a read uses the scratch folder, so Bindlex does not share it meanwhile.
    std::unique_ptr<QLockFile> m_scratchLock;
    int m_scratchLockWaitMs = defaultScratchLockWaitMs;
};
