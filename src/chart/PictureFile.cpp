#include "chart/PictureFile.h"

#include <QFile>
#include <QImage>
#include <csetjmp>
#include <png.h>

namespace velmorant {

namespace {

// Row filter "up" with zlib level 3: about a third of the time of the library's defaults
// (every filter tried on each row, level 6) for files about a tenth larger.
constexpr int CompressionLevel = 3;

void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto *file = static_cast<QFile *>(png_get_io_ptr(png));
    const auto size = static_cast<qint64>(length);
    if (file->write(reinterpret_cast<const char *>(data), size) != size)
        png_error(png, "write failed");
}

void flushNothing(png_structp) {}

// libpng's structures for one file, released whichever way the writing ends.
class PngWriter
{
public:
    PngWriter()
        : m_png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)),
          m_info(m_png ? png_create_info_struct(m_png) : nullptr)
    {
    }
    ~PngWriter() { png_destroy_write_struct(&m_png, m_info ? &m_info : nullptr); }
    PngWriter(const PngWriter &) = delete;
    PngWriter &operator=(const PngWriter &) = delete;

    bool ready() const { return m_png && m_info; }

    // libpng reports a failure by a long jump back into the function that set it up, so the
    // rows are written within this one function, which holds no object to unwind.
    bool write(const QImage &rgb, QFile &file)
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_set_write_fn(m_png, &file, writeBytes, flushNothing);
        png_set_IHDR(m_png, m_info, static_cast<png_uint_32>(rgb.width()),
                     static_cast<png_uint_32>(rgb.height()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(m_png, CompressionLevel);
        png_set_filter(m_png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_write_info(m_png, m_info);
        for (int y = 0; y < rgb.height(); ++y)
            png_write_row(m_png, rgb.constScanLine(y));
        png_write_end(m_png, m_info);
        return true;
    }

private:
    png_structp m_png;
    png_infop m_info;
};

} // namespace

bool WritePicturePng(const QImage &picture, const QString &path)
{
    if (picture.isNull())
        return false;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    PngWriter writer;
    if (!writer.ready() || !writer.write(rgb, file)) {
        file.close();
        file.remove();
        return false;
    }
    return file.flush();
}

} // namespace velmorant
