#include "TestMain.h"
#include "WindowTest.h"
#include "tst_printpdf.h"

#include "CalibrationDialog.h"
#include "CalibrationPage.h"
#include "CardCanvas.h"
#include "CardDesign.h"
#include "CardRules.h"
#include "CommandButton.h"
#include "DesignHistory.h"
#include "ItemLabel.h"
#include "ItemNumbering.h"
#include "MainWindow.h"
#include "OnePointImage.h"
#include "PaperSettingsPanel.h"
#include "PrintDialog.h"
#include "ScriptedDialogs.h"
#include "SheetChoiceFile.h"
#include "SheetIllustration.h"
#include "SheetPresets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

// The paper-settings panel: its reset, its drawing, the sheet list and the calibration
// dialog.
class TestPaperSettings : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void resetYes();
    void resetNo();
    void illustration();
    void fullWidthNumbers_data();
    void fullWidthNumbers();
    void typingLimit();
    void panelShowsDesign_data();
    void panelShowsDesign();
    void sheetChoice();
    void calibration();
    void calibrationPrintOffersWhatApplies_data();
    void calibrationPrintOffersWhatApplies();
    void sheetKeptForNextRun();

private:
    // Walks the sheet list with the arrow keys to the sheet with this id, each step
    // choosing the sheet it lands on, as the keys do.
    void chooseSheetByKeys(const QString& id);
    // Fields in the order the reset writes them.
    QList<QLineEdit*> fields() const;
    void setOddValues();
};

void TestPaperSettings::init() {
    QVERIFY(openWindow());
    m_form->paperSettings()->show();
}

void TestPaperSettings::cleanup() {
    m_form.reset();
}

namespace {
// Canvas sizes are whole pixels.
bool sameSize(double mm, double expected) {
    return qAbs(mm - expected) < 0.3;
}
} // namespace

QList<QLineEdit*> TestPaperSettings::fields() const {
    return {m_form->paperField(PaperField::CardWidth),  m_form->paperField(PaperField::CardHeight),
            m_form->paperField(PaperField::GapAcross),  m_form->paperField(PaperField::GapDown),
            m_form->paperField(PaperField::MarginLeft), m_form->paperField(PaperField::MarginTop),
            m_form->paperField(PaperField::Rows)};
}

void TestPaperSettings::setOddValues() {
    const QStringList values{QStringLiteral("100"), QStringLiteral("60"), QStringLiteral("2.5"),
                             QStringLiteral("-1"),  QStringLiteral("4"),  QStringLiteral("-1.5"),
                             QStringLiteral("3")};
    const QList<QLineEdit*> all = fields();
    for (int f = 0; f < all.size(); ++f) {
        all[f]->selectAll();
        QTest::keyClicks(all[f], values[f]);
    }
    QTest::mouseClick(m_form->frameCheckBox(), Qt::LeftButton);
    QVERIFY(m_form->frameCheckBox()->isChecked());
    QVERIFY(sameSize(m_form->cardCanvas()->outerWidthMm(), 100));
}

void TestPaperSettings::resetYes() {
    setOddValues();
    m_form->itemInput(4)->setFocus();
    m_form->design().setItemPlace(4, 30, 20);
    m_form->design().setCardColour(Qt::yellow);
    const QString text = m_form->itemInput(4)->text();

    QStringList written;
    for (QLineEdit* field : fields())
        connect(field, &QLineEdit::textChanged, this,
                [&written](const QString& t) { written << t; });
    QList<double> widths;
    connect(&m_form->design(), &CardDesign::cardSizeChanged, this, [&] {
        widths << m_form->cardCanvas()->outerWidthMm() << m_form->cardCanvas()->outerHeightMm();
    });

    m_dialogs->answer(platform::Answer::Yes);
    QTest::mouseClick(m_form->paperSettings()->resetButton(), Qt::LeftButton);

    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    const platform::MessageRequest& asked = m_dialogs->messages().front();
    QCOMPARE(asked.text, QStringLiteral("用紙設定を初期設定に戻しますか？"));
    QCOMPARE(asked.title, MainWindow::caption());
    QCOMPARE(asked.icon, platform::MessageIcon::Question);
    QCOMPARE(asked.buttons, platform::MessageButtons::YesNo);

    QCOMPARE(written, (QStringList{"91", "55", "0", "0", "0", "0", "5"}));
    QVERIFY(!m_form->frameCheckBox()->isChecked());
    // The width comes first and takes effect with the old height, then the height.
    QCOMPARE(widths.size(), 4);
    QVERIFY(sameSize(widths[0], 91) && sameSize(widths[1], 60));
    QVERIFY(sameSize(widths[2], 91) && sameSize(widths[3], 55));

    const CardCanvas* canvas = m_form->cardCanvas();
    QVERIFY(sameSize(canvas->outerWidthMm(), 91));
    QVERIFY(sameSize(canvas->outerHeightMm(), 55));
    for (int i = 0; i < itemnumbering::itemCount; ++i) {
        const QPointF p = cardrules::defaultPlace(i, canvas->outerHeightMm());
        QCOMPARE(m_form->itemLabel(i)->left(), float(p.x()));
        QCOMPARE(m_form->itemLabel(i)->top(), float(p.y()));
    }
    // Nothing else of the design changes.
    QCOMPARE(m_form->itemInput(4)->text(), text);
    QCOMPARE(canvas->cardColour(), QColor(Qt::yellow));
}

