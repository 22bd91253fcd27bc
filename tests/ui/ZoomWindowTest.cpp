// Zooming the plate view in the window: the keys, the 视图 menu, the status bar's zoom
// and knot fields, and the plain wheel that still changes the knot size.
#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "ui/Application.h"
#include "ui/PlateGrid.h"
#include "ui/UpDown.h"

#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>

#include <memory>

// Drives a real main window through simulated keys, actions and wheel events, then compares the
// grid's own state with the text of the status labels. Qt Test runs init before and cleanup after
// each test function, so a test gets a fresh window and must not keep widget pointers past its
// end. Widgets are looked up by object name at each use; a name that is not found ends the whole
// program through qFatal instead of failing one test.
class ZoomWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TfrmMain> w;

    template <typename T>
    T *Get(const char *name)
    {
        return knot::test::Control<T>(w.get(), name);
    }
    TPlateGrid *Grid() { return Get<TPlateGrid>("PlateGrid"); }
    QString ZoomField() { return Get<QLabel>("lblZoom")->text(); }
    void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(Grid(), key, modifiers); }

private slots:
    // Must come before the first window is built, so that standard paths resolve to test locations
    // and not to the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        w = std::make_unique<TfrmMain>();
        w->resize(1000, 700);
        w->show();
        w->activateWindow();
        // Window shortcuts fire only in the active window, so the Ctrl keys sent later depend on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        Grid()->setFocus();
    }

    void cleanup() { w.reset(); }

    void keysAndMenuSetTheZoomShownInTheStatusBar()
    {
        QCOMPARE(ZoomField(), QStringLiteral("100%"));
        // A deep copy, so the last comparison is against the picture as it was at 100%.
        const QImage picture = Grid()->Plate()->PlateBitmap().copy();
        Keys(Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(ZoomField(), QStringLiteral("125%"));
        Keys(Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(ZoomField(), QStringLiteral("150%"));
        QCOMPARE(Grid()->size(), Grid()->ViewZoom().ViewSize());
        // Three steps down from 150 pass 125 and 100 and end at 75.
        Keys(Qt::Key_Minus, Qt::ControlModifier);
        Keys(Qt::Key_Minus, Qt::ControlModifier);
        Keys(Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(ZoomField(), QStringLiteral("75%"));
        Get<QAction>("actActualSize")->trigger();
        QCOMPARE(ZoomField(), QStringLiteral("100%"));
        QCOMPARE(Grid()->size(), picture.size());

        Get<QAction>("actFitWindow")->trigger();
        const QSize room = Get<QScrollArea>("ScrollBox1")->viewport()->size();
        QVERIFY(Grid()->Zoom() > 100); // the starting plate is small
        QVERIFY(Grid()->width() <= room.width() && Grid()->height() <= room.height());
        // One side is enough, since the plate's proportions may leave the other short: in a room
        // 900 wide, a width above 720 passes.
        QVERIFY(Grid()->width() > room.width() * 8 / 10 || Grid()->height() > room.height() * 8 / 10);
        QCOMPARE(ZoomField(), QStringLiteral("%1%").arg(Grid()->Zoom()));
        QCOMPARE(Grid()->Plate()->PlateBitmap(), picture); // the zoom leaves the picture alone
    }

    void thePlainWheelStillChangesTheKnotSize()
    {
        Grid()->SetZoom(250);
        auto *knotSize = Get<TUpDown>("udKnotSize");
        const int before = knotSize->Position();
        const QPointF at(30, 30);
        // An angle delta of 120 is one wheel notch, hence one step of the knot size.
        QWheelEvent wheel(at, Grid()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Grid(), &wheel);
        QCOMPARE(knotSize->Position(), before + 1);
        QCOMPARE(Grid()->Zoom(), 250);
        QCOMPARE(ZoomField(), QStringLiteral("250%"));
    }

    // The knot field names the knot under the pointer at any zoom.
    void theKnotFieldNamesTheKnotUnderThePointer()
    {
        for (int percent : {10, 100, 250, 800}) {
            Grid()->SetZoom(percent);
            const TPlateModel &plate = *Grid()->Plate();
            // Columns and rows count from 1: with k = 10 and m = 20, column 5 starts at x = 60 and
            // row 7 at y = 80.
            const int k = plate.PlateData().KnotSize, m = plate.Margin();
            // Knot column 5, row 7: the middle of its cell in the view.
            const QRect cell = Grid()->ViewZoom().ToView(QRect(m + 4 * k, m + 6 * k, k, k));
            // At 10% a cell shrinks to a few pixels or fewer; an empty one would have no middle to
            // point at.
            QVERIFY(!cell.isEmpty());
            QTest::mouseMove(Grid(), cell.center());
            QTRY_COMPARE(Get<QLabel>("lblKnot")->text(), QStringLiteral("第 7 行，第 5 列"));
        }
    }
};

QTEST_MAIN(ZoomWindowTest)
#include "ZoomWindowTest.moc"
