// Unsaved work survives in the recovery file and comes back as unsaved work.
#include "document/PlateDocument.h"
#include "document/RecoveryKeeper.h"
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
