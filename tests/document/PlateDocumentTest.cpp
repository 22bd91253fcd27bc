// The design's history: every change is a step that undo takes back exactly and redo
// brings again, however the steps follow one another.
#include "document/DesignFile.h"
#include "document/LayerListModel.h"
#include "document/PlateDocument.h"
#include "platform/Error.h"
#include "platform/Raster.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace knot;

namespace {

QImage Photo(int w, int h, unsigned seed)
{
    std::mt19937 gen(seed);
    QImage picture = NewRaster(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, gen() % 3 == 0 ? kWhitePixel : qRgb(int(gen() % 200), 40, 90));
    return picture;
}

TKnotFontLayerData Text(const char *text, int size = 12)
{
    TKnotFontLayerData data;
    data.Text = QString::fromUtf8(text);
    data.FontName = QStringLiteral("WenQuanYi Zen Hei");
    data.FontSize = size;
    return data;
}

// Everything of a design a user can see, compared field by field and pixel by pixel.
testing::AssertionResult SameDesign(const TPlateDesign &a, const TPlateDesign &b)
{
    if (!(a.Plate == b.Plate))
        return testing::AssertionFailure() << "plate settings differ";
    if (a.LayerIndex != b.LayerIndex)
        return testing::AssertionFailure() << "current layer " << a.LayerIndex << " != " << b.LayerIndex;
    if (a.Title != b.Title)
        return testing::AssertionFailure() << "title " << a.Title.toStdString() << " != " << b.Title.toStdString();
    if (a.Layers.size() != b.Layers.size())
        return testing::AssertionFailure() << a.Layers.size() << " layers != " << b.Layers.size();
    for (std::size_t i = 0; i < a.Layers.size(); ++i) {
        const TPlateLayer &x = a.Layers[i];
        const TPlateLayer &y = b.Layers[i];
        if (x.Kind != y.Kind || !(x.Font == y.Font) || !(x.Image == y.Image) || !(x.File == y.File))
            return testing::AssertionFailure() << "layer " << i << ": records differ";
        if (!(x.Mode == y.Mode))
            return testing::AssertionFailure() << "layer " << i << ": modes differ";
        if (x.Raster != y.Raster)
            return testing::AssertionFailure() << "layer " << i << ": rasters differ";
        if (x.Source != y.Source)
            return testing::AssertionFailure() << "layer " << i << ": sources differ";
    }
    return testing::AssertionSuccess();
}

// The picture a plate built directly to the design draws.
QImage DirectPicture(const TPlateDesign &design)
{
    TPlateModel plate;
    plate.SetDesign(design);
    return plate.PlateBitmap().copy();
}

// A plate of a picture layer under a text layer, the text current, no history.
void Fill(TPlateDocument &doc)
{
    doc.SetPlateData({24, 20, 4, clRed, clYellow});
    doc.AddImageLayer(TKnotImageLayerData(), Photo(10, 8, 1), {QStringLiteral("a.bmp"), QByteArray("bytes")});
    doc.AddFontLayer(Text("福"));
    doc.UndoStack().clear();
}

struct DocumentTest : testing::Test {
    void SetUp() override { Fill(doc); }
    TPlateDocument doc;
};

} // namespace

