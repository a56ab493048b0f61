#pragma once

#include <QString>

#include <optional>

// The print settings file: the printer chosen last and the paper choice, as five lines of
// code page 932 text with CR LF ends (lines 3 to 5 empty).
class PrintSettingsFile {
public:
    // What a file says; a line the file does not have is empty.
    struct Contents {
        std::optional<QString> printer;   // line 1
        std::optional<QString> paperCode; // line 2: "0" for sheet paper, else the cut paper code
    };

    // userFolder + "/oxprt" + the program file's name without its extension.
    static QString path(const QString& userFolder, const QString& programFile);

    // Nothing when the file does not exist or cannot be read.
    static Contents read(const QString& path);

    // Writes the whole file, replacing the earlier one only once it is complete.
    static bool write(const QString& path, const QString& printer, const QString& paperCode);
};
