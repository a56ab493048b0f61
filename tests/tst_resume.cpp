#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "TestPictures.h"

#include "BackgroundPicture.h"
#include "CardDesign.h"
#include "CardDocument.h"
#include "CardDocumentReader.h"
#include "DesignHistory.h"
#include "LibraryPanel.h"
#include "MainWindow.h"
#include "OnePointImage.h"
#include "OnePointPicture.h"
#include "PictureMasters.h"
#include "ResumeState.h"
#include "Screen.h"
#include "ScriptedDialogs.h"
#include "tst_documentwindow_design.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <memory>

using namespace designfixture;

// The design carried over from one run to the next: in-process through a closed and a
// new window, and across real restarts of the program ended by SIGTERM.
class TestResume : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstStart();
    void closeAndStartAgain();
    void backgroundBitmap();
    void extrasSurviveRestart();
    void takenPictureKeptAtPrintResolution();
    void oversizeMasterReadScaled();
    void shownPictureComesBack_data();
    void shownPictureComesBack();
    void otherResolutionAtStartUp();
    void savedOncePerRun();
    void longGapSurvivesRestarts_data();
    void longGapSurvivesRestarts();
    void realRestart();
    void fullDiskAtTermination();
    void fileNamedAtStart();

private:
    QString userFile(const QString& name) const { return m_form->state().userFolder + u'/' + name; }
    void removeResumeFiles();
    // Starts the program, waits until it catches SIGTERM, sends it and waits for its end;
    // its standard error is kept in m_programErrors. With a limit, no file of the program
    // grows past that many bytes, as on a full disk.
    void runProgramUntilTerminated(rlim_t fileSizeLimit = RLIM_INFINITY,
                                   const QStringList& arguments = {});

    std::unique_ptr<MainWindow> m_form;
    platform::ScriptedDialogs* m_dialogs = nullptr;
    QByteArray m_programErrors;
};

void TestResume::init() {
    auto dialogs = std::make_unique<platform::ScriptedDialogs>();
    m_dialogs = dialogs.get();
    platform::installDialogs(std::move(dialogs));
    m_form = std::make_unique<MainWindow>();
    removeResumeFiles();
}

void TestResume::cleanup() {
    m_form.reset();
    screen::overrideDotsPerInch(0);
}

void TestResume::removeResumeFiles() {
    QFile::remove(userFile(ResumeState::documentName()));
    QFile::remove(userFile(ResumeState::bitmapName()));
}

void TestResume::firstStart() {
    m_form = std::make_unique<MainWindow>();
    QCOMPARE(firstDifference(DesignContent(), designOf(*m_form)), QString());
    QVERIFY(!m_form->backgroundCheckBox()->isChecked());
    QVERIFY(m_form->design().backgroundPath().isEmpty());
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
}

void TestResume::closeAndStartAgain() {
    makeRichDesign(*m_form, writePicture(userFile(QStringLiteral("velmOPic")), Qt::red));
    const DesignContent before = designOf(*m_form);
    m_form->close();
    QVERIFY(QFileInfo(userFile(ResumeState::documentName())).isFile());
    QVERIFY(!QFileInfo::exists(userFile(ResumeState::bitmapName())));

    m_form = std::make_unique<MainWindow>();
    QCOMPARE(firstDifference(before, designOf(*m_form)), QString());
    QVERIFY(m_form->onePointCheckBox()->isChecked());
    QCOMPARE(m_form->onePointImage()->left(), 20.5f);
    QVERIFY(!m_form->backgroundCheckBox()->isChecked());
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
}