void TestPaperSettings::resetNo() {
    setOddValues();
    m_form->design().setItemPlace(4, 30, 20);
    QStringList before;
    for (QLineEdit* field : fields())
        before << field->text();

    m_dialogs->answer(platform::Answer::No);
    QTest::mouseClick(m_form->paperSettings()->resetButton(), Qt::LeftButton);

    QCOMPARE(m_dialogs->messages().size(), size_t(1));
    QStringList after;
    for (QLineEdit* field : fields())
        after << field->text();
    QCOMPARE(after, before);
    QVERIFY(m_form->frameCheckBox()->isChecked());
    QVERIFY(sameSize(m_form->cardCanvas()->outerWidthMm(), 100));
    QCOMPARE(m_form->itemLabel(4)->left(), 30.f);
}

namespace {
// What the input method hands over when the user confirms "１０" typed in full-width mode.
void commitFromInputMethod(QWidget* field, const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}
} // namespace

void TestPaperSettings::fullWidthNumbers_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("card width") << "TextMS0"
                                << "１００"
                                << "100";
    QTest::newRow("gap with sign and point") << "TextMS2"
                                             << "－．５"
                                             << "-.5";
    QTest::newRow("left margin") << "TextIchi0"
                                 << "１０"
                                 << "10";
    QTest::newRow("top margin, minus sign") << "TextIchi1"
                                            << "−１．５"
                                            << "-1.5";
    QTest::newRow("rows") << "TextTK"
                          << "４"
                          << "4";
    QTest::newRow("size box") << "ComboFS"
                              << "２０"
                              << "20";
}

// Full-width digits typed through the input method land as ASCII: the field, the
// design the document is written from and what the window does all read the same.
void TestPaperSettings::fullWidthNumbers() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    const std::map<QString, QLineEdit*> byName = {
        {QStringLiteral("TextMS0"), m_form->paperField(PaperField::CardWidth)},
        {QStringLiteral("TextMS2"), m_form->paperField(PaperField::GapAcross)},
        {QStringLiteral("TextIchi0"), m_form->paperField(PaperField::MarginLeft)},
        {QStringLiteral("TextIchi1"), m_form->paperField(PaperField::MarginTop)},
        {QStringLiteral("TextTK"), m_form->paperField(PaperField::Rows)},
        {QStringLiteral("ComboFS"), m_form->fontSizeBox()->lineEdit()}};
    QLineEdit* edit = byName.at(field);
    edit->clear();
    commitFromInputMethod(edit, typed);
    QCOMPARE(edit->text(), shown);

    const PaperFields paper = m_form->paperFields();
    if (field == QLatin1String("TextMS0")) {
        QCOMPARE(paper.cardWidth, shown);
        QVERIFY(sameSize(m_form->cardCanvas()->outerWidthMm(), 100));
    } else if (field == QLatin1String("TextMS2")) {
        QCOMPARE(paper.gapAcross, shown);
    } else if (field == QLatin1String("TextIchi0")) {
        QCOMPARE(paper.marginLeft, shown);
    } else if (field == QLatin1String("TextIchi1")) {
        QCOMPARE(paper.marginTop, shown);
    } else if (field == QLatin1String("TextTK")) {
        QCOMPARE(paper.rows, shown);
    } else {
        QCOMPARE(m_form->itemLabel(m_form->state().selectedItem)->style().pointSize, 20.0f);
    }
}

