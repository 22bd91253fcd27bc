#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

typedef struct zip zip_t;

// The zip container of a design file, over libzip: reading with every size known and
// limited before anything is inflated, and writing straight into a device. Both throw
// KnotError whose message is the reason only.
namespace knot {

// More than one byte of deflated data can never unfold into: a longer claim is a lie.
inline constexpr std::uint64_t kMaxDeflateRatio = 1032;

struct ZipLimits {
    qint64 entries;    // entries in the central directory
    qint64 totalBytes; // all entries together, uncompressed, as declared
};

// A zip archive's end record lies within its last kZipTailBytes (the record and its comment).
inline constexpr qint64 kZipTailBytes = 22 + 0xFFFF;

// Where an archive's central directory lies, as its end record says.
struct ZipEnd {
    qint64 directoryOffset = -1; // -1: zip64, whose records libzip reads
    qint64 directorySize = 0;
};

// Refuses, from a file's first bytes and its last kZipTailBytes (all of it when shorter),
// a file of size bytes that is not one zip archive from its first byte to its last: no end
// record, or a directory that does not end where the record starts (bytes before the
// archive, or an archive cut short). Nothing else of the file is needed, so a large file
// that is no archive is refused at once.
ZipEnd CheckZipEnd(const QByteArray &head, const QByteArray &tail, qint64 size);

class ZipReader {
public:
    // Opens the container in the bytes, which must outlive the reader. Refuses, before any entry
    // is inflated: what is no zip archive or is cut short, more entries or declared bytes than
    // the limits, names that could leave the container or appear twice, encrypted entries,
    // methods other than stored and deflated, and sizes no such entry can have.
    ZipReader(const QByteArray &bytes, const ZipLimits &limits);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    bool Contains(const QString &name) const;
    // The entry's bytes, checked against its checksum; refuses one declared larger than
    // maxBytes, and never inflates more than one byte beyond what it declares.
    QByteArray Read(const QString &name, qint64 maxBytes) const;
    // The entry's first bytes, at most count, unchecked: for a look at a header before the
    // whole entry is read.
    QByteArray ReadHead(const QString &name, qint64 count) const;

private:
    zip_t *archive_ = nullptr;
    QHash<QByteArray, std::uint64_t> entries_; // raw name to index
};

class ZipWriter {
public:
    enum class Method { Store, Deflate };

    // A new container written from the device's position when Finish is called; the
    // device must be open for writing and able to seek (the local headers are written
    // again once each entry's size is known).
    explicit ZipWriter(QIODevice &out);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Shares the bytes (no copy) until Finish.
    void Add(const QString &name, const QByteArray &bytes, Method method);
    // Writes the whole container. A failure leaves what was written on the device; the
    // caller discards it (QSaveFile does).
    void Finish();

    struct Sink;

private:
    zip_t *archive_ = nullptr;
    Sink *sink_ = nullptr; // owned by the archive's source once it is open
    std::vector<QByteArray> kept_;
};

// True when an entry name stays inside the container wherever it is unpacked: relative,
// '/'-separated, no "." or ".." part, no empty part, no backslash, drive or control character.
bool IsSafeEntryName(const QByteArray &name);

} // namespace knot
