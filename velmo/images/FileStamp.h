#pragma once

#include <QString>

// What identifies a file's content on disk without reading it: any write or replacement
// changes its change time or inode. A picture read once need not be decoded again while
// its file keeps the same stamp.
struct FileStamp {
    QString path;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = -1; // -1: no regular file
    long long changedNs = 0;
    long long modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;

    // The stamp of the regular file at path; an empty stamp (size -1) for anything else.
    static FileStamp of(const QString& path);
};
