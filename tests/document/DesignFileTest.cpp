/*
 * Designs are written to a zip container and read back, and damaged containers are offered to the
 * reader to check the reason it gives. The container holds design.json, the pictures' sources and
 * a PNG raster for each layer whose raster is not empty. Round trips start from SampleDesign and
 * end in ExpectSameDesign. Refusals start from BaseEntries, a small valid design unpacked with
 * libzip, which WithJson, WithValue or WithEntries change and ZipOf packs again; ReadFailure then
 * turns the reader's exception into text. What libzip would not write itself is patched into the
 * finished bytes.
 */
#include "document/DesignFile.h"
#include "document/RasterPng.h"
#include "layers/FontLayer.h"
#include "layers/ImageEffect.h"
#include "platform/BmpWriter.h"
#include "platform/JpegCodec.h"
#include "platform/Raster.h"
#include "support/PictureBytes.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zip.h>

#include <array>
#include <functional>
#include <span>
#include <tuple>

using namespace knot;
using knot::test::Picture;
using knot::test::Px;

namespace {

// JPEG loses detail, so a layer made from these bytes must get its source by decoding them, as
// ImageLayer does, and not from the picture passed in here.
QByteArray Jpeg(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EncodeJpeg(picture, buffer);
    return bytes;
}

QByteArray Bmp(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EncodeBmp(picture, buffer);
    return bytes;
}

// Each channel follows its own rule, so swapped axes or channels change the picture: the pixel at
// x = 2, y = 1 is 14, 13, 2.
QImage Photo(int w, int h)
{
    return Picture(w, h, [](int x, int y) { return Px(x * 7 % 256, y * 13 % 256, (x * y) % 256); });
}

TPlateLayer TextLayer(const QString &text, int left, int top)
{
    TPlateLayer layer;
    layer.Kind = lkText;
    layer.Font.Text = text;
    layer.Font.FontSize = 14;
    layer.Font.Bold = true;
    layer.Font.Angle = 90;
    layer.Font.Left = left;
    layer.Font.Top = top;
    // The raster is drawn from the record as it stands now, so this comes after the fields are
    // set. A caller that changes Font later keeps the old raster.
    RenderFontLayer(layer.Font, layer.Raster);
    return layer;
}

// Builds a picture layer from a file's bytes or from a picture in memory. When the file has bytes
// they win and the source argument is ignored, so callers with a file pass an empty picture.
TPlateLayer ImageLayer(const TKnotImageLayerData &record, const SourceFile &file, const QImage &source)
{
    TPlateLayer layer;
    layer.Kind = lkImage;
    layer.Image = record;
    layer.File = file;
    layer.Source = file.Bytes.isEmpty() ? source : DecodePictureFile(file);
    // The effect works on the decoded source, so Source has to be filled first.
    ApplyImageEffect(record, layer.Source, layer.Raster);
    return layer;
}

// Every kind of layer a design holds: a text layer with knots painted on it, picture layers
// from a JPEG file, from a BMP file and made in memory, one with a colour raster, one whose
// raster is empty.
TPlateDesign SampleDesign()
{
    TPlateDesign design;
    design.Plate = {40, 30, 7, MakeColor(12, 34, 56), MakeColor(200, 100, 0)};

    TPlateLayer text = TextLayer(QStringLiteral("结艺 knot"), -3, 4);
    // Set after the text was rendered, so record and raster no longer agree. The round trip then
    // passes only if the reader returns the stored raster instead of drawing the text again.
    text.Font.FontName = QStringLiteral("AR PL UMing CN");
    text.Raster.setPixel(1, 1, Px(0, 0, 0)); // painted knots live only in the raster
    text.Raster.setPixel(2, 1, Px(0, 0, 0));
    text.Font.Vertical = true;
    text.Mode.CutOut = true;
    design.Layers.push_back(text);

    TKnotImageLayerData record;
    record.Red = -30;
    record.Contrast = 40;
    record.RateWidth = 50;
    record.RateHeight = 75;
    record.Angle = 30;
    record.Flip = true;
    record.Left = 5;
    record.Top = -2;
    // The file name has Chinese characters and an extension in capitals. Inside the container this
    // source is expected as sources/1.jpg.
    design.Layers.push_back(ImageLayer(record, {QStringLiteral("照片.JPG"), Jpeg(Photo(33, 21))}, {}));

    TKnotImageLayerData split;
    split.ColorSplit = 128;
    split.Invert = true;
    split.Flop = true;
    split.Dither = true;
    design.Layers.push_back(ImageLayer(split, {QStringLiteral("scan.bmp"), Bmp(Photo(9, 8))}, {}));
    // Both flags at once, next to layers that have one or none, so a mix-up between cutOut and
    // hidden would show.
    design.Layers.back().Mode = {.CutOut = true, .Hidden = true};

    // No file stands behind this layer, so its source has to survive the round trip as a picture
    // of its own.
    TPlateLayer inMemory = ImageLayer(TKnotImageLayerData{}, {}, Photo(6, 5));
    inMemory.Raster = Photo(6, 5); // colour, as no renderer makes it: kept all the same
    inMemory.Mode.Hidden = true;
    design.Layers.push_back(inMemory);

    TKnotImageLayerData tiny;
    // 5 percent of 3 pixels is 0.15, which leaves no whole pixel of width.
    tiny.RateWidth = 5; // a side of 0: the raster is empty
    design.Layers.push_back(ImageLayer(tiny, {}, Photo(3, 3)));
    EXPECT_TRUE(design.Layers.back().Raster.isNull());

    // The middle one of five layers, so an index that was lost or replaced by a default would not
    // pass unnoticed.
    design.LayerIndex = 2;
    design.Title = QStringLiteral("福 — \"寿\"");
    return design;
}

// Compares what was read with what was written, layer by layer. The rasters and sources are
// compared as pictures, the rest as records.
void ExpectSameDesign(const TPlateDesign &read, const TPlateDesign &written)
{
    EXPECT_EQ(read.Plate, written.Plate);
    EXPECT_EQ(read.LayerIndex, written.LayerIndex);
    EXPECT_EQ(read.Title, written.Title);
    // Fatal, since the loop indexes both lists with one counter. It leaves this helper only, and
    // the calling test goes on.
    ASSERT_EQ(read.Layers.size(), written.Layers.size());
    for (size_t i = 0; i < read.Layers.size(); ++i) {
        // Adds the layer's number to the failures reported inside this turn of the loop.
        SCOPED_TRACE(i);
        const TPlateLayer &a = read.Layers[i];
        const TPlateLayer &b = written.Layers[i];
        EXPECT_EQ(a.Kind, b.Kind);
        EXPECT_EQ(a.Mode, b.Mode);
        // A layer has both records, but the one that belongs to its kind is what counts here. A
        // difference in the other is not reported.
        if (b.Kind == lkText)
            EXPECT_TRUE(a.Font == b.Font);
        else
            EXPECT_TRUE(a.Image == b.Image);
        EXPECT_TRUE(a.File == b.File);
        EXPECT_EQ(a.Source, b.Source);
        EXPECT_EQ(a.Raster, b.Raster);
        // An empty picture has no format to check. Any other must come back in kRasterFormat,
        // however it was encoded in the file.
        EXPECT_TRUE(a.Source.isNull() || a.Source.format() == kRasterFormat);
        EXPECT_TRUE(a.Raster.isNull() || a.Raster.format() == kRasterFormat);
    }
}

QByteArray Written(const TPlateDesign &design)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteDesign(design, buffer);
    return bytes;
}

