/*
 * Points HOME and the XDG folders into one fresh temporary folder, creating each subfolder, and
 * chooses the offscreen platform unless one is already set; the folder is removed with the object.
 */
#include "TestEnvironment.h"

#include <QDir>

#include <cstdlib>

TestEnvironment::TestEnvironment()
    : m_dir(std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                            QStringLiteral("/velmo-test-XXXXXX"))) {
    const QByteArray home = QFile::encodeName(m_dir->path());
    const auto set = [&](const char* name, const QByteArray& sub) {
        // An empty sub means home itself: HOME is the temporary folder, while XDG_CONFIG_HOME is
        // its .config subfolder.
        const QByteArray path = sub.isEmpty() ? home : home + '/' + sub;
        QDir().mkpath(QFile::decodeName(path));
        qputenv(name, path);
    };
    set("HOME", {});
    set("XDG_DATA_HOME", ".local/share");
    set("XDG_CONFIG_HOME", ".config");
    set("XDG_CACHE_HOME", ".cache");
    set("XDG_RUNTIME_DIR", "runtime");
    // Owner-only permissions, as the XDG spec requires for the runtime folder.
    QFile(QFile::decodeName(home + "/runtime"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An explicit QT_QPA_PLATFORM is kept, so tests can still run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

TestEnvironment::~TestEnvironment() = default;

QString TestEnvironment::home() const {
    return m_dir->path();
}

QString TestEnvironment::dataFolder() {
    return qEnvironmentVariable("VELMO_TEST_DATA");
}
