#pragma once

#include <QLocale>
#include <QTest>

#include <clocale>

// Runs every test function of a test object once per locale: initTestCase_data() adds
// the rows, init() switches to the row's locale as the application does at start-up
// (the C library's and Qt's). A locale this machine has not generated skips its rows.
namespace testlocales {

inline void addRows() {
    QTest::addColumn<QByteArray>("locale");
    QTest::newRow("C") << QByteArray("C");
    QTest::newRow("de_DE decimal comma") << QByteArray("de_DE.UTF-8");
    QTest::newRow("ja_JP") << QByteArray("ja_JP.UTF-8");
}

// Returns false when the locale is missing; the caller then skips.
inline bool apply(const QByteArray& name) {
    if (!std::setlocale(LC_ALL, name.constData()))
        return false;
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    return true;
}

} // namespace testlocales

#define VELMO_APPLY_TEST_LOCALE()                                                                  \
    do {                                                                                           \
        QFETCH_GLOBAL(QByteArray, locale);                                                         \
        if (!testlocales::apply(locale))                                                           \
            QSKIP("locale not generated");                                                         \
    } while (false)