void TestResume::backgroundBitmap() {
    m_form->design().setBackgroundPath(
        writePicture(userFile(QStringLiteral("背景")), QColor(0, 0, 120), {25, 25}));
    m_form->backgroundCheckBox()->setChecked(true);
    const QImage surface = m_form->design().background().image();
    m_form->close();
    const QImage saved(userFile(ResumeState::bitmapName()));
    QCOMPARE(saved.size(), surface.size());
    QCOMPARE(saved.pixelColor(0, 0), QColor(0, 0, 120));

    m_form = std::make_unique<MainWindow>();
    QVERIFY(m_form->backgroundCheckBox()->isChecked());
    QCOMPARE(m_form->design().backgroundPath(), userFile(ResumeState::bitmapName()));
    QCOMPARE(m_form->design().background().image().pixelColor(0, 0), QColor(0, 0, 120));

    // Without a background at exit the old bitmap goes; deleted between runs, none comes back.
    m_form->backgroundCheckBox()->setChecked(false);
    m_form->close();
    QVERIFY(!QFileInfo::exists(userFile(ResumeState::bitmapName())));
    m_form = std::make_unique<MainWindow>();
    QVERIFY(!m_form->backgroundCheckBox()->isChecked());
    QVERIFY(m_form->design().backgroundPath().isEmpty());
}

