#include "TestMain.h"
#include "WindowTest.h"

#include "CardDesign.h"
#include "DesignHistory.h"
#include "ImageScale.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "PictureMasters.h"
#include "QrCode.h"
#include "QrDialog.h"
#include "QrOrigin.h"
#include "Screen.h"
#include "TestTools.h"

#include <QCheckBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The QR code command from the window: the dialog with the fields guessed from the typed
// card, the choice of URL or contact, and the code that becomes the one-point image's
// working copy at the chosen size.
class TestQrWindow : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void contactFromTheCard();
    void cardFieldsInTheCode();
    void urlFromTheCard();
    void typedUrl_data();
    void typedUrl();
    void cancelLeavesTheCard();
    void keptInTheLibrary();
    void undoneCodeIsSaved();
    void tooLongCannotBeMade();
    void farScaleWarns();
    void originTravelsWithTheCode();
    void newCodeCoversNoText();

private:
    // Text as an input method commits it, into the focused field.
    static void commit(QWidget* field, const QString& text);
    void typeCard();
    // The usual card and a mobile, a web address, a department and a title.
    void typeFullCard();
    // Clicks the command and gives the dialog it opened.
    QrDialog* openDialog();
    // Makes a code of a URL through the dialog.
    void makeUrlCode(const QString& url);
    // What zbar reads from a picture.
    QByteArray decode(const QImage& picture);
    // What zbar reads from the one-point picture.
    QByteArray decodeOnePoint() { return decode(m_form->design().onePointPicture()); }
    QTemporaryDir m_dir;
};

void TestQrWindow::initTestCase() {
    screen::overrideDotsPerInch(96);
}

void TestQrWindow::init() {
    QVERIFY(openWindow());
}

void TestQrWindow::cleanup() {
    // Each test starts from a new card: no resumed texts, no working copy.
    const QString userFolder = m_form->state().userFolder;
    closeWindow();
    QVERIFY(userFolder.size() > 1);
    QDir(userFolder).removeRecursively();
}

void TestQrWindow::commit(QWidget* field, const QString& text) {
    field->setFocus();
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(field, &event);
}

void TestQrWindow::typeCard() {
    const QString texts[] = {QStringLiteral("株式会社ヴェルモ印刷"), QStringLiteral("山田 太郎"),
                             QStringLiteral("TEL 03-1234-5678"),
                             QStringLiteral("taro@example.co.jp"),
                             QStringLiteral("〒100-0001 東京都千代田区千代田1-1")};
    for (int i = 0; i < 5; ++i) {
        QLineEdit* input = m_form->itemInput(i);
        input->selectAll();
        commit(input, texts[i]);
        QCOMPARE(m_form->design().itemText(i), texts[i]);
    }
}

void TestQrWindow::typeFullCard() {
    typeCard();
    const QString texts[] = {QStringLiteral("携帯 090-1111-2222"),
                             QStringLiteral("https://www.velmo.co.jp/"),
                             QStringLiteral("営業部 部長")};
    for (int i = 5; i < 8; ++i) {
        QLineEdit* input = m_form->itemInput(i);
        input->selectAll();
        commit(input, texts[i - 5]);
        QCOMPARE(m_form->design().itemText(i), texts[i - 5]);
    }
}

