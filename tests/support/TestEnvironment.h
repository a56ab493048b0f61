#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A fresh home for one test program: HOME and the XDG folders point into a temporary
// folder that is removed when the program ends. Made before the application object.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();

    QString home() const;
    // The folder that holds the test fixtures (tests/data).
    static QString dataFolder();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
