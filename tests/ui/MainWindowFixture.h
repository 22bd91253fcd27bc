#pragma once

#include "UiTestSupport.h"
#include "ui/MainWindow.h"

#include <QStringList>
#include <QTest>

#include <memory>

namespace knot::test {

// The designer's window shown for each test, every message box answered; a message the
// test did not take fails it at its end. Call OpenWindow from init() and CloseWindow from
// cleanup().
struct MainWindowFixture {
    std::unique_ptr<TfrmMain> w;
    std::unique_ptr<ModalAnswerer> answers;

    void OpenWindow()
    {
        answers = std::make_unique<ModalAnswerer>();
        w = std::make_unique<TfrmMain>();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void CloseWindow()
    {
        w.reset();
        QCOMPARE(answers->TakeMessages(), QStringList());
        answers.reset();
    }
};

} // namespace knot::test