// The reader's reason for refusing, or an empty string when the bytes were accepted. A test that
// looks for a reason therefore also fails when a damaged file is let in. Exceptions other than
// KnotError pass through.
QString ReadFailure(const QByteArray &bytes)
{
    try {
        ReadDesign(bytes);
    } catch (const KnotError &error) {
        return error.message();
    }
    return QString();
}

// A file that cannot be opened gives the same empty result as an empty file, so compare with
// contents that are not empty.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- Containers made by hand ------------------------------------------------------------

struct Entry {
    // Raw bytes, because some tests need names with control characters, backslashes or parent
    // folders.
    QByteArray name;
    QByteArray bytes;
    // The libzip method number. EntriesOf fills it from the archive, so a list that is unpacked
    // and packed again keeps stored entries stored.
    zip_int32_t method = ZIP_CM_DEFLATE;
    bool encrypted = false;
};

// Packs the entries, in their order, into a zip archive held in memory and returns its bytes.
QByteArray ZipOf(const std::vector<Entry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    // Starts as an empty buffer; libzip replaces its contents when the archive is closed.
    zip_source_t *memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    // Closing the archive releases its hold on the source. This extra reference keeps the written
    // bytes readable afterwards, and zip_source_free below gives it up.
    zip_source_keep(memory);
    for (const Entry &entry : entries) {
        // libzip does not copy this data. It reads it when the archive is closed, so the entries
        // must stay unchanged until zip_close.
        zip_source_t *data = zip_source_buffer(archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        // The raw flag stores the name byte for byte. Without an overwrite flag libzip refuses a
        // name that is already there, which is why a duplicate has to be made with Renamed.
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), data, ZIP_FL_ENC_RAW);
        EXPECT_GE(index, 0) << entry.name.constData();
        zip_set_file_compression(archive, zip_uint64_t(index), entry.method, 0);
        if (entry.encrypted) {
            EXPECT_EQ(zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "secret"), 0);
        }
    }
    // Compression, encryption and writing happen here, so this is the point where a problem with
    // an entry's data would appear.
    EXPECT_EQ(zip_close(archive), 0);
    // The size is known only after closing. The source is then opened again and read in one go.
    zip_stat_t stat;
    zip_source_stat(memory, &stat);
    QByteArray bytes(qsizetype(stat.size), '\0');
    zip_source_open(memory);
    zip_source_read(memory, bytes.data(), stat.size);
    zip_source_close(memory);
    zip_source_free(memory);
    zip_error_fini(&error);
    return bytes;
}

// The reverse of ZipOf: unpacks a container into a list that can be changed, in the order of the
// archive. The encrypted flag is not filled in.
std::vector<Entry> EntriesOf(const QByteArray &container)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *memory = zip_source_buffer_create(container.constData(), zip_uint64_t(container.size()), 0, &error);
    zip_t *archive = zip_open_from_source(memory, ZIP_RDONLY, &error);
    std::vector<Entry> entries;
    // An archive that does not open gives an empty list, which callers must check before they use
    // Named.
    for (zip_int64_t i = 0; archive && i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        Entry entry{stat.name, QByteArray(qsizetype(stat.size), '\0'), stat.comp_method};
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, entry.bytes.data(), stat.size);
        zip_fclose(file);
        entries.push_back(entry);
    }
    // Nothing was changed, so the archive is dropped without writing it back.
    zip_discard(archive);
    zip_error_fini(&error);
    return entries;
}

// Gives a reference into the caller's list, valid until that list grows or goes away.
Entry &Named(std::vector<Entry> &entries, const char *name)
{
    for (Entry &entry : entries)
        if (entry.name == name)
            return entry;
    ADD_FAILURE() << "no entry " << name;
    // After the failure is recorded something must still be returned, so the first entry serves.
    // The list must not be empty.
    return entries.front();
}

