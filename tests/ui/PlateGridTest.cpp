#include "plate/PlateGrid.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

class PlateGridTest : public QObject {
    Q_OBJECT

private slots:
    void sizesItselfToThePicture()
    {
        TPlateGrid grid;
        grid.Plate().SetPlateData({32, 32, 8, knot::clRed, knot::clYellow});
        QCOMPARE(grid.size(), QSize(276, 276));
        grid.Plate().SetPlateData({40, 12, 1, knot::clRed, knot::clYellow});
        QCOMPARE(grid.size(), QSize(60, 32));
    }

    void showsThePlatePicture()
    {
        TPlateGrid grid;
        grid.Plate().SetPlateData({10, 10, 4, knot::clRed, knot::clYellow});
        const QImage shot = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), grid.Plate().PlateBitmap().size());
        QCOMPARE(shot, grid.Plate().PlateBitmap());
    }

    void arrowKeysRaiseTheirVirtualKeyCodes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("code");
        QTest::newRow("left") << int(Qt::Key_Left) << 37;
        QTest::newRow("up") << int(Qt::Key_Up) << 38;
        QTest::newRow("right") << int(Qt::Key_Right) << 39;
        QTest::newRow("down") << int(Qt::Key_Down) << 40;
        QTest::newRow("other") << int(Qt::Key_A) << 0;
    }

    void arrowKeysRaiseTheirVirtualKeyCodes()
    {
        QFETCH(int, key);
        QFETCH(int, code);
        TPlateGrid grid;
        QSignalSpy spy(&grid, &TPlateGrid::OnArrowKeyDown);
        QTest::keyPress(&grid, Qt::Key(key));
        QTest::keyPress(&grid, Qt::Key(key), Qt::NoModifier, -1); // auto-repeat counts too
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        press.ignore();
        QCoreApplication::sendEvent(&grid, &press);
        QCOMPARE(press.isAccepted(), code != 0); // arrows stop here; other keys go on to the window
        if (code == 0) {
            QCOMPARE(spy.count(), 0);
        } else {
            QCOMPARE(spy.count(), 3);
            QCOMPARE(spy.at(0).at(0).toInt(), code);
        }
    }

    void wheelDeltaChoosesUpOrDown()
    {
        TPlateGrid grid;
        QSignalSpy up(&grid, &TPlateGrid::OnMouseWhellUp);
        QSignalSpy down(&grid, &TPlateGrid::OnMouseWhellDn);
        for (int delta : {120, 0, -120}) {
            QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&grid, &wheel);
        }
        QCOMPARE(up.count(), 2); // a delta of exactly 0 counts as up
        QCOMPARE(down.count(), 1);
    }

    void mousePressesReportButtonModifiersAndPosition()
    {
        TPlateGrid grid;
        QSignalSpy down(&grid, &TPlateGrid::OnMouseDown);
        QTest::mousePress(&grid, Qt::LeftButton, Qt::ControlModifier, QPoint(20, 30));
        QCOMPARE(down.count(), 1);
        QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
        QCOMPARE(down.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ControlModifier));
        QCOMPARE(down.at(0).at(2).toPoint(), QPoint(20, 30));
    }
};

QTEST_MAIN(PlateGridTest)
#include "PlateGridTest.moc"