QrDialog* TestQrWindow::openDialog() {
    QTest::mouseClick(m_form->qrButton(), Qt::LeftButton);
    auto* dialog = m_form->findChild<QrDialog*>();
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

QByteArray TestQrWindow::decode(const QImage& picture) {
    const QString file = m_dir.filePath(QStringLiteral("onepoint.png"));
    if (!picture.scaled(picture.size() * 4).save(file))
        return {};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    zbar.waitForFinished(60000);
    QByteArray out = zbar.readAllStandardOutput();
    out.chop(out.endsWith('\n') ? 1 : 0);
    return out;
}

void TestQrWindow::contactFromTheCard() {
    VELMO_NEED_TOOL(testtools::zbar);
    typeCard();
    QrDialog* dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->contactChoice()->isChecked());
    QCOMPARE(dialog->fieldInput(QrContact::Name)->text(), QStringLiteral("山田 太郎"));
    QCOMPARE(dialog->fieldInput(QrContact::Company)->text(),
             QStringLiteral("株式会社ヴェルモ印刷"));
    QCOMPARE(dialog->fieldInput(QrContact::Phone)->text(), QStringLiteral("03-1234-5678"));
    QCOMPARE(dialog->fieldInput(QrContact::Mail)->text(), QStringLiteral("taro@example.co.jp"));
    QCOMPARE(dialog->fieldInput(QrContact::Address)->text(),
             QStringLiteral("100-0001 東京都千代田区千代田1-1"));
    for (int f = 0; f < QrContact::fieldCount; ++f) {
        // What the card does not have is left out.
        const bool found = f <= QrContact::Address;
        QCOMPARE(dialog->fieldCheckBox(QrContact::Field(f))->isChecked(), found);
        QCOMPARE(dialog->fieldInput(QrContact::Field(f))->text().isEmpty(), !found);
    }
    QVERIFY(dialog->urlField()->text().isEmpty());
    QVERIFY(!dialog->preview()->pixmap().isNull());

    // The user leaves the address out and corrects the phone number.
    QTest::mouseClick(dialog->fieldCheckBox(QrContact::Address), Qt::LeftButton);
    QLineEdit* phone = dialog->fieldInput(QrContact::Phone);
    phone->selectAll();
    QTest::keyClicks(phone, QStringLiteral("090-8765-4321"));
    QTest::mouseClick(dialog->makeButton(), Qt::LeftButton);

    const CardDesign& design = m_form->design();
    const QString workingCopy =
        QDir(m_form->state().userFolder).filePath(QStringLiteral("velmOPic"));
    QCOMPARE(design.onePointPath(), workingCopy);
    QVERIFY(QFile::exists(workingCopy));
    QVERIFY(design.onePointTicked());
    QVERIFY(design.onePointVisible());
    QVERIFY(m_form->onePointCheckBox()->isChecked());
    const QByteArray read = decodeOnePoint();
    QVERIFY(read.contains(QStringLiteral("FN:山田 太郎").toUtf8()));
    QVERIFY(read.contains(QStringLiteral("ORG:株式会社ヴェルモ印刷").toUtf8()));
    QVERIFY(read.contains("TEL;TYPE=WORK,VOICE:090-8765-4321"));
    QVERIFY(!read.contains("ADR"));
    // The working copy is what the card shows and the document refers to.
    QCOMPARE(QImage(workingCopy).convertToFormat(QImage::Format_RGB32),
             design.onePointPicture().convertToFormat(QImage::Format_RGB32));
}

void TestQrWindow::cardFieldsInTheCode() {
    // Everything a Japanese card holds goes into the code as a phone files it: the mobile
    // beside the office, the web address, the title, the department after the company and
    // the postal code in the address's own part.
    VELMO_NEED_TOOL(testtools::zbar);
    typeFullCard();
    QrDialog* dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->contactChoice()->isChecked());
    QCOMPARE(dialog->fieldInput(QrContact::Mobile)->text(), QStringLiteral("090-1111-2222"));
    QCOMPARE(dialog->fieldInput(QrContact::Url)->text(),
             QStringLiteral("https://www.velmo.co.jp/"));
    QCOMPARE(dialog->fieldInput(QrContact::Title)->text(), QStringLiteral("部長"));
    QCOMPARE(dialog->fieldInput(QrContact::Department)->text(), QStringLiteral("営業部"));
    for (int f = 0; f < QrContact::fieldCount; ++f) {
        QCheckBox* box = dialog->fieldCheckBox(QrContact::Field(f));
        QVERIFY(box->isChecked());
        QCOMPARE(box->objectName(), QStringLiteral("QrFieldCheck_%1").arg(f));
        QCOMPARE(dialog->fieldInput(QrContact::Field(f))->objectName(),
                 QStringLiteral("QrField_%1").arg(f));
    }
    QTest::mouseClick(dialog->makeButton(), Qt::LeftButton);
    QTRY_VERIFY(!m_form->findChild<QrDialog*>());

    const QString read = QString::fromUtf8(decodeOnePoint());
    const QString lines[] = {QStringLiteral("FN:山田 太郎"),
                             QStringLiteral("ORG:株式会社ヴェルモ印刷;営業部"),
                             QStringLiteral("TITLE:部長"),
                             QStringLiteral("TEL;TYPE=WORK,VOICE:03-1234-5678"),
                             QStringLiteral("TEL;TYPE=CELL,VOICE:090-1111-2222"),
                             QStringLiteral("EMAIL;TYPE=INTERNET:taro@example.co.jp"),
                             QStringLiteral("URL:https://www.velmo.co.jp/"),
                             QStringLiteral("ADR;TYPE=WORK:;;千代田区千代田1-1;;東京都;100-0001;")};
    const QStringList readLines = read.split(QStringLiteral("\r\n"));
    for (const QString& line : lines)
        QVERIFY2(readLines.contains(line), qPrintable(line + QStringLiteral(" in\n") + read));
    // The postal code is the address's sixth part.
    const auto adr = std::find_if(readLines.begin(), readLines.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("ADR"));
    });
    QVERIFY(adr != readLines.end());
    QCOMPARE(adr->section(u':', 1).split(u';').value(5), QStringLiteral("100-0001"));

    // The record says which item each field came from: the shared lines twice.
    const std::optional<QrOrigin> made = m_form->design().onePointQrOrigin();
    QVERIFY(made);
    QCOMPARE(made->fields[QrContact::Mobile].item, 5);
    QCOMPARE(made->fields[QrContact::Url].item, 6);
    QCOMPARE(made->fields[QrContact::Title].item, 7);
    QCOMPARE(made->fields[QrContact::Department].item, 7);
}

