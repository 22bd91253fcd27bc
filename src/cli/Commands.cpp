#include "cli/Commands.h"

#include "cli/RenderJob.h"
#include "layers/PictureFile.h"
#include "plate/PlateModel.h"
#include "platform/Error.h"

#include <QFontDatabase>

namespace knot::cli {

namespace {

int Render(const QStringList &arguments, QTextStream &err)
{
    const auto parsed = ParseRenderArguments(arguments);
    if (const auto *usage = std::get_if<UsageError>(&parsed)) {
        err << QStringLiteral("knotplate-cli render: ") << usage->message << Qt::endl
            << QStringLiteral("用 knotplate-cli --help 查看全部选项。") << Qt::endl;
        return kUsageError;
    }
    const RenderJob &job = std::get<RenderJob>(parsed);
    try {
        TPlateModel plate;
        plate.SetPlateData(job.plate);
        for (const LayerRequest &layer : job.layers) {
            if (layer.kind == LayerRequest::Kind::Image)
                plate.AddImageLayer(layer.image, LoadPictureFile(layer.imagePath));
            else
                plate.AddFontLayer(layer.text);
            if (layer.center)
                plate.CenterLayer();
        }
        plate.SaveToFile(job.output);
    } catch (const KnotError &error) {
        err << QStringLiteral("knotplate-cli render: ") << error.message() << Qt::endl;
        return kFileError;
    } catch (const std::bad_alloc &) {
        err << QStringLiteral("knotplate-cli render: 内存不足，无法完成这块字版。") << Qt::endl;
        return kFileError;
    }
    return kSuccess;
}

} // namespace

QString HelpText()
{
    return QStringLiteral(
        "用法：\n"
        "  knotplate-cli render -o 输出文件 [字版选项] [图层 [图层选项]]...\n"
        "  knotplate-cli fonts          列出已安装的字体族，每行一个\n"
        "  knotplate-cli --help         显示本说明\n"
        "\n"
        "输出文件的扩展名决定格式：.jpg 或 .jpeg 为 JPEG（质量 90），.bmp 为 24 位 BMP。\n"
        "\n"
        "字版选项：\n"
        "  --width N          宽度（结数），8..500，默认 32\n"
        "  --height N         高度（结数），8..500，默认 32\n"
        "  --knot-size K      每个结的像素大小，1..19，默认 11\n"
        "  --back-color C     背景结颜色，默认 red\n"
        "  --face-color C     前景结颜色，默认 yellow\n"
        "  颜色 C 为 black maroon green olive navy purple teal gray silver red lime\n"
        "  yellow blue fuchsia aqua white 之一，或 #RRGGBB。\n"
        "\n"
        "图层按给出的顺序加入；每个图层的选项写在它后面，直到下一个图层为止。\n"
        "\n"
        "  --image 文件       图片图层（.jpg .jpeg .bmp .ico）\n"
        "    --angle DEG          旋转角度，0..360，默认 0（逆时针）\n"
        "    --scale-width P      横向缩放百分比，5..400，默认 100\n"
        "    --scale-height P     纵向缩放百分比，5..400，默认 100\n"
        "    --red V --green V --blue V    颜色通道调整，-100..100\n"
        "    --brightness V --contrast V --saturation V    -100..100\n"
        "    --threshold T        黑白分界，0..255，0 为不分界\n"
        "    --invert --flip --flop    反相、左右翻转、上下翻转\n"
        "\n"
        "  --text 文字        文字图层\n"
        "    --font 字体族         默认为程序的默认字体；未安装的字体族改用默认字体\n"
        "    --font-size PT       字号（磅），5..220，默认 12\n"
        "    --bold               粗体\n"
        "    --angle DEG          旋转角度，0..360，默认 0（逆时针）\n"
        "\n"
        "  两种图层都可用：\n"
        "    --left N --top N     图层左上角所在的列和行（从 0 起），默认 0 0\n"
        "    --center             把图层放在字版正中\n"
        "\n"
        "退出码：0 成功；1 文件无法读取或写入（不会留下输出文件）；2 用法错误。\n");
}

int RunCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (arguments.isEmpty()) {
        err << HelpText();
        return kUsageError;
    }
    const QString command = arguments.first();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") || command == QLatin1String("help")) {
        out << HelpText();
        return kSuccess;
    }
    if (command == QLatin1String("fonts")) {
        for (const QString &family : QFontDatabase::families())
            out << family << Qt::endl;
        return kSuccess;
    }
    if (command == QLatin1String("render"))
        return Render(arguments.mid(1), err);
    err << QStringLiteral("knotplate-cli: 未知的命令“%1”。用 knotplate-cli --help 查看用法。").arg(command)
        << Qt::endl;
    return kUsageError;
}

} // namespace knot::cli
