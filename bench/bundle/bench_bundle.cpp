/*
 * Measures packing and unpacking with the bindlex program beside this one against cp copying the
 * same files. main writes random test files into a temporary folder and sets up a private home,
 * then in each run times cp -r, cp followed by sync, a bindlex pack into a bundle and an unpack of
 * that bundle. Each child goes through runProgram, which spawns it with stderr silenced and takes
 * wall time and peak memory from wait4. best reduces each series to its fastest run, report prints
 * throughput against plain cp, and the exit code says whether the unpacked bytes add up to the
 * written ones.
 */
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Status -1 means the spawn or the wait failed, or the child did not end by exiting; in the first
// two cases seconds and peakKiB stay 0.
struct Measure {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs a program to its end and takes its wall time and peak resident memory. The given
// variables replace inherited ones of the same name; with any given, no inherited XDG
// folder is passed on either, so the program sees only the benchmark's own home.
Measure runProgram(const QStringList& command, const QStringList& extraEnvironment) {
    // argStore owns the encoded bytes that argv points into, so it must outlive posix_spawn; the
    // trailing nullptr ends the list as exec expects.
    std::vector<QByteArray> argStore;
    for (const QString& a : command)
        argStore.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    argv.reserve(argStore.size() + 1);
    for (QByteArray& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> envStore;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        // The name keeps its '=', so an extra "HOME=..." replaces HOME but not HOMEDIR; an entry
        // with no '=' gives an empty name, which every extra starts with, so such an entry is
        // dropped whenever extras are given.
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        const bool replaced =
            std::any_of(extraEnvironment.begin(), extraEnvironment.end(),
                        [&](const QString& extra) { return extra.toUtf8().startsWith(name); });
        // With no extras, as for the cp runs, the environment passes unchanged; with extras, an
        // inherited XDG_SESSION_TYPE is dropped too, although it was never given.
        if (replaced || (!extraEnvironment.isEmpty() && name.startsWith("XDG_")))
            continue;
        envStore.push_back(entry);
    }
    for (const QString& e : extraEnvironment)
        envStore.push_back(e.toUtf8());
    std::vector<char*> envp;
    envp.reserve(envStore.size() + 1);
    for (QByteArray& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    ::sync();
    Measure m;
    QElapsedTimer timer;
    timer.start();
    // The programs' messages would mix with the figures.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is reopened on /dev/null in the child only; this program's own stderr stays
    // open.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first word of the command must be a path, as
    // /bin/cp and /bin/sh are.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return m;
    int status = 0;
    rusage usage{};
    // wait4 gives the resource use of this child alone; on Linux ru_maxrss is in KiB.
    if (wait4(pid, &status, 0, &usage) != pid)
        return m;
    // The time runs from before the spawn, so it includes starting the process.
    m.seconds = timer.nsecsElapsed() / 1e9;
    m.peakKiB = usage.ru_maxrss;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

// Writes size bytes by repeating one 1 MiB block of random bytes, the last write cut to what is
// left; returns false when the open fails or a write comes up short.
bool writeFile(const QString& path, qint64 size, QRandomGenerator& random) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(qsizetype(1024) * 1024, Qt::Uninitialized);
    for (char& c : block)
        c = char(random.bounded(256));
    for (qint64 left = size; left > 0;) {
        const qint64 n = std::min<qint64>(left, block.size());
        block[int(left % block.size())] = char(left);
        if (f.write(block.constData(), n) != n)
            return false;
        left -= n;
    }
    return true;
}

// Returns the run with the least time; runs must hold at least one measure, since front() is read
// first.
Measure best(const std::vector<Measure>& runs) {
    Measure b = runs.front();
    for (const Measure& m : runs) {
        if (m.seconds < b.seconds)
            b = m;
        b.peakKiB = std::max(b.peakKiB, m.peakKiB);
        if (m.status != 0)
            b.status = m.status;
    }
    return b;
}

void report(const char* what, qint64 bytes, const Measure& m, const Measure* reference) {
    // For example, 314.6 MB in 0.5 s gives 629.1 MB/s; the ratio reduces to reference seconds over
    // these seconds, so cp at 0.4 s and pack at 0.8 s print 0.50 x cp.
    const double mbps = bytes / 1e6 / m.seconds;
    std::printf("%-22s %8.3f s %9.1f MB/s", what, m.seconds, mbps);
    if (reference)
        std::printf("  %5.2f x cp", (bytes / m.seconds) / (bytes / reference->seconds));
    std::printf("  peak %6.1f MB  exit %d\n", m.peakKiB / 1024.0, m.status);
}

} // namespace

// bench_bundle [total MB] [runs]: packs one large file and twenty small ones (the most an
// unpack takes) with the real bindlex, unpacks the bundle, and copies the same files with
// cp. Throughput counts the files' bytes; each figure is the best of the runs.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Defaults to 300 MB in 3 runs.
    const qint64 totalMb = args.size() > 1 ? args.at(1).toLongLong() : 300;
    const int runs = args.size() > 2 ? args.at(2).toInt() : 3;
    const QString bindlex = QCoreApplication::applicationDirPath() + QStringLiteral("/bindlex");
    if (!QFileInfo(bindlex).isExecutable()) {
        std::fprintf(stderr, "no bindlex beside the benchmark\n");
        return 1;
    }

