/*
 * Reads and writes zip containers held in memory or on a device, with libzip doing the packing. On
 * reading, the end record is checked first, then libzip opens the bytes, then the constructor vets
 * each entry's name, method and declared sizes; Read and ReadHead afterwards unpack single entries
 * by name. The archive points into the caller's bytes, which must outlive the reader unchanged. On
 * writing, Add only registers entries and Finish makes libzip compress them and send the result
 * through DeviceSource to the device. Failures reach the caller as KnotError with a message ready
 * to show.
 */
#include "document/ZipContainer.h"

#include "platform/Error.h"
#include "platform/PictureReadErrors.h"

#include <QCoreApplication>
#include <QSet>
#include <QtEndian>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace knot {
namespace {

const QByteArray kLocalHeaderSignature("PK\x03\x04", 4);
const QByteArray kEndSignature("PK\x05\x06", 4);
const QByteArray kZip64LocatorSignature("PK\x06\x07", 4);
const QByteArray kDirectorySignature("PK\x01\x02", 4);
// The fixed parts of the two records; their variable fields follow them, so a record may be longer
// than this.
constexpr qsizetype kEndRecordBytes = 22;
constexpr qsizetype kDirectoryRecordBytes = 46;

// A name as the message shows it: a control character would break the line or hide what
// follows, so it is shown as its code.
QString Shown(const QByteArray &name)
{
    QString shown;
    // The cut at 200 bytes keeps a huge name from flooding the message. A line feed in the name
    // comes out as \x0A.
    for (const QChar c : QString::fromUtf8(name.left(200))) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            shown += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown;
}

// libzip's own texts are English; the common reasons are said in the interface language.
QString ArchiveFault(int code, const zip_error_t *error)
{
    switch (code) {
    case ZIP_ER_MEMORY:
        return QCoreApplication::translate("ZipContainer", "内存不足");
    case ZIP_ER_MULTIDISK:
        return QCoreApplication::translate("ZipContainer", "不支持分卷的 zip 压缩包");
    case ZIP_ER_EOF:
        return QCoreApplication::translate("ZipContainer", "文件不完整，可能已损坏");
    case ZIP_ER_INCONS:
        return QCoreApplication::translate("ZipContainer", "zip 结构前后不一致，文件已损坏");
    default:
        // zip_error_strerror stores the text it builds inside the error, hence the cast. The text
        // is copied into the QString, so the caller may release the error afterwards.
        return QCoreApplication::translate("ZipContainer", "zip 结构已损坏（%1）")
            .arg(QString::fromUtf8(zip_error_strerror(const_cast<zip_error_t *>(error))));
    }
}

// Words a failure that concerns one entry. The error may belong to the archive or to an opened
// entry, so the caller passes the one that the failed call filled.
QString EntryFault(const QByteArray &name, zip_error_t *error)
{
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_MEMORY:
        return QCoreApplication::translate("ZipContainer", "内存不足，无法读取“%1”").arg(Shown(name));
    case ZIP_ER_CRC:
        return QCoreApplication::translate("ZipContainer", "“%1”已损坏（校验和不符）").arg(Shown(name));
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QCoreApplication::translate("ZipContainer", "“%1”已损坏（无法解压）").arg(Shown(name));
    case ZIP_ER_INCONS:
        return QCoreApplication::translate("ZipContainer", "“%1”的大小与记录不符，文件已损坏").arg(Shown(name));
    default:
        return QCoreApplication::translate("ZipContainer", "无法读取“%1”（%2）")
            .arg(Shown(name), QString::fromUtf8(zip_error_strerror(error)));
    }
}

QString CutShortOrNoZip(const QByteArray &head)
{
    // An archive starts with an entry and ends with its directory: the start without the end
    // is a file cut short.
    return head.startsWith(kLocalHeaderSignature)
               ? QCoreApplication::translate("ZipContainer", "文件不完整，可能已损坏")
               : QCoreApplication::translate("ZipContainer", "不是设计文件（不是 zip 压缩包）");
}

