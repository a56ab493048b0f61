#pragma once

#include "ControlRoles.h"

#include <QObject>
#include <QString>

#include <array>

class BackgroundPicture;
class MainWindow;
class HoverMask;
class LibraryPanel;
class OnePointPicture;
class PrintCommand;
class QWidget;
class StyleBar;

// The command bar: what a click on each `CommandOption` button does, the commands that
// belong to no other part (settings panel, manual, home page, logo-text tool, new card,
// panel close buttons), and the hover highlight.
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

    // A click on CommandOption(index).
    void dispatch(int index);

    void toggleSettingsPanel();
    void openManual();
    void openHomePage();
    void startLogoTool();
    void askNewCard();

    // The highlight in use and the one shown over a button.
    HoverMask* hoverMask(HoverLayer layer) const { return m_masks.at(std::size_t(layer)); }
    void hoverOver(int index);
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
    std::array<HoverMask*, 3> m_masks{};
    std::array<QWidget*, 7> m_backdrops{};
};
