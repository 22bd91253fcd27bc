/*
 * Tests the printed knotting chart from page layout through painting to the PDF file. The layout
 * tests run a range of papers, knot sizes and plates through LayOutChart and check the blocks by
 * arithmetic. The painter tests compare run lists with expected text, then paint pages into images
 * and sample the pixel at the centre of each knot. The PDF test writes a real file into a
 * temporary folder and searches its bytes. Small helpers build the plates and pages that the tests
 * use.
 */
#include "chart/ChartLayout.h"
#include "chart/ChartPainter.h"
#include "chart/ChartPdf.h"
#include "plate/PlateModel.h"
#include "platform/Error.h"
#include "platform/Raster.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

using namespace knot;

namespace {

// Labels a failure with the combination that caused it, since one test body runs through many.
std::string Describe(int plate, const ChartPage &page)
{
    return std::to_string(plate) + (page.paper == ChartPaper::A4 ? " A4 " : " Letter ")
           + (page.orientation == ChartOrientation::Portrait ? "portrait " : "landscape ")
           + std::to_string(page.knotMm) + " mm" + (page.runLists ? " runs" : "");
}

// One direction of the blocks: each of the plate's knots in exactly one block's own span, the
// overlaps as wide as the plate allows, what is shown within what fits, no ten cut needlessly.
void CheckSpans(const ChartLayout &at, int count, int fit, int blockSize, bool columns)
{
    // Counts, for each column or row, how many blocks have it in their own span; spans include
    // their last index.
    std::vector<int> owners(static_cast<std::size_t>(count), 0);
    for (const ChartBlock &block : at.blocks) {
        const KnotSpan own = columns ? block.columns : block.rows;
        const KnotSpan shown = columns ? block.shownColumns : block.shownRows;
        for (int i = own.first; i <= own.last; ++i)
            ++owners[static_cast<std::size_t>(i)];
        // The shown span is the own span widened by kChartOverlap on both sides and cut off at the
        // plate's edges, so the first block has no overlap before it and the last none after it.
        EXPECT_EQ(shown.first, std::max(own.first - kChartOverlap, 0));
        EXPECT_EQ(shown.last, std::min(own.last + kChartOverlap, count - 1));
        EXPECT_LE(shown.Count(), fit);
        // Starting on a multiple of ten can be asked only where ten own knots fit beside both
        // overlaps, and matters only when the plate needs more than one band.
        if (fit - 2 * kChartOverlap >= 10 && count > fit) {
            EXPECT_EQ(own.first % 10, 0) << "a block starts inside a ten-knot band";
        }
    }
    const int bands = columns ? at.bandsAcross : at.bandsDown;
    // A column belongs to one block in every band down the plate, so it is counted bandsDown
    // times, not once. With 3 bands across and 2 down, each column counts 2 and each row 3.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(owners[static_cast<std::size_t>(i)], bands == 0 ? 0 : (columns ? at.bandsDown : at.bandsAcross))
            << (columns ? "column " : "row ") << i;
    // A single band is used exactly when the whole plate fits; splitting a plate that fits is as
    // much a failure as not splitting one that does not.
    EXPECT_EQ(bands == 1, count <= fit);
    EXPECT_GE(blockSize, 1);
}

TEST(ChartLayoutTest, EveryKnotOnExactlyOnePageOutsideTheOverlaps)
{
    for (const int plate : {8, 37, 500})
        for (const ChartPaper paper : {ChartPaper::A4, ChartPaper::Letter})
            for (const ChartOrientation orientation : {ChartOrientation::Portrait, ChartOrientation::Landscape})
                for (const double knotMm : {2.0, 3.5, 5.0, 12.0, 20.0})
                    for (const bool runs : {false, true}) {
                        // The loops give 120 layouts: 3 plates, 2 papers, 2 orientations, 5 knot
                        // sizes, each with and without run lists.
                        const ChartPage page{paper, orientation, 10, knotMm, runs};
                        SCOPED_TRACE(Describe(plate, page));
                        // A plate that is not square catches crossed rows and columns.
                        const int rows = plate == 8 ? 8 : plate - 3;
                        const ChartLayout at = LayOutChart(plate, rows, page);
                        // Must hold before the spans are checked, because CheckSpans derives its
                        // expected counts from the two band numbers.
                        ASSERT_EQ(at.blocks.size(), static_cast<std::size_t>(at.bandsAcross * at.bandsDown));
                        CheckSpans(at, plate, at.fitColumns, at.blockColumns, true);
                        CheckSpans(at, rows, at.fitRows, at.blockRows, false);

                        // The knots that fit and their labels stay inside the margins.
                        const QSizeF paperMm = PaperSizeMm(paper, orientation);
                        // Left edge, knots and the label columns to their right must add up to no
                        // more than the paper's width less the margin. The small allowance absorbs
                        // floating-point rounding.
                        EXPECT_LE(at.KnotsLeftMm() + at.fitColumns * knotMm + at.rowNumberMm + at.rowCountMm
                                      + at.runListMm,
                                  paperMm.width() - at.marginMm + 1e-6);
                        EXPECT_LE(at.KnotsTopMm() + at.fitRows * knotMm + at.columnNumberMm + at.columnCountMm,
                                  paperMm.height() - at.marginMm + 1e-6);
                        // Room is not wasted: one knot more would not fit.
                        EXPECT_GT(at.KnotsLeftMm() + (at.fitColumns + 1) * knotMm + at.rowNumberMm
                                      + at.rowCountMm + at.runListMm,
                                  paperMm.width() - at.marginMm);
                    }
}

TEST(ChartLayoutTest, SizesOfPaperAndBlocks)
{
    EXPECT_EQ(PaperSizeMm(ChartPaper::A4, ChartOrientation::Landscape), QSizeF(297, 210));
    EXPECT_EQ(PaperSizeMm(ChartPaper::Letter, ChartOrientation::Portrait), QSizeF(215.9, 279.4));

    // The largest plate at the default size: blocks of whole tens, many pages.
    const ChartLayout large = LayOutChart(500, 500, ChartPage{});
    EXPECT_EQ(large.blockColumns % 10, 0);
    EXPECT_EQ(large.blockRows % 10, 0);
    EXPECT_GT(large.blocks.size(), 100u);
    // A small plate is one page; knots too large for ten a block still split.
    EXPECT_EQ(LayOutChart(8, 8, ChartPage{}).blocks.size(), 1u);
    // Ten knots of 20 mm would take 200 of the 210 mm of A4's width, leaving too little for
    // margins and labels, so the blocks fall below ten columns.
    const ChartLayout big = LayOutChart(37, 37, ChartPage{ChartPaper::A4, ChartOrientation::Portrait, 10, 20, true});
    EXPECT_LT(big.blockColumns, 10);
    // Blocks of at most nine columns cannot cover 37 columns in four bands, as 4 x 9 is 36.
    EXPECT_GT(big.bandsAcross, 3);

    // At 60 mm no more than three knots could stand across 210 mm of paper; the layout has to
    // refuse this instead of returning unusable blocks.
    EXPECT_THROW(LayOutChart(500, 500, ChartPage{ChartPaper::A4, ChartOrientation::Portrait, 10, 60, false}),
                 std::invalid_argument);
    EXPECT_THROW(LayOutChart(0, 8, ChartPage{}), std::invalid_argument);
}

QImage KnotRaster(const std::vector<const char *> &rows)
{
    // The first string sets the width, so there must be at least one row and none may be shorter
    // than the first.
    QImage knots = NewRaster(static_cast<int>(std::strlen(rows[0])), static_cast<int>(rows.size()));
    for (int y = 0; y < knots.height(); ++y)
        for (int x = 0; x < knots.width(); ++x)
            knots.setPixel(x, y, rows[static_cast<std::size_t>(y)][x] == '#' ? ToPixel(clBlack) : ToPixel(clWhite));
    return knots;
}

ChartPlate SmallPlate(TColor back, TColor face)
{
    ChartPlate plate;
    // A '#' is a black pixel and stands for a knot in the face colour; a '.' is white and stands
    // for the back colour.
    plate.knots = KnotRaster({"##...#..", "........", "########"});
    plate.rowCounts = {5, 8, 0};
    plate.columnCounts.assign(8, 1);
    plate.backColor = back;
    plate.faceColor = face;
    return plate;
}

TEST(ChartPainterTest, RunListsNameTheCords)
{
    // Each case reads part of one row from left to right. Columns 1 to 5 of "##...#.." are
    // "#...#", hence one yellow, three red, one yellow. One character names a cord while the two
    // names begin differently, as in 大红 and 金黄; unnamed colours fall back to 前 for the face and 背
    // for the back.
    const auto purple = MakeColor(128, 0, 128), fuchsia = MakeColor(255, 0, 255);
    const struct {
        TColor back, face;
        const char *backName, *faceName;
        int row;
        KnotSpan columns;
        const char *expected;
    } cases[] = {
        {clRed, clYellow, "", "", 0, {0, 7}, "2黄 3红 1黄 2红"},
        {clRed, clYellow, "", "", 0, {1, 5}, "1黄 3红 1黄"},
        {clRed, clYellow, "大红", "金黄", 2, {0, 7}, "8金"},
        {clRed, clYellow, "", "", 1, {3, 3}, "1红"},
        // 紫色 and 紫红 begin alike: the whole names.
        {purple, fuchsia, "", "", 0, {0, 4}, "2紫红 3紫色"},
        // Colours without a standard name.
        {MakeColor(1, 2, 3), MakeColor(4, 5, 6), "", "", 0, {0, 2}, "2前 1背"},
    };
    for (const auto &c : cases) {
        ChartSettings settings;
        settings.backName = QString::fromUtf8(c.backName);
        settings.faceName = QString::fromUtf8(c.faceName);
        const ChartPainter chart(SmallPlate(c.back, c.face), settings);
        EXPECT_EQ(chart.RunList(c.row, c.columns).toStdString(), c.expected);
    }
    ChartSettings named;
    // The blanks check that a given name is trimmed, while the face, left unnamed, gets its
    // colour's standard name.
    named.backName = QStringLiteral("  大红 ");
    const ChartPainter chart(SmallPlate(clRed, clYellow), named);
    EXPECT_EQ(chart.BackName(), QStringLiteral("大红"));
    EXPECT_EQ(chart.FaceName(), QStringLiteral("黄色"));
}

TPlateModel &TextPlate(TPlateModel &plate, int width, int height)
{
    // Red back and yellow face are what BlockPagesShowThePlatesKnots expects to find in the
    // painted pixels, so the two must change together.
    plate.SetPlateData(TPlateGridData{width, height, 5, clRed, clYellow});
    TKnotFontLayerData text;
    text.Text = QStringLiteral("福");
    text.FontName = QStringLiteral("WenQuanYi Zen Hei");
    text.FontSize = 30;
    plate.AddFontLayer(text);
    plate.CenterLayer();
    return plate;
}

// A page painted as a printer would, at 4 pixels per millimetre.
QImage PaintedPage(const ChartPainter &chart, int page)
{
    constexpr double kPixelsPerMm = 4;
    const QSizeF paper = chart.Layout().pageMm;
    QImage image(static_cast<int>(std::ceil(paper.width() * kPixelsPerMm)),
                 static_cast<int>(std::ceil(paper.height() * kPixelsPerMm)), QImage::Format_RGB32);
    // The resolution has to agree with the pixel size above: 4 pixels per millimetre are 4000 per
    // metre, and a side of 297 mm becomes 1188 pixels.
    image.setDotsPerMeterX(static_cast<int>(kPixelsPerMm * 1000));
    image.setDotsPerMeterY(static_cast<int>(kPixelsPerMm * 1000));
    // A new QImage has undefined contents, so the paper is made white first.
    image.fill(Qt::white);
    QPainter painter(&image);
    chart.PaintPage(painter, page);
    return image;
}

TEST(ChartPainterTest, BlockPagesShowThePlatesKnots)
{
    TPlateModel plate;
    TextPlate(plate, 37, 33);
    ChartSettings settings;
    // Large knots force the 37 by 33 plate onto several pages, which gives the test overlaps to
    // look at.
    settings.page.knotMm = 12;
    settings.page.runLists = true;
    const ChartPainter chart(ChartPlateOf(plate, QStringLiteral("福")), settings);
    ASSERT_GT(chart.PageCount(), 4);
    // Must equal the scale in PaintedPage, or the sampled points miss their knots.
    const double pixelsPerMm = 4;
    int faceKnots = 0;
    // Page 0 holds no block and is skipped; page n shows block n - 1.
    for (int page = 1; page < chart.PageCount(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const QImage image = PaintedPage(chart, page);
        const ChartBlock &block = chart.Layout().blocks[static_cast<std::size_t>(page - 1)];
        for (int r = block.shownRows.first; r <= block.shownRows.last; ++r)
            for (int c = block.shownColumns.first; c <= block.shownColumns.last; ++c) {
                // In the plate's bitmap, white means a back knot and anything else a face knot.
                const bool face = !IsWhite(plate.KnotBitmap().pixel(c, r));
                const QRgb plain = ToPixel(face ? clYellow : clRed);
                const QPointF centre = chart.KnotRectMm(page, c, r).center() * pixelsPerMm;
                const QRgb seen = image.pixel(centre.toPoint());
                if (block.columns.Contains(c) && block.rows.Contains(r)) {
                    ASSERT_EQ(seen, plain) << "knot " << c + 1 << ", " << r + 1;
                    // Only a block's own knots are counted, so one that also appears as an overlap
                    // on a neighbouring page is not added twice.
                    faceKnots += face;
                } else { // an overlap knot: its colour, shaded
                    ASSERT_NE(seen, plain) << "knot " << c + 1 << ", " << r + 1;
                    ASSERT_LT(qGray(seen), qGray(plain));
                    // Shading must keep the two cords distinguishable: red has more red than
                    // green, while in yellow the two are equal, and that relation has to survive
                    // the darkening.
                    ASSERT_EQ(qRed(seen) > qGreen(seen), qRed(plain) > qGreen(plain));
                }
            }
    }
    // The plate's own column counts give the number of face knots independently of the painting;
    // matching it shows that no page lost or repeated one.
    int expected = 0;
    for (const int count : plate.Counts().columns)
        expected += count;
    EXPECT_EQ(faceKnots, expected);
    // Guards against a pass on an almost empty plate, for example when the character was not
    // drawn.
    EXPECT_GT(expected, 50);
}

int PdfPages(const QByteArray &pdf)
{
    // The lookahead leaves out "/Type /Pages", the page tree's node, which would otherwise be
    // counted as a page.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    // Latin-1 turns every byte into one character, so the binary parts of the file cannot upset
    // the search.
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

TEST(ChartPdfTest, WritesEveryPageAndRefusesABadPath)
{
    TPlateModel plate;
    TextPlate(plate, 60, 45);
    ChartSettings settings;
    settings.title = QStringLiteral("福字");
    settings.page.orientation = ChartOrientation::Landscape;
    const ChartPainter chart(ChartPlateOf(plate, QString()), settings);
    ASSERT_GT(chart.PageCount(), 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("福.pdf"));
    WriteChartPdf(path, chart);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(PdfPages(pdf), chart.PageCount());
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 842")) << "A4 landscape is 842 x 595 points";

    // The parent folder does not exist, so the file cannot be created.
    const QString missing = dir.filePath(QStringLiteral("无此文件夹/图表.pdf"));
    // Caught by hand because the wording of the message is checked, not just the type of the
    // exception.
    try {
        WriteChartPdf(missing, chart);
        FAIL() << "no error";
    } catch (const KnotError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("无法保存图表“"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("不存在")));
    }
    EXPECT_FALSE(QFile::exists(missing));
    // The failed write must leave nothing behind, under this or a temporary name; the first PDF is
    // still the only file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("福.pdf")});
}

} // namespace
