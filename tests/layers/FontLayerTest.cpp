#include "layers/FontLayer.h"
#include "platform/Canvas.h"
#include "platform/Error.h"
#include "platform/Raster.h"
#include "textengine/SatinFont.h"

#include <gtest/gtest.h>

#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace knot;

namespace {

TKnotFontLayerData Layer(const char *text, const char *face = "WenQuanYi Zen Hei", int size = 12, int angle = 0,
                         bool bold = false)
{
    TKnotFontLayerData d;
    d.Text = QString::fromUtf8(text);
    d.FontName = QString::fromUtf8(face);
    d.FontSize = size;
    d.Angle = angle;
    d.Bold = bold;
    return d;
}

QImage Rendered(const TKnotFontLayerData &d)
{
    QImage raster = NewRaster(3, 3); // whatever the layer held before
    raster.fill(0xFF000000u);
    RenderFontLayer(d, raster);
    return raster;
}

// Box of the non-white pixels (the knots the layer makes) and their number.
struct Knots {
    QRect box;
    int count = 0;
};

Knots KnotsOf(const QImage &raster)
{
    Knots k;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x)
            if (!IsWhite(raster.pixel(x, y))) {
                k.box |= QRect(x, y, 1, 1);
                ++k.count;
            }
    return k;
}

// What a fresh engine measures for the layer's font and angle.
QSize Extent(const TKnotFontLayerData &d)
{
    QImage none;
    RasterCanvas canvas(none);
    canvas.Font().SetName(d.FontName);
    canvas.Font().SetSize(d.FontSize);
    canvas.Font().SetStyle(d.Bold ? fsBold : 0u);
    TSatinFont font(&canvas);
    font.SetQuality(fqNone);
    font.Effect().SetAngle(static_cast<TSatinAngle>(d.Angle));
    return font.TextExtent(d.Text);
}

} // namespace

TEST(FontLayer, TextSitsInsideAWhiteBorderOfEightPixels)
{
    const TKnotFontLayerData d = Layer("中国结");
    const QImage raster = Rendered(d);
    ASSERT_EQ(raster.format(), kRasterFormat);
    EXPECT_EQ(raster.size(), Extent(d) + QSize(16, 16));
    const Knots knots = KnotsOf(raster);
    EXPECT_GT(knots.count, 40);
    EXPECT_TRUE(QRect(QPoint(8, 8), Extent(d)).contains(knots.box));
    // One pixel per knot, black on white: no grey fringe.
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) {
            const QRgb p = raster.pixel(x, y) & 0xFFFFFFu;
            ASSERT_TRUE(p == 0 || p == 0xFFFFFFu) << x << "," << y;
        }
}

TEST(FontLayer, AQuarterTurnSwapsTheExtentAndReadsBottomToTop)
{
    const QImage flat = Rendered(Layer("结艺字版"));
    const QImage turned = Rendered(Layer("结艺字版", "WenQuanYi Zen Hei", 12, 90));
    EXPECT_LE(std::abs((turned.width() - 16) - (flat.height() - 16)), 1);
    EXPECT_LE(std::abs((turned.height() - 16) - (flat.width() - 16)), 1);
    // The same glyph pixels, a quarter turn apart.
    const Knots f = KnotsOf(flat), t = KnotsOf(turned);
    EXPECT_NEAR(t.count, f.count, f.count / 10);
    EXPECT_NEAR(t.box.width(), f.box.height(), 1);
    EXPECT_NEAR(t.box.height(), f.box.width(), 1);
}

// The text inside the border of a layer rendered alone.
QImage Inside(const QImage &raster)
{
    return raster.copy(8, 8, raster.width() - 16, raster.height() - 16);
}

