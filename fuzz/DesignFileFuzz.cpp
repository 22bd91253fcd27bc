/*
 * Two entry points work together here: one tests an input, the other makes new inputs. The test
 * reads the bytes twice, compares the two outcomes, checks an accepted design against its limits,
 * then writes it to memory and compares what is read back with the first design. The mutator
 * unpacks a container into entries, lets libFuzzer change one name or content, and packs them
 * again with fresh checksums. Whenever unpacking or packing yields nothing usable, it falls back
 * to mutating the raw bytes.
 */
#include "FuzzSupport.h"

#include "document/DesignFile.h"
#include "platform/Error.h"
#include "platform/Raster.h"

#include <QBuffer>
#include <QByteArray>

#include <zip.h>

#include <cstring>
#include <random>
#include <vector>

// The bytes as the whole contents of a design file. Reading must either refuse with a reason or
// give a design within the limits; the same bytes read under two fills of fresh memory must give
// the same; and whatever is accepted must be written and read back unchanged.
//
// A byte changed anywhere in a zip entry breaks its checksum, so most mutations of the raw bytes
// would only ever test the checksum. The custom mutator therefore also changes the contents of
// one entry (design.json, a picture) and packs the container again.
namespace {

using namespace knot;

[[noreturn]] void Differ(const QString &what)
{
    fuzz::Fail(QStringLiteral("the design read back differs: %1").arg(what));
}

// The layer counts are compared before the loop, which uses positions in the first design to index
// the second. That relies on Differ not returning.
void CheckSame(const TPlateDesign &a, const TPlateDesign &b, const QString &when)
{
    if (!(a.Plate == b.Plate) || a.LayerIndex != b.LayerIndex || a.Title != b.Title
        || a.Layers.size() != b.Layers.size())
        Differ(when + QStringLiteral(": plate, current layer, title or layer count"));
    for (size_t i = 0; i < a.Layers.size(); ++i) {
        const TPlateLayer &x = a.Layers[i];
        const TPlateLayer &y = b.Layers[i];
        // Only the record belonging to the layer's kind is compared; a difference in the other one
        // is ignored.
        const bool records = x.Kind == y.Kind && (x.Kind == lkText ? x.Font == y.Font : x.Image == y.Image);
        if (!records || !(x.File == y.File) || x.Source != y.Source || x.Raster != y.Raster)
            Differ(when + QStringLiteral(": layer %1").arg(i));
    }
}

void CheckWithinLimits(const TPlateDesign &design)
{
    fuzz::Check(design.Layers.size() <= size_t(kMaxDesignLayers), QStringLiteral("too many layers"));
    // With three layers the index may run from -1 to 2, and with none only -1 is left. The size is
    // cast to int because an unsigned comparison would turn -1 into a huge number.
    fuzz::Check(design.LayerIndex >= -1 && design.LayerIndex < int(design.Layers.size()),
                QStringLiteral("current layer out of range"));
    for (const TPlateLayer &layer : design.Layers) {
        fuzz::Check(layer.Raster.isNull() || layer.Raster.format() == kRasterFormat,
                    QStringLiteral("a raster not in the raster format"));
        // A text layer may have any source or none; other layers must have one.
        fuzz::Check(layer.Kind == lkText || (!layer.Source.isNull() && layer.Source.format() == kRasterFormat),
                    QStringLiteral("a picture layer without a raster-format source"));
    }
}

struct Outcome {
    bool accepted = false;
    QString refusal;
    TPlateDesign design;
};

// The fill lasts until the function returns, so it covers the whole read. Only KnotError counts as
// a refusal; another exception leaves the function.
Outcome Read(const QByteArray &bytes, unsigned char fill)
{
    const fuzz::FreshMemoryFill fresh(fill);
    Outcome outcome;
    try {
        outcome.design = ReadDesign(bytes);
        outcome.accepted = true;
    } catch (const KnotError &error) {
        outcome.refusal = error.message();
    }
    return outcome;
}

// ---- The container-aware mutator ---------------------------------------------------------

struct Entry {
    QByteArray name;
    QByteArray bytes;
    // Kept so that Pack can store again what was stored.
    zip_int32_t method;
};

// The entries of a small, readable container; empty when it is none.
std::vector<Entry> Unpack(const std::uint8_t *data, size_t size, size_t maxSize)
{
    std::vector<Entry> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The zero tells libzip not to free the bytes, which stay the fuzzer's.
    zip_source_t *source = zip_source_buffer_create(data, size, 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        // Opening takes over the source only when it succeeds, so after a failure it must be freed
        // here.
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && i < 64; ++i) {
        zip_stat_t stat;
        zip_file_t *file = nullptr;
        // The declared size is tested before a buffer of that size is allocated below. One entry
        // that cannot be used gives up the whole container, while entries past the 64th are merely
        // left out.
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || stat.size > maxSize
            || !(file = zip_fopen_index(archive, zip_uint64_t(i), 0))) {
            entries.clear();
            break;
        }
        Entry entry{stat.name, QByteArray(qsizetype(stat.size), '\0'), stat.comp_method};
        const zip_int64_t read = zip_fread(file, entry.bytes.data(), stat.size);
        // Closed before the count is judged, so that both outcomes release it.
        zip_fclose(file);
        if (read != zip_int64_t(stat.size)) {
            entries.clear();
            break;
        }
        entries.push_back(entry);
    }
    zip_discard(archive);
    zip_error_fini(&error);
    return entries;
}