// libzip refuses a directory with a name twice before we see its entries; the name is found
// in the directory itself, so that the message can say which.
QString DuplicateName(const QByteArray &bytes, const ZipEnd &end)
{
    QSet<QByteArray> seen;
    // Reads without a bounds check; the loop condition below must first have found the whole fixed
    // record inside the bytes.
    const auto u16 = [&](qsizetype at) { return qsizetype(qFromLittleEndian<quint16>(bytes.constData() + at)); };
    qsizetype at = qsizetype(end.directoryOffset);
    // A negative offset skips the walk, and the general message at the end is used. The walk also
    // stops at the first place that does not hold a complete directory record, so damaged data
    // cannot lead it past the end.
    while (end.directoryOffset >= 0 && at + kDirectoryRecordBytes <= bytes.size()
           && bytes.mid(at, 4) == kDirectorySignature) {
        const QByteArray name = bytes.mid(at + kDirectoryRecordBytes, u16(at + 28));
        if (seen.contains(name))
            return QCoreApplication::translate("ZipContainer", "条目名“%1”出现了两次").arg(Shown(name));
        seen.insert(name);
        // The lengths of name, extra field and comment stand at 28, 30 and 32. With 13, 9 and 0
        // bytes the next record starts 46 + 13 + 9 + 0 = 68 bytes further on.
        at += kDirectoryRecordBytes + u16(at + 28) + u16(at + 30) + u16(at + 32);
    }
    return QCoreApplication::translate("ZipContainer", "有两个条目名称相同");
}

// Closes a file of the archive however reading it ends.
struct OpenEntry {
    zip_file_t *file;
    ~OpenEntry() { zip_fclose(file); }
};

} // namespace

// Accepts a relative path with forward slashes whose parts are real names. Backslash and colon are
// refused because Windows reads them as a separator and a drive mark.
bool IsSafeEntryName(const QByteArray &name)
{
    if (name.isEmpty() || name.startsWith('/'))
        return false;
    // Compared as unsigned: where char is signed, the bytes of a UTF-8 name from 0x80 up would be
    // negative and count as control characters.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':' || c == 0x7F)
            return false;
    // "a//b" and "a/" give an empty part and are refused, so directory entries, whose names end in
    // a slash, are refused too; "a/b.png" passes.
    for (const QByteArray &part : name.split('/'))
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    return true;
}

// Finds the end record by searching backwards and checks that the directory it describes ends
// exactly where the record begins. The tail must be the last bytes of a file of the given size, as
// positions are worked out from that. Returns where the directory lies, or a default ZipEnd for a
// zip64 archive.
ZipEnd CheckZipEnd(const QByteArray &head, const QByteArray &tail, qint64 size)
{
    if (size == 0)
        throw KnotError(QCoreApplication::translate("ZipContainer", "文件是空的"));
    // The file position of the tail's first byte; it turns an index in the tail into an offset in
    // the file.
    const qint64 tailStart = size - tail.size();
    const qsizetype last = tail.size() - kEndRecordBytes; // a negative start would count from the end
    // After index 0 the search has to stop by itself: going on from -1 would start at the end
    // again and loop forever.
    for (qsizetype at = last < 0 ? -1 : tail.lastIndexOf(kEndSignature, last); at >= 0;
         at = at == 0 ? -1 : tail.lastIndexOf(kEndSignature, at - 1)) {
        // The comment's length is at 20. In a tail of 122 bytes a record at 100 without a comment
        // ends at 122 and is taken; one that claims a comment of 5 bytes would end at 127 and is
        // passed over.
        const char *record = tail.constData() + at;
        // The signature may also be found inside the comment or the data: the record's own
        // comment reaches no further than the file.
        if (at + kEndRecordBytes + qFromLittleEndian<quint16>(record + 20) > tail.size())
            continue;
        const quint32 directorySize = qFromLittleEndian<quint32>(record + 12);
        const quint32 directoryOffset = qFromLittleEndian<quint32>(record + 16);
        // Zip64 marks a field that does not fit with all ones and puts a 20-byte locator right
        // before this record. The real values are elsewhere then, so the position test below
        // cannot be made, and the structure is left to libzip.
        const bool zip64 = directorySize == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu
                        || (at >= 20 && tail.mid(at - 20, 4) == kZip64LocatorSignature);
        if (zip64)
            return {};
        // Widened before adding, as two 32-bit values may overflow. With offset 1000 and size 200
        // the record must stand at 1200: found at 900, part of the file is missing; found at 1250,
        // 50 bytes are unaccounted for.
        const qint64 directoryEnd = qint64(directoryOffset) + directorySize;
        const qint64 recordAt = tailStart + at;
        if (directoryEnd > recordAt)
            throw KnotError(QCoreApplication::translate("ZipContainer", "文件不完整，可能已损坏"));
        if (directoryEnd < recordAt)
            throw KnotError(
                QCoreApplication::translate("ZipContainer", "压缩包前面有 %1 字节不属于它的数据，不是完整的设计文件")
                    .arg(recordAt - directoryEnd));
        return {directoryOffset, directorySize};
    }
    // No candidate fitted; the first bytes decide whether this is called a truncated archive or no
    // archive.
    throw KnotError(CutShortOrNoZip(head));
}