    // The folder and everything in it is removed when dir goes out of scope.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench_bundle-XXXXXX"));
    const QString src = dir.filePath(QStringLiteral("src"));
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(src);
    QDir().mkpath(home + QStringLiteral("/.local/share"));
    QDir().mkpath(home + QStringLiteral("/runtime"));
    // Leaves the runtime folder readable only by its owner, as the XDG base directory
    // specification requires of XDG_RUNTIME_DIR.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Given to bindlex only; because it is not empty, runProgram also drops every inherited XDG_
    // variable.
    const QStringList environment = {
        QStringLiteral("HOME=") + home,
        QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/.local/share"),
        QStringLiteral("XDG_RUNTIME_DIR=") + home + QStringLiteral("/runtime"),
        QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/.config"),
        QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/.cache"),
        QStringLiteral("QT_QPA_PLATFORM=offscreen"),
    };

    QRandomGenerator random(42);
    const qint64 small = qint64{1024} * 1024;
    const int smallCount = 20;
    // For 300 MB: 300 MiB less 20 MiB gives a 280 MiB large file. For 10 MB the difference is
    // negative, so the large file is clamped to 1 MiB and the total becomes 21 MiB.
    const qint64 large = std::max<qint64>(totalMb * 1024 * 1024 - smallCount * small, small);
    QStringList files{src + QStringLiteral("/large.bin")};
    bool made = writeFile(files.front(), large, random);
    for (int i = 0; i < smallCount; ++i) {
        // Names small00 to small19, zero-padded to two digits.
        files.append(src + QStringLiteral("/small%1.bin").arg(i, 2, 10, QLatin1Char('0')));
        made = made && writeFile(files.back(), small, random);
    }
    if (!made) {
        std::fprintf(stderr, "cannot write the test files in %s\n", qPrintable(dir.path()));
        return 1;
    }
    const qint64 bytes = large + smallCount * small;
    std::printf("%d files, %.1f MB, best of %d runs, in %s\n", int(files.size()), bytes / 1e6, runs,
                qPrintable(dir.path()));

    const QString copy = dir.filePath(QStringLiteral("copy"));
    const QString scratch = home + QStringLiteral("/.local/share/_Bindlex");
    const QString bundle = dir.filePath(QStringLiteral("bench.oxu"));
    std::vector<Measure> cp, cpSync, pack, unpack;
    for (int r = 0; r < runs; ++r) {
        // cp -r into an existing folder would put src inside it, so the copy is removed before
        // each cp.
        QDir(copy).removeRecursively();
        cp.push_back(runProgram({QStringLiteral("/bin/cp"), QStringLiteral("-r"), src, copy}, {}));
        // Bindlex commits its target to disk before it reports; this is cp doing the same.
        QDir(copy).removeRecursively();
        // sh takes the words after the script as $0 and $1, so the paths are never parsed as shell
        // text.
        cpSync.push_back(
            runProgram({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                        QStringLiteral("cp -r \"$0\" \"$1\" && sync \"$1\"/*"), src, copy},
                       {}));
        // Like cp's destination, Bindlex's folders start empty: emptying them is not timed.
        QDir(scratch).removeRecursively();
        QFile::remove(bundle);
        pack.push_back(runProgram(
            {bindlex, QStringLiteral("0,9,") + bundle + u',' + files.join(u',')}, environment));
        QDir(scratch).removeRecursively();
        // Emptied before the unpack, so the count at the end sees only the last run's files.
        unpack.push_back(runProgram({bindlex, QStringLiteral("1,9,") + bundle}, environment));
    }
    const Measure cpBest = best(cp);
    report("cp -r", bytes, cpBest, nullptr);
    report("cp -r, then sync", bytes, best(cpSync), &cpBest);
    report("bindlex pack", bytes, best(pack), &cpBest);
    report("bindlex unpack", bytes, best(unpack), &cpBest);

    qint64 unpacked = 0;
    // Only plain files directly inside the scratch folder are counted, and only by size.
    for (const QFileInfo& info : QDir(scratch).entryInfoList(QDir::Files))
        unpacked += info.size();
    std::printf("bundle %.1f MB, unpacked %.1f MB in %d files\n", QFileInfo(bundle).size() / 1e6,
                unpacked / 1e6, int(QDir(scratch).entryList(QDir::Files).size()));
    // Exits 0 only when the unpacked sizes add up to the written bytes; contents are not compared.
    return unpacked == bytes ? 0 : 1;
}
