// 添加图片（适合字版）... driven as a user drives it: the menu command, the open dialog, undo.
#include "ui/FitPictureCommand.h"

#include "MainWindowFixture.h"
#include "UiTestSupport.h"
#include "layers/AutoThreshold.h"
#include "layers/ImageEffect.h"
#include "layers/PictureFile.h"
#include "layers/PictureFit.h"
#include "platform/Raster.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using knot::test::ChooseFile;
using knot::test::ModalAnswerer;

namespace {

// A photo-like picture: a dark disc on a light gradient with a little noise, w x h pixels.
QString WritePhoto(const QDir &dir, const QString &name, int w, int h)
{
    // The seed is fixed and the arithmetic is unsigned, which wraps instead of overflowing, so a
    // given size yields the same picture in every run.
    QImage picture(w, h, QImage::Format_RGB32);
    unsigned noise = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1103515245u + 12345u;
            // The upper bits are taken modulo 21, giving 0 to 20, so the jitter runs from -10 to
            // 10.
            const int jitter = static_cast<int>((noise >> 16) % 21) - 10;
            // The radius is a third of the height, whatever the width. At 150 x 420 it is 140,
            // more than half the width, so the disc is cut off at the sides; the centre is still
            // dark and the corners light.
            const bool disc = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < (h / 3) * (h / 3);
            // Disc pixels come out at 30 to 50 and the others at 180 to 249, which leaves a wide
            // empty band for a threshold to fall in.
            const int level = std::clamp((disc ? 40 : 190 + 50 * x / w) + jitter, 0, 255);
            picture.setPixel(x, y, qRgb(level, level, std::min(255, level + 10)));
        }
    const QString path = dir.filePath(name);
    // QVERIFY returns without a value and cannot be used in a function that returns a string, so a
    // failed write ends the run.
    if (!picture.save(path, "BMP"))
        qFatal("cannot write the test picture");
    return path;
}

} // namespace

// Drives the command through a real window that init opens afresh for each test; the window and
// the dialog answerer come from the fixture. QObject has to stay the first base, because moc
// requires it.
class FitPictureTest : public QObject, knot::test::MainWindowFixture {
    Q_OBJECT

    QTemporaryDir dir;

    QAction *Command() { return knot::test::Control<QAction>(w.get(), "actAddFittedPicture"); }
    const TPlateModel &Plate() { return w->Plate(); }

    // The answer is set before the trigger because the open dialog is modal and has to be answered
    // while the command runs. It is cleared afterwards so that no later dialog gets this path. An
    // empty result means that no message was shown.
    QStringList AddFitted(const QString &path)
    {
        answers->SetFileAnswer(ChooseFile(path));
        Command()->trigger();
        answers->SetFileAnswer({});
        return answers->TakeMessages();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        TApplication::UseUiFont();
        QVERIFY(dir.isValid());
    }

    void init()
    {
        OpenWindow();
    }

    void cleanup()
    {
        CloseWindow();
    }

    void theCommandIsInTheMenus()
    {
        QAction *action = Command();
        QCOMPARE(action->text(), QStringLiteral("添加图片（适合字版）(&F)..."));
        bool inMenu = false;
        for (QMenu *menu : w->findChildren<QMenu *>())
            inMenu = inMenu || menu->actions().contains(action);
        QVERIFY(inMenu);
    }

