#pragma once

#include "ControlRoles.h"

#include <QObject>
#include <QString>

#include <array>

class CardDesign;
class CardOpener;
class MainWindow;
class OnePointPicture;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The card library panel (inside `PictureM(0)`): designs saved, opened and deleted by
// name in the card library folder, each document with its companion folder ".files"
// holding the background "背景" and the one-point image as the design holds it. The panel
// is shown to save the design or to open one; its title and main button say which.
class LibraryPanel : public QObject {
    Q_OBJECT

public:
    LibraryPanel(MainWindow& form, CardDesign& design, CardOpener& opener,
                 OnePointPicture& onePoint);

    QListWidget* designList() const { return m_designList; }
    QLineEdit* nameField() const { return m_nameField; }
    QPushButton* button(LibraryButton which) const { return m_buttons.at(std::size_t(which)); }
    QLabel* nameHeading() const { return m_nameHeading; }
    QCheckBox* bundleCheckBox() const { return m_bundleCheckBox; }

    // Shows the panel in that mode, the list freshly read.
    void showLibraryPanel(LibraryMode mode);
    bool isOpenMode() const;

    // The files of the card library folder, by name.
    void refreshList();

    // The main button: opens or saves the name in the name box, then hides the panel.
    void mainButton();
    // The delete button: removes the named design and its companion folder, after asking.
    void deleteDesign();

    // Opens the design of that name from the library.
    void openDesign(const QString& name);
    // Opens the card document at a path, with the same messages.
    void openDocumentAt(const QString& path);
    // Saves the current design under that name; false when it was not saved (declined or
    // failed, the failure told to the user).
    bool saveDesign(const QString& name);

    // The companion folder of a document.
    static QString companionFolder(const QString& documentPath);

Q_SIGNALS:
    // A save with "デスクトップに入稿用ファイルも作成する" ticked has written this document
    // and its companion folder; the submission bundle is made from them.
    void bundleRequested(const QString& documentPath);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString documentPath(const QString& name) const;
    void reportSaveFailure(const QString& reason) const;

    MainWindow& m_form;
    CardDesign& m_design;
    CardOpener& m_opener;
    OnePointPicture& m_onePoint;
    QListWidget* m_designList = nullptr;
    QLineEdit* m_nameField = nullptr;
    std::array<QPushButton*, 2> m_buttons{};
    LibraryMode m_mode = LibraryMode::Save;
    QLabel* m_nameHeading = nullptr;
    QCheckBox* m_bundleCheckBox = nullptr;
};
