/*
 * Gives every command button a QAction, passes the button's click to it and joins each action to
 * what the command does, inside a DesignHistory::Step that is named when the command changes the
 * design. A hover highlight, one HoverMask on the window and one on each panel, is put over the
 * button the mouse moves on. The layer in use is stored in the window state, so hideHover hides
 * the same mask later. The backdrops track the mouse through this object's event filter, so bare
 * backdrop under the pointer takes the highlight away.
 */
#include "CommandBar.h"

#include "BackgroundPicture.h"
#include "CommandButton.h"
#include "ControlNames.h"
#include "DesignHistory.h"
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

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QUrl>

#include <algorithm>
#include <optional>

CommandBar::CommandBar(MainWindow& form, const Parts& parts)
    : QObject(&form)
    , m_form(form)
    , m_parts(parts) {
    // The masks' order follows HoverLayer (0 window, 1 paper settings, 2 library), because
    // hoverMask and hideHover index this array by that value.
    m_masks[0] = new HoverMask(&form);
    m_masks[1] = new HoverMask(form.paperSettings());
    m_masks[2] = new HoverMask(form.libraryFrame());
    for (int i = 0; i < int(m_masks.size()); ++i)
        controlnames::name(m_masks[i], "ShapeCMask", i);

    // Command(i) holds for every i because the enum's values run without gaps from 0 to
    // commandCount - 1.
    for (std::size_t i = 0; i < commandCount; ++i) {
        CommandButton* button = form.commandButton(Command(i));
        // A button with no tool tip lends its caption to the action's text.
        auto* action =
            new QAction(button->toolTip().isEmpty() ? button->text() : button->toolTip(), this);
        m_actions[i] = action;
        connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
        connect(button, &CommandButton::mouseMoved, this, &CommandBar::hoverOver);
        // Made before any handler below is connected, and Qt calls slots in connection order, so
        // the highlight is hidden before the command runs.
        connect(action, &QAction::triggered, this, &CommandBar::hideHover);
    }
    // name: the step a command that changes the design makes; none for the others.
    const auto on = [this](Command command, auto handler,
                           std::optional<StepName> name = std::nullopt) {
        // The Step is built before the handler runs and destroyed when the lambda returns, so
        // every question and file the handler opens falls inside it; handler and name are copied
        // into the lambda.
        connect(action(command), &QAction::triggered, this, [this, handler, name] {
            // A command is one step of the history, its questions and files included.
            const DesignHistory::Step step = name ? DesignHistory::Step(m_form.history(), *name)
                                                  : DesignHistory::Step(m_form.history());
            // Both forms reach `on`: member function pointers of this class and plain lambdas.
            if constexpr (std::is_member_function_pointer_v<decltype(handler)>)
                (this->*handler)();
            else
                handler();
        });
    };
    on(Command::PaperSettings, &CommandBar::toggleSettingsPanel);
    on(Command::Manual, &CommandBar::openManual);
    on(Command::HomePage, &CommandBar::openHomePage);
    on(
        Command::OpenOnePointImage, [this] { m_parts.onePoint.openImageCommand(); },
        StepName::OnePoint);
    // The print's only change to the design is its card-size fix.
    on(
        Command::Print, [this] { m_parts.print.print(); }, StepName::CardSize);
    // The tool's step is OnePoint because startLogoTool ends by ticking the one-point box.
    on(Command::LogoTool, &CommandBar::startLogoTool, StepName::OnePoint);
    on(Command::ClosePaperSettings, [this] { m_form.paperSettings()->hide(); });
    on(Command::Save, [this] { m_parts.library.showLibraryPanel(LibraryMode::Save); });
    on(Command::Open, [this] { m_parts.library.showLibraryPanel(LibraryMode::Open); });
    on(Command::NewCard, &CommandBar::askNewCard, StepName::NewCard);
    on(
        Command::OpenBackground, [this] { m_parts.background.backgroundCommand(); },
        StepName::Background);
    on(
        Command::RotateOnePoint, [this] { m_parts.onePoint.rotate(); }, StepName::Rotate);
    on(
        Command::FontToAll, [this] { m_parts.styleBar.applyFontToAll(); }, StepName::FontToAll);
    on(
        Command::PasteOnePoint, [this] { m_parts.background.pasteIntoBackground(); },
        StepName::Paste);
    on(Command::CloseLibrary, [this] { m_form.libraryFrame()->hide(); });
    // The backdrops: crossing any of them takes the highlight away.
    m_backdrops = {&form,
                   form.styleBand(),
                   form.versionBand(),
                   form.paperSettingsTitle(),
                   form.libraryTitle(),
                   form.paperSettings(),
                   form.libraryFrame()};
    // Mouse tracking makes move events arrive with no button held, which the highlight needs.
    for (QWidget* backdrop : m_backdrops) {
        backdrop->setMouseTracking(true);
        backdrop->installEventFilter(this);
    }
}

