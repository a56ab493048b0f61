#pragma once

#include "TestEnvironment.h"

#include "Folders.h"
#include "FontAliases.h"

#include <QApplication>
#include <QTest>

// main() for a Qt Test program: a fresh HOME, the font aliases, then the application.
#define VELMO_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char** argv) {                                                              \
        TestEnvironment environment;                                                               \
        QApplication app(argc, argv);                                                              \
        fontaliases::load(folders::programFolder());                                               \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