// The sizes an entry declares in its local and central headers, set to a lie.
QByteArray WithDeclaredSize(QByteArray container, const QByteArray &name, quint32 size)
{
    // Offsets from the start of each header in the zip format. In a local header the uncompressed
    // size is at byte 22 and the name at 30; in a central one they are at 24 and 46. The
    // compressed size stays true, so the entry's data can still be located.
    for (const auto &[signature, sizeAt, nameAt] : {std::tuple{QByteArray("PK\x03\x04"), 22, 30},
                                                     std::tuple{QByteArray("PK\x01\x02"), 24, 46}}) {
        // A signature can also turn up by chance inside compressed data, so the name behind it is
        // checked too. As many bytes are compared as the name has, so x1 matches x10 as well; the
        // test that has both gives them one size.
        for (qsizetype at = container.indexOf(signature); at >= 0; at = container.indexOf(signature, at + 4))
            if (container.mid(at + nameAt, name.size()) == name)
                qToLittleEndian<quint32>(size, container.data() + at + sizeAt);
    }
    return container;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit: it starts with all bits set and is
// inverted at the end.
quint32 Crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Without the cast a byte from 0x80 up could be sign-extended and disturb the upper 24
        // bits.
        crc ^= uchar(c);
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied exactly when a 1 is shifted out.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Every occurrence of a name replaced by another of its length: in the local header and in
// the directory, as libzip's writer would not write it.
QByteArray Renamed(QByteArray container, const QByteArray &from, const QByteArray &to)
{
    // A longer or shorter name would shift the bytes after it, and the offsets in the directory
    // would no longer lead to the entries.
    EXPECT_EQ(from.size(), to.size());
    return container.replace(from, to);
}

// A PNG whose header claims another size (its checksum made right), the pixels as they were.
QByteArray PngClaiming(int width, int height)
{
    QByteArray png = test::Encoded(Picture(4, 4, [](int, int) { return Px(0, 0, 0); }), "png");
    // A PNG begins with an 8-byte signature, then the length and the type of the header chunk, 4
    // bytes each, so the width is at 16 and the height at 20, both big-endian.
    qToBigEndian<quint32>(quint32(width), png.data() + 16);
    qToBigEndian<quint32>(quint32(height), png.data() + 20);
    // The checksum covers the type and the 13 header bytes, 4 + 13 = 17 from offset 12, and is
    // stored right behind them at 29. It has to be computed after both sizes are set, or the
    // reader could refuse the file for its checksum instead of its size.
    qToBigEndian<quint32>(Crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

// A small valid design's entries: a text layer and a picture layer from a JPEG file.
std::vector<Entry> BaseEntries()
{
    // Built on the first call and kept. Callers receive a copy, so what one test changes does not
    // reach the next.
    static const std::vector<Entry> base = [] {
        TPlateDesign design;
        design.Layers.push_back(TextLayer(QStringLiteral("字"), 1, 1));
        design.Layers.push_back(ImageLayer(TKnotImageLayerData{}, {QStringLiteral("a.jpg"), Jpeg(Photo(8, 8))}, {}));
        design.LayerIndex = 1;
        return EntriesOf(Written(design));
    }();
    return base;
}

// The base design with design.json changed.
QByteArray WithJson(const std::function<void(QJsonObject &)> &change)
{
    // The other entries are packed again as they were, so a refusal can be traced to the change in
    // design.json.
    std::vector<Entry> entries = BaseEntries();
    Entry &json = Named(entries, "design.json");
    QJsonObject object = QJsonDocument::fromJson(json.bytes).object();
    change(object);
    json.bytes = QJsonDocument(object).toJson();
    return ZipOf(entries);
}

// One step of a path into design.json: a member's name or an element's index.
struct Step {
    // These constructors are left implicit so that a path can be written as {"layers", 0,
    // "cutOut"}. A literal 0 matches int exactly and is taken as an index, not as a null name.
    Step(const char *name) : key(QLatin1String(name)) {}
    Step(int at) : index(at) {}
    QString key;
    // Stays -1 for a step that names a member. SetAt tells the two kinds apart by this.
    int index = -1;
};

// The value at the path set, or removed when it is undefined.
QJsonValue SetAt(const QJsonValue &target, std::span<const Step> path, const QJsonValue &value)
{
    // The end of the path: the value takes the place of what was there. Qt's JSON values are
    // handed out as copies, so each level above changes its own copy and returns it to be put back
    // one level higher.
    if (path.empty())
        return value;
    if (path.front().index >= 0) {
        QJsonArray array = target.toArray();
        array[path.front().index] = SetAt(array[path.front().index], path.subspan(1), value);
        return array;
    }
    QJsonObject object = target.toObject();
    // Removal happens at the last step. For {"plate", "width"} and an undefined value, the first
    // call descends into plate, the second removes width, and the shortened plate is stored again.
    if (path.size() == 1 && value.isUndefined())
        object.remove(path.front().key);
    else
        object[path.front().key] = SetAt(object[path.front().key], path.subspan(1), value);
    return object;
}

QByteArray WithValue(std::initializer_list<Step> path, const QJsonValue &value)
{
    return WithJson([&](QJsonObject &json) {
        // The span points into the caller's list, which lives until the whole call ends. That is
        // long enough, because WithJson runs this function before it returns.
        json = SetAt(json, std::span<const Step>(path.begin(), path.size()), value).toObject();
    });
}

// Changes the list of entries and leaves design.json alone unless the change touches it, so an
// added entry is one that the JSON does not mention.
QByteArray WithEntries(const std::function<void(std::vector<Entry> &)> &change)
{
    std::vector<Entry> entries = BaseEntries();
    change(entries);
    return ZipOf(entries);
}

} // namespace

// ---- Round trips -------------------------------------------------------------------------

TEST(DesignFile, RoundTripKeepsEveryRecordSourceAndRaster)
{
    const TPlateDesign design = SampleDesign();
    const QByteArray bytes = Written(design);
    ExpectSameDesign(ReadDesign(bytes), design);

    // The sources as they were loaded: the original bytes, not a re-encoding.
    std::vector<Entry> entries = EntriesOf(bytes);
    // Named and front need at least one entry, so an unreadable container has to end the test
    // here.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().name, QByteArray("design.json"));
    // The number in the entry's name is the layer's index, and the bytes must be those of the
    // loaded file. Encoding the JPEG again would change them.
    EXPECT_EQ(Named(entries, "sources/1.jpg").bytes, design.Layers[1].File.Bytes);
    EXPECT_EQ(Named(entries, "sources/1.jpg").method, ZIP_CM_STORE);
    EXPECT_EQ(Named(entries, "sources/2.bmp").bytes, design.Layers[2].File.Bytes);
    EXPECT_EQ(entries.size(), 1u + 4u + 4u); // the json, four sources, four rasters (one is empty)
}

// A file of the first version, as the program wrote it before layers could be cut out,
// hidden or set vertically: it opens with those at their defaults, and saved again it
// is of today's version.
TEST(DesignFile, AVersionOneFileOpensWithTheNewFieldsAtTheirDefaults)
{
    // Today's base design is turned into an old one: the version is set back and the four newer
    // members are taken out. Each layer is sent through the same loop, and removing a member it
    // does not have does nothing.
    const QByteArray versionOne = WithJson([](QJsonObject &json) {
        json[QStringLiteral("version")] = 1;
        QJsonArray layers = json[QStringLiteral("layers")].toArray();
        for (QJsonValueRef layer : layers) {
            QJsonObject object = layer.toObject();
            for (const char *added : {"cutOut", "hidden", "vertical", "dither"})
                object.remove(QLatin1String(added));
            // toObject gave a copy, so the change counts only once it is assigned back through the
            // reference. The array is a copy too and is put back after the loop.
            layer = object;
        }
        json[QStringLiteral("layers")] = layers;
    });
    const TPlateDesign read = ReadDesign(versionOne);
    ASSERT_EQ(read.Layers.size(), 2u);
    for (const TPlateLayer &layer : read.Layers)
        EXPECT_EQ(layer.Mode, TLayerMode{});
    EXPECT_FALSE(read.Layers[0].Font.Vertical);
    EXPECT_FALSE(read.Layers[1].Image.Dither);
    EXPECT_EQ(read.Layers[0].Font.Text, QStringLiteral("字"));

    // A version-1 file keeps no new field even if one is there: its writer knew none.
    const QByteArray stray = WithJson([](QJsonObject &json) {
        // Version 1 with cutOut set to true by hand. The reader has to go by the version and not
        // by the members it finds, so the flag stays false.
        json[QStringLiteral("version")] = 1;
        json[QStringLiteral("layers")] = SetAt(json[QStringLiteral("layers")], std::array{Step(0), Step("cutOut")}, true);
    });
    EXPECT_FALSE(ReadDesign(stray).Layers[0].Mode.CutOut);

    std::vector<Entry> written = EntriesOf(Written(read));
    const QJsonObject again = QJsonDocument::fromJson(Named(written, "design.json").bytes).object();
    EXPECT_EQ(again[QStringLiteral("version")].toInt(), kDesignFormatVersion);
    // Compared with a JSON false and not through toBool(), which would also give false if the
    // member were absent. This shows that the saved file really contains it.
    EXPECT_EQ(again[QStringLiteral("layers")][1][QStringLiteral("cutOut")], QJsonValue(false));
}

// The title is the one member a file may leave out: a design without a title of its own
// writes design.json as it was written before there were titles, and such files open
// with none.
TEST(DesignFile, TheTitleIsWrittenOnlyWhenTheDesignHasOne)
{
    const auto json = [](const TPlateDesign &design) {
        std::vector<Entry> entries = EntriesOf(Written(design));
        return QJsonDocument::fromJson(Named(entries, "design.json").bytes).object();
    };
    TPlateDesign design = SampleDesign();
    EXPECT_EQ(json(design).value(QStringLiteral("title")).toString(), design.Title);

    design.Title.clear();
    const QJsonObject untitled = json(design);
    EXPECT_FALSE(untitled.contains(QStringLiteral("title")));
    // QJsonObject gives its keys in sorted order, so the expected names are listed alphabetically.
    const QStringList members{QStringLiteral("format"), QStringLiteral("layerIndex"), QStringLiteral("layers"),
                              QStringLiteral("plate"), QStringLiteral("version")};
    EXPECT_EQ(untitled.keys(), members);
    // The number is written out, so raising kDesignFormatVersion makes this fail. Adding the title
    // did not change the version.
    EXPECT_EQ(untitled.value(QStringLiteral("version")).toInt(), 2);

    // Files without the member, of either version, open untitled.
    EXPECT_EQ(ReadDesign(Written(design)).Title, QString());
    // The base design has no title, so both versions are tried without the member. The next line
    // adds one to the same design.
    EXPECT_EQ(ReadDesign(WithValue({"version"}, 1)).Title, QString());
    EXPECT_EQ(ReadDesign(WithValue({"title"}, QStringLiteral("结"))).Title, QStringLiteral("结"));
}

TEST(DesignFile, DitherIsAYesOrNo)
{
    EXPECT_TRUE(ReadDesign(WithValue({"layers", 1, "dither"}, true)).Layers[1].Image.Dither);
    // A number is refused and not converted to true, and the reason names the member by its path.
    EXPECT_TRUE(ReadFailure(WithValue({"layers", 1, "dither"}, 1)).contains(QStringLiteral("“layers[1].dither”应为")));
}

TEST(DesignFile, RoundTripOfEdgeDesigns)
{
    TPlateDesign empty; // no layers, no current layer
    ExpectSameDesign(ReadDesign(Written(empty)), empty);

    // Every setting at the ends of its range, and a raster of one pixel.
    TPlateDesign extreme;
    // Width 500 and knot size 19 are upper ends, height 8 is a lower one.
    extreme.Plate = {500, 8, 19, MakeColor(255, 255, 255), MakeColor(0, 0, 0)};
    // The text holds a zero character, a tab, a quote, a backslash and a character that takes two
    // UTF-16 units, all of which have to survive JSON. The positions are the two ends of the
    // accepted placement.
    TPlateLayer text = TextLayer(QStringLiteral("\u0000\t\"\\ \U0001F600"), -1'000'000, 1'000'000);
    text.Font.FontSize = 220;
    text.Font.Angle = 360;
    // Replaces the rendered text by one grey pixel, neither black nor white, so a reader that
    // reduced rasters to two colours would be noticed.
    text.Raster = Picture(1, 1, [](int, int) { return Px(128, 128, 128); });
    extreme.Layers.push_back(text);
    TKnotImageLayerData image;
    image.Red = -100;
    image.Saturation = 100;
    image.ColorSplit = 255;
    image.RateWidth = 400;
    image.RateHeight = 5;
    image.Angle = 360;
    // The name has two dots and a long extension in capitals, and still has to be taken as a JPEG.
    extreme.Layers.push_back(ImageLayer(image, {QStringLiteral("a.b.JPEG"), Jpeg(Photo(3, 40))}, {}));
    // A source this large is decoded on a second thread.
    extreme.Layers.push_back(ImageLayer(TKnotImageLayerData{}, {QStringLiteral("large.bmp"), Bmp(Photo(300, 300))}, {}));
    // At 24 bits a pixel, 300 by 300 comes to 270,000 bytes, just over 262,144. The assertion
    // keeps this case on the large side if the picture or the encoder changes.
    ASSERT_GT(extreme.Layers.back().File.Bytes.size(), 256 * 1024);
    extreme.LayerIndex = 0;
    ExpectSameDesign(ReadDesign(Written(extreme)), extreme);
}

TEST(DesignFile, SavedFileOpensAgainAndFailuresNameTheFile)
{
    QTemporaryDir dir;
    const TPlateDesign design = SampleDesign();
    const QString path = dir.filePath(QStringLiteral("设计.knotplate"));
    SaveDesignFile(design, path);
    ExpectSameDesign(LoadDesignFile(path), design);

    // Like ReadFailure, but by path, so the messages include the file's name as the user would see
    // it.
    const auto loadFailure = [](const QString &name) {
        try {
            LoadDesignFile(name);
        } catch (const KnotError &error) {
            return error.message();
        }
        return QString();
    };
    const QString missing = dir.filePath(QStringLiteral("无.knotplate"));
    EXPECT_EQ(loadFailure(missing), QStringLiteral("无法打开设计文件“%1”：文件不存在。").arg(QDir::toNativeSeparators(missing)));
    EXPECT_TRUE(loadFailure(dir.path()).contains(QStringLiteral("文件夹")));
    const QString loop = dir.filePath(QStringLiteral("loop.knotplate"));
    // A link to itself cannot be resolved, and the message has to say so instead of reporting an
    // absent file.
    ASSERT_TRUE(QFile::link(loop, loop));
    EXPECT_TRUE(loadFailure(loop).contains(QStringLiteral("符号链接绕成了循环"))) << qPrintable(loadFailure(loop));
    // This device delivers bytes without end, so it has to be refused for what it is and not after
    // reading it.
    EXPECT_TRUE(loadFailure(QStringLiteral("/dev/zero")).contains(QStringLiteral("不是普通文件")));
    const QString notZip = test::WriteFile(dir.filePath(QStringLiteral("x.knotplate")), "not a zip");
    EXPECT_EQ(loadFailure(notZip),
              QStringLiteral("无法打开设计文件“%1”：不是设计文件（不是 zip 压缩包）。").arg(QDir::toNativeSeparators(notZip)));
}

TEST(DesignFile, FailedSaveKeepsTheOldFileAndLeavesNoDebris)
{
    QTemporaryDir dir;
    // Each failed save below aims at this file, and its contents are checked after all of them.
    const QString existing = test::WriteFile(dir.filePath(QStringLiteral("old.knotplate")), "old contents");
    const auto saveFailure = [](const TPlateDesign &design, const QString &path) {
        try {
            SaveDesignFile(design, path);
        } catch (const KnotError &error) {
            return error.message();
        }
        return QString();
    };

    // A design the reader would refuse is not written at all.
    TPlateDesign outOfRange = SampleDesign();
    // One wrong record among five good layers. The message has to give the path, the member, the
    // value and the range.
    outOfRange.Layers[0].Font.FontSize = 300;
    EXPECT_EQ(saveFailure(outOfRange, existing),
              QStringLiteral("无法保存设计文件“%1”：“layers[0].fontSize”的值 300 不在 5 到 220 之间。")
                  .arg(QDir::toNativeSeparators(existing)));
    TPlateDesign noPicture = SampleDesign();
    // Layer 3 is the one made in memory, so with its source gone there are no file bytes to fall
    // back on.
    noPicture.Layers[3].Source = QImage();
    EXPECT_TRUE(saveFailure(noPicture, existing).contains(QStringLiteral("layers[3] 是图片图层，却没有图片")));
    TPlateDesign badIndex = SampleDesign();
    // Five layers have the indexes 0 to 4, so 5 is the first one past them.
    badIndex.LayerIndex = 5;
    EXPECT_TRUE(saveFailure(badIndex, existing).contains(QStringLiteral("layerIndex")));
    TPlateDesign longTitle = SampleDesign();
    longTitle.Title = QString(kMaxDesignTitleLength + 1, u'x');
    EXPECT_TRUE(saveFailure(longTitle, existing).contains(QStringLiteral("图表标题太长")));
    // Five rasters of 144 million pixels (shared, never written) pass the budget of the whole.
    TPlateDesign huge;
    TPlateLayer layer = TextLayer(QStringLiteral("字"), 0, 0);
    layer.Raster = QImage(12000, 12000, kRasterFormat);
    // 12,000 by 12,000 is 144 million pixels and five of them make 720 million. The copies share
    // one block of pixels, so the memory for a single raster is enough.
    huge.Layers.assign(5, layer);
    EXPECT_TRUE(saveFailure(huge, existing).contains(QStringLiteral("合计超过")));

    EXPECT_EQ(FileBytes(existing), QByteArray("old contents"));
    // Hidden files are listed too, so a temporary file left behind by a failed save would be
    // found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.knotplate")});

    // The folder does not exist, so there is nowhere to put even a temporary file, and the reason
    // has to say that.
    const QString nowhere = dir.filePath(QStringLiteral("nowhere/a.knotplate"));
    EXPECT_TRUE(saveFailure(SampleDesign(), nowhere).contains(QStringLiteral("不存在")));
    EXPECT_TRUE(saveFailure(SampleDesign(), QStringLiteral("/dev/null")).contains(QStringLiteral("不是普通文件")));
}

// A device that takes only so many bytes, as a full disk does.
class FillingDevice : public QBuffer {
public:
    explicit FillingDevice(qint64 room) : room_(room) {}

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        // While a block is being written, pos() is still where it starts, so this tests where it
        // would end. A block that does not fit is refused whole. The error string is set before
        // returning, because the test expects it in the final message.
        if (pos() + length > room_) {
            setErrorString(QStringLiteral("no room"));
            return -1;
        }
        return QBuffer::writeData(data, length);
    }

private:
    qint64 room_;
};

TEST(DesignFile, WriteFailurePartWayGivesTheDevicesReason)
{
    const TPlateDesign design = SampleDesign();
    const qint64 whole = Written(design).size();
    // 10 bytes run out near the start, half the size in the middle, and one byte too few at the
    // very end, where a writer that ignored its last result would report success.
    for (const qint64 room : {qint64{10}, whole / 2, whole - 1}) {
        FillingDevice device(room);
        device.open(QIODevice::WriteOnly);
        try {
            WriteDesign(design, device);
            ADD_FAILURE() << "wrote " << whole << " bytes into " << room;
        } catch (const KnotError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("写入失败（no room）"))) << qPrintable(error.message());
        }
    }
    // Exactly enough room must do. This relies on one design taking the same number of bytes each
    // time it is written.
    FillingDevice enough(whole);
    enough.open(QIODevice::WriteOnly);
    WriteDesign(design, enough);
    ExpectSameDesign(ReadDesign(enough.data()), design);
}