QString CommandBar::homePageAddress() {
    QSettings settings;
    // Without the "homePage" key the built-in address is used.
    return settings.value(QStringLiteral("homePage"), QStringLiteral("https://www.orvantex.jp/"))
        .toString();
}

QString CommandBar::logoToolQuestion() {
    // The major version is put into the question, and "\r\n" starts its second line.
    return QStringLiteral("装飾文字（ロゴ）") + QStringLiteral(" Ver") +
           QString::number(MainWindow::majorVersion) +
           QStringLiteral(" をインストールする必要があります。") + QStringLiteral("\r\n") +
           QStringLiteral("インストールしますか？");
}

void CommandBar::toggleSettingsPanel() {
    QWidget* panel = m_form.paperSettings();
    // isHidden reads the panel's own hidden flag, so each call flips it.
    panel->setVisible(panel->isHidden());
    // Raised only on showing, so that it lies above the window's other children.
    if (panel->isVisible())
        panel->raise();
}

void CommandBar::openManual() {
    // The path is kept for the failure message, which tells the user which file to open by hand.
    const QString manual = folders::programFolder() + QStringLiteral("/velmo.htm");
    // The callback gets the path by value because it may run after this method has returned.
    platform::launcher().openUrl(QUrl::fromLocalFile(manual), [manual](bool opened) {
        if (!opened)
            platform::dialogs().inform(
                QStringLiteral("説明書を表示できませんでした。\r\n"
                               "ブラウザーで次のファイルを開いてください。\r\n") +
                    manual,
                MainWindow::caption(), platform::MessageIcon::Warning);
    });
}

void CommandBar::openHomePage() {
    platform::launcher().openUrl(QUrl(homePageAddress()), [](bool opened) {
        if (!opened)
            platform::dialogs().inform(
                QStringLiteral("ホームページを表示できませんでした。\r\n"
                               "ブラウザーで次のアドレスを開いてください。\r\n") +
                    homePageAddress(),
                MainWindow::caption(), platform::MessageIcon::Warning);
    });
}

void CommandBar::startLogoTool() {
    const QString folder = folders::programFolder();
    const QString tool = folder + QStringLiteral("/glyfaro");
    // When the tool is absent, a Yes to the install question opens the home page; a No does
    // nothing further.
    if (QFileInfo(tool).isFile()) {
        // The tool finds its own files relative to the current folder.
        platform::launcher().startDetached(tool, {QStringLiteral("velmora")}, folder);
    } else if (platform::dialogs().askYesNo(logoToolQuestion(), MainWindow::caption(),
                                            platform::MessageIcon::None)) {
        openHomePage();
    }
    // Runs in every case: tool started, install declined or home page opened.
    m_form.onePointCheckBox()->setChecked(true);
}

void CommandBar::askNewCard() {
    // No is the default answer, so a careless Enter keeps the current edit.
    if (platform::dialogs().askYesNo(QStringLiteral("現在の編集は破棄しますか？"),
                                     QStringLiteral("新規作成"), platform::MessageIcon::None,
                                     platform::Answer::No))
        m_form.newCard();
}

void CommandBar::hoverOver(Command command) {
    CommandButton* button = m_form.commandButton(command);
    // The close buttons sit on their panels, so their highlight must be a child of that panel: the
    // button's geometry is in its parent's coordinates, and the mask takes it as it is. For
    // example ClosePaperSettings gives layer 1, the mask on paperSettings.
    const HoverLayer layer = command == Command::ClosePaperSettings ? HoverLayer::PaperSettings
                             : command == Command::CloseLibrary     ? HoverLayer::Library
                                                                    : HoverLayer::Window;
    // Stored so that hideHover, called from any action, hides the mask that was shown.
    m_form.state().hoverMaskIndex = std::int16_t(layer);
    HoverMask* shape = hoverMask(layer);
    shape->setGeometry(button->geometry());
    shape->show();
    // Raised so the mask is drawn over the button it covers.
    shape->raise();
}

void CommandBar::hideHover() {
    // Only the last-shown mask is hidden; a mask is never shown elsewhere without this index
    // changing.
    m_masks[m_form.state().hoverMaskIndex]->hide();
}

bool CommandBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // A move over a control that does not track the mouse (a check box, a label)
        // bubbles up to the backdrop behind it; only the backdrop's own area counts.
        const auto* backdrop = static_cast<QWidget*>(watched);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // childAt gives the deepest child at the point, or null over the backdrop itself. A child
        // that is itself a backdrop (a panel inside the window) counts as bare area; any other
        // control keeps the highlight.
        QWidget* under = backdrop->childAt(at);
        if (!under || std::find(m_backdrops.begin(), m_backdrops.end(), under) != m_backdrops.end())
            hideHover();
    }
    // The filter never consumes the event, so the backdrop still handles it.
    return QObject::eventFilter(watched, event);
}
