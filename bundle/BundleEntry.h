#pragma once

#include <QString>

// One directory entry of a bundle as read: its name, its size and where its data starts.
struct BundleEntry {
    QString name;
    qint64 dataSize = 0;
    qint64 dataOffset = 0;
};
