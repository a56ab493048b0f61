#include "CardOpener.h"

#include "CardDesign.h"
#include "Dialogs.h"
#include "ImageTexts.h"
#include "MainWindow.h"
#include "OnePointPicture.h"

#include <QCheckBox>

CardOpener::CardOpener(MainWindow& form, CardDesign& design, OnePointPicture& onePoint)
    : QObject(&form)
    , m_form(form)
    , m_design(design)
    , m_onePoint(onePoint) {}

DesignLoader::Result CardOpener::open(const QString& path) {
    const WindowState& state = m_form.state();
    // The companion background is shown from a working copy in the per-user folder, so
    // pastes never write into the design's own file.
    const DesignLoader loader({state.libraryFolder, state.userFolder, false});
    DesignLoader::Hooks hooks;
    hooks.newCard = [this] { m_form.newCard(); };
    hooks.askForOnePoint = [this] { m_onePoint.runTickRule(); };
    hooks.scaleChosen = [this](int index) { m_onePoint.showScaleWarning(index); };
    DesignLoader::Result result = loader.open(m_design, path, hooks);
    if (result.outcome != CardReading::Outcome::Read)
        return result;
    // The file the picture was just read from holds it: a save may copy it as it is.
    if (result.onePoint == onepointloader::Outcome::Loaded)
        m_onePoint.files().note(m_design.onePointPath(), m_design.onePointPicture());

    // A document's 0 or 1 takes the box out of the greyed state for good.
    if (result.onePointShown && *result.onePointShown != 2)
        m_form.onePointCheckBox()->setTristate(false);
    // The views followed the design as the open changed it, whether or not an input
    // field gains the focus after it.

    // Never while the window starts up: the resume state is read before it is shown.
    if (result.displayMessage && m_form.isVisible())
        platform::dialogs().inform(*result.displayMessage, MainWindow::caption(),
                                   platform::MessageIcon::Critical);
    if (result.onePoint == onepointloader::Outcome::Invalid)
        platform::dialogs().inform(imagetexts::invalidPicture(), MainWindow::caption(),
                                   platform::MessageIcon::Critical);
    return result;
}
