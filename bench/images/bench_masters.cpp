// Peak memory and wall time of designs with a 100-megapixel fitted master (8 and 16 bits
// a channel) and with sparse giant background files: velmo-print, the window's open of
// the design and the start with it as resume state. Run by hand:
// bench_masters [PROGRAMS [RUNS]], PROGRAMS the folder of the velmo and velmo-print to
// measure (default: this program's own).

#include "CardDocument.h"
#include "DesignContent.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

namespace {

// 12000 x 8300, just under the loader's 100-megapixel limit.
constexpr int masterWidth = 12000;
constexpr int masterHeight = 8300;
// The 16-bit master: 47 megapixels, whose 8 bytes a pixel Qt's reader still takes within
// the loader's allocation limit (a larger one it refuses, and the master is lost).
constexpr int deepWidth = 8000;
constexpr int deepHeight = 5900;

struct Run {
    double seconds = 0;
    double peakMb = 0;
    int status = -1;
};

// Starts a program in its own home and measures it until it ends, or, with untilShown,
// until it prints "shown" (then it is stopped); the peak is the child's own.
Run measure(const QString& program, const QStringList& arguments, const QString& home,
            bool untilShown) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELMO_REPORT_SHOWN"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForStarted();
    Run run;
    if (untilShown) {
        while (process.waitForReadyRead(120000)) {
            if (process.readAllStandardOutput().contains("shown"))
                break;
        }
        run.seconds = timer.nsecsElapsed() / 1e9;
        ::kill(pid_t(process.processId()), SIGTERM);
    }
    const pid_t pid = pid_t(process.processId());
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid) {
        run.peakMb = usage.ru_maxrss / 1024.0;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (!untilShown)
        run.seconds = timer.nsecsElapsed() / 1e9;
    process.waitForFinished(1000);
    return run;
}

// A master of smooth colour, opaque or, in 16 bits, with varying transparency in blocks
// of 64 pixels, so that the 16-bit file stays within the loader's file size limit.
int makeMaster(bool sixteen, const QString& path) {
    const int width = sixteen ? deepWidth : masterWidth;
    const int height = sixteen ? deepHeight : masterHeight;
    QImage image(width, height, sixteen ? QImage::Format_RGBA64 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        if (sixteen) {
            auto* line = reinterpret_cast<QRgba64*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = QRgba64::fromRgba64(quint16(x / 64 * 341), quint16(y / 64 * 487),
                                              quint16((x + y) / 64 * 173),
                                              quint16(50000 + x / 64 % 10 * 1500));
        } else {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = qRgb(x / 50, y / 35, (x ^ y) & 0xFF);
        }
    }
    // Qt's own compression: a low setting here stores the rows uncompressed.
    QImageWriter writer(path, "png");
    return writer.write(image) ? 0 : 1;
}

QByteArray sha256(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return hash.result().toHex();
}

// A card-sized background file with the master recorded beside it as fitted.
void recordMaster(const QString& folder, const QString& fileName, const QString& master) {
    QImage surface(344, 208, QImage::Format_RGB32);
    surface.fill(QColor(200, 220, 240));
    surface.save(folder + u'/' + fileName, "BMP");
    // Copied, not linked: a link is refused as a master.
    QFile::remove(folder + u'/' + fileName + QStringLiteral(".velmo.png"));
    QFile::copy(master, folder + u'/' + fileName + QStringLiteral(".velmo.png"));
    QFile record(folder + QStringLiteral("/velmo-extras.json"));
    record.open(QIODevice::WriteOnly);
    record.write("{\"pictures\":{\"" + fileName.toUtf8() + "\":{\"fit\":true,\"master\":\"" +
                 fileName.toUtf8() + ".velmo.png\",\"sha256\":\"" +
                 sha256(folder + u'/' + fileName) + "\"}},\"version\":1}");
}

DesignContent card() {
    DesignContent design;
    design.items[0].text = QStringLiteral("株式会社オルバンテックス");
    design.items[2].text = QStringLiteral("山田　太郎");
    return design;
}

