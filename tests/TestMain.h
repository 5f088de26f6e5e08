#pragma once

// Runs a Qt Test object under Tintora's own application object, so that forms
// are made exactly as the program makes them.

#include "Accessible.h"
#include "Forms.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#define TINTORA_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        /* Saved pairs go to a folder of the test's own, never the user's. */                      \
        QTemporaryDir config;                                                                      \
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());                                   \
        TApplication application(argc, argv);                                                      \
        InstallAccessibleInterfaces();                                                             \
        Application->Initialize();                                                                 \
        Application->SetTitle(QStringLiteral("Tintora"));                                          \
        QLocale::setDefault(QLocale::c());                                                         \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
