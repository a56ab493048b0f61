#pragma once

#include <QString>

// What every Velmo program sets up once its application object exists.
namespace startup {

// Names the program to Qt: its own settings go to ~/.config/velmo/velmo.conf, and the
// desktop shows displayName. The card files it keeps elsewhere do not depend on it.
void nameApplication(const QString& displayName);

// Every widget and box of the program in the card's default face at 9 pt, as the
// Windows program shows them, rather than whatever the desktop's fontconfig picks for
// Japanese (often a monospace face). The font aliases must be loaded first.
void useProgramFont();

// Qt's own texts (message-box buttons, file, colour and page-setup dialogs) in Japanese,
// like the rest of the interface, whatever the locale. False when Qt's Japanese
// translation is not installed; the texts then stay English.
bool loadQtTranslations();

} // namespace startup