ZipReader::ZipReader(const QByteArray &bytes, const ZipLimits &limits)
{
    // Comes before libzip so that a truncated file gets a precise message; the directory's place
    // is also needed later to name a duplicate.
    const ZipEnd end = CheckZipEnd(bytes.left(4), bytes.right(kZipTailBytes), bytes.size());
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It does not copy it either.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    // ZIP_CHECKCONS makes libzip compare the directory with the entries' own headers. If opening
    // succeeds, the archive owns the source; if it fails, the source is still ours and is freed
    // below.
    if (source)
        archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive_) {
        const int code = zip_error_code_zip(&error);
        QString reason;
        if (code == ZIP_ER_NOZIP)
            reason = CutShortOrNoZip(bytes);
        else if (code == ZIP_ER_EXISTS)
            reason = DuplicateName(bytes, end);
        else
            reason = ArchiveFault(code, &error);
        // Released only now, because the reason above is built from its text.
        zip_error_fini(&error);
        if (source)
            zip_source_free(source);
        throw KnotError(reason);
    }
    zip_error_fini(&error);

    // A constructor that throws gets no destructor call, so the archive has to be discarded here.
    try {
        const zip_int64_t count = zip_get_num_entries(archive_, 0);
        if (count > limits.entries)
            throw KnotError(QCoreApplication::translate("ZipContainer", "文件中的条目太多（%1 个），最多 %2 个")
                                .arg(count)
                                .arg(limits.entries));
        std::uint64_t declared = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            // The stored bytes, without libzip's guess at an encoding: the check sees what the
            // file holds, and lookups compare the same bytes. A missing name becomes an empty one
            // and is refused.
            const char *raw = zip_get_name(archive_, zip_uint64_t(i), ZIP_FL_ENC_RAW);
            const QByteArray name = raw ? QByteArray(raw) : QByteArray();
            if (!IsSafeEntryName(name))
                throw KnotError(QCoreApplication::translate("ZipContainer", "条目名“%1”可能指向压缩包之外，不予打开")
                                    .arg(Shown(name)));
            if (entries_.contains(name))
                throw KnotError(QCoreApplication::translate("ZipContainer", "条目名“%1”出现了两次").arg(Shown(name)));
            entries_.insert(name, zip_uint64_t(i));

            zip_stat_t stat;
            if (zip_stat_index(archive_, zip_uint64_t(i), 0, &stat) != 0)
                throw KnotError(EntryFault(name, zip_get_error(archive_)));
            // libzip marks which fields it filled in; the checks below may only use those that are
            // marked.
            constexpr zip_uint64_t needed =
                ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
            if ((stat.valid & needed) != needed)
                throw KnotError(
                    QCoreApplication::translate("ZipContainer", "“%1”缺少大小或压缩方式的记录").arg(Shown(name)));
            // Comes before the size comparison, as encryption adds bytes and a stored entry would
            // be reported as damaged.
            if (stat.encryption_method != ZIP_EM_NONE)
                throw KnotError(
                    QCoreApplication::translate("ZipContainer", "“%1”已加密，设计文件不能加密").arg(Shown(name)));
            if (stat.comp_method == ZIP_CM_STORE) {
                if (stat.size != stat.comp_size)
                    throw KnotError(QCoreApplication::translate("ZipContainer", "“%1”的大小与记录不符，文件已损坏")
                                        .arg(Shown(name)));
            } else if (stat.comp_method == ZIP_CM_DEFLATE) {
                // Divided rather than multiplied, so a huge declared size cannot overflow. If the
                // ratio were 1000, 10 packed bytes could declare up to 10,999 (10,999 / 1000 =
                // 10), while 11,000 gives 11 and is refused.
                if (stat.size / kMaxDeflateRatio > stat.comp_size)
                    throw KnotError(QCoreApplication::translate(
                                        "ZipContainer",
                                        "“%1”声称由 %2 字节解压成 %3 字节，这是压缩做不到的（可能是恶意构造的文件）")
                                        .arg(Shown(name))
                                        .arg(stat.comp_size)
                                        .arg(stat.size));
            } else {
                throw KnotError(QCoreApplication::translate("ZipContainer",
                                                            "“%1”使用了不支持的压缩方式（%2），只能是存储或 deflate")
                                    .arg(Shown(name))
                                    .arg(stat.comp_method));
            }
            // Summed from the declared sizes, so too large an archive is refused before anything
            // is unpacked. Read later holds the data to the same sizes.
            declared += stat.size;
            if (declared > std::uint64_t(limits.totalBytes))
                throw KnotError(QCoreApplication::translate("ZipContainer", "解压后的内容太大（超过 %1 MB）")
                                    .arg(limits.totalBytes / (1024 * 1024)));
        }
    } catch (...) {
        zip_discard(archive_);
        throw;
    }
}