// The card size and gaps take five typed characters; what the program writes stays whole.
void TestPaperSettings::typingLimit() {
    QLineEdit* gap = m_form->paperField(PaperField::GapAcross);
    gap->clear();
    QTest::keyClicks(gap, QStringLiteral("123456"));
    QCOMPARE(gap->text(), QStringLiteral("12345"));
    commitFromInputMethod(gap, QStringLiteral("６"));
    QCOMPARE(gap->text(), QStringLiteral("12345"));

    gap->setText(QStringLiteral("-0.0625"));
    QCOMPARE(gap->text(), QStringLiteral("-0.0625"));
    QTest::keyClick(gap, Qt::Key_End);
    QTest::keyClicks(gap, QStringLiteral("1"));
    QCOMPARE(gap->text(), QStringLiteral("-0.0625"));
    // Shortening it is an edit like any other, and so is replacing a character.
    QTest::keyClick(gap, Qt::Key_Backspace);
    QCOMPARE(gap->text(), QStringLiteral("-0.062"));
    gap->setSelection(1, 1);
    QTest::keyClicks(gap, QStringLiteral("1"));
    QCOMPARE(gap->text(), QStringLiteral("-1.062"));
    QVERIFY(gap->hasAcceptableInput());
}

void TestPaperSettings::panelShowsDesign_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("card width") << 0 << "70";
    QTest::newRow("card height") << 1 << "40.5";
    QTest::newRow("gap across") << 2 << "-0.0625";
    QTest::newRow("gap down") << 3 << "3";
    QTest::newRow("margin left") << 4 << "-1.5";
    QTest::newRow("margin top") << 5 << "2";
    QTest::newRow("rows") << 6 << "4";
}

// The panel shows what the design holds when the design changes it (a design read, the
// print command's size fix), and a typed field changes the design.
void TestPaperSettings::panelShowsDesign() {
    QFETCH(int, field);
    QFETCH(QString, text);
    CardDesign& design = m_form->design();
    const auto role = PaperFields::Field(field);
    QLineEdit* edit = fields()[field];
    design.setPaperText(role, text);
    QCOMPARE(edit->text(), text);
    design.setFrame(true);
    QVERIFY(m_form->frameCheckBox()->isChecked());

    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("8"));
    QCOMPARE(design.paperText(role), QStringLiteral("8"));
    QTest::mouseClick(m_form->frameCheckBox(), Qt::LeftButton);
    QVERIFY(!design.frame());
}

void TestPaperSettings::illustration() {
    const QLabel* image = m_form->paperSettings()->sheetIllustration();
    const QPixmap pixmap = image->pixmap();
    QCOMPARE(pixmap.size(), image->size());

    // Design pixels scaled to the label: the sheet's outside corner is clear, the three
    // cards are filled, the sheet between them is white.
    const QImage drawn = pixmap.toImage();
    const auto at = [&](double x, double y) {
        return drawn.pixelColor(int(x * drawn.width() / sheetillustration::designSize.width()),
                                int(y * drawn.height() / sheetillustration::designSize.height()));
    };
    QCOMPARE(at(0.5, 0.5).alpha(), 0);
    const QColor cardFill = at(150, 90);
    QVERIFY(cardFill.alpha() == 255 && cardFill != QColor(Qt::white));
    QCOMPARE(at(215, 90), cardFill);  // the card to the right
    QCOMPARE(at(150, 140), cardFill); // the card below
    QCOMPARE(at(186, 140), QColor(Qt::white));
}

void TestPaperSettings::chooseSheetByKeys(const QString& id) {
    QComboBox* box = m_form->paperSettings()->sheetBox();
    const int target = box->findData(id);
    QVERIFY(target > 0);
    box->setFocus();
    while (box->currentIndex() < target)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > target)
        QTest::keyClick(box, Qt::Key_Up);
}

