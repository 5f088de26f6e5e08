#pragma once

// Runs a Qt Test object under Tintora's own application object, so that forms
// are made exactly as the program makes them.

#include "Forms.h"

#include <QLocale>
#include <QTest>

#define TINTORA_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TApplication application(argc, argv);                                                      \
        Application->Initialize();                                                                 \
        Application->SetTitle(QStringLiteral("Tintora"));                                          \
        QLocale::setDefault(QLocale::c());                                                         \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
