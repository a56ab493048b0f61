#include "CalibrationPage.h"
#include "CardDesign.h"
#include "CardPrinter.h"
#include "DesignLoader.h"
#include "Folders.h"
#include "FontAliases.h"
#include "MergeJobs.h"
#include "PrintPreparation.h"
#include "PrintShopCheck.h"
#include "PrintShopPdf.h"
#include "PrintTotal.h"
#include "SafeFiles.h"
#include "SheetPresets.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <vector>

#include <unistd.h>

namespace {

// The name of the first of the options given on the command line, or none.
QString firstGiven(const QCommandLineParser& parser,
                   std::initializer_list<const QCommandLineOption*> options) {
    for (const QCommandLineOption* option : options)
        if (parser.isSet(*option))
            return option->names().constFirst();
    return {};
}

// The pages done on a terminal's stderr, over one line, so a long list shows it moves; a
// log or a pipe gets none of it.
PageProgress terminalProgress() {
    if (!::isatty(STDERR_FILENO))
        return {};
    return [](qint64 done, qint64 total) {
        std::fprintf(stderr, "\rvelmo-print: page %lld of %lld", static_cast<long long>(done),
                     static_cast<long long>(total));
        if (done == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
        return true;
    };
}

} // namespace

// velmo-print DESIGN OUT.pdf [--cut] [--copies N] [--test] [--frame] [--portrait]
// [--sheet ID] [--merge LIST.csv]: prints a saved card design to a PDF file with the paper settings
// the design holds, or those of a sheet from the sheet list; with a list, once for each
// person in it. With --bleed MM or --crop-marks it writes the one-card pages a print
// shop takes instead (one page a person with a list), and with --pdfx that page in CMYK as
// PDF/X-1a:2001. velmo-print --list-sheets lists
// the sheets; velmo-print --calibration OUT.pdf [--sheet ID] writes the page of
// "印刷位置の調整". A print-shop PDF is checked first (PrintShopCheck): the warnings go
// to stderr and the file is written all the same. Exit 0 when all is printed, 1 when
// nothing is, 2 for a wrong command line, 3 when the list had rows that were refused and
// the others were printed, 4 with --strict when the check warned (the file is written).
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
    const QCommandLineOption pdfx(
        QStringLiteral("pdfx"),
        QStringLiteral("with a print-shop PDF: CMYK for coated paper (FOGRA39), PDF/X-1a:2001"));
    const QCommandLineOption strict(
        QStringLiteral("strict"),
        QStringLiteral("with a print-shop PDF: exit 4 when the print shop's check warns"));
    const QCommandLineOption portrait(
        QStringLiteral("portrait"),
        QStringLiteral("a vertical card read upright: the cut card and the print-shop page "
                       "portrait, the card turned a quarter turn clockwise (a design saved "
                       "in portrait view prints so without it)"));
    const QCommandLineOption merge(QStringLiteral("merge"),
                                   QStringLiteral("one card or sheet for each row of a CSV list"),
                                   QStringLiteral("LIST.csv"));
    const QCommandLineOption sheet(QStringLiteral("sheet"),
                                   QStringLiteral("the paper settings of a sheet from the list"),
                                   QStringLiteral("ID"));
    const QCommandLineOption listSheets(QStringLiteral("list-sheets"),
                                        QStringLiteral("lists the sheets and ends"));
    const QCommandLineOption calibration(
        QStringLiteral("calibration"),
        QStringLiteral("writes the printing-position calibration page instead of a design"),
        QStringLiteral("OUT.pdf"));
    parser.addOptions({cut, copies, test, frame, bleed, cropMarks, pdfx, strict, portrait, merge,
                       sheet, listSheets, calibration});
    parser.process(app);

    // An option the chosen kind of output would not use is refused rather than dropped,
    // so a run never writes something other than what its command line asked for.
    const bool printShop = parser.isSet(bleed) || parser.isSet(cropMarks);
    const QString unused = parser.isSet(calibration)
                               ? firstGiven(parser, {&cut, &copies, &test, &frame, &bleed,
                                                     &cropMarks, &pdfx, &strict, &portrait, &merge})
                           : printShop ? firstGiven(parser, {&cut, &test, &frame})
                                       : QString();
    for (const QCommandLineOption* shopOnly : {&strict, &pdfx}) {
        if (!printShop && !parser.isSet(calibration) && parser.isSet(*shopOnly)) {
            std::fprintf(stderr,
                         "velmo-print: --%s is for a print-shop PDF (--bleed or --crop-marks)\n",
                         qPrintable(shopOnly->names().constFirst()));
            return 2;
        }
    }
    if (!unused.isEmpty()) {
        std::fprintf(stderr, "velmo-print: --%s cannot be used with %s\n", qPrintable(unused),
                     parser.isSet(calibration) ? "--calibration" : "--bleed or --crop-marks");
        return 2;
    }