void report(const char* what, const std::vector<Run>& runs) {
    std::vector<double> seconds;
    double peak = 0;
    int status = 0;
    for (const Run& r : runs) {
        seconds.push_back(r.seconds);
        peak = std::max(peak, r.peakMb);
        status = std::max(status, r.status);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("  %-58s median %6.2f s (min %.2f, max %.2f)  peak %7.1f MB  exit %d\n", what,
                seconds[seconds.size() / 2], seconds.front(), seconds.back(), peak, status);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The masters are made by a child, whose memory stays out of this program's peak.
    if (argc == 4 && QByteArray(argv[1]) == "--make")
        return makeMaster(QByteArray(argv[2]) == "16", QString::fromLocal8Bit(argv[3]));
    const QDir programs(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QCoreApplication::applicationDirPath());
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString print = programs.absoluteFilePath(QStringLiteral("velmo-print"));
    const QString velmo = programs.absoluteFilePath(QStringLiteral("velmo"));
    if (!QFileInfo(print).isExecutable() || !QFileInfo(velmo).isExecutable()) {
        std::fprintf(stderr, "velmo and velmo-print not found in %s\n",
                     qPrintable(programs.absolutePath()));
        return 1;
    }

    QTemporaryDir scratch;
    const QString master8 = scratch.filePath(QStringLiteral("master8.png"));
    const QString master16 = scratch.filePath(QStringLiteral("master16.png"));
    QProcess::execute(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--make"), QStringLiteral("8"), master8});
    QProcess::execute(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--make"), QStringLiteral("16"), master16});

    // A file past pictureloader::maxFileBytes would be refused, and measure nothing.
    std::printf("master files: 8-bit %lld bytes, 16-bit %lld bytes\n", QFileInfo(master8).size(),
                QFileInfo(master16).size());
    // Each case prepares a fresh home: its per-user folder and a design in it.
    const auto repeat =
        [&](const char* what, bool window,
            const std::function<QStringList(const QString&, const QString&)>& prepare) {
            std::vector<Run> measured;
            for (int i = 0; i < runs; ++i) {
                QTemporaryDir home;
                const QString user = home.path() + QStringLiteral("/.local/share/") +
                                     QFileInfo(velmo).dir().dirName();
                QDir().mkpath(user);
                const QStringList arguments = prepare(home.path(), user);
                measured.push_back(measure(window ? velmo : print, arguments, home.path(), window));
            }
            report(what, measured);
        };
    // A design whose companion folder holds the given background.
    const auto design = [](const QString& home, const std::function<void(const QString&)>& fill) {
        QString path = home + QStringLiteral("/design");
        QDir().mkpath(path + QStringLiteral(".files"));
        fill(path + QStringLiteral(".files"));
        CardDocument::save(card(), path);
        return path;
    };
    const auto fitted = [&](const QString& master) {
        return [&, master](const QString& home, const QString&) {
            return QStringList{design(home, [&](const QString& files) {
                recordMaster(files, QStringLiteral("背景"), master);
            })};
        };
    };
    const auto printing = [&](const auto& prepare) {
        return [&, prepare](const QString& home, const QString& user) {
            return prepare(home, user) << home + QStringLiteral("/out.pdf");
        };
    };
    const auto resumed = [&](const QString& master) {
        return [&, master](const QString&, const QString& user) {
            CardDocument::save(card(), user + QStringLiteral("/velmora.ini"));
            recordMaster(user, QStringLiteral("velmora.bmp"), master);
            return QStringList();
        };
    };
    const auto sparse = [&](qint64 bytes, const char* record) {
        return [&, bytes, record](const QString& home, const QString&) {
            return QStringList{design(home, [&](const QString& files) {
                QFile background(files + QStringLiteral("/背景"));
                background.open(QIODevice::WriteOnly);
                background.resize(bytes);
                if (record) {
                    QFile extras(files + QStringLiteral("/velmo-extras.json"));
                    extras.open(QIODevice::WriteOnly);
                    extras.write(record);
                }
            })};
        };
    };
    // 60 bytes naming the sparse file, with a hash it cannot have.
    const char* extras60 =
        "{\"pictures\":{\"背景\":{\"fit\":true,\"sha256\":\"0\"}},\"version\":1}";

    std::printf("fitted masters: 8-bit RGB %d x %d, 16-bit RGBA %d x %d; programs in %s, %d "
                "runs each\n",
                masterWidth, masterHeight, deepWidth, deepHeight,
                qPrintable(programs.absolutePath()), runs);
    repeat("velmo-print, 8-bit RGB master", false, printing(fitted(master8)));
    repeat("velmo-print, 16-bit RGBA master", false, printing(fitted(master16)));
    repeat("window's open, 8-bit RGB master (start to shown)", true, fitted(master8));
    repeat("window's open, 16-bit RGBA master (start to shown)", true, fitted(master16));
    repeat("start with resume state, 8-bit RGB master", true, resumed(master8));
    repeat("start with resume state, 16-bit RGBA master", true, resumed(master16));
    repeat("start, fresh home (for comparison)", true,
           [](const QString&, const QString&) { return QStringList(); });
    std::printf("Sparse background files\n");
    repeat("velmo-print, 60-byte record beside a 4 GB sparse 背景", false,
           printing(sparse(qint64(4) << 30, extras60)));
    repeat("window's open, companion 背景 a 3 GB sparse file", true,
           sparse(qint64(3) << 30, nullptr));
    return 0;
}