// Each change, done, undone and redone: undo brings back the design before it (records,
// rasters, current layer), redo the design after it, and the picture each time is the
// one a plate built directly to that design draws.
TEST_F(DocumentTest, EveryChangeUndoesAndRedoesExactly)
{
    struct Case {
        const char *name;
        std::function<void(TPlateDocument &)> change;
        int current = 1; // chosen before the change, which is no step
    };
    const Case cases[] = {
        {"plate settings", [](TPlateDocument &d) { d.SetPlateData({30, 12, 6, MakeColor(0, 0, 255), clWhite}); }},
        {"add text", [](TPlateDocument &d) { d.AddFontLayer(Text("寿", 16)); }},
        {"add picture", [](TPlateDocument &d) { d.AddImageLayer(TKnotImageLayerData(), Photo(6, 6, 2)); }},
        {"delete current", [](TPlateDocument &d) { d.DeleteLayer(); }},
        {"delete lower", [](TPlateDocument &d) { d.DeleteLayer(); }, 0},
        {"centre", [](TPlateDocument &d) { d.CenterLayer(); }},
        {"move", [](TPlateDocument &d) { d.MoveLayer(3, -2); }},
        {"font fields",
         [](TPlateDocument &d) {
             TKnotFontLayerData data = Text("福", 20);
             data.Bold = true;
             data.Angle = 90;
             d.SetFontLayerData(data);
         }},
        {"image fields",
         [](TPlateDocument &d) {
             TKnotImageLayerData data;
             data.Angle = 45;
             data.RateWidth = 150;
             d.SetImageLayerData(data);
         },
         0},
        {"dither",
         [](TPlateDocument &d) {
             TKnotImageLayerData data;
             data.Dither = true;
             d.SetImageLayerData(data);
         },
         0},
        {"dialog",
         [](TPlateDocument &d) {
             TKnotImageLayerData data;
             data.ColorSplit = 100;
             data.Flip = true;
             d.ApplyImageSettings(data);
         },
         0},
        {"paint", [](TPlateDocument &d) { d.SetKnot(2, 2, false); }},
        {"clear",
         [](TPlateDocument &d) {
             const QImage &raster = d.Plate().LayerBitmap(1);
             for (int y = 0; y < raster.height(); ++y)
                 for (int x = 0; x < raster.width(); ++x)
                     if (!IsWhite(raster.pixel(x, y)))
                         return d.SetKnot(x + 1, y + 1, true); // the text lies at 0, 0
         }},
        {"toggle", [](TPlateDocument &d) { d.ToggleKnot(4, 3); }},
        {"vertical", [](TPlateDocument &d) {
             TKnotFontLayerData data = Text("福");
             data.Vertical = true;
             d.SetFontLayerData(data);
         }},
        {"cut out the text", [](TPlateDocument &d) { d.SetLayerCutOut(1, true); }},
        {"cut out the lower layer", [](TPlateDocument &d) { d.SetLayerCutOut(0, true); }},
        {"hide the lower layer", [](TPlateDocument &d) { d.SetLayerHidden(0, true); }},
        {"hide the current layer", [](TPlateDocument &d) { d.SetLayerHidden(1, true); }, 0},
        {"title", [](TPlateDocument &d) { d.SetTitle(QStringLiteral("福寿")); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPlateDocument doc;
        Fill(doc);
        doc.SetLayerIndex(c.current);
        const TPlateDesign before = doc.Design();
        c.change(doc);
        const TPlateDesign after = doc.Design();
        ASSERT_EQ(doc.UndoStack().count(), 1);
        EXPECT_FALSE(SameDesign(before, after));
        for (int round = 0; round < 2; ++round) {
            doc.UndoStack().undo();
            EXPECT_TRUE(SameDesign(doc.Design(), before));
            EXPECT_EQ(doc.Plate().PlateBitmap(), DirectPicture(before));
            doc.UndoStack().redo();
            EXPECT_TRUE(SameDesign(doc.Design(), after));
            EXPECT_EQ(doc.Plate().PlateBitmap(), DirectPicture(after));
        }
    }
}

// A knot edit lives in the raster: a step that renders the layer again must bring the
// edited raster back on undo, and a layer deleted and brought back keeps its edits.
TEST_F(DocumentTest, EditedRastersComeBack)
{
    doc.BeginGesture();
    doc.SetKnot(2, 2, false);
    doc.SetKnot(3, 2, false);
    doc.EndGesture();
    const TPlateDesign edited = doc.Design();
    TKnotFontLayerData bigger = Text("福", 30);
    doc.SetFontLayerData(bigger);
    doc.DeleteLayer();
    doc.UndoStack().undo();
    doc.UndoStack().undo();
    EXPECT_TRUE(SameDesign(doc.Design(), edited));
    EXPECT_EQ(doc.Plate().PlateBitmap(), DirectPicture(edited));
}

// One user action is one step: a drag, a painted stroke, typing "120" into a field.
TEST_F(DocumentTest, GesturesAndTypingAreOneStep)
{
    const TPlateDesign start = doc.Design();
    doc.BeginGesture();
    for (int i = 0; i < 5; ++i)
        doc.MoveLayer(1, 0);
    doc.EndGesture();
    doc.BeginGesture();
    for (int column = 1; column <= 8; ++column)
        doc.SetKnot(column, 5, false);
    doc.SetKnot(1, 5, false); // the same knot again changes nothing
    doc.EndGesture();
    doc.EndEdit();
    for (int size : {5, 12, 120}) // "1" is out of range and never sent
        doc.SetFontLayerData(Text("福", size));
    EXPECT_EQ(doc.UndoStack().count(), 3);

    // The next field is a step of its own; so is anything after an undo.
    TKnotFontLayerData turned = Text("福", 120);
    turned.Angle = 45;
    doc.SetFontLayerData(turned);
    EXPECT_EQ(doc.UndoStack().count(), 4);
    doc.UndoStack().undo();
    doc.SetFontLayerData(Text("福", 100));
    EXPECT_EQ(doc.UndoStack().count(), 4);

    // Arrow keys are a step each; plate fields merge per field.
    doc.MoveLayer(0, 1);
    doc.MoveLayer(0, 1);
    EXPECT_EQ(doc.UndoStack().count(), 6);
    for (int w : {1, 12, 120})
        doc.SetPlateData({std::max(w, 8), 20, 4, clRed, clYellow});
    doc.SetPlateData({120, 20, 5, clRed, clYellow});
    EXPECT_EQ(doc.UndoStack().count(), 8);

    while (doc.UndoStack().canUndo())
        doc.UndoStack().undo();
    EXPECT_TRUE(SameDesign(doc.Design(), start));
}

// A change the plate refuses leaves no step and nothing changed.
TEST_F(DocumentTest, RefusedChangeLeavesNoStep)
{
    const TPlateDesign before = doc.Design();
    TKnotFontLayerData huge = Text("福");
    huge.Text = QString(40000, QLatin1Char('x'));
    EXPECT_THROW(doc.AddFontLayer(huge), KnotError);
    EXPECT_THROW(doc.SetFontLayerData(huge), KnotError);
    EXPECT_EQ(doc.UndoStack().count(), 0);
    EXPECT_TRUE(SameDesign(doc.Design(), before));
}

// A design file keeps kMaxDesignLayers layers: the one past it is refused as it is added,
// with the reason, and leaves the design as it was; the full design still saves.
TEST_F(DocumentTest, NoLayerPastWhatADesignFileKeeps)
{
    TPlateDesign full = doc.Design();
    full.Layers.assign(kMaxDesignLayers - 1, full.Layers.back());
    full.LayerIndex = 0;
    doc.ResetDesign(full, QString(), true);
    doc.AddFontLayer(Text("寿"));
    ASSERT_EQ(doc.Plate().LayerCount(), kMaxDesignLayers);
    doc.UndoStack().clear();

    const TPlateDesign before = doc.Design();
    const std::function<void()> adds[] = {
        [&] { doc.AddFontLayer(Text("福")); },
        [&] { doc.AddImageLayer(TKnotImageLayerData(), Photo(4, 4, 2)); },
        [&] { doc.AddFontLayer(Text("福"), {.CutOut = true}); },
    };
    for (const auto &add : adds) {
        try {
            add();
            ADD_FAILURE() << "layer " << kMaxDesignLayers + 1 << " was added";
        } catch (const KnotError &refused) {
            EXPECT_TRUE(refused.message().contains(QString::number(kMaxDesignLayers))) << refused.message().toStdString();
        }
    }
    EXPECT_EQ(doc.UndoStack().count(), 0);
    EXPECT_TRUE(SameDesign(doc.Design(), before));

    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    WriteDesign(doc.Design(), out);
    EXPECT_EQ(ReadDesign(saved).Layers.size(), std::size_t(kMaxDesignLayers));
}

// Seeded random sequences of changes, undos and redos: every state reached equals the
// state recorded when it was first made, and its picture a direct build's.
TEST_F(DocumentTest, RandomHistoriesMatchDirectBuilds)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        TPlateDocument doc;
        Fill(doc);
        std::mt19937 gen(seed);
        auto pick = [&](int lo, int hi) { return lo + static_cast<int>(gen() % unsigned(hi - lo + 1)); };
        // Step i: the design as it found it (its current layer chosen), where undo arrives,
        // and as it left it, where redo arrives.
        std::vector<TPlateDesign> found{TPlateDesign()};
        std::vector<TPlateDesign> left{doc.Design()};
        int at = 0;
        for (int action = 0; action < 60; ++action) {
            const int roll = pick(0, 15);
            const int stepsBefore = doc.UndoStack().count();
            const int indexBefore = doc.UndoStack().index();
            TPlateDesign expected;
            if (roll < 3 && doc.UndoStack().canUndo()) {
                doc.UndoStack().undo();
                expected = found[static_cast<std::size_t>(at--)];
            } else if (roll < 5 && doc.UndoStack().canRedo()) {
                doc.UndoStack().redo();
                expected = left[static_cast<std::size_t>(++at)];
            } else {
                const int layers = doc.Plate().LayerCount();
                if (layers > 0)
                    doc.SetLayerIndex(pick(0, layers - 1));
                const TPlateDesign chosen = doc.Design();
                doc.EndEdit();
                switch (pick(0, 8)) {
                case 0: doc.SetPlateData({pick(8, 30), pick(8, 30), pick(1, 12), clRed, clYellow}); break;
                case 1: doc.AddFontLayer(Text(pick(0, 1) ? "福" : "禄", pick(8, 20))); break;
                case 2: doc.AddImageLayer(TKnotImageLayerData(), Photo(pick(2, 12), pick(2, 12), gen())); break;
                case 3: doc.DeleteLayer(); break;
                case 4: doc.MoveLayer(pick(-3, 3), pick(-3, 3)); break;
                case 5: doc.CenterLayer(); break;
                case 6:
                    if (layers > 0 && doc.Plate().IsImageLayer()) {
                        TKnotImageLayerData data;
                        data.Angle = pick(0, 8) * 45;
                        data.ColorSplit = pick(0, 255);
                        doc.ApplyImageSettings(data);
                    } else if (layers > 0) {
                        doc.SetFontLayerData(Text("福", pick(8, 24)));
                    }
                    break;
                default:
                    doc.BeginGesture();
                    for (int k = pick(1, 6); k > 0; --k)
                        pick(0, 2) ? doc.SetKnot(pick(1, 30), pick(1, 30), pick(0, 1)) : doc.ToggleKnot(pick(1, 30), pick(1, 30));
                    doc.EndGesture();
                    break;
                }
                expected = chosen;
                if (doc.UndoStack().index() != indexBefore || doc.UndoStack().count() != stepsBefore) {
                    at = doc.UndoStack().index();
                    found.resize(static_cast<std::size_t>(at));
                    left.resize(static_cast<std::size_t>(at));
                    found.push_back(chosen);
                    left.push_back(doc.Design());
                    expected = left.back();
                }
            }
            ASSERT_EQ(at, doc.UndoStack().index());
            ASSERT_TRUE(SameDesign(doc.Design(), expected)) << "action " << action;
            ASSERT_EQ(doc.Plate().PlateBitmap(), DirectPicture(doc.Design())) << "action " << action;
        }
    }
}