ZipReader::~ZipReader()
{
    // Frees the source as well; the archive is read-only, so there is nothing to write back.
    zip_discard(archive_);
}

bool ZipReader::Contains(const QString &name) const
{
    return entries_.contains(name.toUtf8());
}

// Unpacks one entry completely, or throws. The result has exactly the recorded size: data that
// ends earlier or goes on longer counts as damage.
QByteArray ZipReader::Read(const QString &name, qint64 maxBytes) const
{
    const QByteArray raw = name.toUtf8();
    const auto found = entries_.constFind(raw);
    if (found == entries_.constEnd())
        throw KnotError(QCoreApplication::translate("ZipContainer", "缺少“%1”").arg(Shown(raw)));
    zip_stat_t stat;
    if (zip_stat_index(archive_, *found, 0, &stat) != 0)
        throw KnotError(EntryFault(raw, zip_get_error(archive_)));
    // Tested before the allocation below, whose size comes from the file.
    if (stat.size > std::uint64_t(maxBytes))
        throw KnotError(QCoreApplication::translate("ZipContainer", "“%1”解压后有 %2 字节，超过上限 %3 字节")
                            .arg(Shown(raw))
                            .arg(stat.size)
                            .arg(maxBytes));

    zip_file_t *file = zip_fopen_index(archive_, *found, 0);
    if (!file)
        throw KnotError(EntryFault(raw, zip_get_error(archive_)));
    // Takes over closing from here on, so each throw below leaves no open entry. The messages are
    // built before it closes the file their error belongs to.
    const OpenEntry entry{file};
    QByteArray bytes;
    try {
        bytes = QByteArray(qsizetype(stat.size), Qt::Uninitialized);
    } catch (const std::bad_alloc &) {
        throw KnotError(QCoreApplication::translate("ZipContainer", "内存不足，无法读取“%1”").arg(Shown(raw)));
    }
    qint64 got = 0;
    while (got < bytes.size()) {
        // May deliver less than asked for, hence the loop.
        const zip_int64_t n = zip_fread(file, bytes.data() + got, zip_uint64_t(bytes.size() - got));
        if (n < 0)
            throw KnotError(EntryFault(raw, zip_file_get_error(file)));
        if (n == 0)
            throw KnotError(QCoreApplication::translate("ZipContainer", "“%1”比记录的短，文件已损坏").arg(Shown(raw)));
        got += n;
    }
    // The checksum is compared at the end of the data only; one byte more must be the end.
    char beyond = 0;
    const zip_int64_t n = zip_fread(file, &beyond, 1);
    if (n < 0)
        throw KnotError(EntryFault(raw, zip_file_get_error(file)));
    if (n > 0)
        throw KnotError(QCoreApplication::translate("ZipContainer", "“%1”比记录的长，文件已损坏").arg(Shown(raw)));
    return bytes;
}

