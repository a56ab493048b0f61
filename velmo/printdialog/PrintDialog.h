#pragma once

#include "MergeList.h"
#include "PrintJobBuilder.h"
#include "PrinterSource.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

// The print dialog. It chooses the printer, the paper (label sheet or cut cards), the
// copies and a test print, and never prints: it returns how it was closed and what it
// chose (ask()), and the caller prints. Made once on first use and kept for the whole run, so the
// printer list and the settings file are read only once.
//
// The dialog owns the program's current printer (printer()): choosing a printer makes it
// current at once. Without any printer "印刷開始" says so and the dialog stays open; both
// paper kinds can still be chosen for PDF output. "PDF保存" asks for a file name and closes like
// "印刷開始", with pdfPath() set; the caller then prints the same pages to that file instead.
// "入稿用PDF" does the same with printShop set: the caller writes the one-card page for a print
// shop; with "CMYKで書き出す (PDF/X-1a)" ticked beside it, printShopCmyk is set too and the
// page is written in CMYK as PDF/X-1a.
//
// "差し込み印刷" asks for a CSV list of people (MergeList), reads it at once and tells the
// user which rows will not print; the request then carries the list, and the caller prints
// the design once for each person. A list is for one print: the box is clear at each show.
// With a list chosen, a note says when the one-point picture goes the same onto every
// card (setOnePointSameForEveryone, which the caller sets from the design before ask()).
//
// A page of plain A4 printed once (the calibration page, Output::PlainPage) takes only the
// printer, its properties and PDF保存: the paper kind, the test print, the copies, the
// print shop's PDF and the list of people do not apply to it and are hidden.
//
//   form.enableCopies();
//   const PrintDialog::Request request = form.ask();
//   if (request.print) { job = printjob::fromDesign(design, request.choices);
//       request.pdfPath.isEmpty() ? PrinterOutput::printCards(form.printer(), job)
//                                 : CardPrinter::writePdf(request.pdfPath, job); }
class PrintDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetPaper = 0;
    static constexpr int cutPaper = 1;

    explicit PrintDialog(const QString& settingsPath,
                         PrinterSource source = PrinterSource::system(), QWidget* parent = nullptr);
    ~PrintDialog() override;

    // What is to be printed: the card, or a page of plain A4 printed once.
    enum class Output { Cards, PlainPage };

    // How the dialog was closed and what it chose then.
    struct Request {
        bool print = false; // "印刷開始" or "PDF保存"; false for cancel or the close box
        QString pdfPath;    // the file "PDF保存" asked for; empty for the printer
        PrintChoices choices;
        bool printShop = false; // "入稿用PDF": pdfPath gets the print shop's page
        // The people to print for; nothing for the design as it is.
        std::optional<MergeList> mergeList;
        bool printShopCmyk = false; // with printShop: the page in CMYK, PDF/X-1a
    };
    // Shows the dialog until it is closed and returns what it was closed with.
    Request ask(Output output = Output::Cards);
    // Shows it again after a print that could not start: every choice as it was, the
    // list of people too, for the same output.
    Request askAgain();
    Output output() const { return m_output; }
    // The last close; none before the first.
    const std::optional<Request>& lastRequest() const { return m_request; }
    // True unless the dialog was last closed by cancel or the close box.
    bool printRequested() const;
    // The PDF file chosen with "PDF保存"; empty after "印刷開始", cancel or close.
    QString pdfPath() const { return m_pdfPath; }

    QPrinter& printer() { return *m_printer; }
    QString currentPrinterName() const { return m_currentPrinter; }
    int paperKind() const;
    QString cutPaperCode() const;
    QString copies() const;
    bool testPrint() const;
    // Whether "入稿用PDF" writes CMYK (PDF/X-1a), as the box shows now.
    bool printShopCmyk() const;
    // The choices a print job takes from the dialog, as the controls show them now.
    PrintChoices choices() const;

    // The print command makes the copies field editable before each show; the ▲ and ▼
    // buttons follow it when the dialog is shown or sized.
    void enableCopies();
    // Whether the design's one-point picture would print the same for every person of a
    // list (printjob::onePointSameForEveryone); the note shows while a list is chosen.
    void setOnePointSameForEveryone(bool same);

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void load();
    void selectPrinter();
    void scanPapers();
    void paperKindChanged(int index);
    // Shows the controls that apply to the output and the paper kind.
    void showControlsFor(Output output);
    void stepCopies(double step);
    void keyStep(int step);
    void showProperties();
    void printOnPrinter();
    void saveAsPdf();
    void saveForPrintShop();
    bool askPdfPath(const QString& title);
    void finish(int index);
    Request currentRequest(bool print) const;
    void syncCopyButtons();
    void mergeClicked(bool checked);
    void clearMergeList();
    void showSameForEveryone();

    QString m_settingsPath;
    PrinterSource m_source;
    std::unique_ptr<QPrinter> m_printer;
    QString m_currentPrinter;
    QString m_pdfPath;
    bool m_printShop = false;
    // The printer's code of the cut-card paper, when it has one; empty for none.
    QString m_cutPaperCode;
    std::optional<Request> m_request;
    std::optional<MergeList> m_mergeList;
    QString m_mergePath; // the list chosen last, offered again
    bool m_placed = false;
    Output m_output = Output::Cards;

    QComboBox* m_printerList = nullptr;
    QLabel* m_paperKindLabel = nullptr;
    QComboBox* m_paperKindList = nullptr;
    QLabel* m_cutPaperNote = nullptr;
    QLabel* m_sheetPaperNote = nullptr;
    QCheckBox* m_testPrintCheckBox = nullptr;
    QLabel* m_copiesLabel = nullptr;
    QLineEdit* m_copiesField = nullptr;
    QPushButton* m_copiesUpButton = nullptr;
    QPushButton* m_copiesDownButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_propertiesButton = nullptr;
    QPushButton* m_pdfButton = nullptr;
    QPushButton* m_printShopButton = nullptr;
    QCheckBox* m_printShopCmykCheckBox = nullptr;
    QCheckBox* m_mergeCheckBox = nullptr;
    QLabel* m_mergeNote = nullptr;
    QLabel* m_sameForEveryoneNote = nullptr;
    bool m_onePointSameForEveryone = false;
};
