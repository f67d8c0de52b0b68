// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/float_environment.h"
#include "tests/support/modal_dialog_guard.h"

#include <QApplication>
#include <QTest>

namespace stepatt::test {

// Starts as the program does: its floating-point environment first, whatever a library loaded
// before main left behind.
template <typename TestObject> int runOffscreen(int argc, char** argv) {
    setProgramFloatEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ModalDialogGuard guard;
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace stepatt::test

// Replaces QTEST_MAIN for every widget test: offscreen, under the modal-dialog guard.
#define STEPATT_QTEST_MAIN(TestObject)                                                             \
    int main(int argc, char** argv) {                                                              \
        return stepatt::test::runOffscreen<TestObject>(argc, argv);                                \
    }
