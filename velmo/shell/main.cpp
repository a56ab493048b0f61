#include "Form1.h"
#include "Folders.h"
#include "FontAliases.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The aliases for the Windows font names must be in fontconfig before Qt reads it.
    fontaliases::load(folders::programFolderOf(argc > 0 ? argv[0] : nullptr));
    QApplication app(argc, argv);
    QApplication::setFont(QFont(fontaliases::defaultFamily(), 9));
    Form1 window;
    window.show();
    return app.exec();
}
