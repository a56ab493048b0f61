#include "TestMain.h"
#include "WindowTest.h"

#include "BundleWriter.h"
#include "CardDocument.h"
#include "CommandFaces.h"
#include "DesignContent.h"
#include "HandOver.h"
#include "MainWindow.h"
#include "ScriptedDialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QLocalServer>
#include <QMimeDatabase>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTest>

// Velmo on the desktop: the faces and the icon drawn from their SVG files, the bundle's
// file type, and the program handed a bundle as the file manager hands it one.
class TestDesktop : public WindowTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void faceDrawings_data();
    void faceDrawings();
    void programIcon_data();
    void programIcon();
    void bundleType_data();
    void bundleType();
    void programReadsBundle();

private:
    QString work(const QString& name) const { return QDir::home().filePath(name); }
    QString writeBundle(const QString& name, const QString& designName,
                        const QString& firstLine) const;
};

void TestDesktop::initTestCase() {
    // The file type as installed, in this test's own data folder: the type database is
    // read once, at its first use, which comes after this.
    const QString packages = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/mime/packages");
    QVERIFY(QDir().mkpath(packages));
    QVERIFY(QFile::copy(QStringLiteral(VELMO_DATA_DIR "/velmo-mime.xml"),
                        packages + QStringLiteral("/velmo.xml")));
}

void TestDesktop::cleanup() {
    m_form.reset();
    QLocalServer::removeServer(HandOver::userSocketPath());
}

QString TestDesktop::writeBundle(const QString& name, const QString& designName,
                                 const QString& firstLine) const {
    DesignContent design;
    design.items[0].text = firstLine;
    const QString source = work(QStringLiteral("design-source"));
    QFile file(source);
    const QByteArray content = CardDocument::content(design);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    file.close();
    const QString path = work(name);
    if (BundleWriter(9).writeFile({{designName, source}}, path) != BundleWriter::Result::Ok)
        return {};
    return path;
}

void TestDesktop::faceDrawings_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("drawn");
    const QList<int> wordsOnly{3, 12, 15};
    for (int i = 0; i < 21; ++i)
        QTest::addRow("face %d", i) << i << !wordsOnly.contains(i);
}

// Every face with a drawing finds its file in the resource, and the file draws in the
// 100 x 100 box the face is laid out for.
void TestDesktop::faceDrawings() {
    QFETCH(int, index);
    QFETCH(bool, drawn);
    const QString file = commandfaces::drawing(index);
    QCOMPARE(!file.isEmpty(), drawn);
    if (!drawn)
        return;
    QSvgRenderer renderer(file);
    QVERIFY2(renderer.isValid(), qPrintable(file));
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 100, 100));
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 128;
    // A line of the thinnest pen across the box at least.
    QVERIFY2(inked > 300, qPrintable(QString::number(inked)));
}

void TestDesktop::programIcon_data() {
    QTest::addColumn<int>("side");
    for (int side : {16, 48, 256})
        QTest::addRow("%d px", side) << side;
}

// The window icon is drawn from the SVG at every size asked: the card on its dark
// frame in the middle, the rounded corners left clear.
void TestDesktop::programIcon() {
    QFETCH(int, side);
    const QIcon icon = commandfaces::programIcon();
    QVERIFY(!icon.isNull());
    const QImage image = icon.pixmap(QSize(side, side)).toImage();
    QCOMPARE(image.size(), QSize(side, side));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(side / 2, side / 2)), 255);
}

void TestDesktop::bundleType_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withSignature");
    QTest::addColumn<bool>("bundle");
    QTest::newRow("bundle") << "名刺.oxu" << true << true;
    QTest::newRow("capital extension") << "MEISHI.OXU" << true << true;
    // A mailed bundle that lost its name is known by its signature.
    QTest::newRow("no extension") << "attachment" << true << true;
    QTest::newRow("text without the signature") << "notes" << false << false;
}

void TestDesktop::bundleType() {
    QFETCH(QString, name);
    QFETCH(bool, withSignature);
    QFETCH(bool, bundle);
    const QString path = work(name);
    if (withSignature) {
        QVERIFY(QFile::copy(QFINDTESTDATA("data/bundle/worked-example.oxu"), path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("09001 a note about a BindlexFile orvantex bundle\n");
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QCOMPARE(type.name() == QStringLiteral("application/x-velmo-bundle"), bundle);
    if (bundle)
        QVERIFY(!type.comment().isEmpty());
}

// `velmo FILE.oxu` as the file manager runs it, with a Velmo running: the program hands
// the bundle over and ends, and the window reads it as a drop on the open panel does.
void TestDesktop::programReadsBundle() {
    QVERIFY(openWindow());
    m_form->itemInput(0)->clear();
    const QString bundle = writeBundle(QStringLiteral("受け取った名刺.oxu"), QStringLiteral("佐藤"),
                                       QStringLiteral("佐藤 花子"));
    QVERIFY(!bundle.isEmpty());

    QProcess program;
    program.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/velmo"));
    program.setArguments({bundle});
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start();
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    // The window's events run meanwhile: the program waits for its answer.
    QElapsedTimer waited;
    waited.start();
    while (program.state() != QProcess::NotRunning && !waited.hasExpired(30000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
        QFAIL("the program did not hand the bundle over");
    }
    QCOMPARE(program.exitCode(), 0);
    QTRY_COMPARE(m_form->itemInput(0)->text(), QStringLiteral("佐藤 花子"));
    QVERIFY2(m_dialogs->messages().empty(), qPrintable(m_dialogs->messageTexts().join(u'|')));
    QVERIFY(QFile::exists(m_form->state().libraryFolder + QStringLiteral("/佐藤")));
}

VELMO_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
