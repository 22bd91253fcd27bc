#include "platform/JpegCodec.h"

#include "platform/Error.h"
#include "platform/PictureReadErrors.h"
#include "platform/Raster.h"
#include "platform/RasterBlock.h"
#include "platform/SrgbConversion.h"

#include <QCoreApplication>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

// libjpeg reports a fatal error through error_exit, which must not return. Ours jumps
// back to the step that called into libjpeg. Every such step (the functions below that
// call setjmp) holds only plain data, and no C++ object lives in the libjpeg frames in
// between, so the jump skips no destructor. Objects with destructors (the file's bytes,
// the picture) live in the callers of those steps, which the jump never leaves.

namespace knot {
namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRasterColorSpace = JCS_EXT_BGRX; // RGB32's bytes in memory
#else
constexpr J_COLOR_SPACE kRasterColorSpace = JCS_EXT_XRGB;
#endif

struct JpegErrorManager {
    jpeg_error_mgr base; // first, so libjpeg's pointer to it is also a pointer to us
    std::jmp_buf jump;
    int code;          // libjpeg's message code of the failure
    int parameters[2]; // and its first two numbers
    bool truncated;
};

JpegErrorManager &ErrorsOf(j_common_ptr cinfo)
{
    return *reinterpret_cast<JpegErrorManager *>(cinfo->err);
}

[[noreturn]] void JumpBack(j_common_ptr cinfo)
{
    JpegErrorManager &errors = ErrorsOf(cinfo);
    errors.code = cinfo->err->msg_code;
    // Bytes, not a read of the union's member: a message may have set its text instead.
    std::memcpy(errors.parameters, &cinfo->err->msg_parm, sizeof errors.parameters);
    std::longjmp(errors.jump, 1);
}

// A truncated file is only a warning to libjpeg, which fills the rest grey; we refuse it,
// also when the cut is followed by a marker (data that ends before its blocks do). Other
// warnings (stray bytes between markers and the like) are common in real files and do
// not spoil the picture.
void OnMessage(j_common_ptr cinfo, int level)
{
    if (level < 0) {
        const int code = cinfo->err->msg_code;
        if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
            ErrorsOf(cinfo).truncated = true;
            JumpBack(cinfo);
        }
        ++cinfo->err->num_warnings;
    }
}

void InstallErrorManager(JpegErrorManager &errors)
{
    jpeg_std_error(&errors.base);
    errors.base.error_exit = JumpBack;
    errors.base.emit_message = OnMessage;
    errors.code = 0;
    errors.parameters[0] = errors.parameters[1] = 0;
    errors.truncated = false;
}

QString Hex(int byte)
{
    return QStringLiteral("0x") + QString::number(byte & 0xFF, 16).rightJustified(2, u'0');
}

