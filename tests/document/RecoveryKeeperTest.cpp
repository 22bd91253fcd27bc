// Unsaved work survives in the recovery file and comes back as unsaved work; each window
// keeps its own, and a failed write leaves what was kept before, marked as older.
#include "document/PlateDocument.h"
#include "document/RecoveryFiles.h"
#include "document/RecoveryKeeper.h"
#include "layers/ImageEffect.h"
#include "platform/Error.h"
#include "support/FileSizeLimit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace knot;

namespace {

bool WaitFor(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void AddText(TPlateDocument &doc, const QString &text)
{
    TKnotFontLayerData data;
    data.Text = text;
    doc.AddFontLayer(data);
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Two windows side by side: each writes its own file, saving one leaves the other's, and
// only the file of a window that is gone is offered, to one taker at a time.
TEST(RecoveryKeeper, EachWindowKeepsItsOwnAndOnlyLeftWorkIsOffered)
{
    QTemporaryDir folder;
    TPlateDocument first;
    auto second = std::make_unique<TPlateDocument>();
    RecoveryKeeper firstKeeper(first, folder.path(), 50);
    auto *secondKeeper = new RecoveryKeeper(*second, folder.path(), 50); // owned by its document
    EXPECT_FALSE(firstKeeper.HasRecovery());
    second->MarkSaved(folder.filePath(QStringLiteral("mine.knotplate")));
    AddText(first, QStringLiteral("福"));
    AddText(*second, QStringLiteral("寿"));
    second->ToggleKnot(9, 9);
    ASSERT_TRUE(WaitFor([&] { return firstKeeper.HasRecovery() && secondKeeper->HasRecovery(); }));
    EXPECT_NE(firstKeeper.FilePath(), secondKeeper->FilePath());
    EXPECT_TRUE(ClaimLeftRecoveries(folder.path()).empty()); // both windows still run

    first.MarkSaved(folder.filePath(QStringLiteral("first.knotplate")));
    EXPECT_FALSE(firstKeeper.HasRecovery());
    ASSERT_TRUE(secondKeeper->HasRecovery());

    const QImage knots = second->Plate().LayerBitmap(0).copy();
    second.reset(); // the second window is gone; its work stays
    std::vector<LeftRecovery> left = ClaimLeftRecoveries(folder.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_FALSE(left[0].IsOlder());
    EXPECT_TRUE(ClaimLeftRecoveries(folder.path()).empty()); // claimed: no second taker

    TPlateDocument next;
    RecoveryKeeper again(next, folder.path(), 50);
    again.Recover(left[0], left[0].Load());
    EXPECT_TRUE(next.IsModified());
    EXPECT_EQ(next.FileName(), folder.filePath(QStringLiteral("mine.knotplate")));
    ASSERT_EQ(next.Plate().LayerCount(), 1);
    EXPECT_EQ(next.Plate().LayerBitmap(0), knots);
    EXPECT_TRUE(again.HasRecovery()); // the file is the taker's until the work is kept again

    next.MarkSaved(next.FileName()); // saved by the user: nothing left to recover
    EXPECT_FALSE(again.HasRecovery());
    EXPECT_TRUE(ClaimLeftRecoveries(folder.path()).empty());
}

// A full data folder: the write fails and says so, the name record keeps the name, and the
// work kept before is offered as older; a later write that succeeds keeps the work again.
TEST(RecoveryKeeper, AFailedWriteKeepsTheNameAndMarksTheFileOlder)
{
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("named.knotplate"));
    auto doc = std::make_unique<TPlateDocument>();
    auto *keeper = new RecoveryKeeper(*doc, folder.path(), 60000);
    std::vector<bool> kept;
    QStringList failed;
    QObject::connect(keeper, &RecoveryKeeper::KeptChanged, [&](bool now) { kept.push_back(now); });
    QObject::connect(keeper, &RecoveryKeeper::WriteFailed, [&](const QString &reason) { failed << reason; });
    doc->MarkSaved(saved);
    AddText(*doc, QStringLiteral("福"));
    keeper->Flush();
    ASSERT_TRUE(keeper->WorkKept());

    int keptLayers = 0;
    for (const bool keptAgain : {true, false}) {
        keptLayers = doc->Plate().LayerCount();
        AddText(*doc, QStringLiteral("寿"));
        {
            const test::FileSizeLimit full(0);
            keeper->Flush();
        }
        EXPECT_FALSE(keeper->WorkKept());
        EXPECT_FALSE(keeper->Failure().isEmpty());
        ASSERT_FALSE(failed.isEmpty());
        EXPECT_EQ(failed.takeLast(), keeper->Failure());
        ASSERT_FALSE(kept.empty());
        EXPECT_FALSE(kept.back());
        EXPECT_FALSE(QFile::exists(keeper->FilePath())); // no file stands as current
        if (keptAgain) {
            keeper->Flush();
            EXPECT_TRUE(keeper->WorkKept());
            EXPECT_TRUE(kept.back());
            EXPECT_TRUE(QFile::exists(keeper->FilePath()));
            doc->MarkSaved(saved);
            AddText(*doc, QStringLiteral("福"));
            keeper->Flush();
        }
    }
    doc.reset();
    std::vector<LeftRecovery> left = ClaimLeftRecoveries(folder.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].IsOlder());
    EXPECT_EQ(left[0].DesignFileName(), saved);
    EXPECT_TRUE(left[0].WrittenAt().isValid());
    EXPECT_EQ(left[0].Load().Layers.size(), std::size_t(keptLayers)); // the work before the failed write
}

// An unreadable recovery (here under the name earlier versions used) is kept aside,
// byte for byte, and no later start offers it again.
TEST(RecoveryKeeper, AnUnreadableRecoveryIsKeptAside)
{
    QTemporaryDir folder;
    const QByteArray junk("not a design");
    QFile broken(folder.filePath(QStringLiteral("recovery.knotplate")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(junk);
    broken.close();
    std::vector<LeftRecovery> left = ClaimLeftRecoveries(folder.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_THROW(left[0].Load(), KnotError);
    const QString kept = left[0].SetAside();
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(Contents(kept), junk);
    left.clear();
    EXPECT_TRUE(ClaimLeftRecoveries(folder.path()).empty());
}

// A picture layer larger than the plate, made by the plate only where it shows, is written
// whole by the background write, and a save while it runs leaves nothing to recover.
TEST(RecoveryKeeper, APictureLayerIsWrittenWholeAndASaveWins)
{
    QTemporaryDir folder;
    auto doc = std::make_unique<TPlateDocument>();
    auto *keeper = new RecoveryKeeper(*doc, folder.path(), 10);
    QImage photo(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    TKnotImageLayerData data;
    data.Left = -40;
    doc->AddImageLayer(data, photo);
    data.Angle = 20;
    data.ColorSplit = 100;
    doc->SetImageLayerData(data);
    QImage whole;
    ApplyImageEffect(data, photo, whole);
    ASSERT_TRUE(WaitFor([&] { return keeper->HasRecovery(); }));
    keeper->Discard(); // waits for the write in progress
    data.Angle = 25;
    doc->SetImageLayerData(data);
    ApplyImageEffect(data, photo, whole);
    ASSERT_TRUE(WaitFor([&] { return keeper->HasRecovery(); }));

    data.Angle = 30;
    doc->SetImageLayerData(data);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30); // the write may be under way
    doc->MarkSaved(folder.filePath(QStringLiteral("saved.knotplate")));
    EXPECT_TRUE(WaitFor([&] { return !keeper->HasRecovery(); }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_FALSE(keeper->HasRecovery());

    data.Angle = 25; // unsaved again, written in the background, and the window goes
    doc->SetImageLayerData(data);
    ASSERT_TRUE(WaitFor([&] { return keeper->HasRecovery(); }));
    const QImage knots = doc->Plate().KnotBitmap().copy();
    doc.reset();
    std::vector<LeftRecovery> left = ClaimLeftRecoveries(folder.path());
    ASSERT_EQ(left.size(), 1u);
    TPlateDocument next;
    RecoveryKeeper again(next, folder.path(), 10);
    again.Recover(left[0], left[0].Load());
    ASSERT_EQ(next.Plate().LayerCount(), 1);
    EXPECT_EQ(next.Plate().LayerBitmap(0), whole);
    EXPECT_EQ(next.Plate().KnotBitmap(), knots);
}
