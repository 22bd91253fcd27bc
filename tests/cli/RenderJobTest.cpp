#include "cli/RenderJob.h"

#include <gtest/gtest.h>

using namespace knot;
using namespace knot::cli;

namespace {

QStringList Args(const std::vector<const char *> &list)
{
    QStringList out;
    for (const char *a : list)
        out << QString::fromUtf8(a);
    return out;
}

} // namespace

TEST(RenderJob, DefaultsAndPlateOptions)
{
    auto parsed = ParseRenderArguments(Args({"-o", "a.jpg"}));
    ASSERT_TRUE(std::holds_alternative<RenderJob>(parsed));
    const RenderJob defaults = std::get<RenderJob>(parsed);
    EXPECT_EQ(defaults.plate, (TPlateGridData{32, 32, 11, clRed, clYellow}));
    EXPECT_TRUE(defaults.layers.empty());

    parsed = ParseRenderArguments(Args({"--width", "500", "--height", "8", "--knot-size", "1", "--back-color",
                                        "navy", "--face-color", "#FF8000", "-o", "x.BMP"}));
    ASSERT_TRUE(std::holds_alternative<RenderJob>(parsed));
    EXPECT_EQ(std::get<RenderJob>(parsed).plate,
              (TPlateGridData{500, 8, 1, MakeColor(0, 0, 128), MakeColor(255, 128, 0)}));
}

TEST(RenderJob, LayerOptionsApplyToTheLayerBeforeThemInOrder)
{
    auto parsed = ParseRenderArguments(Args({"-o", "p.jpeg", "--image", "a.jpg", "--angle", "30", "--scale-width",
                                             "50", "--scale-height", "400", "--red", "-100", "--green", "5",
                                             "--blue", "100", "--brightness", "1", "--contrast", "2",
                                             "--saturation", "3", "--threshold", "128", "--invert", "--flip",
                                             "--flop", "--left", "-3", "--top", "7", "--text", "福", "--font",
                                             "AR PL UMing CN", "--font-size", "220", "--bold", "--angle", "45",
                                             "--center"}));
    ASSERT_TRUE(std::holds_alternative<RenderJob>(parsed));
    const RenderJob job = std::get<RenderJob>(parsed);
    ASSERT_EQ(job.layers.size(), 2u);
    const LayerRequest &image = job.layers[0];
    EXPECT_EQ(image.kind, LayerRequest::Kind::Image);
    EXPECT_EQ(image.imagePath, QStringLiteral("a.jpg"));
    TKnotImageLayerData expected;
    expected.Angle = 30;
    expected.RateWidth = 50;
    expected.RateHeight = 400;
    expected.Red = -100;
    expected.Green = 5;
    expected.Blue = 100;
    expected.Brightness = 1;
    expected.Contrast = 2;
    expected.Saturation = 3;
    expected.ColorSplit = 128;
    expected.Invert = expected.Flip = expected.Flop = true;
    expected.Left = -3;
    expected.Top = 7;
    EXPECT_EQ(image.image, expected);
    EXPECT_FALSE(image.center);

    const LayerRequest &text = job.layers[1];
    EXPECT_EQ(text.kind, LayerRequest::Kind::Text);
    EXPECT_EQ(text.text.Text, QStringLiteral("福"));
    EXPECT_EQ(text.text.FontName, QStringLiteral("AR PL UMing CN"));
    EXPECT_EQ(text.text.FontSize, 220);
    EXPECT_TRUE(text.text.Bold);
    EXPECT_EQ(text.text.Angle, 45);
    EXPECT_TRUE(text.center);
}

TEST(RenderJob, UsageErrorsNameTheOptionAndTheAcceptedRange)
{
    struct Case {
        std::vector<const char *> args;
        std::vector<const char *> mustMention;
    };
    const std::vector<Case> cases = {
        {{"-o", "a.jpg", "--width", "7"}, {"--width", "8", "500"}},
        {{"-o", "a.jpg", "--height", "501"}, {"--height", "8", "500"}},
        {{"-o", "a.jpg", "--knot-size", "20"}, {"--knot-size", "1", "19"}},
        {{"-o", "a.jpg", "--knot-size", "abc"}, {"--knot-size", "1", "19"}},
        {{"-o", "a.jpg", "--back-color", "orange"}, {"--back-color", "#RRGGBB"}},
        {{"-o", "a.jpg", "--image", "x.jpg", "--scale-width", "4"}, {"--scale-width", "5", "400"}},
        {{"-o", "a.jpg", "--image", "x.jpg", "--threshold", "256"}, {"--threshold", "0", "255"}},
        {{"-o", "a.jpg", "--image", "x.jpg", "--contrast", "-101"}, {"--contrast", "-100", "100"}},
        {{"-o", "a.jpg", "--image", "x.jpg", "--angle", "361"}, {"--angle", "0", "360"}},
        {{"-o", "a.jpg", "--text", "A", "--font-size", "4"}, {"--font-size", "5", "220"}},
        {{"-o", "a.jpg", "--angle", "30"}, {"--angle", "--image", "--text"}},
        {{"-o", "a.jpg", "--text", "A", "--invert"}, {"--invert", "--image"}},
        {{"-o", "a.jpg", "--image", "x.jpg", "--bold"}, {"--bold", "--text"}},
        {{"-o", "a.jpg", "--text", "  "}, {"--text"}},
        {{"-o", "a.jpg", "--width"}, {"--width"}},
        {{"-o", "a.png"}, {"-o", ".jpg", ".bmp"}},
        {{"--width", "10"}, {"-o"}},
        {{"-o", "a.jpg", "--sideways"}, {"--sideways"}},
    };
    for (const Case &c : cases) {
        const auto parsed = ParseRenderArguments(Args(c.args));
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << Args(c.args).join(u' ').toStdString();
        const QString message = std::get<UsageError>(parsed).message;
        for (const char *word : c.mustMention)
            EXPECT_TRUE(message.contains(QString::fromUtf8(word)))
                << message.toStdString() << " lacks " << word;
    }
}