void TestQrWindow::urlFromTheCard() {
    // The card's web address is ready in the URL field; the contact is still the choice,
    // and choosing the URL makes its code without typing.
    VELMO_NEED_TOOL(testtools::zbar);
    typeCard();
    QLineEdit* input = m_form->itemInput(6);
    input->selectAll();
    commit(input, QStringLiteral("URL：ｗｗｗ．ｖｅｌｍｏ．ｃｏ．ｊｐ／名刺"));
    QrDialog* dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->contactChoice()->isChecked());
    QCOMPARE(dialog->urlField()->text(), QStringLiteral("www.velmo.co.jp/名刺"));
    // On its round mark: the button is as wide as the dialog, its text is not.
    QRadioButton* choice = dialog->urlChoice();
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(6, choice->height() / 2));
    QVERIFY(choice->isChecked());
    QVERIFY(dialog->makeButton()->isEnabled());
    QTest::mouseClick(dialog->makeButton(), Qt::LeftButton);
    QTRY_VERIFY(!m_form->findChild<QrDialog*>());
    QCOMPARE(decodeOnePoint(), QByteArray("http://www.velmo.co.jp/%E5%90%8D%E5%88%BA"));
}

void TestQrWindow::typedUrl_data() {
    QTest::addColumn<int>("sizeMm");
    QTest::newRow("10 mm") << 10;
    QTest::newRow("20 mm") << 20;
}

void TestQrWindow::typedUrl() {
    VELMO_NEED_TOOL(testtools::zbar);
    QFETCH(int, sizeMm);
    QrDialog* dialog = openDialog();
    QVERIFY(dialog);
    // An empty card: nothing to guess, the URL is offered, and nothing can be made yet.
    QVERIFY(dialog->urlChoice()->isChecked());
    QVERIFY(!dialog->makeButton()->isEnabled());
    QTest::keyClicks(dialog->urlField(), QStringLiteral("https://example.com/"));
    commit(dialog->urlField(), QStringLiteral("名刺"));
    QSpinBox* size = dialog->sizeBox();
    size->selectAll();
    QTest::keyClicks(size, QString::number(sizeMm));
    QCOMPARE(size->value(), sizeMm);
    QVERIFY(dialog->makeButton()->isEnabled());
    QTest::mouseClick(dialog->makeButton(), Qt::LeftButton);

    // The URL as a browser sends it.
    QCOMPARE(decodeOnePoint(), QByteArray("https://example.com/%E5%90%8D%E5%88%BA"));
    const QSizeF shown = m_form->design().onePointSizeMm();
    QVERIFY2(qAbs(shown.width() - sizeMm) <= 0.05 * sizeMm,
             qPrintable(QString::number(shown.width())));
    QCOMPARE(shown.height(), shown.width());
}

void TestQrWindow::makeUrlCode(const QString& url) {
    QrDialog* dialog = openDialog();
    QVERIFY(dialog);
    QTest::mouseClick(dialog->urlChoice(), Qt::LeftButton);
    dialog->urlField()->selectAll();
    QTest::keyClicks(dialog->urlField(), url);
    QTest::mouseClick(dialog->makeButton(), Qt::LeftButton);
    QTRY_VERIFY(!m_form->findChild<QrDialog*>());
}

