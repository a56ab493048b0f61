#pragma once

#include "ControlRoles.h"

#include <QObject>
#include <QString>

#include <array>

class BackgroundPicture;
class HoverMask;
class LibraryPanel;
class MainWindow;
class OnePointPicture;
class PrintCommand;
class QAction;
class QWidget;
class StyleBar;

// The command bar: one action per command, which the command's button triggers; what
// the commands that belong to no other part do (settings panel, manual, home page,
// logo-text tool, new card, panel close buttons); and the hover highlight.
class CommandBar : public QObject {
    Q_OBJECT

public:
    // The parts whose commands the bar starts.
    struct Parts {
        OnePointPicture& onePoint;
        BackgroundPicture& background;
        PrintCommand& print;
        LibraryPanel& library;
        StyleBar& styleBar;
    };

    CommandBar(MainWindow& form, const Parts& parts);

    // Every action first takes the hover highlight away. The position commands act on
    // the press of their buttons (PositionButtons), so their actions do nothing more.
    QAction* action(Command command) const { return m_actions.at(std::size_t(command)); }

    void toggleSettingsPanel();
    void openManual();
    void openHomePage();
    void startLogoTool();
    void askNewCard();

    // The highlight in use and the one shown over a button.
    HoverMask* hoverMask(HoverLayer layer) const { return m_masks.at(std::size_t(layer)); }
    void hoverOver(Command command);
    void hideHover();

    // The maker's home page; a setting ("homePage" in the program's settings) may name
    // another address.
    static QString homePageAddress();
    static QString logoToolQuestion();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindow& m_form;
    Parts m_parts;
    std::array<QAction*, commandCount> m_actions{};
    std::array<HoverMask*, 3> m_masks{};
    std::array<QWidget*, 7> m_backdrops{};
};
