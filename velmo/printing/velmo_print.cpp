#include "CardDesign.h"
#include "CardPrinter.h"
#include "DesignLoader.h"
#include "Folders.h"
#include "FontAliases.h"
#include "PrintJobBuilder.h"
#include "PrintShopPdf.h"
#include "SafeFiles.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

// velmo-print DESIGN OUT.pdf [--cut] [--copies N] [--test] [--frame]: prints a saved card
// design to a PDF file with the paper settings the design holds. With --bleed MM or
// --crop-marks it writes the one-card page a print shop takes instead.
int main(int argc, char** argv) {
    // A command-line tool needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    fontaliases::load(folders::programFolder());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints a saved card design to a PDF file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("DESIGN"), QStringLiteral("the card document"));
    parser.addPositionalArgument(QStringLiteral("OUT.pdf"),
                                 QStringLiteral("the PDF file to write"));
    const QCommandLineOption cut(QStringLiteral("cut"), QStringLiteral("cut cards of 55 x 91 mm"));
    const QCommandLineOption copies(QStringLiteral("copies"), QStringLiteral("pages to print"),
                                    QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption test(QStringLiteral("test"), QStringLiteral("only the first row"));
    const QCommandLineOption frame(QStringLiteral("frame"),
                                   QStringLiteral("a frame round each card"));
    const QCommandLineOption bleed(
        QStringLiteral("bleed"),
        QStringLiteral("a print-shop PDF: one card with MM of bleed (3 by default)"),
        QStringLiteral("MM"), QStringLiteral("3"));
    const QCommandLineOption cropMarks(QStringLiteral("crop-marks"),
                                       QStringLiteral("a print-shop PDF with crop marks"));
    parser.addOptions({cut, copies, test, frame, bleed, cropMarks});
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 2) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    const bool printShop = parser.isSet(bleed) || parser.isSet(cropMarks);
    PrintShopOptions shop;
    shop.cropMarks = parser.isSet(cropMarks);
    bool bleedRead = false;
    shop.bleedMm = parser.value(bleed).toDouble(&bleedRead);
    if (printShop && (!bleedRead || !PrintShopPdf::validBleed(shop.bleedMm))) {
        std::fprintf(stderr, "velmo-print: the bleed is a number of millimetres from 0 to %g\n",
                     PrintShopPdf::maxBleedMm);
        return 2;
    }

    const QString designPath = arguments.at(0);
    PrintJob job;
    {
        // The document as the window would hold it after opening the file; the document's
        // own folder stands in for the card library.
        CardDesign design;
        const DesignLoader loader({QString(), QString(), true});
        const DesignLoader::Result loaded = loader.open(design, designPath);
        if (loaded.outcome != CardReading::Outcome::Read) {
            std::fprintf(stderr, "velmo-print: cannot read %s%s%s\n", qPrintable(designPath),
                         loaded.errorText.isEmpty() ? "" : ": ", qPrintable(loaded.errorText));
            return 1;
        }
        // A card printed without a picture it names is not the card designed: nothing is
        // printed, and the exit status says so.
        if (!loaded.refused.isEmpty()) {
            for (const QString& picture : loaded.refused)
                std::fprintf(stderr,
                             "velmo-print: cannot use the picture %s: not a complete "
                             "picture of a readable kind, or too large\n",
                             qPrintable(picture));
            return 1;
        }
        design.setFrame(parser.isSet(frame));
        PrintChoices choices;
        choices.paperKind = parser.isSet(cut) ? 1 : 0;
        choices.copies = parser.value(copies);
        choices.testPrint = parser.isSet(test);
        // The pictures as read go with the document; the job keeps the card-sized surface.
        job = printjob::fromDesign(design, choices);
    }

    if (!safefiles::isWritableTarget(arguments.at(1))) {
        std::fprintf(stderr, "velmo-print: %s is not a regular file; nothing written\n",
                     qPrintable(arguments.at(1)));
        return 1;
    }
    const bool written = printShop ? PrintShopPdf::write(arguments.at(1), job, shop)
                                   : CardPrinter::writePdf(arguments.at(1), job);
    if (!written) {
        std::fprintf(stderr, "velmo-print: cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    return 0;
}