// Unpacks up to count bytes from the start of an entry, for a look at its kind or header without
// the cost of the rest. The checksum is compared at the end of the data, so a head that stops
// earlier has not been checked against it.
QByteArray ZipReader::ReadHead(const QString &name, qint64 count) const
{
    const QByteArray raw = name.toUtf8();
    const auto found = entries_.constFind(raw);
    if (found == entries_.constEnd())
        throw KnotError(QCoreApplication::translate("ZipContainer", "缺少“%1”").arg(Shown(raw)));
    zip_file_t *file = zip_fopen_index(archive_, *found, 0);
    if (!file)
        throw KnotError(EntryFault(raw, zip_get_error(archive_)));
    const OpenEntry entry{file};
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    qint64 got = 0;
    while (got < count) {
        const zip_int64_t n = zip_fread(file, bytes.data() + got, zip_uint64_t(count - got));
        if (n < 0)
            throw KnotError(EntryFault(raw, zip_file_get_error(file)));
        // Unlike in Read, an early end is no fault: an entry shorter than count gives what it has.
        if (n == 0)
            break;
        got += n;
    }
    // Cuts off the part of the uninitialized array that was not filled.
    bytes.truncate(qsizetype(got));
    return bytes;
}

// ---- Writing ---------------------------------------------------------------------------

// The device as a libzip source that starts empty and is written from its position then.
struct ZipWriter::Sink {
    // Borrowed: the caller's device must outlive the writer.
    QIODevice *device;
    qint64 base = 0; // where the container starts on the device
    qint64 end = 0;  // bytes written so far, from base
    zip_error_t error;
    // The errno of the failed write, kept because Finish words the message long after other calls
    // may have changed it.
    int systemError = 0;
    bool writeFailed = false;

    // Moves to an offset counted from base: with the container starting at 100, offset 20 is
    // device position 120. A negative target would reach in front of the container and is refused.
    bool SeekTo(qint64 offset)
    {
        if (offset < 0 || !device->seek(base + offset)) {
            zip_error_set(&error, ZIP_ER_SEEK, 0);
            writeFailed = true;
            return false;
        }
        return true;
    }
};