// History stays small: a knot step holds the knots it changed, not a raster.
TEST_F(DocumentTest, KnotHistoryIsSmall)
{
    doc.SetPlateData({200, 200, 2, clRed, clYellow});
    TKnotImageLayerData data;
    doc.AddImageLayer(data, Photo(180, 180, 3));
    const int steps = doc.UndoStack().count();
    for (int i = 0; i < 1000; ++i)
        doc.ToggleKnot(1 + i % 180, 1 + i / 180);
    EXPECT_EQ(doc.UndoStack().count(), steps + 1000);
    EXPECT_LE(doc.HistoryBytes(), 1024u * 1024u);
}

// The list names the plate's layers in order, through every change and its undoing.
TEST_F(DocumentTest, LayerListFollowsThePlate)
{
    LayerListModel &list = doc.LayerList();
    auto names = [&] {
        QStringList rows;
        for (int r = 0; r < list.rowCount(); ++r)
            rows << list.data(list.index(r)).toString();
        return rows.join(QLatin1Char('|'));
    };
    EXPECT_EQ(names(), QStringLiteral("[图片] a.bmp|[文字] 福"));
    doc.AddFontLayer(Text("寿"));
    doc.SetLayerIndex(0);
    doc.DeleteLayer();
    EXPECT_EQ(names(), QStringLiteral("[文字] 福|[文字] 寿"));
    doc.UndoStack().undo();
    EXPECT_EQ(names(), QStringLiteral("[图片] a.bmp|[文字] 福|[文字] 寿"));
    EXPECT_EQ(doc.Plate().LayerIndex(), 0);
    doc.NewDesign();
    EXPECT_EQ(names(), QString());
    EXPECT_FALSE(doc.UndoStack().canUndo());
}