// A fitted background with a transparent logo pasted into it: the paste lands in the
// full-resolution master, with no grey round the logo, and the master, the flag and the
// logo's transparency come back at the next start. velmora.ini and velmora.bmp are what
// they would be without the extras.
void TestResume::extrasSurviveRestart() {
    QImage picture(1075, 650, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(userFile(QStringLiteral("背景")), "BMP"));
    m_form->design().setBackgroundPath(userFile(QStringLiteral("背景")));
    m_form->backgroundCheckBox()->setChecked(true);
    m_form->backgroundFitCheckBox()->setChecked(true);
    QImage logo(40, 30, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter(&logo).fillRect(10, 10, 20, 10, Qt::red);
    QVERIFY(logo.save(QDir::homePath() + QStringLiteral("/logo.png"), "PNG"));
    m_form->onePointPicture().takeOnePointFile(QDir::homePath() + QStringLiteral("/logo.png"));
    m_dialogs->answer(platform::Answer::Yes);
    m_form->backgroundPicture().pasteIntoBackground();

    const QImage master = m_form->design().background().master();
    QCOMPARE(master.width(), 1075);
    int red = 0;
    for (int y = 0; y < master.height(); ++y)
        for (int x = 0; x < master.width(); ++x) {
            const QRgb p = master.pixel(x, y);
            QVERIFY(p != qRgb(224, 224, 224));
            red += p == qRgb(255, 0, 0);
        }
    // The 20 x 10 screen pixels of red at the master's 3.16 pixels a screen pixel: about
    // ten times as many.
    QVERIFY2(red > 20 * 10 * 5, qPrintable(QString::number(red)));
    const QSize surface = m_form->design().background().image().size();
    m_form->close();
    QCOMPARE(QImage(userFile(ResumeState::bitmapName())).size(), surface);
    const QByteArray document = readAll(userFile(ResumeState::documentName()));

    m_form = std::make_unique<MainWindow>();
    QVERIFY(m_form->backgroundFitCheckBox()->isChecked());
    QCOMPARE(m_form->design().background().master(), master);
    QVERIFY(m_form->design().onePointKeepsTransparency());

    // Unfitted, the next run keeps the same document and no extras for the bitmap.
    m_form->backgroundFitCheckBox()->setChecked(false);
    m_form->close();
    QCOMPARE(readAll(userFile(ResumeState::documentName())), document);
    QVERIFY(!picturemasters::read(userFile(ResumeState::bitmapName())).recorded);
    m_form = std::make_unique<MainWindow>();
    QVERIFY(!m_form->backgroundFitCheckBox()->isChecked());
}

namespace {

// Left half green, right half blue.
QImage halves(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    QPainter(&image).fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

// Whether a colour is the one wanted, give or take what scaling and JPEG do to it.
bool near(const QColor& got, const QColor& wanted) {
    return std::abs(got.red() - wanted.red()) <= 16 &&
           std::abs(got.green() - wanted.green()) <= 16 &&
           std::abs(got.blue() - wanted.blue()) <= 16;
}

} // namespace

// A 6000 x 4000 photo taken in as the fitted background is kept at what the card prints,
// 600 ppi on the 91 x 55 mm card (2150 x 1300), not at its 24 megapixels: the picture, the
// master and the master written at exit. The photo the user picked is as it was.
void TestResume::takenPictureKeptAtPrintResolution() {
    // A new card of 91 x 55 mm, not the design an earlier test left.
    m_form = std::make_unique<MainWindow>();
    const QString photo = QDir::homePath() + QStringLiteral("/photo.jpg");
    QVERIFY(halves(6000, 4000).save(photo, "JPEG", 95));
    const QByteArray original = readAll(photo);
    m_dialogs->answerFile(photo);
    m_form->backgroundPicture().backgroundCommand();
    QVERIFY(m_form->backgroundCheckBox()->isChecked());
    QTest::mouseClick(m_form->backgroundFitCheckBox(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(m_form->design().backgroundFitted());

    const BackgroundSurface& background = m_form->design().background();
    // Just covering the largest master, in the photo's proportions.
    QCOMPARE(background.picture().size(), QSize(2150, 1434));
    const QImage master = background.master();
    QCOMPARE(master.size(), QSize(2150, 1300));
    QVERIFY2(near(master.pixelColor(500, 650), Qt::green),
             qPrintable(master.pixelColor(500, 650).name()));
    QVERIFY2(near(master.pixelColor(1650, 650), Qt::blue),
             qPrintable(master.pixelColor(1650, 650).name()));

    m_form->close();
    QCOMPARE(readAll(photo), original);
    const QImage saved(userFile(ResumeState::bitmapName() + QStringLiteral(".velmo.png")));
    QCOMPARE(saved.size(), QSize(2150, 1300));
}

// A master on disk finer than the card prints (an older Velmo's, or anyone's) is read
// scaled down to the largest master, and the file stays as it is.
void TestResume::oversizeMasterReadScaled() {
    const QString bitmap = userFile(ResumeState::bitmapName());
    m_form.reset();
    QVERIFY(halves(340, 204).save(bitmap, "BMP"));
    QVERIFY(picturemasters::record(bitmap, halves(4300, 2600), true));
    const QString masterFile = bitmap + QStringLiteral(".velmo.png");
    const QByteArray onDisk = readAll(masterFile);

    m_form = std::make_unique<MainWindow>();
    QVERIFY(m_form->backgroundFitCheckBox()->isChecked());
    const BackgroundSurface& background = m_form->design().background();
    QCOMPARE(background.picture().size(), QSize(2150, 1300));
    const QImage master = background.master();
    QCOMPARE(master.size(), QSize(2150, 1300));
    QVERIFY(near(master.pixelColor(500, 650), Qt::green));
    QVERIFY(near(master.pixelColor(1650, 650), Qt::blue));
    QCOMPARE(readAll(masterFile), onDisk);
}

void TestResume::shownPictureComesBack_data() {
    QTest::addColumn<QString>("road");
    QTest::newRow("turn undone") << "turn undone";
    QTest::newRow("library copy deleted") << "library copy deleted";
}

// The next start shows the picture the card showed at the end: not the working copy a
// turn overwrote before it was undone, nor a library copy deleted since it was saved.
void TestResume::shownPictureComesBack() {
    QFETCH(QString, road);
    const QString mark = QDir::homePath() + QStringLiteral("/mark.bmp");
    QVERIFY(pattern(60, 30).save(mark, "BMP"));
    m_form->onePointPicture().takeOnePointFile(mark);
    if (road == QStringLiteral("turn undone")) {
        m_form->onePointPicture().rotate();
        m_form->history().undo();
    } else {
        QVERIFY(m_form->libraryPanel().saveDesign(QStringLiteral("gone")));
        m_form->libraryPanel().nameField()->setText(QStringLiteral("gone"));
        m_dialogs->answer(platform::Answer::Yes);
        m_form->libraryPanel().deleteDesign();
        QVERIFY(!QFileInfo::exists(m_form->state().libraryFolder + QStringLiteral("/gone.files")));
        m_dialogs->clear();
    }
    const QImage shown = m_form->onePointImage()->picture().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(60, 30));
    m_form->close();
    QVERIFY(m_form->resumeState().lastSaveSucceeded());

    m_form = std::make_unique<MainWindow>();
    QVERIFY(m_form->onePointCheckBox()->isChecked());
    QCOMPARE(m_form->onePointImage()->picture().convertToFormat(QImage::Format_RGB32), shown);
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
}

void TestResume::otherResolutionAtStartUp() {
    DesignContent design;
    design.twipsPerPixel = 15;
    design.items[0].text = QStringLiteral("from 96");
    QVERIFY(CardDocument::save(design, userFile(ResumeState::documentName())).ok);
    screen::overrideDotsPerInch(120);
    m_form = std::make_unique<MainWindow>();
    QCOMPARE(m_form->itemInput(0)->text(), QStringLiteral("from 96"));
    QCOMPARE(m_dialogs->messages().size(), size_t(0));
}

void TestResume::savedOncePerRun() {
    m_form->itemInput(0)->setText(QStringLiteral("at close"));
    m_form->close();
    const QString path = userFile(ResumeState::documentName());
    QVERIFY(QFile::exists(path));
    QVERIFY(QFile::remove(path));
    // The application quitting after the close does not write it again.
    QMetaObject::invokeMethod(qApp, "aboutToQuit");
    QVERIFY(!QFile::exists(path));

    // Quitting without a close keeps the design too.
    m_form = std::make_unique<MainWindow>();
    m_form->itemInput(0)->setText(QStringLiteral("at quit"));
    QMetaObject::invokeMethod(qApp, "aboutToQuit");
    m_form = std::make_unique<MainWindow>();
    QCOMPARE(m_form->itemInput(0)->text(), QStringLiteral("at quit"));
}

void TestResume::longGapSurvivesRestarts_data() {
    QTest::addColumn<QString>("gap");      // as a document's line puts it into the field
    QTest::addColumn<QString>("readBack"); // as the field shows it after a restart
    QTest::newRow(".0625") << ".0625"
                           << "0.0625";
    QTest::newRow("-.375") << "-.375"
                           << "-0.375";
    QTest::newRow("-.0625") << "-.0625"
                            << "-0.0625";
}

// The gap fields limit typing to five characters, never what the program writes.
void TestResume::longGapSurvivesRestarts() {
    QFETCH(QString, gap);
    QFETCH(QString, readBack);
    m_form->paperField(PaperField::GapAcross)->setText(gap);
    m_form->paperField(PaperField::GapDown)->setText(readBack);
    QCOMPARE(m_form->paperField(PaperField::GapAcross)->text(), gap);
    for (int run = 0; run < 2; ++run) {
        m_form->close();
        m_form = std::make_unique<MainWindow>();
        QCOMPARE(m_form->paperField(PaperField::GapAcross)->text(), readBack);
        QCOMPARE(m_form->paperField(PaperField::GapDown)->text(), readBack);
    }
}

void TestResume::runProgramUntilTerminated(rlim_t fileSizeLimit, const QStringList& arguments) {
    QProcess program;
    program.setArguments(arguments);
    if (fileSizeLimit != RLIM_INFINITY)
        program.setChildProcessModifier([=] { FileSizeLimit::applyInChild(fileSizeLimit); });
    program.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/velmo"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    m_programErrors.clear();
    program.start();
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));

    // Ready once the program catches SIGTERM (bit 15 of the caught-signal mask).
    const QString status = QStringLiteral("/proc/%1/status").arg(program.processId());
    const auto catchesTerm = [&] {
        QFile file(status);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("SigCgt:"))
                return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(), 20000);

    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(60000));
    m_programErrors = program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestResume::realRestart() {
    m_form.reset();
    const QString userFolder = QDir::homePath() + QStringLiteral("/.local/share/velmo");
    const QString ini = userFolder + u'/' + ResumeState::documentName();
    const QString bmp = userFolder + u'/' + ResumeState::bitmapName();
    QFile::remove(ini);
    QFile::remove(bmp);

    runProgramUntilTerminated();
    QVERIFY(QFileInfo(ini).isFile());
    QCOMPARE(QFileInfo(ini).size(), CardDocument::content(DesignContent()).size());
    QVERIFY(!QFileInfo::exists(bmp));

    // A known design and background, written as a previous run would have left them.
    DesignContent design;
    for (int i = 0; i < 13; ++i) {
        CardItem& item = design.items[i];
        item.text = QStringLiteral("山田 太郎,%1，様").arg(i);
        item.style.pointSize = 9.5f + float(i);
        item.style.bold = i % 2 == 0;
        item.style.colour = QColor(i, 2 * i, 3 * i);
        item.left = 1.5f + float(i);
        item.top = 2.25f + 3.0f * float(i);
        item.centred = i == 4 ? 1 : 0;
    }
    design.paper.cardWidth = QStringLiteral("86");
    design.paper.cardHeight = QStringLiteral("50.5");
    design.paper.gapAcross = QStringLiteral("0.5");
    design.paper.marginTop = QStringLiteral("-0.25");
    design.paper.rows = QStringLiteral("4");
    design.onePointShown = true;
    design.onePointPath = writePicture(userFolder + QStringLiteral("/velmOPic"), Qt::red, {30, 30});
    design.imageLeft = QStringLiteral("12.5");
    design.imageTop = QStringLiteral("7");
    design.scaleIndex = 10;
    design.background = QColor(250, 240, 230);
    design.twipsPerPixel = float(screen::twipsPerPixel());
    const QByteArray known = CardDocument::content(design);
    QVERIFY(CardDocument::save(design, ini).ok);
    writePicture(bmp, QColor(0, 90, 0), {20, 20});

    runProgramUntilTerminated();
    QFile written(ini);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray back = written.readAll();
    written.close();
    if (back != known) {
        // Say which line came back changed.
        const QStringList a = Cp932Codec::decode(known).split(QStringLiteral("\r\n"));
        const QStringList b = Cp932Codec::decode(back).split(QStringLiteral("\r\n"));
        for (int n = 0; n < std::min(a.size(), b.size()); ++n)
            QVERIFY2(a[n] == b[n],
                     qPrintable(QStringLiteral("line %1: %2 | %3").arg(n + 1).arg(a[n], b[n])));
    }
    QCOMPARE(back, known);
    // The background came back as the card's picture and was kept again at the end.
    const QImage surface(bmp);
    QVERIFY(!surface.isNull());
    QCOMPARE(surface.pixelColor(0, 0), QColor(0, 90, 0));
    QCOMPARE(surface.pixelColor(surface.width() - 1, surface.height() - 1), QColor(250, 240, 230));
}