namespace {

// libzip calls this for each operation on the archive's storage; what data and len mean depends on
// the command. A failure returns -1 and leaves its details in the sink, from where libzip fetches
// them with ZIP_SOURCE_ERROR.
zip_int64_t DeviceSource(void *userdata, void *data, zip_uint64_t len, zip_source_cmd_t command)
{
    auto *sink = static_cast<ZipWriter::Sink *>(userdata);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        // libzip relies on this list to know that the source can be written and sought; a command
        // handled below but not listed here counts as unsupported. The -1 ends the list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
                                              ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
                                              ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT: {
        // An empty archive to start from: nothing is ever read back.
        auto *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &sink->error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->size = 0;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    // Zero from a read means the end of the data, which fits the empty size reported above.
    // Freeing does nothing, as the sink belongs to ZipWriter, which still reads it after a failed
    // close.
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_REMOVE:
    case ZIP_SOURCE_COMMIT_WRITE:   // the device's owner commits
    case ZIP_SOURCE_ROLLBACK_WRITE: // and discards
        return 0;
    case ZIP_SOURCE_SEEK: {
        // The range is empty, so position 0 is the one valid target.
        const zip_int64_t offset = zip_source_seek_compute_offset(0, 0, data, len, &sink->error);
        return offset < 0 ? -1 : 0;
    }
    case ZIP_SOURCE_BEGIN_WRITE:
        // What the device already holds before this position stays in front of the container;
        // offsets from here on count from it.
        sink->base = sink->device->pos();
        sink->end = 0;
        return 0;
    case ZIP_SOURCE_WRITE: {
        // Cleared so that an old error is not taken for the reason of this write.
        errno = 0;
        const qint64 written = sink->device->write(static_cast<const char *>(data), qint64(len));
        // A partial write counts as a failure too, since the archive would have a hole.
        if (written != qint64(len)) {
            sink->systemError = errno;
            sink->writeFailed = true;
            zip_error_set(&sink->error, ZIP_ER_WRITE, sink->systemError);
            return -1;
        }
        // libzip goes back to fill in headers, so the position may lie before the end. With end at
        // 500, rewriting 46 bytes at 30 leaves the position at 76 and the end at 500.
        sink->end = std::max(sink->end, sink->device->pos() - sink->base);
        return written;
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        auto *args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &sink->error);
        if (!args)
            return -1;
        const qint64 here = sink->device->pos() - sink->base;
        // Seeking from the end uses the bytes written rather than the device's size, which may
        // include older data behind them.
        const qint64 from = args->whence == SEEK_SET ? 0 : args->whence == SEEK_CUR ? here : sink->end;
        return sink->SeekTo(from + args->offset) ? 0 : -1;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return sink->device->pos() - sink->base;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&sink->error, data, len);
    default:
        zip_error_set(&sink->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

ZipWriter::ZipWriter(QIODevice &out)
{
    // libzip seeks back to complete an entry's header once its packed size is known, which a pipe
    // or socket does not allow.
    if (!out.isWritable() || out.isSequential())
        throw KnotError(QCoreApplication::translate("ZipContainer", "无法写入：目标不能随机写入"));
    // On the heap because libzip keeps this pointer for the life of the archive.
    sink_ = new Sink();
    sink_->device = &out;
    zip_error_init(&sink_->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_function_create(DeviceSource, sink_, &error);
    // Starts an empty archive; the container's bytes are written when Finish closes it. On success
    // the archive takes over the source.
    if (source)
        archive_ = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive_) {
        const QString reason = ArchiveFault(zip_error_code_zip(&error), &error);
        zip_error_fini(&error);
        if (source)
            zip_source_free(source);
        // The destructor does not run after a throw here, so the sink is released by hand, after
        // the source that refers to it.
        zip_error_fini(&sink_->error);
        delete sink_;
        throw KnotError(reason);
    }
    zip_error_fini(&error);
}

ZipWriter::~ZipWriter()
{
    // Still set if Finish was not called or failed; the entries are then dropped unwritten. This
    // must precede deleting the sink, because discarding still calls DeviceSource.
    if (archive_)
        zip_discard(archive_);
    zip_error_fini(&sink_->error);
    delete sink_;
}

void ZipWriter::Add(const QString &name, const QByteArray &bytes, Method method)
{
    // libzip keeps a bare pointer and reads it in Finish, so the array is held until then. Holding
    // it shares the data instead of copying, and a caller that changes its own array afterwards
    // gets a separate one.
    kept_.push_back(bytes);
    zip_source_t *source = zip_source_buffer(archive_, kept_.back().constData(), zip_uint64_t(bytes.size()), 0);
    if (!source)
        throw KnotError(QCoreApplication::translate("ZipContainer", "内存不足"));
    // On success the archive owns the source; on failure it is still ours to free. Without the
    // overwrite flag, a name added before is an error.
    const zip_int64_t index = zip_file_add(archive_, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        throw KnotError(QCoreApplication::translate("ZipContainer", "无法加入“%1”（%2）")
                            .arg(name, QString::fromUtf8(zip_strerror(archive_))));
    }
    // Level 1: the pictures are compressed already or compress well anyway, and saving is
    // synchronous.
    if (zip_set_file_compression(archive_, zip_uint64_t(index), method == Method::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 method == Method::Store ? 0 : 1)
        != 0)
        throw KnotError(QCoreApplication::translate("ZipContainer", "无法设置“%1”的压缩方式").arg(name));
}

// Does the real work: closing compresses the registered entries and writes them with the
// directory. Call it once, after the last Add; a success leaves no archive to add to. After a
// failure the archive remains for the destructor to discard, and what has reached the device is
// for its owner to drop.
void ZipWriter::Finish()
{
    if (zip_close(archive_) == 0) {
        archive_ = nullptr; // closing freed it and its source
        return;
    }
    zip_error_t *error = zip_get_error(archive_);
    // The device's own reason, such as a full disk, says more than libzip's text, but it applies
    // only if the write itself is what failed.
    if (sink_->writeFailed && zip_error_code_zip(error) == ZIP_ER_WRITE)
        throw KnotError(WriteFailureReason(*sink_->device, sink_->systemError));
    if (zip_error_code_zip(error) == ZIP_ER_MEMORY)
        throw KnotError(QCoreApplication::translate("ZipContainer", "内存不足"));
    throw KnotError(QCoreApplication::translate("ZipContainer", "写入失败（%1）")
                        .arg(QString::fromUtf8(zip_error_strerror(error))));
}

} // namespace knot
