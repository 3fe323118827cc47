#pragma once

#include <QApplication>
#include <QtTest>

// QTEST_MAIN for an executable of two fixtures, run one after the other:
// a piece beside the main window, and the same piece on its own.
#define NUOOU_TEST_MAIN_TWO(First, Second)                                                                             \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QApplication application(argc, argv);                                                                          \
        application.setAttribute(Qt::AA_Use96Dpi, true);                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        First first;                                                                                                   \
        Second second;                                                                                                 \
        return QTest::qExec(&first, argc, argv) + QTest::qExec(&second, argc, argv);                                   \
    }
