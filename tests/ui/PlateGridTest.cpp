#include "ui/PlateGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "platform/Raster.h"

namespace {

// The regions the widget is asked to paint.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget &widget) { widget.installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

void SendWheel(QWidget &widget, QPoint angleDelta)
{
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    wheel.ignore();
    QCoreApplication::sendEvent(&widget, &wheel);
}

} // namespace

class PlateGridTest : public QObject {
    Q_OBJECT

private slots:
    void sizesItselfToThePicture()
    {
        TPlateModel plate;
        TPlateGrid grid;
        grid.SetPlate(&plate);
        plate.SetPlateData({32, 32, 8, knot::clRed, knot::clYellow});
        QCOMPARE(grid.size(), QSize(276, 276));
        plate.SetPlateData({40, 12, 1, knot::clRed, knot::clYellow});
        QCOMPARE(grid.size(), QSize(60, 32));
    }

    void showsThePlatePicture()
    {
        TPlateModel plate;
        TPlateGrid grid;
        grid.SetPlate(&plate);
        plate.SetPlateData({10, 10, 4, knot::clRed, knot::clYellow});
        const QImage shot = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), plate.PlateBitmap().size());
        QCOMPARE(shot, plate.PlateBitmap());
    }

    void repaintsOnlyWhatAKnotEditChanged()
    {
        TPlateModel plate;
        plate.SetPlateData({30, 30, 12, knot::clRed, knot::clYellow});
        QImage layer = knot::NewRaster(30, 30);
        layer.fill(knot::kWhitePixel);
        plate.AddImageLayer(TKnotImageLayerData{}, layer);
        TPlateGrid grid;
        grid.SetPlate(&plate);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        PaintRecorder recorder(grid);
        plate.ToggleKnot(4, 9);
        QTRY_VERIFY(!recorder.painted.isEmpty());
        QCOMPARE(recorder.painted, plate.ChangedRegion());
        QVERIFY(recorder.painted.boundingRect() != grid.rect());
        const QImage shot = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot, plate.PlateBitmap());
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

    void onlyTheVerticalWheelActs()
    {
        TPlateGrid grid;
        QSignalSpy up(&grid, &TPlateGrid::OnMouseWhellUp);
        QSignalSpy down(&grid, &TPlateGrid::OnMouseWhellDn);
        for (QPoint delta : {QPoint(0, 120), QPoint(0, 0), QPoint(0, -120), QPoint(10, -120)})
            SendWheel(grid, delta);
        QCOMPARE(up.count(), 2); // a delta of exactly 0 counts as up
        QCOMPARE(down.count(), 2);
        for (QPoint delta : {QPoint(120, 0), QPoint(-120, 0), QPoint(-120, 30)})
            SendWheel(grid, delta);
        QCOMPARE(up.count(), 2);
        QCOMPARE(down.count(), 2);
    }

    void mousePressesReportTheWholeStateAndTheDoubleClick()
    {
        TPlateGrid grid;
        grid.resize(100, 100);
        QSignalSpy down(&grid, &TPlateGrid::OnMouseDown);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20.9, 30.2), QPointF(20.9, 30.2), Qt::LeftButton,
                          Qt::LeftButton | Qt::RightButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(&grid, &press);
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(-0.5, 4), QPointF(-0.5, 4), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&grid, &twice);

        QCOMPARE(down.count(), 2);
        QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
        QCOMPARE(down.at(0).at(1).value<TShiftState>(),
                 (TShiftState{Qt::LeftButton | Qt::RightButton, Qt::ControlModifier, false}));
        QCOMPARE(down.at(0).at(2).toPoint(), QPoint(20, 30)); // truncated, not rounded
        QCOMPARE(down.at(1).at(1).value<TShiftState>(), (TShiftState{Qt::RightButton, Qt::NoModifier, true}));
        QCOMPARE(down.at(1).at(2).toPoint(), QPoint(-1, 4));
    }
};

QTEST_MAIN(PlateGridTest)
#include "PlateGridTest.moc"
