// Measures Velmo's start: from process start to the main window shown, and the peak
// memory. Run it several times; it starts the real velmo executable each time.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    const QString velmo = QCoreApplication::applicationDirPath() + QStringLiteral("/velmo");
    QTextStream out(stdout);
    std::vector<double> times;
    long peakKb = 0;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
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
        while (process.waitForReadyRead(10000)) {
            if (process.readAllStandardOutput().contains("shown"))
                break;
        }
        times.push_back(timer.nsecsElapsed() / 1e6);
        process.terminate();
        process.waitForFinished();
        struct rusage usage {};
        getrusage(RUSAGE_CHILDREN, &usage);
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    std::sort(times.begin(), times.end());
    out << "start to window shown over " << runs << " runs: median " << times[times.size() / 2]
        << " ms, min " << times.front() << " ms, max " << times.back() << " ms\n";
    out << "peak resident memory of velmo: " << peakKb / 1024.0 << " MB\n";
    return 0;
}
