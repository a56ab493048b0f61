/*
 * Start-up settings each program applies once its application object exists: the names Qt uses for
 * settings and the desktop, the default widget font, and Qt's own texts in Japanese.
 */
#include "StartUp.h"

#include "FontAliases.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace startup {

void useProgramFont() {
    QGuiApplication::setFont(QFont(fontaliases::defaultFamily(), 9));
}

void nameApplication(const QString& displayName) {
    QCoreApplication::setOrganizationName(QStringLiteral("velmo"));
    QCoreApplication::setApplicationName(QStringLiteral("velmo"));
    QGuiApplication::setApplicationDisplayName(displayName);
}

bool loadQtTranslations() {
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application there is nothing to own the translator, so no translation is loaded.
    if (!application)
        return false;
    // Parented to the application so it lives while installed; a failed load deletes it at once
    // instead.
    auto* translator = new QTranslator(application);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace startup