// ---- Refusals ----------------------------------------------------------------------------

TEST(DesignFile, RefusesWhatIsNotAWholeDesignWithinItsLimits)
{
    const QByteArray valid = Written(SampleDesign());
    // The undamaged sample has to be accepted first. Otherwise the refusals of its damaged copies
    // would prove nothing.
    ASSERT_TRUE(ReadFailure(valid).isEmpty());
    std::vector<Entry> base = BaseEntries();
    const QByteArray json = Named(base, "design.json").bytes;
    // Bytes that look random but are the same on each run. They hardly compress, so their deflated
    // size stays near 200,000, which the size limits below depend on.
    const QByteArray random = [] {
        QByteArray bytes(200'000, '\0');
        quint32 state = 1;
        for (char &c : bytes) {
            state = state * 1103515245u + 12345u;
            // The top byte is taken, because the low bits of such a generator repeat after short
            // periods.
            c = char(state >> 24);
        }
        return bytes;
    }();
    // Stored without compression, so the text can be found and changed in the finished archive.
    QByteArray flipped = ZipOf({{"design.json", json, ZIP_CM_STORE}});
    // Two places past the opening quote is the a, so the name becomes lXyers. The JSON still
    // parses, and the checksum alone gives the change away.
    flipped[flipped.indexOf("\"layers\"") + 2] = 'X'; // the stored text changed, its checksum not

    // Each row has a label for the failure output, the damaged bytes and a fragment of the
    // expected reason. The fragment matters as much as the refusal: it shows that the intended
    // check answered and not some later one. The rows go from the container through design.json to
    // the pictures, the order in which a file has to be understood.
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        // The container.
        {"empty", QByteArray(), "文件是空的"},
        {"text", QByteArray("hello, world"), "不是 zip 压缩包"},
        {"a picture", Jpeg(Photo(4, 4)), "不是 zip 压缩包"},
        {"cut short", valid.left(valid.size() / 2), "文件不完整"},
        {"no design.json", ZipOf({{"readme.txt", "hi"}}), "没有 design.json"},
        {"changed bytes", flipped, "校验和不符"},
        {"parent folder", WithEntries([](auto &e) { e.push_back({"../evil.txt", "x"}); }), "可能指向压缩包之外"},
        {"absolute name", WithEntries([](auto &e) { e.push_back({"/etc/evil", "x"}); }), "可能指向压缩包之外"},
        {"backslashes", WithEntries([](auto &e) { e.push_back({"a\\..\\..\\evil", "x"}); }), "可能指向压缩包之外"},
        {"drive", WithEntries([](auto &e) { e.push_back({"C:/evil", "x"}); }), "可能指向压缩包之外"},
        {"control character", WithEntries([](auto &e) { e.push_back({"a\x01" "b\nc", "x"}); }), "条目名“a\\x01b\\x0Ac”"},
        {"name twice", Renamed(WithEntries([](auto &e) { e.push_back({"rasters/0.pnx", "x"}); }), "rasters/0.pnx",
                               "rasters/0.png"),
         "条目名“rasters/0.png”出现了两次"},
        {"bytes before the archive", QByteArray(1000, 'j') + valid, "压缩包前面有 1000 字节不属于它的数据"},
        {"bytes after the archive", valid + QByteArray(70'000, 'j'), "文件不完整"},
        {"directory past its end", [&] {
             QByteArray moved = valid;
             // The end record of a zip lies at the back, so the search runs from there. At offset
             // 16 it keeps the position of the directory; adding one makes the directory appear to
             // reach a byte too far.
             const qsizetype end = moved.lastIndexOf("PK\x05\x06");
             qToLittleEndian<quint32>(qFromLittleEndian<quint32>(moved.constData() + end + 16) + 1, moved.data() + end + 16);
             return moved;
         }(),
         "文件不完整"},
        {"too many entries", WithEntries([](auto &e) {
             // The base design already has entries of its own, so this many more must go over the
             // limit.
             for (int i = 0; i < kMaxDesignEntries; ++i)
                 e.push_back({"x/" + QByteArray::number(i), ""});
         }),
         "条目太多"},
        {"encrypted", WithEntries([](auto &e) { Named(e, "rasters/0.png").encrypted = true; }), "已加密"},
        // Zip bombs: sizes deflate cannot reach, or beyond the limits, refused before inflating.
        {"impossible ratio", WithDeclaredSize(ZipOf({{"design.json", json}}), "design.json", 1u << 30), "压缩做不到"},
        {"entry over its limit",
         WithDeclaredSize(ZipOf({{"design.json", json + random}}), "design.json", quint32(kMaxDesignJsonBytes + 1)),
         "超过上限"},
        {"entries over the total", [&] {
             // Each declares what its deflated bytes could just unfold into; all together, too much.
             std::vector<Entry> entries{{"design.json", json}};
             // Deflate can shrink data by a factor of about 1,000 at best, so 200,000 bytes may
             // just claim 200 million. No single entry is impossible, but twelve of them declare
             // 2.4 billion.
             for (int i = 0; i < 12; ++i)
                 entries.push_back({"x" + QByteArray::number(i), random});
             QByteArray zip = ZipOf(entries);
             for (int i = 0; i < 12; ++i)
                 zip = WithDeclaredSize(zip, "x" + QByteArray::number(i), 200'000'000u);
             return zip;
         }(),
         "解压后的内容太大"},

        // design.json.
        {"not JSON", WithEntries([](auto &e) { Named(e, "design.json").bytes = "{\"format\": "; }), "不是有效的 JSON"},
        {"an array", WithEntries([](auto &e) { Named(e, "design.json").bytes = "[]"; }), "顶层应为对象"},
        {"another format", WithValue({"format"}, QStringLiteral("other")), "不是设计文件"},
        {"no format", WithValue({"format"}, QJsonValue::Undefined), "不是设计文件"},
        {"newer version", WithValue({"version"}, 3), "较新版本（版本 3）"},
        {"no cutOut", WithValue({"layers", 0, "cutOut"}, QJsonValue::Undefined), "缺少“layers[0].cutOut”"},
        {"hidden a number", WithValue({"layers", 1, "hidden"}, 1), "“layers[1].hidden”应为 true 或 false"},
        {"no vertical", WithValue({"layers", 0, "vertical"}, QJsonValue::Undefined), "缺少“layers[0].vertical”"},
        {"version 0", WithValue({"version"}, 0), "“version”应为正整数"},
        {"missing plate field", WithValue({"plate", "width"}, QJsonValue::Undefined), "缺少“plate.width”"},
        {"missing layer field", WithValue({"layers", 0, "fontSize"}, QJsonValue::Undefined), "缺少“layers[0].fontSize”"},
        {"missing source", WithValue({"layers", 1, "source"}, QJsonValue::Undefined), "缺少“layers[1].source”"},
        {"missing index", WithValue({"layerIndex"}, QJsonValue::Undefined), "缺少“layerIndex”"},
        {"number as text", WithValue({"plate", "width"}, QStringLiteral("32")), "“plate.width”应为整数"},
        {"fraction", WithValue({"plate", "knotSize"}, 9.5), "“plate.knotSize”应为整数"},
        {"bool as number", WithValue({"layers", 0, "bold"}, 1), "“layers[0].bold”应为 true 或 false"},
        {"colour name", WithValue({"plate", "backColor"}, QStringLiteral("red")), "#RRGGBB"},
        {"colour too long", WithValue({"plate", "faceColor"}, QStringLiteral("#FF00001")), "#RRGGBB"},
        {"layers not a list", WithValue({"layers"}, QJsonObject()), "“layers”应为数组"},
        {"layer not an object", WithValue({"layers", 0}, 3), "“layers[0]”应为对象"},
        {"unknown kind", WithValue({"layers", 0, "kind"}, QStringLiteral("shape")), "“layers[0].kind”应为"},
        {"text not a string", WithValue({"layers", 0, "text"}, QJsonValue::Null), "“layers[0].text”应为字符串"},
        {"plate too wide", WithValue({"plate", "width"}, 501), "“plate.width”的值 501 不在 8 到 500 之间"},
        {"knot size 0", WithValue({"plate", "knotSize"}, 0), "“plate.knotSize”的值 0 不在 1 到 19 之间"},
        {"font size", WithValue({"layers", 0, "fontSize"}, 221), "“layers[0].fontSize”的值 221 不在 5 到 220 之间"},
        {"font angle", WithValue({"layers", 0, "angle"}, -1), "“layers[0].angle”的值 -1 不在 0 到 360 之间"},
        {"placement", WithValue({"layers", 0, "left"}, 1e12), "“layers[0].left”的值 1000000000000 不在 -1000000 到 1000000 之间"},
        {"scale", WithValue({"layers", 1, "rateWidth"}, 4), "“layers[1].rateWidth”的值 4 不在 5 到 400 之间"},
        {"threshold", WithValue({"layers", 1, "colorSplit"}, 256), "“layers[1].colorSplit”的值 256 不在 0 到 255 之间"},
        {"adjustment", WithValue({"layers", 1, "saturation"}, -101), "“layers[1].saturation”的值 -101 不在 -100 到 100 之间"},
        {"index past the layers", WithValue({"layerIndex"}, 2), "“layerIndex”的值 2 不在 -1 到 1 之间"},
        {"index below -1", WithValue({"layerIndex"}, -2), "“layerIndex”的值 -2 不在 -1 到 1 之间"},
        {"title a number", WithValue({"title"}, 5), "“title”应为字符串"},
        {"title null", WithValue({"title"}, QJsonValue::Null), "“title”应为字符串"},
        {"title too long", WithValue({"title"}, QString(kMaxDesignTitleLength + 1, u'福')), "图表标题太长（201 个字符）"},
        {"text too long", WithValue({"layers", 0, "text"}, QString(kMaxTextLength + 1, u'字')), "太长（30001 个字符）"},
        {"too many layers", WithJson([](QJsonObject &json) {
             const QJsonValue first = json.value(QStringLiteral("layers")).toArray().at(0);
             QJsonArray layers;
             // Runs up to and including the limit, so the list has one layer too many: 1001.
             for (int i = 0; i <= kMaxDesignLayers; ++i)
                 layers.append(first);
             json[QStringLiteral("layers")] = layers;
         }),
         "图层太多（1001 个）"},
        {"raster name leaves", WithValue({"layers", 0, "raster"}, QStringLiteral("../0.png")), "可能指向压缩包之外"},
        {"source name leaves", WithValue({"layers", 1, "source", "entry"}, QStringLiteral("/tmp/a.jpg")), "可能指向压缩包之外"},
        {"missing raster", WithValue({"layers", 0, "raster"}, QStringLiteral("rasters/9.png")), "缺少“rasters/9.png”"},
        {"file name with a folder", WithValue({"layers", 1, "source", "fileName"}, QStringLiteral("../a.jpg")), "不能含路径"},
        {"file name of no picture", WithValue({"layers", 1, "source", "fileName"}, QStringLiteral("a.pcx")), "不是能载入的图片文件"},

        // The pictures.
        {"source that is no JPEG", WithEntries([](auto &e) { Named(e, "sources/1.jpg").bytes = "garbage"; }),
         "layers[1] 的源图片“a.jpg”无法读取"},
        {"empty source", WithEntries([](auto &e) { Named(e, "sources/1.jpg").bytes.clear(); }), "文件是空的"},
        {"large source that is no JPEG", WithEntries([&](auto &e) { Named(e, "sources/1.jpg").bytes = random + random; }),
         "layers[1] 的源图片“a.jpg”无法读取：不是 JPEG 图片"},
        {"raster that is no PNG", WithEntries([](auto &e) { Named(e, "rasters/0.png").bytes = "garbage"; }),
         "layers[0] 的图层图像“rasters/0.png”无法读取：不是 PNG 图片"},
        {"raster cut short", WithEntries([](auto &e) { Named(e, "rasters/1.png").bytes.chop(30); }), "PNG 图片已损坏"},
        {"raster too wide", WithEntries([](auto &e) { Named(e, "rasters/0.png").bytes = PngClaiming(30001, 1); }),
         "图片太大（30001 × 1 像素）"},
        {"raster of too many pixels", WithEntries([](auto &e) { Named(e, "rasters/0.png").bytes = PngClaiming(20000, 20000); }),
         "图片太大（20000 × 20000 像素）"},
        {"raster with transparency", WithEntries([](auto &e) {
             // One faint alpha value over the whole picture is enough, since a raster must not be
             // transparent at all.
             QImage alpha(3, 3, QImage::Format_ARGB32);
             alpha.fill(qRgba(0, 0, 0, 10));
             Named(e, "rasters/0.png").bytes = test::Encoded(alpha, "png");
         }),
         "透明"},
    };
    for (const auto &c : cases) {
        const QString failure = ReadFailure(c.bytes);
        // Not fatal, so one run reports all the rows that fail, each with its label and the
        // message received.
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.reason))) << c.what << ": " << qPrintable(failure);
    }
    // Support for bzip2 depends on how libzip was built, so the case is tried only where such an
    // entry can be written. 12 is the zip format's number for that method.
    if (zip_compression_method_supported(ZIP_CM_BZIP2, 1)) {
        const QString failure = ReadFailure(WithEntries([](auto &e) { Named(e, "rasters/0.png").method = ZIP_CM_BZIP2; }));
        EXPECT_TRUE(failure.contains(QStringLiteral("不支持的压缩方式（12）"))) << qPrintable(failure);
    }
}

TEST(DesignFile, RasterPngIsRefusedBeforeDecodingBeyondTheBudgetLeft)
{
    const QByteArray png = test::Encoded(Picture(20, 20, [](int, int) { return Px(0, 0, 0); }), "png");
    // 20 by 20 is 400 pixels, so a budget of 400 is just enough and 399 is one too few. The limit
    // itself is allowed.
    EXPECT_EQ(DecodeRasterPng(png, 400).size(), QSize(20, 20));
    try {
        DecodeRasterPng(png, 399);
        ADD_FAILURE() << "decoded beyond the budget";
    } catch (const KnotError &error) {
        // The reason has to speak of the pixel budget, which sets this refusal apart from one for
        // a damaged picture.
        EXPECT_TRUE(error.message().contains(QStringLiteral("像素额度"))) << qPrintable(error.message());
    }
}
