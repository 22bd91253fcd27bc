#include "platform/Color.h"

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
constexpr std::array<const char16_t *, 16> kChineseNames{
    u"黑色", u"栗色", u"绿色", u"橄榄色", u"藏青", u"紫色", u"蓝绿", u"灰色",
    u"银色", u"红色", u"亮绿", u"黄色", u"蓝色", u"紫红", u"青色", u"白色",
};
} // namespace

QString ChineseColorName(TColor color)
{
    for (std::size_t i = 0; i < kStandard.size(); ++i)
        if (kStandard[i].color == color)
            return QString::fromUtf16(kChineseNames[i]);
    return QString();
}

std::span<const NamedColor> StandardColors()
{
    return kStandard;
}

std::optional<TColor> ParseColor(const QString &text)
{
    const QString name = text.trimmed().toLower();
    for (const auto &[n, c] : kStandard)
        if (name == QLatin1String(n))
            return c;
    if (name.size() == 7 && name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint rgb = name.mid(1).toUInt(&ok, 16);
        if (ok)
            return MakeColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                             static_cast<int>(rgb & 0xFF));
    }
    return std::nullopt;
}

} // namespace knot