// The title is the design's: a change of it is modified work, a title too long for a
// design file is refused, and a new or another opened design has its own, not the last.
TEST_F(DocumentTest, TheTitleBelongsToItsDesign)
{
    doc.MarkSaved(QStringLiteral("/tmp/first.knotplate"));
    doc.SetTitle(QStringLiteral("first"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Design().Title, QStringLiteral("first"));
    doc.SetTitle(QStringLiteral("first")); // the same title is no step
    EXPECT_EQ(doc.UndoStack().count(), 1);
    EXPECT_THROW(doc.SetTitle(QString(201, u'x')), KnotError);
    EXPECT_EQ(doc.UndoStack().count(), 1);
    EXPECT_EQ(doc.Plate().Title(), QStringLiteral("first"));

    const TPlateDesign titled = doc.Design();
    doc.NewDesign();
    EXPECT_EQ(doc.Plate().Title(), QString());
    TPlateDesign other = titled;
    other.Title.clear();
    doc.ResetDesign(other, QStringLiteral("/tmp/other.knotplate"), false);
    EXPECT_EQ(doc.Plate().Title(), QString());
    doc.ResetDesign(titled, QStringLiteral("/tmp/first.knotplate"), false);
    EXPECT_EQ(doc.Plate().Title(), QStringLiteral("first"));
}

// Modified follows the history: saved is clean, a step is modified, undoing it clean again.
TEST_F(DocumentTest, ModifiedFollowsTheHistory)
{
    doc.MarkSaved(QStringLiteral("/tmp/x.knotplate"));
    EXPECT_FALSE(doc.IsModified());
    doc.MoveLayer(1, 1);
    EXPECT_TRUE(doc.IsModified());
    doc.UndoStack().undo();
    EXPECT_FALSE(doc.IsModified());
    doc.ResetDesign(doc.Design(), QString(), true); // a recovered design is unsaved work
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.FileName(), QString());
}