// The reason libjpeg gave, in the words of the program's messages: libjpeg's own texts
// are English. The failures real files meet have their own words; the rest share one.
QString LibjpegReason(const JpegErrorManager &errors)
{
    switch (errors.code) {
    case JERR_NO_SOI:
        return QCoreApplication::translate("JpegCodec", "不是 JPEG 图片（文件以 %1 %2 开头）")
            .arg(Hex(errors.parameters[0]), Hex(errors.parameters[1]));
    case JERR_INPUT_EMPTY:
        return QCoreApplication::translate("JpegCodec", "文件是空的");
    case JERR_INPUT_EOF:
        return QCoreApplication::translate("JpegCodec", "文件不完整，可能已损坏");
    case JERR_EMPTY_IMAGE:
        return QCoreApplication::translate("JpegCodec", "图片的宽或高为 0");
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
        return QCoreApplication::translate("JpegCodec", "图片太大");
    case JERR_OUT_OF_MEMORY:
        return QCoreApplication::translate("JpegCodec", "内存不足");
    case JERR_BAD_PRECISION:
        return QCoreApplication::translate("JpegCodec", "不支持每个采样 %1 位的 JPEG 图片，只支持 8 位")
            .arg(errors.parameters[0]);
    case JERR_SOF_UNSUPPORTED:
    case JERR_NOT_COMPILED:
    case JERR_NOTIMPL:
    case JERR_ARITH_NOTIMPL:
    case JERR_FRACT_SAMPLE_NOTIMPL:
    case JERR_CCIR601_NOTIMPL:
        return QCoreApplication::translate("JpegCodec", "不支持这种 JPEG 编码方式");
    case JERR_BAD_J_COLORSPACE:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_COMPONENT_COUNT:
        return QCoreApplication::translate("JpegCodec", "不支持这种颜色格式的 JPEG 图片");
    case JERR_SOS_NO_SOF:
    case JERR_SOF_NO_SOS:
    case JERR_SOF_DUPLICATE:
    case JERR_SOI_DUPLICATE:
    case JERR_NO_IMAGE:
    case JERR_EOI_EXPECTED:
    case JERR_BAD_LENGTH:
    case JERR_UNKNOWN_MARKER:
        return QCoreApplication::translate("JpegCodec", "文件已损坏，JPEG 的结构有错");
    case JERR_NO_QUANT_TABLE:
    case JERR_DQT_INDEX:
    case JERR_MISMATCHED_QUANT_TABLE:
        return QCoreApplication::translate("JpegCodec", "文件已损坏，缺少量化表或量化表有错");
    case JERR_NO_HUFF_TABLE:
    case JERR_BAD_HUFF_TABLE:
    case JERR_DHT_INDEX:
    case JERR_HUFF_CLEN_OVERFLOW:
    case JERR_HUFF_MISSING_CODE:
    case JERR_DAC_INDEX:
    case JERR_DAC_VALUE:
        return QCoreApplication::translate("JpegCodec", "文件已损坏，缺少编码表或编码表有错");
    case JERR_BAD_COMPONENT_ID:
    case JERR_BAD_SAMPLING:
    case JERR_BAD_MCU_SIZE:
    case JERR_BAD_DCT_COEF:
    case JERR_BAD_PROGRESSION:
        return QCoreApplication::translate("JpegCodec", "文件已损坏，图像数据有错");
    default:
        return QCoreApplication::translate("JpegCodec", "文件已损坏或不是 JPEG 图片（libjpeg 错误代码 %1）")
            .arg(errors.code);
    }
}

// ---- decoding ----

struct JpegReader {
    jpeg_decompress_struct cinfo;
    JpegErrorManager errors;
    JOCTET *profile = nullptr; // the ICC profile the file carries, malloc'd by libjpeg
    unsigned int profileSize = 0;

    JpegReader()
    {
        std::memset(&cinfo, 0, sizeof cinfo); // makes jpeg_destroy safe even if creation failed
        InstallErrorManager(errors);
        cinfo.err = &errors.base;
    }
    ~JpegReader()
    {
        jpeg_destroy_decompress(&cinfo);
        std::free(profile);
    }
    JpegReader(const JpegReader &) = delete;
    JpegReader &operator=(const JpegReader &) = delete;

    bool cmyk() const { return cinfo.out_color_space == JCS_CMYK; }
};

bool ReadHeader(JpegReader &reader, const unsigned char *data, unsigned long size)
{
    if (setjmp(reader.errors.jump))
        return false;
    jpeg_create_decompress(&reader.cinfo);
    jpeg_mem_src(&reader.cinfo, data, size);
    jpeg_save_markers(&reader.cinfo, JPEG_APP0 + 2, 0xFFFF); // where ICC profiles are kept
    jpeg_read_header(&reader.cinfo, TRUE);
    // A broken profile is only a warning: the picture is then read as sRGB.
    jpeg_read_icc_profile(&reader.cinfo, &reader.profile, &reader.profileSize);
    const J_COLOR_SPACE stored = reader.cinfo.jpeg_color_space;
    reader.cinfo.out_color_space =
        (stored == JCS_CMYK || stored == JCS_YCCK) ? JCS_CMYK : kRasterColorSpace;
    return true;
}