void TestQrWindow::keptInTheLibrary() {
    VELMO_NEED_TOOL(testtools::zbar);
    // The code is an ordinary one-point image: a saved design keeps its own copy, which a
    // later code in the working copy does not change.
    makeUrlCode(QStringLiteral("https://example.com/a"));
    QVERIFY(m_form->libraryPanel().saveDesign(QStringLiteral("QR名刺")));
    makeUrlCode(QStringLiteral("https://example.com/b"));
    QCOMPARE(decodeOnePoint(), QByteArray("https://example.com/b"));
    m_form->libraryPanel().openDesign(QStringLiteral("QR名刺"));
    QVERIFY(m_form->design().onePointTicked());
    QCOMPARE(decodeOnePoint(), QByteArray("https://example.com/a"));
}

void TestQrWindow::undoneCodeIsSaved() {
    VELMO_NEED_TOOL(testtools::zbar);
    // The second code overwrites the working copy; undone, the card shows the first, and
    // the library keeps the first.
    makeUrlCode(QStringLiteral("https://example.com/a"));
    makeUrlCode(QStringLiteral("https://example.com/b"));
    QTest::keyClick(m_form.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(decode(m_form->onePointImage()->picture()), QByteArray("https://example.com/a"));
    QVERIFY(m_form->libraryPanel().saveDesign(QStringLiteral("戻したQR")));
    const QString copy = m_form->state().libraryFolder + QStringLiteral("/戻したQR.files/velmOPic");
    QCOMPARE(m_form->design().onePointPath(), copy);
    QCOMPARE(decode(QImage(copy)), QByteArray("https://example.com/a"));
}

void TestQrWindow::newCodeCoversNoText() {
    typeCard();
    // A picture the user placed at the top-left is replaced by the code.
    m_form->design().setOnePointPosition(0, 0);
    makeUrlCode(QStringLiteral("https://example.com/a"));
    const CardDesign& design = m_form->design();
    const QRectF code = design.onePointRectMm();
    const QSizeF card = design.canvasInnerMm();
    for (int i = 0; i < 5; ++i)
        QVERIFY2(!code.intersects(design.itemRectMm(i)), qPrintable(design.itemText(i)));
    // In a corner, 3 mm in from the card's edges (here the bottom-left: the mail and the
    // address lines reach the bottom-right).
    QCOMPARE(code.left(), 3.0);
    QCOMPARE(float(code.bottom()), float(card.height() - 3));

    // Moved by the user and made again, the code stays where the user put it.
    m_form->design().setOnePointPosition(20, 30);
    makeUrlCode(QStringLiteral("https://example.com/b"));
    QCOMPARE(design.onePointRectMm().topLeft(), QPointF(20, 30));
}

void TestQrWindow::cancelLeavesTheCard() {
    typeCard();
    QrDialog* dialog = openDialog();
    QVERIFY(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("QrCancel")), Qt::LeftButton);
    QVERIFY(m_form->design().onePointPath().isEmpty());
    QVERIFY(!m_form->design().onePointTicked());
    QVERIFY(!QFile::exists(QDir(m_form->state().userFolder).filePath(QStringLiteral("velmOPic"))));
}

