/*
 * Runs one Bindlex pass over the program's arguments, with message boxes that are built lazily,
 * installed for the length of the run and removed before the status is returned.
 */
#include "Bindlex.h"
#include "Folders.h"
#include "LazyApplicationDialogs.h"

#include <QFile>
#include <QStringList>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));

    platform::installDialogs(std::make_unique<LazyApplicationDialogs>(argv[0]));
    // Without an application data folder the resolver returns an empty path, which Bindlex reads
    // as no scratch folder.
    const auto scratch = [] {
        return folders::applicationDataFolder().isEmpty() ? QString()
                                                          : folders::bundleScratchFolder();
    };
    const int status = Bindlex(scratch).run(Bindlex::commandLineFrom(arguments));
    // The application object, if one was made, goes before the program ends.
    platform::installDialogs(nullptr);
    return status;
}
