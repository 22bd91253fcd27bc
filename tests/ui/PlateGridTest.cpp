/*
 * Checks the widget that shows a plate: its size and picture, the input signals it raises, what it
 * repaints after an edit, and how zooming maps view pixels to knots. The tests build a plate in
 * memory, attach it with SetPlate, send the widget synthetic events and compare signals, grabbed
 * pictures or painted regions with what the plate itself reports. Tests of repainting and
 * scrolling need a shown and exposed widget; the others work on one that is never shown.
 */
#include "ui/PlateGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "platform/Raster.h"

namespace {

// The regions the widget is asked to paint.
class PaintRecorder : public QObject {
public:
    // Collects from the moment it is made, so it has to be created after the widget's first full
    // paint, or that paint would hide which part an edit touched.
    explicit PaintRecorder(QWidget &widget) { widget.installEventFilter(this); }
    // The union of the regions of the paint events so far; nothing resets it.
    QRegion painted;

protected:
    // Only watches: returning false passes the event on, so the widget still paints itself.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// Sends one wheel event straight to the widget. at is in the widget's own coordinates, and an
// angleDelta of 120 is one notch of a common wheel.
void SendWheel(QWidget &widget, QPoint angleDelta, QPointF at = QPointF(5, 5),
               Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, keys, Qt::NoScrollPhase, false);
    wheel.ignore();
    QCoreApplication::sendEvent(&widget, &wheel);
}

// Rendering through grab() sends the widget a paint event over its whole area, which an installed
// PaintRecorder also sees. The conversion gives pictures one format, since QImage counts pictures
// of different formats as unequal.
QImage Shot(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A plate of background knots but one foreground knot, column 4, row 3 (counted from 1).
void OneKnotPlate(TPlateModel &plate, int width, int height, int knotSize)
{
    // Red is the background and yellow the foreground; the tests find the one foreground knot by
    // looking for yellow pixels.
    plate.SetPlateData({width, height, knotSize, knot::clRed, knot::clYellow});
    QImage layer = knot::NewRaster(width, height);
    layer.fill(knot::kWhitePixel);
    // A layer has one pixel per knot, counted from 0, so pixel (3, 2) is the knot that PixelToKnot
    // calls (4, 3). Black makes a foreground knot and white a background one.
    layer.setPixel(3, 2, qRgb(0, 0, 0));
    plate.AddImageLayer(TKnotImageLayerData{}, layer);
}

// The knot the plate names for the position the grid reports for a press at view pixel p.
QPoint KnotPressedAt(TPlateGrid &grid, TPlateModel &plate, QPoint p)
{
    // The position is handed to PixelToKnot as reported, so the grid must already have turned the
    // view pixel into a picture pixel. With no signal, or more than one, the result is (-1, -1),
    // which equals no knot the tests expect.
    QSignalSpy down(&grid, &TPlateGrid::OnMouseDown);
    QTest::mousePress(&grid, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(&grid, Qt::LeftButton, Qt::NoModifier, p);
    return down.count() == 1 ? plate.PixelToKnot(down.at(0).at(2).toPoint()) : QPoint(-1, -1);
}

} // namespace

class PlateGridTest : public QObject {
    Q_OBJECT

private slots:
    void sizesItselfToThePicture()
    {
        // Here and in the tests below the plate is declared before the grid, so it outlives the
        // widget that was given a pointer to it.
        TPlateModel plate;
        TPlateGrid grid;
        grid.SetPlate(&plate);
        plate.SetPlateData({32, 32, 8, knot::clRed, knot::clYellow});
        // Knots times knot size plus 20 pixels each way: 32 * 8 + 20 = 276. Below, 40 * 1 + 20 =
        // 60 and 12 * 1 + 20 = 32. The plate changes after SetPlate, so the grid has to follow by
        // itself.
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
        // Made after the window is exposed, so the first full paint is not recorded.
        PaintRecorder recorder(grid);
        plate.ToggleKnot(4, 9);
        // The repaint arrives later through the event loop, so the region is awaited.
        QTRY_VERIFY(!recorder.painted.isEmpty());
        // Compared before the grab below, because grabbing paints the whole widget and would
        // enlarge the recorded region.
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
        // Code 0 stands for a key that raises no signal at all.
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
        // Sent by hand because the test needs the event's accepted flag afterwards. It starts out
        // ignored, so accepted can only mean that the grid took the key.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        press.ignore();
        QCoreApplication::sendEvent(&grid, &press);
        QCOMPARE(press.isAccepted(), code != 0); // arrows stop here; other keys go on to the window
        if (code == 0) {
            QCOMPARE(spy.count(), 0);
        } else {
            // Two presses through QTest and the one sent by hand.
            QCOMPARE(spy.count(), 3);
            QCOMPARE(spy.at(0).at(0).toInt(), code);
        }
    }

    void onlyTheVerticalWheelActs()
    {
        TPlateGrid grid;
        QSignalSpy up(&grid, &TPlateGrid::OnMouseWhellUp);
        QSignalSpy down(&grid, &TPlateGrid::OnMouseWhellDn);
        // (10, -120) still counts as a vertical turn because its vertical part is the larger. In
        // the second list (-120, 30) has a vertical part too, but the sideways one outweighs it
        // and no signal comes.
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
        // The left button goes down while the right one is held: the signal's first argument must
        // name the button just pressed and the state must hold both.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20.9, 30.2), QPointF(20.9, 30.2), Qt::LeftButton,
                          Qt::LeftButton | Qt::RightButton, Qt::ControlModifier);
        QCoreApplication::sendEvent(&grid, &press);
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(-0.5, 4), QPointF(-0.5, 4), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        // A double click comes through the same signal as a press, told apart by the last field of
        // the state.
        QCoreApplication::sendEvent(&grid, &twice);

        QCOMPARE(down.count(), 2);
        QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
        QCOMPARE(down.at(0).at(1).value<TShiftState>(),
                 (TShiftState{Qt::LeftButton | Qt::RightButton, Qt::ControlModifier, false}));
        QCOMPARE(down.at(0).at(2).toPoint(), QPoint(20, 30)); // truncated, not rounded
        QCOMPARE(down.at(1).at(1).value<TShiftState>(), (TShiftState{Qt::RightButton, Qt::NoModifier, true}));
        // -0.5 becomes -1, the pixel left of the widget; cutting toward zero would give 0 and
        // place the press inside.
        QCOMPARE(down.at(1).at(2).toPoint(), QPoint(-1, 4));
    }

    // At each zoom, a press on any pixel the view shows in the foreground colour (the one
    // foreground knot's inside) hits that knot, and a press just beside it does not.
    void pressesHitTheKnotShownUnderThePointer_data()
    {
        QTest::addColumn<int>("knotSize");
        QTest::addColumn<int>("percent");
        for (int percent : {10, 100, 250, 800})
            QTest::addRow("knot 19 at %d%%", percent) << 19 << percent;
        QTest::addRow("knot 9 at 10%% (pixels from the knots)") << 9 << 10;
        QTest::addRow("knot 12 at 33%%") << 12 << 33;
    }

    void pressesHitTheKnotShownUnderThePointer()
    {
        QFETCH(int, knotSize);
        QFETCH(int, percent);
        TPlateModel plate;
        OneKnotPlate(plate, 9, 6, knotSize);
        // A copy of its own, so the last check compares against the picture as it was before any
        // zooming or pressing.
        const QImage picture = plate.PlateBitmap().copy();
        TPlateGrid grid;
        grid.SetPlate(&plate);
        grid.SetZoom(percent);
        QCOMPARE(grid.Zoom(), percent);
        const QImage shot = Shot(grid);
        QCOMPARE(shot.size(), grid.size());
        // The knots' inside colours; the margin's colour dots are left out.
        const int margin = grid.ViewZoom().Nearest() ? 0 : grid.ViewZoom().ViewMargin();
        const auto colourAt = [&](QPoint p) { return knot::FromPixel(shot.pixel(p)); };
        // Grows into the bounding rectangle of the yellow pixels; with one foreground knot on the
        // plate that is the inside of this knot in view pixels.
        QRect face;
        for (int y = margin; y < shot.height() - margin; ++y)
            for (int x = margin; x < shot.width() - margin; ++x)
                if (colourAt({x, y}) == knot::clYellow)
                    face |= QRect(x, y, 1, 1);
        QVERIFY(!face.isEmpty());
        // The corners are where a rounding error between view and picture would first hit a
        // neighbour.
        for (QPoint p : {face.topLeft(), face.center(), face.bottomRight()})
            QCOMPARE(KnotPressedAt(grid, plate, p), QPoint(4, 3));
        // The nearest background knot's inside each way hits that knot.
        const struct {
            // step is the direction to walk in view pixels, knot the neighbour expected there.
            QPoint step, knot;
        } neighbours[] = {{{-1, 0}, {3, 3}}, {{1, 0}, {5, 3}}, {{0, -1}, {4, 2}}, {{0, 1}, {4, 4}}};
        for (const auto &n : neighbours) {
            QPoint p = face.center();
            // Leaves the yellow face and crosses whatever lies between the knots until the first
            // red pixel. Running off the picture ends the loop as well, and the check after it
            // then fails.
            while (shot.rect().contains(p) && colourAt(p) != knot::clRed)
                p += n.step;
            QVERIFY(shot.rect().contains(p));
            const QPoint hit = KnotPressedAt(grid, plate, p);
            if (!grid.ViewZoom().Nearest()) {
                QCOMPARE(hit, n.knot);
            } else { // knots under a pixel: some do not show, the next one that way does
                // The knot found may lie further off, but must be straight in the direction
                // walked. Going right, a hit on (6, 3) gives (2, 0): positive along the step and 0
                // across it.
                const QPoint away = hit - QPoint(4, 3);
                QVERIFY(away.x() * n.step.x() > 0 || away.y() * n.step.y() > 0);
                QCOMPARE(n.step.x() == 0 ? away.x() : away.y(), 0);
            }
        }
        QCOMPARE(plate.PlateBitmap(), picture); // the zoom is the view's alone
    }

    void atActualSizeTheViewIsThePicture()
    {
        TPlateModel plate;
        OneKnotPlate(plate, 12, 7, 15); // numbered margin
        TPlateGrid grid;
        grid.SetPlate(&plate);
        // Zooms away first, so that ActualSize() has something to undo; the next check proves the
        // view really differed.
        grid.SetZoom(250);
        QVERIFY(Shot(grid).size() != plate.PlateBitmap().size());
        grid.ActualSize();
        QCOMPARE(Shot(grid), plate.PlateBitmap());
    }

    // Zoomed, an edit repaints its knot and the counts that changed, no more, and what the
    // view then shows is what a fresh view shows.
    void aZoomedEditRepaintsOnlyWhatChanged()
    {
        // One zoom above and one below actual size, each with a plate and a grid of its own.
        for (int percent : {250, 50}) {
            TPlateModel plate;
            OneKnotPlate(plate, 30, 20, 12);
            TPlateGrid grid;
            grid.SetPlate(&plate);
            grid.SetZoom(percent);
            grid.show();
            QVERIFY(QTest::qWaitForWindowExposed(&grid));
            const QImage before = Shot(grid);
            // Made after the picture before the edit was grabbed, since a grab paints everything.
            PaintRecorder recorder(grid);
            plate.ToggleKnot(7, 11);
            QTRY_VERIFY(!recorder.painted.isEmpty());
            // Summed before the next grab for the same reason. The rectangles of a region do not
            // overlap, so their sum is the painted area.
            long long paintedArea = 0;
            for (const QRect &rect : recorder.painted)
                paintedArea += static_cast<long long>(rect.width()) * rect.height();
            // Less than a twentieth of the view may be repainted: of 100000 pixels, fewer than
            // 5000.
            QVERIFY(paintedArea * 20 < static_cast<long long>(grid.width()) * grid.height());
            const QImage after = Shot(grid);
            int changed = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (before.pixel(x, y) != after.pixel(x, y)) {
                        ++changed;
                        QVERIFY2(recorder.painted.contains(QPoint(x, y)),
                                 qPrintable(QStringLiteral("%1%: %2,%3 changed unpainted").arg(percent).arg(x).arg(y)));
                    }
            // The edit must show at this zoom; two equal pictures would pass the loop without a
            // single check.
            QVERIFY(changed > 0);
        }
    }

    // Ctrl with the wheel zooms in steps and keeps the knot under the pointer under it; the
    // plain wheel still only asks for another knot size.
    void ctrlWheelZoomsAroundThePointer()
    {
        TPlateModel plate;
        OneKnotPlate(plate, 60, 40, 12);
        QScrollArea area;
        area.setWidgetResizable(true);
        // Handed over to the scroll area by setWidget() and deleted with it, and the grid with its
        // parent.
        auto *contents = new QWidget;
        auto *grid = new TPlateGrid(contents);
        (new QGridLayout(contents))->addWidget(grid, 0, 0, Qt::AlignLeft | Qt::AlignTop); // as the window places it
        grid->SetPlate(&plate);
        area.setWidget(contents);
        area.resize(300, 260);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QSignalSpy zoomed(grid, &TPlateGrid::ZoomChanged);
        QSignalSpy up(grid, &TPlateGrid::OnMouseWhellUp);
        // Scrolled away from the corner, so that the view can move both ways to keep the knot in
        // place.
        area.horizontalScrollBar()->setValue(200);
        area.verticalScrollBar()->setValue(150);
        const QPoint screen(120, 90); // in the scroll area's viewport
        // The zoom expected after each event, starting from 100. The wheel turns up where the next
        // value is larger and down otherwise, so the list climbs to 200 and comes back past 100 to
        // 75.
        for (int percent : {125, 150, 200, 150, 125, 100, 75}) {
            // The screen point is fixed while the grid moves and grows beneath it, so its place in
            // the grid is worked out anew before and after the event.
            const QPoint at = grid->mapFrom(area.viewport(), screen);
            const QPoint knotBefore = plate.PixelToKnot(grid->ViewZoom().ToPicture(at));
            SendWheel(*grid, QPoint(0, percent > grid->Zoom() ? 120 : -120), QPointF(at), Qt::ControlModifier);
            QCOMPARE(grid->Zoom(), percent);
            const QPoint atAfter = grid->mapFrom(area.viewport(), screen);
            QCOMPARE(plate.PixelToKnot(grid->ViewZoom().ToPicture(atAfter)), knotBefore);
        }
        // One signal for each of the seven steps, and none of them may also ask for another knot
        // size.
        QCOMPARE(zoomed.count(), 7);
        QCOMPARE(up.count(), 0);
        SendWheel(*grid, QPoint(0, 120));
        QCOMPARE(up.count(), 1);
        QCOMPARE(grid->Zoom(), 75);
    }
};

QTEST_MAIN(PlateGridTest)
#include "PlateGridTest.moc"
