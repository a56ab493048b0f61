/*
 * Builds the source from Qt's printer queries and PrinterPapers. Each function asks the system
 * afresh on every call.
 */
#include "PrinterSource.h"

#include "PrinterPapers.h"

#include <QPrinterInfo>

PrinterSource PrinterSource::system() {
    PrinterSource source;
    source.names = [] { return QPrinterInfo::availablePrinterNames(); };
    source.defaultName = [] { return QPrinterInfo::defaultPrinterName(); };
    source.papers = [](const QString& name) { return PrinterPapers::ofPrinter(name); };
    return source;
}