QByteArray Pack(const std::vector<Entry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = memory ? zip_open_from_source(memory, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (memory)
            zip_source_free(memory);
        return {};
    }
    // Closing the archive drops its own reference to the source. This extra one keeps the packed
    // bytes readable afterwards and is given back at the end.
    zip_source_keep(memory);
    for (const Entry &entry : entries) {
        // The contents are not copied: libzip reads them during zip_close, so the entries must
        // outlive it.
        zip_source_t *data = zip_source_buffer(archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        // A name that is already in the archive is refused with -1, and that entry is skipped. The
        // name ends at its first zero byte.
        const zip_int64_t index = data ? zip_file_add(archive, entry.name.constData(), data, ZIP_FL_ENC_RAW) : -1;
        if (index < 0) {
            if (data)
                zip_source_free(data);
            continue;
        }
        // Methods other than store become deflate, at the fastest level.
        zip_set_file_compression(archive, zip_uint64_t(index),
                                 entry.method == ZIP_CM_STORE ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1);
    }
    QByteArray bytes;
    zip_stat_t stat;
    // The container is written only by zip_close, so its size and bytes can be asked for only
    // after that.
    if (zip_close(archive) == 0 && zip_source_stat(memory, &stat) == 0 && zip_source_open(memory) == 0) {
        bytes.resize(qsizetype(stat.size));
        if (zip_source_read(memory, bytes.data(), stat.size) != zip_int64_t(stat.size))
            bytes.clear();
        zip_source_close(memory);
    } else {
        zip_discard(archive);
    }
    zip_source_free(memory);
    return bytes;
}

} // namespace

extern "C" size_t LLVMFuzzerMutate(std::uint8_t *data, size_t size, size_t maxSize);

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A copy, as a file's contents are read.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The two fills are bitwise complements, so a byte left unwritten differs in every bit between
    // the reads.
    const Outcome first = Read(bytes, 0x5A);
    const Outcome second = Read(bytes, 0xA5);
    fuzz::Check(first.accepted == second.accepted && first.refusal == second.refusal,
                QStringLiteral("the same bytes read twice: %1 / %2").arg(first.refusal, second.refusal));
    if (!first.accepted) {
        fuzz::Check(!first.refusal.isEmpty(), QStringLiteral("a refusal without a reason"));
        return 0;
    }
    CheckSame(first.design, second.design, QStringLiteral("read twice"));
    CheckWithinLimits(first.design);

    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    // From here on a KnotError is a failure, no longer a permitted refusal: the design has already
    // been accepted once.
    try {
        WriteDesign(first.design, buffer);
    } catch (const KnotError &error) {
        fuzz::Fail(QStringLiteral("a design that was read cannot be written: %1").arg(error.message()));
    }
    try {
        CheckSame(ReadDesign(written), first.design, QStringLiteral("written and read again"));
    } catch (const KnotError &error) {
        fuzz::Fail(QStringLiteral("a design written cannot be read: %1").arg(error.message()));
    }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(std::uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    // All choices made here come from the seed.
    std::minstd_rand random(seed);
    // About one time in four the raw bytes are mutated instead, so that the container's own
    // structure is varied too.
    std::vector<Entry> entries = random() % 4 != 0 ? Unpack(data, size, maxSize) : std::vector<Entry>();
    if (entries.empty())
        return LLVMFuzzerMutate(data, size, maxSize);
    Entry &entry = entries[random() % entries.size()];
    if (random() % 16 == 0) {
        // The name first grows to give the mutator room, then is cut to the length it returns:
        // "design.json" with its 11 bytes can become at most 19.
        const size_t used = size_t(entry.name.size());
        entry.name.resize(qsizetype(used + 8));
        entry.name.resize(qsizetype(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t *>(entry.name.data()), used, used + 8)));
    } else {
        const size_t used = size_t(entry.bytes.size());
        // This never cuts the contents, since Unpack refuses entries larger than maxSize.
        entry.bytes.resize(qsizetype(maxSize));
        entry.bytes.resize(qsizetype(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t *>(entry.bytes.data()), used, maxSize)));
    }
    const QByteArray packed = Pack(entries);
    // The input buffer holds at most maxSize bytes and is still untouched at this point, so the
    // fallback starts from the original input.
    if (packed.isEmpty() || size_t(packed.size()) > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, packed.constData(), size_t(packed.size()));
    return size_t(packed.size());
}
