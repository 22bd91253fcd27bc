// Unsaved work survives in the recovery file and comes back as unsaved work.
#include "document/PlateDocument.h"
#include "document/RecoveryKeeper.h"
#include "layers/ImageEffect.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace knot;

namespace {

bool WaitFor(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

TEST(RecoveryKeeper, KeepsUnsavedWorkAndDropsItOnceSaved)
{
    QTemporaryDir folder;
    TPlateDocument doc;
    RecoveryKeeper keeper(doc, folder.path(), 50);
    EXPECT_FALSE(keeper.HasRecovery());
    doc.MarkSaved(folder.filePath(QStringLiteral("mine.knotplate")));
    TKnotFontLayerData text;
    text.Text = QStringLiteral("福");
    doc.AddFontLayer(text);
    doc.ToggleKnot(9, 9);
    ASSERT_TRUE(WaitFor([&] { return keeper.HasRecovery(); }));

    TPlateDocument next;
    RecoveryKeeper again(next, folder.path(), 50);
    ASSERT_TRUE(again.HasRecovery());
    again.Recover();
    EXPECT_TRUE(next.IsModified());
    EXPECT_EQ(next.FileName(), doc.FileName());
    ASSERT_EQ(next.Plate().LayerCount(), 1);
    EXPECT_EQ(next.Plate().LayerBitmap(0), doc.Plate().LayerBitmap(0));
    EXPECT_EQ(next.Plate().PlateBitmap(), doc.Plate().PlateBitmap());

    next.MarkSaved(next.FileName()); // saved by the user: nothing left to recover
    EXPECT_FALSE(again.HasRecovery());
}

TEST(RecoveryKeeper, AnUnreadableRecoveryIsRefusedAndRemoved)
{
    QTemporaryDir folder;
    TPlateDocument doc;
    RecoveryKeeper keeper(doc, folder.path(), 50);
    QFile broken(keeper.FilePath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a design");
    broken.close();
    EXPECT_THROW(keeper.Recover(), KnotError);
    EXPECT_FALSE(keeper.HasRecovery());
    EXPECT_FALSE(doc.IsModified());
}

// A picture layer larger than the plate, made by the plate only where it shows, is written
// whole by the background write, and a save while it runs leaves nothing to recover.
TEST(RecoveryKeeper, APictureLayerIsWrittenWholeAndASaveWins)
{
    QTemporaryDir folder;
    TPlateDocument doc;
    RecoveryKeeper keeper(doc, folder.path(), 10);
    QImage photo(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    TKnotImageLayerData data;
    data.Left = -40;
    doc.AddImageLayer(data, photo);
    data.Angle = 20;
    data.ColorSplit = 100;
    doc.SetImageLayerData(data);
    QImage whole;
    ApplyImageEffect(data, photo, whole);
    ASSERT_TRUE(WaitFor([&] { return keeper.HasRecovery(); }));
    keeper.Discard(); // waits for the write in progress
    data.Angle = 25;
    doc.SetImageLayerData(data);
    ApplyImageEffect(data, photo, whole);
    ASSERT_TRUE(WaitFor([&] { return keeper.HasRecovery(); }));

    TPlateDocument next;
    RecoveryKeeper again(next, folder.path(), 10);
    again.Recover();
    ASSERT_EQ(next.Plate().LayerCount(), 1);
    EXPECT_EQ(next.Plate().LayerBitmap(0), whole);
    EXPECT_EQ(next.Plate().KnotBitmap(), doc.Plate().KnotBitmap());

    data.Angle = 30;
    doc.SetImageLayerData(data);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30); // the write may be under way
    doc.MarkSaved(folder.filePath(QStringLiteral("saved.knotplate")));
    EXPECT_TRUE(WaitFor([&] { return !keeper.HasRecovery(); }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_FALSE(keeper.HasRecovery());
}
