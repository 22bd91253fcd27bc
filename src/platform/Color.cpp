/*
 * Maps colours to names and back over one table of sixteen constants. Text is matched against the
 * English names first and only then read as a hexadecimal value, while a colour becomes a display
 * name through its index in the table, which selects the string at the same place in a parallel
 * list. Nothing here changes at run time, so the calls need no order.
 */
#include "platform/Color.h"

#include <QCoreApplication>

#include <array>
#include <utility>

namespace knot {

namespace {
constexpr std::array<NamedColor, 16> kStandard{{
    {"black", MakeColor(0, 0, 0)},       {"maroon", MakeColor(128, 0, 0)},
    {"green", MakeColor(0, 128, 0)},     {"olive", MakeColor(128, 128, 0)},
    {"navy", MakeColor(0, 0, 128)},      {"purple", MakeColor(128, 0, 128)},
    {"teal", MakeColor(0, 128, 128)},    {"gray", MakeColor(128, 128, 128)},
    {"silver", MakeColor(192, 192, 192)}, {"red", MakeColor(255, 0, 0)},
    {"lime", MakeColor(0, 255, 0)},      {"yellow", MakeColor(255, 255, 0)},
    {"blue", MakeColor(0, 0, 255)},      {"fuchsia", MakeColor(255, 0, 255)},
    {"aqua", MakeColor(0, 255, 255)},    {"white", MakeColor(255, 255, 255)},
}};

// In the order of kStandard.
constexpr std::array<const char *, 16> kColorNames{
    QT_TRANSLATE_NOOP("Color", "黑色"), QT_TRANSLATE_NOOP("Color", "栗色"), QT_TRANSLATE_NOOP("Color", "绿色"),
    QT_TRANSLATE_NOOP("Color", "橄榄色"), QT_TRANSLATE_NOOP("Color", "藏青"), QT_TRANSLATE_NOOP("Color", "紫色"),
    QT_TRANSLATE_NOOP("Color", "蓝绿"), QT_TRANSLATE_NOOP("Color", "灰色"), QT_TRANSLATE_NOOP("Color", "银色"),
    QT_TRANSLATE_NOOP("Color", "红色"), QT_TRANSLATE_NOOP("Color", "亮绿"), QT_TRANSLATE_NOOP("Color", "黄色"),
    QT_TRANSLATE_NOOP("Color", "蓝色"), QT_TRANSLATE_NOOP("Color", "紫红"), QT_TRANSLATE_NOOP("Color", "青色"),
    QT_TRANSLATE_NOOP("Color", "白色"),
};
} // namespace

QString ChineseColorName(TColor color)
{
    for (std::size_t i = 0; i < kStandard.size(); ++i)
        if (kStandard[i].color == color)
            return QCoreApplication::translate("Color", kColorNames[i]);
    return QString();
}

std::span<const NamedColor> StandardColors()
{
    return kStandard;
}

std::optional<TColor> ParseColor(const QString &text)
{
    // The table names are lower case, so folding the input lets " Red " match "red".
    const QString name = text.trimmed().toLower();
    for (const auto &[n, c] : kStandard)
        if (name == QLatin1String(n))
            return c;
    // Seven characters leave six after the sign, so a short form such as #F00 ends as nullopt.
    if (name.size() == 7 && name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // #FF8000 splits into 255, 128 and 0, which MakeColor packs as 0x0080FF.
        const uint rgb = name.mid(1).toUInt(&ok, 16);
        if (ok)
            return MakeColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                             static_cast<int>(rgb & 0xFF));
    }
    return std::nullopt;
}

} // namespace knot