    // The sheet list is read, and its faults told, only by a run that uses it.
    const auto sheets = []() -> const SheetPresets& {
        const SheetPresets& presets = SheetPresets::available();
        for (const SheetPresets::Problem& problem : presets.problems())
            std::fprintf(stderr, "velmo-print: %s:%d: %s\n", qPrintable(problem.file), problem.line,
                         qPrintable(problem.text));
        return presets;
    };
    if (parser.isSet(listSheets)) {
        for (const SheetPreset& s : sheets().sheets())
            std::printf("%s\t%s\n", qPrintable(s.id), qPrintable(s.caption()));
        return 0;
    }
    const SheetPreset* chosenSheet = nullptr;
    if (parser.isSet(sheet)) {
        chosenSheet = sheets().find(parser.value(sheet));
        if (!chosenSheet) {
            std::fprintf(stderr, "velmo-print: no sheet %s (velmo-print --list-sheets)\n",
                         qPrintable(parser.value(sheet)));
            return 2;
        }
    }
    if (parser.isSet(calibration)) {
        const QString out = parser.value(calibration);
        const PaperFields paper = chosenSheet ? chosenSheet->paperFields() : PaperFields();
        const QString title = chosenSheet ? chosenSheet->caption() : QStringLiteral("カスタム");
        if (!parser.positionalArguments().isEmpty()) {
            std::fputs(qPrintable(parser.helpText()), stderr);
            return 2;
        }
        if (!CalibrationPage::writePdf(out, paper, title)) {
            std::fprintf(stderr, "velmo-print: cannot write %s\n", qPrintable(out));
            return 1;
        }
        return 0;
    }
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 2) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    PrintShopOptions shop;
    shop.cropMarks = parser.isSet(cropMarks);
    shop.cmyk = parser.isSet(pdfx);
    bool bleedRead = false;
    shop.bleedMm = parser.value(bleed).toDouble(&bleedRead);
    if (printShop && (!bleedRead || !PrintShopPdf::validBleed(shop.bleedMm))) {
        std::fprintf(stderr, "velmo-print: the bleed is a number of millimetres from 0 to %g\n",
                     PrintShopPdf::maxBleedMm);
        return 2;
    }

    const QString& designPath = arguments.at(0);
    // The list first: a list that cannot be used leaves the output alone.
    std::optional<MergeList> list;
    if (parser.isSet(merge)) {
        const QString listPath = parser.value(merge);
        list = MergeList::read(listPath);
        if (list->fileError() != MergeList::FileError::None) {
            std::fprintf(stderr, "velmo-print: cannot use the list %s: %s\n", qPrintable(listPath),
                         qPrintable(MergeList::describe(list->fileError())));
            return 1;
        }
        for (const MergeList::BadRow& row : list->badRows())
            std::fprintf(stderr, "velmo-print: %s:%d: %s; not printed\n", qPrintable(listPath),
                         row.line, qPrintable(MergeList::describe(row.error)));
        if (list->people().empty()) {
            std::fprintf(stderr, "velmo-print: nobody to print in %s; nothing written\n",
                         qPrintable(listPath));
            return 1;
        }
    }

    std::vector<PrintJob> jobs;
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
        // Asked for, or the design's own view; a label sheet holds the card as it lies.
        if (parser.isSet(portrait))
            design.setPortraitView(true);
        if (chosenSheet)
            SheetPresets::apply(design, *chosenSheet);
        PrintChoices choices;
        choices.paperKind = parser.isSet(cut) ? 1 : 0;
        choices.copies = parser.value(copies);
        choices.testPrint = parser.isSet(test);
        // The pictures as read go with the document; the job keeps the card-sized surface.
        if (list && printjob::onePointSameForEveryone(design)) {
            // Told, not refused: a logo is meant to be the same on every card.
            std::fprintf(stderr, "velmo-print: %s\n", qPrintable(printjob::sameForEveryoneText()));
        }
        std::vector<int> withoutCode;
        jobs = printjob::prepare(design, choices, list ? &*list : nullptr, &withoutCode);
        for (const int line : withoutCode)
            std::fprintf(stderr, "velmo-print: %s:%d: %s\n", qPrintable(parser.value(merge)), line,
                         qPrintable(printjob::withoutCodeText()));
    }

    // A list may ask for more than any print should make; refused whole, before any page.
    if (list) {
        const qint64 cards = printjob::cardCount(jobs, printShop);
        if (cards > printjob::maxListCards) {
            std::fprintf(stderr, "velmo-print: %s: %s; nothing written\n",
                         qPrintable(parser.value(merge)),
                         qPrintable(printjob::tooManyCardsText(cards)));
            return 1;
        }
    }

    if (!safefiles::isWritableTarget(arguments.at(1))) {
        std::fprintf(stderr, "velmo-print: %s is not a regular file; nothing written\n",
                     qPrintable(arguments.at(1)));
        return 1;
    }
    // The print shop's check, before the file: warnings, never a refusal.
    bool warned = false;
    if (printShop) {
        for (const PrintShopCheck::Warning& warning : PrintShopCheck::check(jobs, shop)) {
            std::fprintf(stderr, "velmo-print: %s\n",
                         qPrintable(PrintShopCheck::describe(warning)));
            warned = true;
        }
    }
    const PageProgress progress = terminalProgress();
    const bool written = printShop ? PrintShopPdf::write(arguments.at(1), jobs, shop, progress)
                                   : CardPrinter::writePdf(arguments.at(1), jobs, progress);
    if (!written) {
        std::fprintf(stderr, "velmo-print: cannot write %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    if (list && !list->badRows().empty())
        return 3;
    return warned && parser.isSet(strict) ? 4 : 0;
}