void TestPaperSettings::sheetChoice() {
    PaperSettingsPanel* panel = m_form->paperSettings();
    QComboBox* box = panel->sheetBox();
    const SheetPresets& presets = SheetPresets::available();
    QCOMPARE(box->count(), int(presets.sheets().size()) + 1);
    QCOMPARE(box->currentText(), QStringLiteral("カスタム"));

    setOddValues();
    // A sheet after another with the same figures: the list shows the one chosen.
    const SheetPreset* elecom = presets.find(QStringLiteral("elecom-mt-jmn1wn"));
    QVERIFY(elecom);
    QVERIFY(presets.matching(elecom->paperFields()) != elecom);
    chooseSheetByKeys(elecom->id);
    QCOMPARE(box->currentText(), elecom->caption());
    QStringList shown;
    for (QLineEdit* field : fields())
        shown << field->text();
    QCOMPARE(shown, (QStringList{"91", "55", "0", "0", "14", "11", "5"}));
    QVERIFY(sameSize(m_form->cardCanvas()->outerWidthMm(), 91));
    QVERIFY(sameSize(m_form->cardCanvas()->outerHeightMm(), 55));

    // Editing a field afterwards: "カスタム"; the sheet's figures typed back: the sheet.
    QLineEdit* top = m_form->paperField(PaperField::MarginTop);
    top->selectAll();
    QTest::keyClicks(top, QStringLiteral("12"));
    QCOMPARE(box->currentText(), QStringLiteral("カスタム"));
    top->selectAll();
    commitFromInputMethod(top, QStringLiteral("１１"));
    QCOMPARE(box->currentText(), elecom->caption());

    // "カスタム" chosen over the sheet's figures leaves them as they are.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    QCOMPARE(m_form->design().paperTexts(), elecom->paperFields());
    QCOMPARE(box->currentText(), elecom->caption());

    // A sheet with gaps between its cards fills the gaps too, as one undoable step (the
    // key press onto it from the sheet before).
    const int gapped = box->findData(QStringLiteral("aone-51678"));
    chooseSheetByKeys(box->itemData(gapped - 1).toString());
    QCoreApplication::processEvents();
    const PaperFields before = m_form->design().paperTexts();
    const int steps = m_form->history().stack().count();
    QTest::keyClick(box, Qt::Key_Down);
    // The step closes when the event loop runs, as it does between two key presses.
    QCoreApplication::processEvents();
    shown.clear();
    for (QLineEdit* field : fields())
        shown << field->text();
    QCOMPARE(shown, (QStringList{"91", "55", "4", "2", "12", "7", "5"}));
    QCOMPARE(m_form->history().stack().count(), steps + 1);
    m_form->history().stack().undo();
    QCOMPARE(m_form->design().paperTexts(), before);
    m_form->history().stack().redo();

    // A design with other figures read in shows "カスタム" again.
    m_dialogs->answer(platform::Answer::Yes);
    QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
    QCOMPARE(box->currentText(), QStringLiteral("カスタム"));
}

void TestPaperSettings::calibration() {
    chooseSheetByKeys(QStringLiteral("aone-51002"));
    CalibrationDialog& dialog = m_form->calibrationDialog();
    QVERIFY(!dialog.isVisible());
    QTest::mouseClick(m_form->paperSettings()->calibrationButton(), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.sheetLabel()->text().contains(
        SheetPresets::available().find(QStringLiteral("aone-51002"))->caption()));

    // The page through the print dialog's PDF button: the sheet's marks, on A4.
    if (PdfProbe::available()) {
        const QString pdf = QDir::homePath() + QStringLiteral("/calibration.pdf");
        m_dialogs->answerFile(pdf);
        pressInPrintDialog(this, QStringLiteral("CommandPdf"));
        QTest::mouseClick(dialog.printButton(), Qt::LeftButton);
        const PdfProbe probe(pdf);
        QCOMPARE(probe.pageCount(), 1);
        QVERIFY(std::abs(probe.pageSizeMm().width() - 210) < 0.5);
        const CalibrationPage::Marks marks = CalibrationPage::marks(m_form->design().paperTexts());
        const QImage page = probe.render(1, 150);
        const QColor centre =
            PdfProbe::pixelAt(page, 150, marks.crosshairs[1].x() - 4, marks.crosshairs[1].y());
        QVERIFY(centre.red() > 180 && centre.green() < 120);
    }

    // Offsets typed as read, full-width too; the margins move by them.
    QLineEdit* right = dialog.offsetField(0);
    QLineEdit* down = dialog.offsetField(1);
    right->selectAll();
    QTest::keyClicks(right, QStringLiteral("1.5"));
    down->selectAll();
    commitFromInputMethod(down, QStringLiteral("－２"));
    QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
    QCOMPARE(m_form->paperField(PaperField::MarginLeft)->text(), QStringLiteral("15.5"));
    QCOMPARE(m_form->paperField(PaperField::MarginTop)->text(), QStringLiteral("9"));
    QCOMPARE(right->text(), QStringLiteral("0"));
    QCOMPARE(down->text(), QStringLiteral("0"));
    QCOMPARE(m_form->paperSettings()->sheetBox()->currentText(), QStringLiteral("カスタム"));

    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

void TestPaperSettings::calibrationPrintOffersWhatApplies_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("forPage");
    QTest::addColumn<bool>("forCards");
    QTest::newRow("printer") << QStringLiteral("ComboPrt") << true << true;
    QTest::newRow("properties") << QStringLiteral("Command2") << true << true;
    QTest::newRow("borderless note") << QStringLiteral("LabelF1") << true << true;
    QTest::newRow("PDF") << QStringLiteral("CommandPdf") << true << true;
    QTest::newRow("print") << QStringLiteral("CommandPrt0") << true << true;
    QTest::newRow("cancel") << QStringLiteral("CommandPrt1") << true << true;
    QTest::newRow("print shop PDF") << QStringLiteral("CommandPrintShopPdf") << false << true;
    QTest::newRow("print shop CMYK") << QStringLiteral("CheckPrintShopCmyk") << false << true;
    QTest::newRow("list of people") << QStringLiteral("CheckMerge") << false << true;
    QTest::newRow("list's note") << QStringLiteral("LabelMerge") << false << true;
    QTest::newRow("paper kind") << QStringLiteral("ComboPaperType") << false << true;
    QTest::newRow("paper kind label") << QStringLiteral("LabelPrt2") << false << true;
    QTest::newRow("cut paper note") << QStringLiteral("LabelF0") << false << false;
    QTest::newRow("test print") << QStringLiteral("CheckTprt") << false << true;
    QTest::newRow("copies label") << QStringLiteral("LabelPrt1") << false << true;
    QTest::newRow("copies") << QStringLiteral("TextPrt") << false << true;
    QTest::newRow("more copies") << QStringLiteral("CommandC0") << false << true;
    QTest::newRow("fewer copies") << QStringLiteral("CommandC1") << false << true;
}

