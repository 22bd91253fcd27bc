#include "cli/RenderJob.h"

#include "platform/Color.h"

#include <QFileInfo>
#include <functional>
#include <limits>
#include <map>

namespace knot::cli {

namespace {

constexpr int kPlacementLimit = 1'000'000;

struct Cursor {
    const QStringList &args;
    qsizetype at = 0;
    bool done() const { return at >= args.size(); }
};

// Thrown inside the parser only; becomes the UsageError result.
struct Usage {
    QString message;
};

QString Value(Cursor &cursor, const QString &option)
{
    if (cursor.done())
        throw Usage{QStringLiteral("%1 后面缺少取值。").arg(option)};
    return cursor.args[cursor.at++];
}

int IntValue(Cursor &cursor, const QString &option, int low, int high)
{
    const QString text = Value(cursor, option);
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        throw Usage{QStringLiteral("%1 的取值必须是 %2 到 %3 之间的整数，而不是“%4”。")
                        .arg(option)
                        .arg(low)
                        .arg(high)
                        .arg(text)};
    return value;
}

TColor ColorValue(Cursor &cursor, const QString &option)
{
    const QString text = Value(cursor, option);
    if (const auto color = ParseColor(text))
        return *color;
    throw Usage{QStringLiteral("%1 的取值必须是 16 种标准颜色名之一（black maroon green olive navy purple teal "
                               "gray silver red lime yellow blue fuchsia aqua white）或 #RRGGBB，而不是“%2”。")
                    .arg(option, text)};
}

LayerRequest &CurrentLayer(RenderJob &job, const QString &option, LayerRequest::Kind kind)
{
    if (job.layers.empty())
        throw Usage{QStringLiteral("%1 是图层选项，必须跟在 --image 或 --text 之后。").arg(option)};
    LayerRequest &layer = job.layers.back();
    if (layer.kind != kind)
        throw Usage{kind == LayerRequest::Kind::Text
                        ? QStringLiteral("%1 只用于文字图层（--text）。").arg(option)
                        : QStringLiteral("%1 只用于图片图层（--image）。").arg(option)};
    return layer;
}

LayerRequest &AnyLayer(RenderJob &job, const QString &option)
{
    if (job.layers.empty())
        throw Usage{QStringLiteral("%1 是图层选项，必须跟在 --image 或 --text 之后。").arg(option)};
    return job.layers.back();
}

std::int32_t &LeftOf(LayerRequest &l)
{
    return l.kind == LayerRequest::Kind::Text ? l.text.Left : l.image.Left;
}
std::int32_t &TopOf(LayerRequest &l)
{
    return l.kind == LayerRequest::Kind::Text ? l.text.Top : l.image.Top;
}

using Handler = std::function<void(Cursor &, RenderJob &, const QString &)>;

const std::map<QString, Handler> &Handlers()
{
    using K = LayerRequest::Kind;
    auto imageInt = [](std::int32_t TImageEffectData::*field, int low, int high) {
        return Handler([=](Cursor &c, RenderJob &job, const QString &o) {
            LayerRequest &layer = CurrentLayer(job, o, K::Image);
            layer.image.*field = IntValue(c, o, low, high);
        });
    };
    auto imageFlag = [](bool TImageEffectData::*field) {
        return Handler([=](Cursor &, RenderJob &job, const QString &o) {
            CurrentLayer(job, o, K::Image).image.*field = true;
        });
    };
    static const std::map<QString, Handler> handlers{
        {QStringLiteral("-o"), [](Cursor &c, RenderJob &job, const QString &o) { job.output = Value(c, o); }},
        {QStringLiteral("--output"), [](Cursor &c, RenderJob &job, const QString &o) { job.output = Value(c, o); }},
        {QStringLiteral("--width"),
         [](Cursor &c, RenderJob &job, const QString &o) { job.plate.Width = IntValue(c, o, 8, 500); }},
        {QStringLiteral("--height"),
         [](Cursor &c, RenderJob &job, const QString &o) { job.plate.Height = IntValue(c, o, 8, 500); }},
        {QStringLiteral("--knot-size"),
         [](Cursor &c, RenderJob &job, const QString &o) { job.plate.KnotSize = IntValue(c, o, 1, 19); }},
        {QStringLiteral("--back-color"),
         [](Cursor &c, RenderJob &job, const QString &o) { job.plate.BackColor = ColorValue(c, o); }},
        {QStringLiteral("--face-color"),
         [](Cursor &c, RenderJob &job, const QString &o) { job.plate.FaceColor = ColorValue(c, o); }},
        {QStringLiteral("--image"),
         [](Cursor &c, RenderJob &job, const QString &o) {
             LayerRequest layer;
             layer.kind = K::Image;
             layer.imagePath = Value(c, o);
             job.layers.push_back(layer);
         }},
        {QStringLiteral("--text"),
         [](Cursor &c, RenderJob &job, const QString &o) {
             LayerRequest layer;
             layer.kind = K::Text;
             layer.text.Text = Value(c, o);
             if (layer.text.Text.trimmed().isEmpty())
                 throw Usage{QStringLiteral("--text 的文字不能为空。")};
             layer.text.FontSize = 12;
             layer.text.Angle = 0;
             job.layers.push_back(layer);
         }},
        {QStringLiteral("--angle"),
         [](Cursor &c, RenderJob &job, const QString &o) {
             LayerRequest &layer = AnyLayer(job, o);
             const int angle = IntValue(c, o, 0, 360);
             (layer.kind == K::Text ? layer.text.Angle : layer.image.Angle) = angle;
         }},
        {QStringLiteral("--font"),
         [](Cursor &c, RenderJob &job, const QString &o) {
             CurrentLayer(job, o, K::Text).text.FontName = Value(c, o);
         }},
        {QStringLiteral("--font-size"),
         [](Cursor &c, RenderJob &job, const QString &o) {
             CurrentLayer(job, o, K::Text).text.FontSize = IntValue(c, o, 5, 220);
         }},
        {QStringLiteral("--bold"),
         [](Cursor &, RenderJob &job, const QString &o) { CurrentLayer(job, o, K::Text).text.Bold = true; }},
        {QStringLiteral("--scale-width"), imageInt(&TImageEffectData::RateWidth, 5, 400)},
        {QStringLiteral("--scale-height"), imageInt(&TImageEffectData::RateHeight, 5, 400)},
        {QStringLiteral("--red"), imageInt(&TImageEffectData::Red, -100, 100)},
        {QStringLiteral("--green"), imageInt(&TImageEffectData::Green, -100, 100)},
        {QStringLiteral("--blue"), imageInt(&TImageEffectData::Blue, -100, 100)},
        {QStringLiteral("--brightness"), imageInt(&TImageEffectData::Brightness, -100, 100)},
        {QStringLiteral("--contrast"), imageInt(&TImageEffectData::Contrast, -100, 100)},
        {QStringLiteral("--saturation"), imageInt(&TImageEffectData::Saturation, -100, 100)},
        {QStringLiteral("--threshold"), imageInt(&TImageEffectData::ColorSplit, 0, 255)},
        {QStringLiteral("--invert"), imageFlag(&TImageEffectData::Invert)},
        {QStringLiteral("--flip"), imageFlag(&TImageEffectData::Flip)},
        {QStringLiteral("--flop"), imageFlag(&TImageEffectData::Flop)},
        {QStringLiteral("--left"),
         [](Cursor &c, RenderJob &job, const QString &o) {
             LayerRequest &layer = AnyLayer(job, o);
             LeftOf(layer) = IntValue(c, o, -kPlacementLimit, kPlacementLimit);
             layer.center = false;
         }},
        {QStringLiteral("--top"),
         [](Cursor &c, RenderJob &job, const QString &o) {
             LayerRequest &layer = AnyLayer(job, o);
             TopOf(layer) = IntValue(c, o, -kPlacementLimit, kPlacementLimit);
             layer.center = false;
         }},
        {QStringLiteral("--center"),
         [](Cursor &, RenderJob &job, const QString &o) { AnyLayer(job, o).center = true; }},
    };
    return handlers;
}

} // namespace

std::variant<RenderJob, UsageError> ParseRenderArguments(const QStringList &arguments)
{
    RenderJob job;
    Cursor cursor{arguments};
    try {
        while (!cursor.done()) {
            const QString option = arguments[cursor.at++];
            const auto handler = Handlers().find(option);
            if (handler == Handlers().end())
                throw Usage{QStringLiteral("未知的选项“%1”。").arg(option)};
            handler->second(cursor, job, option);
        }
        if (job.output.isEmpty())
            throw Usage{QStringLiteral("缺少输出文件：请用 -o 文件名.jpg 或 -o 文件名.bmp。")};
        const QString suffix = QFileInfo(job.output).suffix().toLower();
        if (suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg") && suffix != QLatin1String("bmp"))
            throw Usage{QStringLiteral("-o 的文件扩展名必须是 .jpg、.jpeg 或 .bmp，而不是“%1”。").arg(job.output)};
    } catch (const Usage &usage) {
        return UsageError{usage.message};
    }
    return job;
}

} // namespace knot::cli
