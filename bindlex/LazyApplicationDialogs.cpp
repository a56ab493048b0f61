#include "LazyApplicationDialogs.h"

#include "Folders.h"
#include "FontAliases.h"
#include "QtDialogs.h"
#include "StartUp.h"

LazyApplicationDialogs::LazyApplicationDialogs(char* programName)
    : m_argv{programName, nullptr}
    , m_dialogs(std::make_unique<platform::QtDialogs>()) {}

LazyApplicationDialogs::~LazyApplicationDialogs() = default;

void LazyApplicationDialogs::ensureApplication() {
    // Scripts and tests ask for a platform that cannot show a box; the message then goes
    // to standard error, which needs no application object at all.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform == "offscreen" || platform == "minimal")
        return;
    if (!QCoreApplication::instance()) {
        // The aliases for the Windows font names must be in fontconfig before Qt reads it.
        fontaliases::load(folders::programFolderOf(m_argv[0]));
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
        startup::loadQtTranslations();
        startup::useProgramFont();
    }
}

platform::Answer LazyApplicationDialogs::showMessage(const platform::MessageRequest& request) {
    ensureApplication();
    return m_dialogs->message(request);
}

std::optional<QString>
LazyApplicationDialogs::showFileDialog(const platform::FileRequest& request) {
    ensureApplication();
    return m_dialogs->chooseFile(request);
}

std::optional<QColor> LazyApplicationDialogs::showColourDialog(const QColor& initial) {
    ensureApplication();
    return m_dialogs->chooseColour(initial);
}