// The calibration page is one page of plain A4: its print offers the printer and PDF
// only, and the card's print offers everything again.
void TestPaperSettings::calibrationPrintOffersWhatApplies() {
    QFETCH(QString, control);
    QFETCH(bool, forPage);
    QFETCH(bool, forCards);
    CalibrationDialog& calibration = m_form->calibrationDialog();
    QTest::mouseClick(m_form->paperSettings()->calibrationButton(), Qt::LeftButton);
    QVERIFY(calibration.isVisible());

    // Whether the control shows in the print dialog the button opens; cancelled then.
    std::optional<bool> seen;
    const auto lookAfter = [&](QWidget* button) {
        seen.reset();
        inPrintDialog(this, [&](PrintDialog& dialog) {
            if (auto* widget = dialog.findChild<QWidget*>(control))
                seen = widget->isVisible();
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CommandPrt1")),
                              Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
    };
    lookAfter(calibration.printButton());
    QVERIFY(seen.has_value());
    QCOMPARE(*seen, forPage);
    QTest::mouseClick(calibration.closeButton(), Qt::LeftButton);

    lookAfter(m_form->commandButton(Command::Print));
    QVERIFY(seen.has_value());
    QCOMPARE(*seen, forCards);
}

// The figures come back with velmora.ini; which of the sheets sharing them was chosen
// comes back from Velmo's own file.
void TestPaperSettings::sheetKeptForNextRun() {
    const QString elecom = QStringLiteral("elecom-mt-jmn1wn");
    chooseSheetByKeys(elecom);
    const QString kept = SheetChoiceFile::path(m_form->state().userFolder);
    QCOMPARE(SheetChoiceFile::read(kept), elecom);

    m_form->close();
    QVERIFY(openWindow());
    const SheetPreset* sheet = SheetPresets::available().find(elecom);
    QCOMPARE(m_form->design().paperTexts(), sheet->paperFields());
    QCOMPARE(m_form->paperSettings()->sheetBox()->currentText(), sheet->caption());

    // A file that cannot be replaced: the choice still applies, the user is told, and
    // the file keeps the earlier choice.
    QVERIFY(QFile::remove(kept));
    QVERIFY(QDir().mkdir(kept));
    chooseSheetByKeys(QStringLiteral("kokuyo-kj-v10"));
    QCOMPARE(m_form->paperSettings()->sheetBox()->currentText(),
             SheetPresets::available().find(QStringLiteral("kokuyo-kj-v10"))->caption());
    QVERIFY(!m_dialogs->messages().empty());
    QVERIFY(m_dialogs->messages().back().text.startsWith(
        QStringLiteral("用紙の選択を保存できませんでした")));
    QVERIFY(QDir().rmdir(kept));
}

VELMO_TEST_MAIN(TestPaperSettings)
#include "tst_papersettings.moc"