    // A photo far larger than the plate becomes a layer that fits, cut at the automatic
    // threshold, centred: one step, which undo takes back whole and redo brings again.
    void aPhotoBecomesAFittedCentredLayerInOneStep_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("plateWidth");
        QTest::addColumn<int>("plateHeight");
        // The width decides: 8 % of 400 is exactly 32, and 9 % would be 36.
        QTest::newRow("wide photo, square plate") << 400 << 240 << 32 << 32;
        // Here the height decides: 10 % of 420 is 42, over the plate's 40.
        QTest::newRow("tall photo, wide plate") << 150 << 420 << 60 << 40;
        // At 400 %, the largest scale, the picture is 40 x 32 and still fits.
        QTest::newRow("small picture grows") << 10 << 8 << 40 << 40;
        // 5 % of 900 x 600 is 45 x 30, too large for 20 x 20, so the picture itself has to be made
        // smaller first.
        QTest::newRow("too large even at 5 %") << 900 << 600 << 20 << 20;
    }

    void aPhotoBecomesAFittedCentredLayerInOneStep()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, plateWidth);
        QFETCH(int, plateHeight);
        // The current data is copied and only the size replaced, so knot size and colours stay as
        // the window set them.
        TPlateGridData plate = Plate().PlateData();
        plate.Width = plateWidth;
        plate.Height = plateHeight;
        w->Document().SetPlateData(plate);
        // Counted after the plate change, so that a step made by the resizing is not taken for the
        // picture's.
        const int stepsBefore = w->Document().UndoStack().count();
        const QImage before = Plate().PlateBitmap();
        const QString path = WritePhoto(QDir(dir.path()), QStringLiteral("photo.bmp"), width, height);

        QCOMPARE(AddFitted(path), QStringList());
        QCOMPARE(Plate().LayerCount(), 1);
        QCOMPARE(w->Document().UndoStack().count(), stepsBefore + 1);
        TKnotImageLayerData data;
        Plate().GetImageLayerData(data);
        const QImage loaded = knot::LoadPictureFile(path);
        // Shrunk first where the smallest scale does not fit; the layer then keeps the smaller picture.
        const bool shrinks = !knot::FitPictureToPlate(loaded.size(), 0, plateWidth, plateHeight, true).Fits;
        // Ties the branch below to the one row meant to shrink; otherwise the test would follow
        // whatever the fit function answers.
        QCOMPARE(shrinks, width == 900);
        QImage picture;
        Plate().GetImageLayerSource(picture);
        if (shrinks) {
            QVERIFY(picture.width() <= plateWidth && picture.height() <= plateHeight);
            // At least one side has to fill the plate, so a picture shrunk further than needed
            // fails.
            QVERIFY(picture.width() == plateWidth || picture.height() == plateHeight);
            QCOMPARE(Plate().Layer(0).File.Name, QStringLiteral("photo（缩小）.bmp"));
            // The file kept in the layer has to decode to the very pixels the layer is cut from,
            // not to the large original.
            QCOMPARE(knot::DecodePictureFile(Plate().Layer(0).File, {}), picture);
        } else {
            QCOMPARE(picture, loaded);
            QVERIFY(!Plate().Layer(0).File.Bytes.isEmpty());
        }
        // The expected scales are worked out from the picture the layer holds, which in the
        // shrunken case is no longer the loaded one.
        const knot::PictureFit fit = knot::FitPictureToPlate(picture.size(), 0, plateWidth, plateHeight, true);
        QVERIFY(fit.Fits);
        QCOMPARE(data.RateWidth, fit.RateWidth);
        QCOMPARE(data.RateHeight, fit.RateHeight);
        QCOMPARE(data.ColorSplit, knot::AutoThreshold(picture, data));
        QVERIFY(data.ColorSplit > 40 && data.ColorSplit < 190); // between the disc and the gradient

        const QImage &raster = Plate().LayerBitmap(0);
        QVERIFY(raster.width() <= plateWidth && raster.height() <= plateHeight);
        const QSize turned = knot::GetRotatedSize(picture.width(), picture.height(), 0);
        QCOMPARE(raster.size(), QSize(int(knot::ScaledSide(turned.width(), fit.RateWidth)),
                                      int(knot::ScaledSide(turned.height(), fit.RateHeight))));
        // One percent more would not fit, unless the largest scale is reached (a small picture).
        QVERIFY(fit.RateWidth == 400 || knot::ScaledSide(turned.width(), fit.RateWidth + 1) > plateWidth
                || knot::ScaledSide(turned.height(), fit.RateHeight + 1) > plateHeight);
        // Integer division puts an odd leftover on the right or bottom: a raster 19 high on a
        // plate 32 high starts at 6 and leaves 7 below.
        QCOMPARE(data.Left, (plateWidth - raster.width()) / 2);
        QCOMPARE(data.Top, (plateHeight - raster.height()) / 2);
        // The disc is knots, the light gradient around it is not.
        const QImage knots = Plate().KnotBitmap();
        // The layer is centred, so the middle of the plate lies over the middle of the disc, while
        // the layer's top left corner shows the gradient.
        QVERIFY(!knot::IsWhite(knots.pixel(plateWidth / 2, plateHeight / 2)));
        QVERIFY(knot::IsWhite(knots.pixel(data.Left, data.Top)));

        const QImage after = Plate().PlateBitmap();
        w->Document().UndoStack().undo();
        QCOMPARE(Plate().LayerCount(), 0);
        QCOMPARE(Plate().PlateBitmap(), before);
        w->Document().UndoStack().redo();
        QCOMPARE(Plate().LayerCount(), 1);
        QCOMPARE(Plate().PlateBitmap(), after);
    }

    // A file that is no picture: a message naming it, no layer, no step.
    void aBrokenFileChangesNothing()
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("broken.bmp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes begin with the BM signature of a bitmap but no valid header follows, so the
        // name and the first bytes look right and only the decoding can fail.
        file.write("BM this is not a picture");
        file.close();
        const int steps = w->Document().UndoStack().count();
        const QStringList messages = AddFitted(path);
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.constFirst().contains(QStringLiteral("broken.bmp")), qPrintable(messages.constFirst()));
        QCOMPARE(Plate().LayerCount(), 0);
        QCOMPARE(w->Document().UndoStack().count(), steps);
    }

    void cancellingTheOpenDialogAddsNothing()
    {
        Command()->trigger(); // the answerer cancels a file dialog it has no answer for
        QCOMPARE(Plate().LayerCount(), 0);
        // One dialog was seen, so the missing layer comes from the cancel and not from a command
        // that did nothing.
        QCOMPARE(answers->dialogTitles.size(), 1);
    }
};

QTEST_MAIN(FitPictureTest)
#include "FitPictureTest.moc"