// Vertical text: each character upright, as it renders alone, the characters of a line
// one under the other and centred in its column, the lines as columns from the right.
TEST(FontLayer, VerticalTextStacksTheCharactersAsEachRendersAlone)
{
    const QImage fu = Inside(Rendered(Layer("福")));
    const QImage zi = Inside(Rendered(Layer("字")));
    const QImage one = Inside(Rendered(Layer("1")));
    const struct {
        const char *text;
        QSize block;
        std::vector<std::pair<QImage, QPoint>> parts;
    } cases[] = {
        {"福字", {std::max(fu.width(), zi.width()), fu.height() + zi.height()},
         {{fu, {0, 0}}, {zi, {0, fu.height()}}}},
        {"1福", {std::max(fu.width(), one.width()), fu.height() + one.height()},
         {{one, {(fu.width() - one.width()) / 2, 0}}, {fu, {0, one.height()}}}},
        {"福\r\n字", {fu.width() + zi.width(), std::max(fu.height(), zi.height())},
         {{fu, {zi.width(), 0}}, {zi, {0, 0}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TKnotFontLayerData record = Layer(c.text);
        record.Vertical = true;
        const QImage vertical = Rendered(record);
        ASSERT_EQ(vertical.size(), c.block + QSize(16, 16));
        QImage expected = NewRaster(vertical.width(), vertical.height());
        expected.fill(kWhitePixel);
        for (const auto &[part, at] : c.parts)
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x)
                    expected.setPixel(at.x() + 8 + x, at.y() + 8 + y, part.pixel(x, y));
        EXPECT_EQ(vertical, expected);
    }
    // A quarter turn turns the whole column: the same knots, the sides swapped.
    TKnotFontLayerData turned = Layer("福字");
    turned.Vertical = true;
    const QImage upright = Inside(Rendered(turned));
    turned.Angle = 90;
    const QImage quarter = Inside(Rendered(turned));
    ASSERT_EQ(quarter.size(), upright.size().transposed());
    EXPECT_EQ(quarter, upright.transformed(QTransform().rotate(-90)).convertToFormat(quarter.format()));
}

TEST(FontLayer, TheSameRecordRendersTheSameRaster)
{
    for (int angle : {0, 45, 180, 315}) {
        const TKnotFontLayerData d = Layer("字版 K", "AR PL UMing CN", 16, angle);
        EXPECT_EQ(Rendered(d), Rendered(d)) << angle;
    }
}

// A layer's raster is rendered again into its own memory: the result is the same as into a
// fresh raster, and a copy someone keeps of the old one is never written.
TEST(FontLayer, RenderingAgainIntoTheSameRasterKeepsCopiesAndGivesTheSamePixels)
{
    const TKnotFontLayerData first = Layer("字版 K", "AR PL UMing CN", 30);
    const TKnotFontLayerData second = Layer("版字 K", "AR PL UMing CN", 30, 0, true);
    QImage raster;
    RenderFontLayer(first, raster);
    const QImage kept = raster;
    RenderFontLayer(second, raster); // same size: kept holds the memory, so it is not reused
    EXPECT_EQ(kept, Rendered(first));
    EXPECT_EQ(raster, Rendered(second));
    const uchar *memory = raster.constBits();
    RenderFontLayer(first, raster); // nobody else holds raster now
    EXPECT_EQ(raster.constBits(), memory);
    EXPECT_EQ(raster, Rendered(first));
    EXPECT_EQ(kept, Rendered(first));
}

TEST(FontLayer, BoldDiffersFromPlainOnlyInWeight)
{
    const QImage plain = Rendered(Layer("結Knot", "DejaVu Sans", 14));
    const QImage bold = Rendered(Layer("結Knot", "DejaVu Sans", 14, 0, true));
    EXPECT_NE(bold, plain);
    EXPECT_GT(KnotsOf(bold).count, KnotsOf(plain).count);
    EXPECT_NEAR(bold.height(), plain.height(), 1);
}

TEST(FontLayer, ChineseTextInALatinOnlyFaceStillInks)
{
    const Knots k = KnotsOf(Rendered(Layer("中文", "DejaVu Sans")));
    EXPECT_GT(k.count, 30);
}

TEST(FontLayer, AFaceThatIsNotInstalledFallsBackToTheDefaultFamily)
{
    const QImage fallback = Rendered(Layer("中A", "No Such Face 123"));
    const QImage standard = Rendered(Layer("中A", DefaultFontFamily().toUtf8().constData()));
    EXPECT_EQ(fallback, standard);
    EXPECT_EQ(Rendered(Layer("中A", "")), standard);
}

TEST(FontLayer, TheAngleIsTheLowSixteenBitsOfTheRecord)
{
    EXPECT_EQ(Rendered(Layer("版", "WenQuanYi Zen Hei", 12, 65536 + 45)), Rendered(Layer("版", "WenQuanYi Zen Hei", 12, 45)));
    EXPECT_EQ(Rendered(Layer("版", "WenQuanYi Zen Hei", 12, 65536 - 90)), Rendered(Layer("版", "WenQuanYi Zen Hei", 12, -90)));
}

TEST(FontLayer, AnEmptyTextLeavesJustTheWhiteBorder)
{
    const TKnotFontLayerData d = Layer("");
    const QImage raster = Rendered(d);
    EXPECT_EQ(raster.width(), 16);
    EXPECT_EQ(raster.height(), Extent(d).height() + 16);
    EXPECT_EQ(KnotsOf(raster).count, 0);
}

TEST(FontLayer, ZeroWidthTextsLeaveJustTheWhiteBorder)
{
    for (const QString &text : {QStringLiteral("\u200B"), QString(1, QChar(0)), QString(5, QChar(0)),
                                QStringLiteral("\u200B\u200B\uFEFF")}) {
        TKnotFontLayerData d = Layer("", "DejaVu Sans", 20);
        d.Text = text;
        const QImage raster = Rendered(d);
        EXPECT_EQ(raster.width(), 16) << text.size();
        EXPECT_EQ(raster.height(), Extent(d).height() + 16) << text.size();
        EXPECT_EQ(KnotsOf(raster).count, 0) << text.size();
    }
}

TEST(FontLayer, ControlCharactersRenderTheSameTheFirstTimeAndLater)
{
    // Each record at a size nothing else draws, so its first rendering meets a
    // font whose fallback faces are not loaded yet.
    struct Case {
        char16_t control;
        int points;
    };
    for (const Case c : {Case{0x0001, 20}, Case{0x0000, 23}, Case{0x001B, 26}}) {
        TKnotFontLayerData d = Layer("福", "DejaVu Sans", c.points);
        d.Text.prepend(QChar(c.control));
        const QImage first = Rendered(d);
        EXPECT_EQ(first, Rendered(d)) << int(c.control);
        TKnotFontLayerData plain = d;
        plain.Text = QString::fromUtf8("福");
        EXPECT_EQ(first, Rendered(plain)) << int(c.control); // a control draws and takes nothing
    }
}

TEST(FontLayer, ATextTooLargeForAnyPlateIsRefusedBeforeTheRasterChanges)
{
    const QString chinese = QString::fromUtf8("中国结艺字版福寿喜庆");
    const auto repeated = [&](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += chinese[i % chinese.size()];
        return text;
    };
    struct Case {
        int length;
        int points;
        int angle;
    };
    // Too wide, too tall once turned, too many pixels once turned half way, too many characters.
    for (const Case c : {Case{10000, 220, 0}, Case{120, 220, 90}, Case{80, 220, 45}, Case{30001, 5, 0}}) {
        TKnotFontLayerData d = Layer("", "WenQuanYi Zen Hei", c.points, c.angle);
        d.Text = repeated(c.length);
        QImage raster = NewRaster(3, 2);
        raster.fill(0xFF123456u);
        const QImage before = raster.copy();
        try {
            RenderFontLayer(d, raster);
            ADD_FAILURE() << c.length << " characters were drawn";
        } catch (const KnotError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("文字太长"))) << e.message().toStdString();
        }
        EXPECT_EQ(raster, before);
    }
    // The bound is on the raster, border included: the last length that fits is drawn.
    TKnotFontLayerData fits = Layer("", "WenQuanYi Zen Hei", 220);
    fits.Text = repeated(1);
    const int perCharacter = Extent(fits).width();
    fits.Text = repeated((30000 - 16) / perCharacter);
    ASSERT_LE(Extent(fits).width() + 16, 30000);
    ASSERT_GT(Extent(fits).width() + 16 + perCharacter, 30000);
    EXPECT_EQ(Rendered(fits).width(), Extent(fits).width() + 16);
}
