// Measures Velmo's start: from process start to the main window shown, and the peak
// memory, with a fresh home and with a resume state whose one-point picture is a
// 10000 x 10000 picture: the working copy taking in such a PNG leaves (a 24-bit BMP), a
// 32-bit BMP, and a PNG with transparency. Run it several times; it starts the real velmo
// executable each time.

#include "CardDocument.h"
#include "DesignContent.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

struct Figures {
    std::vector<double> ms;
    long peakKb = 0;
};

// One start in a home prepared by prepare(userFolder); the peak is the child's own.
void start(const QString& velmo, const std::function<void(const QString&)>& prepare,
           Figures& figures) {
    QTemporaryDir home;
    const QString dataHome = home.path() + QStringLiteral("/.local/share");
    // The user folder is named after the program's folder.
    const QString userFolder = dataHome + u'/' + QFileInfo(velmo).dir().dirName();
    QDir().mkpath(userFolder);
    prepare(userFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMO_REPORT_SHOWN"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(velmo, {});
    process.waitForStarted();
    // velmo prints "shown" on its standard output once the window is on screen.
    while (process.waitForReadyRead(20000)) {
        if (process.readAllStandardOutput().contains("shown"))
            break;
    }
    figures.ms.push_back(timer.nsecsElapsed() / 1e6);
    // The child's own peak: RUSAGE_CHILDREN would keep the largest of all runs.
    const pid_t pid = pid_t(process.processId());
    ::kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid)
        figures.peakKb = std::max(figures.peakKb, usage.ru_maxrss);
    process.waitForFinished(1000);
}

// A 10000 x 10000 plain 32-bit BMP (no alpha mask), written row by row.
bool writeBmp32(const QString& path) {
    constexpr int side = 10000;
    constexpr qint64 stride = qint64(side) * 4;
    QByteArray head(54, '\0');
    char* d = head.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(quint32(54 + stride * side), d + 2);
    qToLittleEndian<quint32>(54, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(side, d + 18);
    qToLittleEndian<qint32>(side, d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(32, d + 28);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    const QByteArray row(stride, char(0xE0));
    for (int y = 0; y < side; ++y) {
        if (file.write(row) != row.size())
            return false;
    }
    return true;
}

void report(QTextStream& out, const char* what, Figures& f) {
    std::sort(f.ms.begin(), f.ms.end());
    const double mb = f.peakKb / 1024.0;
    out << what << ": median " << f.ms[f.ms.size() / 2] << " ms, min " << f.ms.front()
        << " ms, max " << f.ms.back() << " ms; peak " << mb << " MB (budget 10000 ms, 400 MB: "
        << (f.ms[f.ms.size() / 2] <= 10000 && mb <= 400 ? "within" : "OVER") << ")\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The large working copy is made by a child of this program, so that its memory does
    // not stay in this program's peak, which every velmo it starts would inherit.
    if (argc == 4 && QByteArray(argv[1]) == "--make") {
        const QByteArray kind(argv[2]);
        const QString path = QString::fromLocal8Bit(argv[3]);
        if (kind == "bmp32")
            return writeBmp32(path) ? 0 : 1;
        const bool alpha = kind == "png-alpha";
        QImage flat(10000, 10000, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        flat.fill(QColor(224, 224, 224, alpha ? 128 : 255));
        return flat.save(path, alpha ? "PNG" : "BMP") ? 0 : 1;
    }
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    const QString velmo = QCoreApplication::applicationDirPath() + QStringLiteral("/velmo");
    QTextStream out(stdout);

    Figures fresh;
    for (int run = 0; run < runs; ++run)
        start(
            velmo, [](const QString&) {}, fresh);
    report(out, "start to window shown, fresh home", fresh);

    struct Hostile {
        const char* kind;
        const char* what;
    };
    const Hostile hostiles[] = {
        {"bmp24", "start with a 10000 x 10000 one-point working copy"},
        {"bmp32", "start with a 10000 x 10000 32-bit BMP one-point picture"},
        {"png-alpha", "start with a 10000 x 10000 transparent PNG one-point picture"},
    };
    for (const Hostile& h : hostiles) {
        QTemporaryDir scratch;
        const QString big = scratch.filePath(QStringLiteral("velmOPic"));
        QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--make"), QString::fromLatin1(h.kind), big});
        Figures hostile;
        for (int run = 0; run < std::min(runs, 3); ++run) {
            start(
                velmo,
                [&](const QString& userFolder) {
                    const QString copy = userFolder + QStringLiteral("/velmOPic");
                    QFile::copy(big, copy);
                    DesignContent design;
                    design.onePointPath = copy;
                    design.onePointShown = true;
                    CardDocument::save(design, userFolder + QStringLiteral("/velmora.ini"));
                },
                hostile);
        }
        report(out, h.what, hostile);
    }
    return 0;
}