void TestResume::fullDiskAtTermination() {
    // SIGTERM with a full disk: the design of the last run stays byte for byte, and the
    // failure is told on standard error (nobody may be there to read a box).
    m_form.reset();
    const QString ini =
        QDir::homePath() + QStringLiteral("/.local/share/velmo/") + ResumeState::documentName();
    DesignContent design;
    design.items[0].text = QStringLiteral("前回のデザイン");
    QVERIFY(CardDocument::save(design, ini).ok);
    const QByteArray old = readAll(ini);

    runProgramUntilTerminated(64);
    QCOMPARE(readAll(ini), old);
    QVERIFY2(m_programErrors.contains("the design was not kept"), m_programErrors.constData());
}

// A design named on the command line of the first start is opened: the state kept at
// the end is that design's.
void TestResume::fileNamedAtStart() {
    m_form.reset();
    const QString design = QFINDTESTDATA("data/documents/known-design");
    const QString ini =
        QDir::homePath() + QStringLiteral("/.local/share/velmo/") + ResumeState::documentName();
    runProgramUntilTerminated(RLIM_INFINITY, {design});
    const CardReading kept = CardDocumentReader::read(ini);
    const CardReading expected = CardDocumentReader::read(design);
    QVERIFY(expected.items[0].text.has_value());
    QCOMPARE(kept.items[0].text, expected.items[0].text);
    QCOMPARE(kept.items[1].text, expected.items[1].text);
}

VELMO_TEST_MAIN(TestResume)
#include "tst_resume.moc"