void TestQrWindow::tooLongCannotBeMade() {
    QrDialog* dialog = openDialog();
    QVERIFY(dialog);
    dialog->urlField()->setText(QStringLiteral("https://example.com/") + QString(2400, u'a'));
    QVERIFY(!dialog->makeButton()->isEnabled());
    QCOMPARE(dialog->note()->text(), QrDialog::tooLongText());
    // The largest codes that can be made show whole in the preview, quiet zone included.
    dialog->urlField()->setText(QStringLiteral("https://example.com/") + QString(2180, u'a'));
    QVERIFY(dialog->makeButton()->isEnabled());
    const QImage preview = dialog->preview()->pixmap().toImage();
    QVERIFY(!preview.isNull());
    QVERIFY(preview.width() <= dialog->preview()->width());
    QVERIFY(preview.height() <= dialog->preview()->height());
    QCOMPARE(preview.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(preview.pixelColor(preview.width() - 1, preview.height() - 1), QColor(Qt::white));
    // Back under the limit, it can be made again.
    dialog->urlField()->setText(QStringLiteral("https://example.com/"));
    QVERIFY(dialog->makeButton()->isEnabled());
    if (qEnvironmentVariableIsSet("VELMO_SHOTS"))
        dialog->grab().save(qEnvironmentVariable("VELMO_SHOTS") + QStringLiteral("/qr-dialog.png"));
}

void TestQrWindow::farScaleWarns() {
    // A code made at a scale far from 1.0 onto an unticked box: the box is ticked first,
    // so the scale's warning shows as for a scale chosen from the list.
    QVERIFY(!m_form->design().onePointTicked());
    const std::optional<QrCode> code = QrCode::encode(QByteArrayLiteral("https://example.com/"));
    QVERIFY(code);
    const QImage picture = code->picture(1);
    const QString path = QDir::homePath() + QStringLiteral("/made.bmp");
    QVERIFY(picture.save(path, "BMP"));
    constexpr int farScale = 1;
    QVERIFY(!imagescale::hidesWarning(farScale));
    m_form->onePointPicture().takeMade(path, picture, farScale);
    QVERIFY(m_form->design().onePointTicked());
    QCOMPARE(m_form->design().onePointScaleIndex(), farScale);
    QVERIFY(m_form->scaleNote()->isVisible());
}

void TestQrWindow::originTravelsWithTheCode() {
    // How a contact code was made goes with its picture: beside the working copy, through
    // a restart, into the library and back, and with undo; a picture taken in has none.
    typeCard();
    QrDialog* dialog = openDialog();
    QVERIFY(dialog);
    // A field corrected in the dialog keeps the item it came from.
    QLineEdit* phone = dialog->fieldInput(QrContact::Phone);
    phone->selectAll();
    QTest::keyClicks(phone, QStringLiteral("090-8765-4321"));
    QTest::mouseClick(dialog->makeButton(), Qt::LeftButton);
    QTRY_VERIFY(!m_form->findChild<QrDialog*>());

    const std::optional<QrOrigin> made = m_form->design().onePointQrOrigin();
    QVERIFY(made);
    QCOMPARE(made->kind, QrOrigin::Kind::Contact);
    const int items[] = {1, 0, 2, 3, 4}; // name, company, phone, mail, address
    for (int f = 0; f < QrContact::fieldCount; ++f) {
        // The fields the card has no line for are kept unticked, from no item.
        const bool found = f <= QrContact::Address;
        QCOMPARE(made->fields[f].ticked, found);
        QCOMPARE(made->fields[f].item, found ? items[f] : -1);
    }
    QCOMPARE(made->fields[QrContact::Phone].text, QStringLiteral("090-8765-4321"));
    const QString workingCopy = m_form->design().onePointPath();
    QCOMPARE(picturemasters::read(workingCopy, false).qr, made);

    // Closed and started again: the resumed design knows its code.
    m_form->close();
    closeWindow();
    QVERIFY(openWindow());
    QVERIFY(m_form->design().onePointTicked());
    QCOMPARE(m_form->design().onePointQrOrigin(), made);

    // Saved in the library with the design's own copy of the code.
    QVERIFY(m_form->libraryPanel().saveDesign(QStringLiteral("QR連絡先")));
    const QString saved = m_form->design().onePointPath();
    QVERIFY(saved != workingCopy);
    QCOMPARE(picturemasters::read(saved, false).qr, made);

    // Opened from the library: the origin read beside the design's copy.
    m_form->libraryPanel().openDesign(QStringLiteral("QR連絡先"));
    QCOMPARE(m_form->design().onePointPath(), saved);
    QCOMPARE(m_form->design().onePointQrOrigin(), made);

    // A picture taken in from a file is of unknown making, even that very code.
    const QString file = m_dir.filePath(QStringLiteral("taken.bmp"));
    QVERIFY(m_form->design().onePointPicture().save(file, "BMP"));
    m_form->onePointPicture().takeOnePointFile(file);
    QCOMPARE(m_form->design().onePointPath(), workingCopy);
    QVERIFY(!m_form->design().onePointQrOrigin());
    QVERIFY(!picturemasters::read(workingCopy, false).qr);

    // Undone: the code comes back with how it was made.
    m_form->history().undo();
    QCOMPARE(m_form->design().onePointPath(), saved);
    QCOMPARE(m_form->design().onePointQrOrigin(), made);
    m_form->history().redo();
    QVERIFY(!m_form->design().onePointQrOrigin());
}

VELMO_TEST_MAIN(TestQrWindow)
#include "tst_qrwindow.moc"
