#include "CommandBar.h"

#include "BackgroundPicture.h"
#include "CommandButton.h"
#include "Dialogs.h"
#include "Folders.h"
#include "HoverMask.h"
#include "Launcher.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "OnePointPicture.h"
#include "PaperSettingsPanel.h"
#include "PrintCommand.h"
#include "StyleBar.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QUrl>

#include <algorithm>

CommandBar::CommandBar(MainWindow& form, const Parts& parts)
    : QObject(&form)
    , m_form(form)
    , m_parts(parts) {
    m_masks[0] = new HoverMask(&form);
    m_masks[1] = new HoverMask(form.paperSettings());
    m_masks[2] = new HoverMask(form.libraryFrame());

    for (int i = 0; i <= 20; ++i) {
        CommandButton* button = form.commandButton(Command(i));
        connect(button, &CommandButton::commandClicked, this, &CommandBar::dispatch);
        connect(button, &CommandButton::mouseMoved, this, &CommandBar::hoverOver);
    }
    // The backdrops: crossing any of them takes the highlight away.
    m_backdrops = {&form,
                   form.styleBand(),
                   form.versionBand(),
                   form.paperSettingsTitle(),
                   form.libraryTitle(),
                   form.paperSettings(),
                   form.libraryFrame()};
    for (QWidget* backdrop : m_backdrops) {
        backdrop->setMouseTracking(true);
        backdrop->installEventFilter(this);
    }
}

QString CommandBar::homePageAddress() {
    QSettings settings;
    return settings.value(QStringLiteral("homePage"), QStringLiteral("https://www.orvantex.jp/"))
        .toString();
}

QString CommandBar::logoToolQuestion() {
    return QStringLiteral("装飾文字（ロゴ）") + QStringLiteral(" Ver") +
           QString::number(MainWindow::majorVersion) +
           QStringLiteral(" をインストールする必要があります。") + QStringLiteral("\r\n") +
           QStringLiteral("インストールしますか？");
}

void CommandBar::dispatch(int index) {
    hideHover();
    switch (index) {
    case 0:
        toggleSettingsPanel();
        break;
    case 1:
        openManual();
        break;
    case 2:
        openHomePage();
        break;
    case 3:
        m_parts.onePoint.openImageCommand();
        break;
    case 4:
        m_parts.print.print();
        break;
    case 5:
        startLogoTool();
        break;
    case 6:
        m_form.paperSettings()->hide();
        break;
    case 9:
    case 10:
        m_parts.library.showLibraryPanel(index);
        break;
    case 11:
        askNewCard();
        break;
    case 12:
        m_parts.background.backgroundCommand();
        break;
    case 13:
        m_parts.onePoint.rotate();
        break;
    case 15:
        m_parts.styleBar.applyFontToAll();
        break;
    case 16:
        m_parts.background.pasteIntoBackground();
        break;
    case 20:
        m_form.libraryFrame()->hide();
        break;
    default:
        // The position buttons act on the press.
        break;
    }
}

void CommandBar::toggleSettingsPanel() {
    QWidget* panel = m_form.paperSettings();
    panel->setVisible(panel->isHidden());
    if (panel->isVisible())
        panel->raise();
}

void CommandBar::openManual() {
    platform::launcher().openUrl(
        QUrl::fromLocalFile(folders::programFolder() + QStringLiteral("/velmo.htm")));
}

void CommandBar::openHomePage() {
    platform::launcher().openUrl(QUrl(homePageAddress()));
}

void CommandBar::startLogoTool() {
    const QString folder = folders::programFolder();
    const QString tool = folder + QStringLiteral("/glyfaro");
    if (QFileInfo(tool).isFile()) {
        // The tool finds its own files relative to the current folder.
        platform::launcher().startDetached(tool, {QStringLiteral("velmora")}, folder);
    } else if (platform::dialogs().askYesNo(logoToolQuestion(), MainWindow::caption(),
                                            platform::MessageIcon::None)) {
        openHomePage();
    }
    m_form.onePointCheckBox()->setChecked(true);
}

void CommandBar::askNewCard() {
    if (platform::dialogs().askYesNo(QStringLiteral("現在の編集は破棄しますか？"),
                                     QStringLiteral("新規作成"), platform::MessageIcon::None,
                                     platform::Answer::No))
        m_form.newCard();
}

void CommandBar::hoverOver(int index) {
    CommandButton* button = m_form.commandButton(Command(index));
    const std::int16_t mask = index == 6 ? 1 : index == 20 ? 2 : 0;
    m_form.state().hoverMaskIndex = mask;
    HoverMask* shape = m_masks[mask];
    shape->setGeometry(button->geometry());
    shape->show();
    shape->raise();
}

void CommandBar::hideHover() {
    m_masks[m_form.state().hoverMaskIndex]->hide();
}

bool CommandBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // A move over a control that does not track the mouse (a check box, a label)
        // bubbles up to the backdrop behind it; only the backdrop's own area counts.
        const auto* backdrop = static_cast<QWidget*>(watched);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        QWidget* under = backdrop->childAt(at);
        if (!under || std::find(m_backdrops.begin(), m_backdrops.end(), under) != m_backdrops.end())
            hideHover();
    }
    return QObject::eventFilter(watched, event);
}
