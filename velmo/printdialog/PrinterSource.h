#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What the print dialog asks of the system's printers: their names, the current one and
// each one's papers. The system's CUPS printers unless replaced (tests).
struct PrinterSource {
    // One paper of a driver: its paper code and its portrait size in millimetres.
    struct Paper {
        int code = 0;
        QSizeF sizeMm;
    };

    std::function<QStringList()> names;
    std::function<QString()> defaultName;
    std::function<std::vector<Paper>(const QString& printerName)> papers;

    static PrinterSource system();
};