bool StartDecompress(JpegReader &reader)
{
    if (setjmp(reader.errors.jump))
        return false;
    jpeg_start_decompress(&reader.cinfo);
    return true;
}

// Adobe's programs store CMYK inverted (0 is full ink); others store ink amounts.
void CmykRowToRaster(const JSAMPLE *cmyk, QRgb *out, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
    }
}

bool DecodeRows(JpegReader &reader, uchar *bits, qsizetype bytesPerLine)
{
    if (setjmp(reader.errors.jump))
        return false;
    jpeg_decompress_struct &cinfo = reader.cinfo;
    const bool cmyk = reader.cmyk();
    const bool inverted = cinfo.saw_Adobe_marker;
    // Freed by libjpeg with the decompressor.
    JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                            JPOOL_IMAGE, cinfo.output_width * 4, 1)
                              : nullptr;
    while (cinfo.output_scanline < cinfo.output_height) {
        uchar *line = bits + qsizetype(cinfo.output_scanline) * bytesPerLine;
        if (cmyk) {
            jpeg_read_scanlines(&cinfo, cmykRow, 1);
            CmykRowToRaster(cmykRow[0], reinterpret_cast<QRgb *>(line), cinfo.output_width, inverted);
        } else {
            JSAMPROW row = line;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

// The decoded picture's memory. Fresh pages are costly to fault in (about half of loading a
// 4000 x 3000 photo went to its 12,000 pages of 4 KB): a large picture lies in a block of
// whole huge pages instead, which faults in a few dozen times.
QImage FreshRaster(int width, int height)
{
    RasterBlock *block = RasterBlock::Create(RasterBlock::Bytes(width, height));
    try {
        return block->Picture(width, height);
    } catch (...) {
        RasterBlock::Destroy(block);
        throw;
    }
}

[[noreturn]] void ThrowDecodeFailure(const JpegReader &reader)
{
    if (reader.errors.truncated)
        throw KnotError(QCoreApplication::translate("JpegCodec", "文件不完整，可能已损坏"));
    throw KnotError(LibjpegReason(reader.errors));
}

// ---- encoding ----

constexpr size_t kOutputChunk = 64 * 1024;

struct JpegWriter {
    jpeg_compress_struct cinfo;
    JpegErrorManager errors;
    jpeg_destination_mgr destination;
    QIODevice *device;
    JOCTET *buffer;
    bool writeFailed;
    int systemError; // errno as the failed write left it

    explicit JpegWriter(QIODevice &out) : device(&out), buffer(nullptr), writeFailed(false), systemError(0)
    {
        std::memset(&cinfo, 0, sizeof cinfo);
        std::memset(&destination, 0, sizeof destination);
        InstallErrorManager(errors);
        cinfo.err = &errors.base;
        cinfo.client_data = this;
    }
    ~JpegWriter() { jpeg_destroy_compress(&cinfo); }
    JpegWriter(const JpegWriter &) = delete;
    JpegWriter &operator=(const JpegWriter &) = delete;
};

JpegWriter &WriterOf(j_compress_ptr cinfo)
{
    return *static_cast<JpegWriter *>(cinfo->client_data);
}

// Called from inside libjpeg: an exception must not cross its frames, and a failure
// leaves through error_exit only after the try block has ended.
void WriteOrFail(j_compress_ptr cinfo, size_t count)
{
    JpegWriter &writer = WriterOf(cinfo);
    bool written = false;
    errno = 0;
    try {
        written = writer.device->write(reinterpret_cast<const char *>(writer.buffer), qint64(count))
            == qint64(count);
    } catch (...) {
        written = false;
    }
    if (!written) {
        writer.systemError = errno;
        writer.writeFailed = true;
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
}

void InitDestination(j_compress_ptr cinfo)
{
    JpegWriter &writer = WriterOf(cinfo);
    writer.buffer = static_cast<JOCTET *>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kOutputChunk));
    cinfo->dest->next_output_byte = writer.buffer;
    cinfo->dest->free_in_buffer = kOutputChunk;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    WriteOrFail(cinfo, kOutputChunk);
    cinfo->dest->next_output_byte = WriterOf(cinfo).buffer;
    cinfo->dest->free_in_buffer = kOutputChunk;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    const size_t used = kOutputChunk - cinfo->dest->free_in_buffer;
    if (used > 0)
        WriteOrFail(cinfo, used);
}

bool Compress(JpegWriter &writer, const QImage &raster)
{
    if (setjmp(writer.errors.jump))
        return false;
    jpeg_compress_struct &cinfo = writer.cinfo;
    jpeg_create_compress(&cinfo);
    writer.destination.init_destination = InitDestination;
    writer.destination.empty_output_buffer = EmptyOutputBuffer;
    writer.destination.term_destination = TermDestination;
    cinfo.dest = &writer.destination;

    cinfo.image_width = JDIMENSION(raster.width());
    cinfo.image_height = JDIMENSION(raster.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = kRasterColorSpace;
    jpeg_set_defaults(&cinfo); // colour (YCbCr, 3 components), sequential
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg only reads the rows it is given.
        JSAMPROW row = const_cast<JSAMPLE *>(raster.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray &data)
{
    JpegReader reader;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    if (!ReadHeader(reader, bytes, static_cast<unsigned long>(data.size())))
        ThrowDecodeFailure(reader);

    const qint64 width = reader.cinfo.image_width;
    const qint64 height = reader.cinfo.image_height;
    if (!PictureSizeAllowed(width, height))
        throw KnotError(PictureTooLargeReason(width, height));

    // Huffman coding spends at least one bit on every 8 x 8 block of every component (in
    // a progressive file, in the first scan of its DC values), so a file that declares
    // more blocks than it has bits is broken, and is refused before the picture's memory
    // is taken. Arithmetic coding can spend less; those files have only the size limits.
    if (!reader.cinfo.arith_code) {
        qint64 blocks = 0;
        for (int i = 0; i < reader.cinfo.num_components; ++i)
            blocks += qint64(reader.cinfo.comp_info[i].width_in_blocks) * reader.cinfo.comp_info[i].height_in_blocks;
        if (blocks > qint64(data.size()) * 8)
            throw KnotError(QCoreApplication::translate("JpegCodec", "文件不完整或已损坏（%1 字节装不下它声明的 %2 × %3 像素）")
                                .arg(data.size())
                                .arg(width)
                                .arg(height));
    }

    if (!StartDecompress(reader))
        ThrowDecodeFailure(reader);

    QImage picture;
    try {
        picture = FreshRaster(int(reader.cinfo.output_width), int(reader.cinfo.output_height));
    } catch (const std::bad_alloc &) {
        throw KnotError(
            QCoreApplication::translate("JpegCodec", "内存不足，无法容纳 %1 × %2 像素的图片").arg(width).arg(height));
    }
    if (!DecodeRows(reader, picture.bits(), picture.bytesPerLine()))
        ThrowDecodeFailure(reader);
    // Qt reads RGB and grey profiles only; a CMYK picture keeps the plain conversion above.
    if (reader.profile && !reader.cmyk()) {
        SetIccProfile(picture, QByteArray(reinterpret_cast<const char *>(reader.profile), qsizetype(reader.profileSize)));
        picture = AsRaster(InSrgb(picture));
    }
    return picture;
}

void EncodeJpeg(const QImage &picture, QIODevice &out)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        throw KnotError(QCoreApplication::translate("JpegCodec", "图片是空的"));
    const QImage raster = AsRaster(picture);

    JpegWriter writer(out);
    if (!Compress(writer, raster)) {
        if (writer.writeFailed)
            throw KnotError(WriteFailureReason(out, writer.systemError));
        throw KnotError(
            QCoreApplication::translate("JpegCodec", "JPEG 编码失败（%1）").arg(LibjpegReason(writer.errors)));
    }
}

} // namespace knot
