/*
 * Converts between a plate design and the text of design.json, and applies the limits that both
 * directions share. Tables pair each JSON key with a record member and its range or version, and
 * the reading, writing and checking code walks the same rows, so the directions cannot drift
 * apart. Parsing settles the format name and version first, then fills the design together with a
 * parallel list of container entry names, one per layer. Writing takes the same pair and does no
 * checking itself; CheckDesignRecords does that for a design in memory. Picture bytes are not
 * handled here, only the names of their entries, and failures are thrown as KnotError.
 */
#include "document/DesignSchema.h"

#include "document/DesignFile.h"
#include "document/ZipContainer.h"
#include "layers/FontLayer.h"
#include "layers/PictureFile.h"
#include "plate/SettingRanges.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <span>

namespace knot {
namespace {

// ---- The fields, one table per record: design.json's names and the ranges ----------------

template <typename Record> struct IntField {
    // The key is also the last part of the path shown in error messages.
    const char *key;
    std::int32_t Record::*member;
    // Int and CheckInts dereference this without a null test, so a row must name a range.
    const SettingRange *range;
};
// A field newer than version 1 is read only from files of its version on; older files
// leave it at its default. A row without a version came in version 2.
template <typename Record> struct BoolField {
    const char *key;
    bool Record::*member;
    // Compared with the file's version: "bold" (1) is read from any accepted file, "vertical" (2)
    // only from version 2 on. Once a field is due, its absence is an error, not a default. A field
    // added in a later version has to state its number, or version 2 files lacking it would be
    // refused.
    int since = 2;
};
// Has neither range nor version: a color is required in every file, and its bounds come from the
// #RRGGBB form on reading and from a 24-bit test in CheckDesignRecords.
template <typename Record> struct ColorField {
    const char *key;
    TColor Record::*member;
};

using Plate = TPlateGridData;
using Text = TKnotFontLayerData;
using Image = TKnotImageLayerData;

// Integer rows carry no version, so each is demanded from version 1 files too. Adding one here
// without such a field would make existing files fail as incomplete.
const IntField<Plate> kPlateInts[] = {
    {"width", &Plate::Width, &setting::PlateWidth},
    {"height", &Plate::Height, &setting::PlateHeight},
    {"knotSize", &Plate::KnotSize, &setting::KnotSize},
};
const ColorField<Plate> kPlateColors[] = {
    {"backColor", &Plate::BackColor},
    {"faceColor", &Plate::FaceColor},
};

const IntField<Text> kTextInts[] = {
    {"fontSize", &Text::FontSize, &setting::FontSize},
    {"angle", &Text::Angle, &setting::FontAngle},
    {"left", &Text::Left, &setting::LayerPlacement},
    {"top", &Text::Top, &setting::LayerPlacement},
};
// The text and font name are strings, which no table covers; ReadLayer and DesignJson handle them
// by hand and must be changed together.
const BoolField<Text> kTextBools[] = {
    {"bold", &Text::Bold, 1},
    {"vertical", &Text::Vertical},
};

// The keys are part of the file format. Renaming one makes files already saved fail with a missing
// member.
const IntField<Image> kImageInts[] = {
    {"red", &Image::Red, &setting::ColorAdjustment},
    {"green", &Image::Green, &setting::ColorAdjustment},
    {"blue", &Image::Blue, &setting::ColorAdjustment},
    {"brightness", &Image::Brightness, &setting::ColorAdjustment},
    {"contrast", &Image::Contrast, &setting::ColorAdjustment},
    {"saturation", &Image::Saturation, &setting::ColorAdjustment},
    {"colorSplit", &Image::ColorSplit, &setting::Threshold},
    {"rateWidth", &Image::RateWidth, &setting::EffectScale},
    {"rateHeight", &Image::RateHeight, &setting::EffectScale},
    {"angle", &Image::Angle, &setting::ImageAngle},
    {"left", &Image::Left, &setting::LayerPlacement},
    {"top", &Image::Top, &setting::LayerPlacement},
};
const BoolField<Image> kImageBools[] = {
    {"invert", &Image::Invert, 1},
    {"flip", &Image::Flip, 1},
    {"flop", &Image::Flop, 1},
    {"dither", &Image::Dither},
};
// How a layer of either kind counts.
const BoolField<TLayerMode> kModeBools[] = {
    {"cutOut", &TLayerMode::CutOut},
    {"hidden", &TLayerMode::Hidden},
};

const QString kText = QStringLiteral("text");
const QString kImage = QStringLiteral("image");

// ---- Messages ---------------------------------------------------------------------------

QString Path(const QString &parent, const char *key)
{
    // The top level has an empty path, so its members get no leading dot: "title" stays "title",
    // while "layers[3].source" with "entry" becomes "layers[3].source.entry".
    return parent.isEmpty() ? QLatin1String(key) : parent + u'.' + QLatin1String(key);
}

QString LayerPath(qsizetype index)
{
    return QStringLiteral("layers[%1]").arg(index);
}

// Takes the value as text because Int may have to report a number too large for any integer type.
[[noreturn]] void OutOfRange(const QString &path, const QString &value, long long minimum, long long maximum)
{
    throw KnotError(QCoreApplication::translate("DesignSchema", "“%1”的值 %2 不在 %3 到 %4 之间")
                        .arg(path, value)
                        .arg(minimum)
                        .arg(maximum));
}

void CheckRange(const QString &path, long long value, const SettingRange &range)
{
    if (!range.Contains(value))
        OutOfRange(path, QString::number(value), range.minimum, range.maximum);
}

void CheckLayerCount(qsizetype count)
{
    // Exactly kMaxDesignLayers still passes; CheckRoomForLayer is the stricter test for adding
    // one.
    if (count > kMaxDesignLayers)
        throw KnotError(QCoreApplication::translate("DesignSchema", "图层太多（%1 个），设计文件最多 %2 个图层")
                            .arg(count)
                            .arg(kMaxDesignLayers));
}

void CheckLayerIndex(long long index, qsizetype count)
{
    // -1 is allowed besides the real indexes. Three layers permit -1 to 2, and a design without
    // layers permits only -1.
    if (index < -1 || index >= count)
        OutOfRange(QStringLiteral("layerIndex"), QString::number(index), -1, count - 1);
}

void CheckTitle(const QString &title)
{
    // A character outside the Basic Multilingual Plane takes two code units, so 100 of them
    // already fill the limit of 200.
    if (title.size() > kMaxDesignTitleLength)
        throw KnotError(QCoreApplication::translate("DesignSchema", "图表标题太长（%1 个字符），最多 %2 个字符")
                            .arg(title.size())
                            .arg(kMaxDesignTitleLength));
}

void CheckText(const QString &path, const QString &text)
{
    if (text.size() > kMaxTextLength)
        throw KnotError(QCoreApplication::translate("DesignSchema", "“%1”太长（%2 个字符），文字层最多 %3 个字符")
                            .arg(path)
                            .arg(text.size())
                            .arg(kMaxTextLength));
}

QString ColorText(TColor color)
{
    // Each channel is padded to two digits because Fields::Color insists on seven characters. Red
    // 10, green 0, blue 255 gives "#0A00FF"; unpadded it would be "#A0FF" and could not be read
    // back.
    return QStringLiteral("#%1%2%3")
        .arg(RedOf(color), 2, 16, QLatin1Char('0'))
        .arg(GreenOf(color), 2, 16, QLatin1Char('0'))
        .arg(BlueOf(color), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// ---- Reading: each value of the type and range its field has ----------------------------

class Fields {
public:
    // Ties one JSON object to its path, used in messages, and to the file's version, which decides
    // the fields Read expects.
    Fields(const QJsonObject &object, QString path, int version)
        : object_(object), path_(std::move(path)), version_(version)
    {
    }

    // Only an absent member fails here. An explicit null is passed on, so that StringOrNull can
    // accept it and the other readers can refuse it as a wrong type.
    QJsonValue Member(const char *key) const
    {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined())
            throw KnotError(QCoreApplication::translate("DesignSchema", "design.json 缺少“%1”").arg(Path(path_, key)));
        return value;
    }

    // For the few members a file may leave out.
    bool Has(const char *key) const { return object_.contains(QLatin1String(key)); }

    // Never returns, so code after a call to it may rely on the value having the expected type.
    [[noreturn]] void WrongType(const char *key, const QString &expected) const
    {
        throw KnotError(
            QCoreApplication::translate("DesignSchema", "design.json 中“%1”应为%2").arg(Path(path_, key), expected));
    }

    std::int32_t Int(const char *key, const SettingRange &range) const
    {
        const QJsonValue value = Member(key);
        const double number = value.toDouble();
        if (!value.isDouble() || !std::isfinite(number) || number != std::floor(number))
            WrongType(key, QCoreApplication::translate("DesignSchema", "整数"));
        // Compared while still a double, since converting a number such as 1e12 to a 32-bit
        // integer is undefined. Both bounds are inclusive, and after this test the cast loses
        // nothing as long as the range itself fits 32 bits.
        if (number < range.minimum || number > range.maximum)
            OutOfRange(Path(path_, key), QString::number(number, 'g', 17), range.minimum, range.maximum);
        return static_cast<std::int32_t>(number);
    }

    bool Bool(const char *key) const
    {
        // No conversion from numbers: 0 and 1 are refused.
        const QJsonValue value = Member(key);
        if (!value.isBool())
            WrongType(key, QCoreApplication::translate("DesignSchema", " true 或 false"));
        return value.toBool();
    }

    QString String(const char *key) const
    {
        // An empty string passes; EntryName adds its own test where a name is required.
        const QJsonValue value = Member(key);
        if (!value.isString())
            WrongType(key, QCoreApplication::translate("DesignSchema", "字符串"));
        return value.toString();
    }

    // A string, or empty for null.
    QString StringOrNull(const char *key) const
    {
        // An empty string is refused, so null is the only spelling for "none" and callers can take
        // an empty result to mean null.
        const QJsonValue value = Member(key);
        if (value.isNull())
            return QString();
        if (!value.isString() || value.toString().isEmpty())
            WrongType(key, QCoreApplication::translate("DesignSchema", "非空字符串或 null"));
        return value.toString();
    }

    TColor Color(const char *key) const
    {
        // toString yields an empty string for any other type, which fails the length test, so a
        // wrong type and a malformed color end in the same message.
        const QString text = Member(key).toString();
        bool ok = text.size() == 7 && text.startsWith(u'#');
        for (qsizetype i = 1; ok && i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            ok = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        }
        if (!ok)
            WrongType(key, QCoreApplication::translate("DesignSchema", " #RRGGBB 形式的颜色"));
        // Cannot fail after the digit check, so no success flag is asked for. "#0A00FF" becomes
        // 0x0A00FF, which splits into 10, 0 and 255; the channel order inside TColor is left to
        // MakeColor.
        const uint rgb = text.mid(1).toUInt(nullptr, 16);
        return MakeColor(int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    }

    Fields Object(const char *key) const
    {
        const QJsonValue value = Member(key);
        if (!value.isObject())
            WrongType(key, QCoreApplication::translate("DesignSchema", "对象"));
        // The nested object inherits the version, so fields inside it are judged by the same file
        // version.
        return Fields(value.toObject(), Path(path_, key), version_);
    }

    QJsonArray Array(const char *key) const
    {
        const QJsonValue value = Member(key);
        if (!value.isArray())
            WrongType(key, QCoreApplication::translate("DesignSchema", "数组"));
        return value.toArray();
    }

    // Callers name Record explicitly because it cannot be deduced from a plain array passed as a
    // span. A failure partway leaves the record partly filled; ParseDesignJson works on a local
    // outline, which is then discarded.
    template <typename Record>
    void Read(Record &record, std::span<const IntField<Record>> ints, std::span<const BoolField<Record>> bools) const
    {
        for (const IntField<Record> &field : ints)
            record.*field.member = Int(field.key, *field.range);
        for (const BoolField<Record> &field : bools)
            if (version_ >= field.since)
                record.*field.member = Bool(field.key);
    }

    const QString &path() const { return path_; }
    int version() const { return version_; }

private:
    QJsonObject object_;
    QString path_;
    int version_;
};

// An entry of the container that design.json names.
QString EntryName(const Fields &fields, const char *key, bool nullable)
{
    // With nullable set, null comes back as an empty name, meaning there is no such entry.
    const QString name = nullable ? fields.StringOrNull(key) : fields.String(key);
    if (!name.isEmpty() && !IsSafeEntryName(name.toUtf8()))
        throw KnotError(
            QCoreApplication::translate("DesignSchema", "design.json 中“%1”的条目名“%2”可能指向压缩包之外，不予打开")
                .arg(Path(fields.path(), key), name.left(200)));
    // Only the required case gets here with an empty name, as StringOrNull has already refused ""
    // for the nullable one.
    if (!nullable && name.isEmpty())
        fields.WrongType(key, QCoreApplication::translate("DesignSchema", "非空字符串"));
    return name;
}

// The name a source picture's bytes are decoded by needs a loadable extension; an original
// file's name is a file part only.
void CheckSourceName(const QString &path, const QString &name, bool fileName)
{
    // With fileName false the name is a container entry, where a slash is no fault in itself, so
    // separators are tested only for original file names.
    if (fileName && (name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0))))
        throw KnotError(
            QCoreApplication::translate("DesignSchema", "“%1”应为文件名，不能含路径：“%2”").arg(path, name.left(200)));
    if (!IsLoadablePictureName(name))
        throw KnotError(QCoreApplication::translate("DesignSchema", "“%1”的“%2”不是能载入的图片文件（扩展名须为 %3）")
                            .arg(path, name.left(200), LoadablePictureExtensions()));
}

// Fills only the record of the layer's own kind; the other one keeps its defaults.
void ReadLayer(const Fields &layer, TPlateLayer &out, LayerEntries &entries)
{
    const QString kind = layer.String("kind");
    if (kind == kText) {
        out.Kind = lkText;
        out.Font.Text = layer.String("text");
        CheckText(Path(layer.path(), "text"), out.Font.Text);
        out.Font.FontName = layer.String("fontName");
        layer.Read<Text>(out.Font, kTextInts, kTextBools);
    } else if (kind == kImage) {
        out.Kind = lkImage;
        layer.Read<Image>(out.Image, kImageInts, kImageBools);
        const Fields source = layer.Object("source");
        entries.source = EntryName(source, "entry", false);
        entries.sourceName = source.StringOrNull("fileName");
        // Only the name used for decoding needs a loadable extension: the original file name if
        // there is one, otherwise the entry name. With "cat.jpg" as fileName, the entry's
        // extension is not looked at.
        if (!entries.sourceName.isEmpty())
            CheckSourceName(Path(source.path(), "fileName"), entries.sourceName, true);
        else
            CheckSourceName(Path(source.path(), "entry"), entries.source, false);
    } else {
        layer.WrongType("kind", QCoreApplication::translate("DesignSchema", " \"text\" 或 \"image\""));
    }
    // Both rows date from version 2, so this reads nothing from a version 1 file and the mode
    // stays at its default.
    layer.Read<TLayerMode>(out.Mode, {}, kModeBools);
    entries.raster = EntryName(layer, "raster", true);
}

// ---- Writing ----------------------------------------------------------------------------

template <typename Record>
void Write(QJsonObject &object, const Record &record, std::span<const IntField<Record>> ints,
           std::span<const BoolField<Record>> bools)
{
    // Rows are written whatever their version, because output is always in the current format. Row
    // order does not matter to the file, as QJsonObject keeps its keys sorted.
    for (const IntField<Record> &field : ints)
        object.insert(QLatin1String(field.key), record.*field.member);
    for (const BoolField<Record> &field : bools)
        object.insert(QLatin1String(field.key), record.*field.member);
}

// Boolean tables need no counterpart, having no value out of range.
template <typename Record>
void CheckInts(const QString &path, const Record &record, std::span<const IntField<Record>> ints)
{
    for (const IntField<Record> &field : ints)
        CheckRange(Path(path, field.key), record.*field.member, *field.range);
}

} // namespace

// Holds a design in memory to the parser's limits on numbers, colors, layer count, index, title
// and text, and names a faulty field by the same path as the parser would.
void CheckDesignRecords(const TPlateDesign &design)
{
    CheckInts<Plate>(QStringLiteral("plate"), design.Plate, kPlateInts);
    // A value above 0xFFFFFF has bits that the six digits of #RRGGBB cannot carry, so it would not
    // survive a save.
    for (const ColorField<Plate> &field : kPlateColors)
        if (design.Plate.*field.member > 0xFFFFFFu)
            throw KnotError(
                QCoreApplication::translate("DesignSchema", "“plate.%1”不是 24 位颜色").arg(QLatin1String(field.key)));
    const qsizetype count = qsizetype(design.Layers.size());
    CheckLayerCount(count);
    CheckLayerIndex(design.LayerIndex, count);
    CheckTitle(design.Title);
    for (qsizetype i = 0; i < count; ++i) {
        const TPlateLayer &layer = design.Layers[size_t(i)];
        // Any kind other than lkText is taken for an image, here and in DesignJson; a third kind
        // would need its own branch in both.
        if (layer.Kind == lkText) {
            CheckInts<Text>(LayerPath(i), layer.Font, kTextInts);
            CheckText(Path(LayerPath(i), "text"), layer.Font.Text);
        } else {
            CheckInts<Image>(LayerPath(i), layer.Image, kImageInts);
        }
    }
}

// entries runs parallel to design.Layers and is indexed without a bounds test, so the caller must
// supply one element per layer.
QByteArray DesignJson(const TPlateDesign &design, const std::vector<LayerEntries> &entries)
{
    QJsonObject plate;
    Write<Plate>(plate, design.Plate, kPlateInts, {});
    for (const ColorField<Plate> &field : kPlateColors)
        plate.insert(QLatin1String(field.key), ColorText(design.Plate.*field.member));

    QJsonArray layers;
    for (size_t i = 0; i < design.Layers.size(); ++i) {
        const TPlateLayer &layer = design.Layers[i];
        QJsonObject object;
        if (layer.Kind == lkText) {
            object.insert(QStringLiteral("kind"), kText);
            object.insert(QStringLiteral("text"), layer.Font.Text);
            object.insert(QStringLiteral("fontName"), layer.Font.FontName);
            Write<Text>(object, layer.Font, kTextInts, kTextBools);
        } else {
            object.insert(QStringLiteral("kind"), kImage);
            Write<Image>(object, layer.Image, kImageInts, kImageBools);
            QJsonObject source;
            source.insert(QStringLiteral("entry"), entries[i].source);
            // Null rather than "" for a missing name, since StringOrNull refuses an empty string
            // on reading. The raster below follows the same rule.
            source.insert(QStringLiteral("fileName"),
                          entries[i].sourceName.isEmpty() ? QJsonValue() : QJsonValue(entries[i].sourceName));
            object.insert(QStringLiteral("source"), source);
        }
        Write<TLayerMode>(object, layer.Mode, {}, kModeBools);
        object.insert(QStringLiteral("raster"), entries[i].raster.isEmpty() ? QJsonValue() : QJsonValue(entries[i].raster));
        layers.append(object);
    }

    QJsonObject root;
    root.insert(QStringLiteral("format"), QLatin1String(kDesignFormatName));
    root.insert(QStringLiteral("version"), kDesignFormatVersion);
    root.insert(QStringLiteral("plate"), plate);
    root.insert(QStringLiteral("layers"), layers);
    root.insert(QStringLiteral("layerIndex"), design.LayerIndex);
    // Only a title of its own: a design without one writes what it always did.
    if (!design.Title.isEmpty())
        root.insert(QStringLiteral("title"), design.Title);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

DesignOutline ParseDesignJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw KnotError(QCoreApplication::translate("DesignSchema", "design.json 不是有效的 JSON（第 %1 字节处：%2）")
                            .arg(error.offset)
                            .arg(error.errorString()));
    if (!document.isObject())
        throw KnotError(QCoreApplication::translate("DesignSchema", "design.json 的顶层应为对象"));
    // The version is not known yet, so 1 is only a placeholder; this object is used just for
    // Member and WrongType, which do not consult it.
    const Fields unversioned(document.object(), QString(), 1);

    // Tested before the version, so that unrelated JSON is reported as not being a design file
    // rather than as a bad version. A missing or non-string "format" ends here as well.
    if (document.object().value(QStringLiteral("format")).toString() != QLatin1String(kDesignFormatName))
        throw KnotError(QCoreApplication::translate("DesignSchema", "不是设计文件（design.json 的“format”不是“%1”）")
                            .arg(QLatin1String(kDesignFormatName)));
    const QJsonValue version = unversioned.Member("version");
    const double number = version.toDouble();
    if (!version.isDouble() || number != std::floor(number) || number < 1)
        unversioned.WrongType("version", QCoreApplication::translate("DesignSchema", "正整数"));
    // Refused before any other member is read, as a newer format may arrange them differently.
    // Comparing as a double also keeps the later cast to int within 1 to kDesignFormatVersion.
    if (number > kDesignFormatVersion)
        throw KnotError(
            QCoreApplication::translate("DesignSchema",
                                        "这是较新版本（版本 %1）的设计文件，本程序只能打开版本 %2 及以前的，请升级程序")
                .arg(QString::number(number, 'g', 17))
                .arg(kDesignFormatVersion));

    const Fields root(document.object(), QString(), static_cast<int>(number));

    DesignOutline outline;
    TPlateDesign &design = outline.design;
    const Fields plate = root.Object("plate");
    plate.Read<Plate>(design.Plate, kPlateInts, {});
    for (const ColorField<Plate> &field : kPlateColors)
        design.Plate.*field.member = plate.Color(field.key);

    const QJsonArray layers = root.Array("layers");
    // Checked before the resizes below, so an oversized array is refused without allocating
    // records for it.
    CheckLayerCount(layers.size());
    design.Layers.resize(size_t(layers.size()));
    // Sized together with the layers: entries[i] belongs to Layers[i].
    outline.entries.resize(size_t(layers.size()));
    for (qsizetype i = 0; i < layers.size(); ++i) {
        if (!layers[i].isObject())
            throw KnotError(
                QCoreApplication::translate("DesignSchema", "design.json 中“%1”应为对象").arg(LayerPath(i)));
        // The version is handed on explicitly because array elements do not come through Object,
        // which would pass it along.
        ReadLayer(Fields(layers[i].toObject(), LayerPath(i), root.version()), design.Layers[size_t(i)], outline.entries[size_t(i)]);
    }

    // Built for this file so that Int can check the index as it does a setting: three layers give
    // -1 to 2, none gives -1 to -1. Int uses only the minimum and maximum.
    const SettingRange indexRange{-1, int(layers.size()) - 1, -1, 1};
    design.LayerIndex = root.Int("layerIndex", indexRange);
    // Optional in every version, so its absence is no error and leaves the title at its default.
    if (root.Has("title")) {
        design.Title = root.String("title");
        CheckTitle(design.Title);
    }
    return outline;
}

void CheckRoomForLayer(qsizetype count)
{
    // Refuses at the limit, not just past it, because one more layer is about to be added: 999
    // passes and leads to 1000, which can still be saved, while 1000 is refused.
    if (count >= kMaxDesignLayers)
        throw KnotError(QCoreApplication::translate("DesignSchema", "设计已有 %1 个图层，设计文件最多保存 %2 个图层，不能再添加")
                            .arg(count)
                            .arg(kMaxDesignLayers));
}

} // namespace knot
