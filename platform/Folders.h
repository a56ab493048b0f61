#pragma once

#include <QString>

// Where Velmo keeps things on this system. Paths are joined with "/".
namespace folders {

// The user's application-data folder ($XDG_DATA_HOME, ~/.local/share), created when
// missing. Empty when it cannot be had.
QString applicationDataFolder();

// The desktop folder, created when missing (a bundle is written there).
QString desktopFolder();

// The folder of the running program, symlinks resolved.
QString programFolder();
// The same before the application object exists (from /proc/self/exe, else argv[0]).
QString programFolderOf(const char* argv0);

// The base of the card library and the home of "oxpath.txt": the home folder with "/".
QString driveRoot();

// The per-user folder: the application-data folder followed by "/" and the name of the
// program folder. Created when missing (one level).
QString resolveUserFolder(const QString& applicationData, const QString& programFolder);

// The first field of a delimited text line: leading blanks skipped, a quoted field
// taken without its quotes, otherwise up to the first comma or line end.
QString firstDelimitedField(const QByteArray& fileContent);

// The card library folder: the folder named by "oxpath.txt" in root when that file
// exists and names an existing folder, otherwise root; followed directly by "名刺_Data".
// Created when missing.
QString resolveLibraryFolder(const QString& root);

// The bundle scratch folder shared by Velmo and Bindlex.
QString bundleScratchFolder();

// The lock file beside a scratch folder: one run at a time uses the folder.
QString scratchLockPath(const QString& scratchFolder);

} // namespace folders
