#include "platform/FontDescription.h"

#include "platform/FontFamilyNames.h"
#include "platform/Rounding.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace knot {

namespace {

constexpr int kDefaultPixelHeight = 16; // 12 points

// Measuring against an image, the device the glyphs are drawn on, keeps the
// advances and the drawn glyphs from the same font engine.
QPaintDevice *MeasuringDevice()
{
    static QImage device(1, 1, QImage::Format_Grayscale8);
    return &device;
}

// The name Qt takes for a family, which under some locales is not the family's own name.
QString NameForQt(const QString &family)
{
    return QFontDatabase::hasFamily(family) ? family : QtFamilyName(family);
}

QStringList FamiliesFor(const QString &face)
{
    const QString fallback = NameForQt(DefaultFontFamily());
    if (face.isEmpty() || !IsFontFamilyInstalled(face))
        return {fallback};
    const QString installed = NameForQt(face);
    if (installed == fallback)
        return {fallback};
    return {installed, fallback};
}

QFont BaseFont(const FontDescription &d)
{
    QFont font;
    font.setFamilies(FamiliesFor(d.face));
    font.setStyleStrategy(QFont::NoAntialias);
    // A fixed preference keeps glyphs the same whatever the desktop prefers; the
    // bytecode hinting of some CJK faces drops strokes at one pixel per knot.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setWeight(static_cast<QFont::Weight>(d.weight <= 0 ? 400 : std::clamp(d.weight, 1, 1000)));
    font.setItalic(d.italic);
    font.setUnderline(d.underline);
    font.setStrikeOut(d.strikeOut);
    font.setPixelSize(kDefaultPixelHeight);
    return font;
}

} // namespace

int PointsToPixels(int points)
{
    return static_cast<int>(RoundEven(static_cast<long double>(points) * 96 / 72));
}

bool IsFontFamilyInstalled(const QString &family)
{
    return !family.isEmpty() && (QFontDatabase::hasFamily(family) || !InstalledFamilyNamed(family).isEmpty());
}

QString DefaultFontFamily()
{
    static const QString family = [] {
        for (const char *name : {"WenQuanYi Zen Hei", "AR PL UMing CN", "Noto Sans CJK SC"})
            if (IsFontFamilyInstalled(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

QStringList SongFaceSubstitutes()
{
    return {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"), QStringLiteral("WenQuanYi Zen Hei")};
}

QString StartingFontFamily()
{
    static const QString family = [] {
        const QString song = QStringLiteral("宋体");
        if (const QString named = InstalledFamilyNamed(song); !named.isEmpty())
            return named;
        for (const QString &face : SongFaceSubstitutes())
            if (const QString named = InstalledFamilyNamed(face); !named.isEmpty())
                return named;
        // No Song face we know: the one fontconfig draws 宋体 with.
        const QString resolved = QFontInfo(QFont(song)).family();
        const QString named = InstalledFamilyNamed(resolved);
        return named.isEmpty() ? resolved : named;
    }();
    return family;
}

QString DefaultCanvasFontFamily()
{
    static const QString family = [] {
        const QString sans = QStringLiteral("DejaVu Sans");
        return IsFontFamilyInstalled(sans) ? sans : DefaultFontFamily();
    }();
    return family;
}

QFont ToQFont(const FontDescription &d)
{
    QFont font = BaseFont(d);
    if (d.height < 0) {
        font.setPixelSize(-d.height);
    } else if (d.height > 0) {
        // A cell height: scale the em so that ascent + descent come to it.
        const int cell = QFontMetrics(font, MeasuringDevice()).height();
        font.setPixelSize(std::max(1, static_cast<int>(RoundEven(static_cast<long double>(d.height)
                                                                 * kDefaultPixelHeight / std::max(cell, 1)))));
    }
    if (d.width > 0) {
        const int average = QFontMetrics(font, MeasuringDevice()).averageCharWidth();
        if (average > 0)
            font.setStretch(std::clamp(static_cast<int>(RoundEven(100.0L * d.width / average)), 1, 4000));
    }
    return font;
}

QSize MeasureTextCell(const FontDescription &description, const QString &text)
{
    const QFontMetrics metrics(ToQFont(description), MeasuringDevice());
    return {metrics.horizontalAdvance(WithoutControlCharacters(text)), metrics.height()};
}

QString WithoutControlCharacters(const QString &text)
{
    const auto dropped = [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
    };
    if (std::none_of(text.begin(), text.end(), dropped))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!dropped(c))
            kept += c;
    return kept;
}

} // namespace knot
