// PNG files through libpng.
#include "core/frame/FrameInternal.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace frame {

namespace {

// Writes one-bit grey and eight-bit RGB PNG files and reads a PNG into packed pixels. Both writers
// lay their pixels out as one byte vector a row and end in Write, which drives libpng and closes
// the stream through File on each return. ReadPng uses libpng's simplified interface instead.
// Failures come back as false, without a message.
struct File {
    FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

bool Write(const std::string& path, int width, int height, int colorType, int bitDepth,
           const std::vector<std::vector<uint8_t>>& rows) {
    File file{std::fopen(path.c_str(), "wb")};
    if (!file.f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero. The
    // jump runs no destructors, so objects that own memory must be created before this line, as
    // `file` and `rows` are.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file.f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (const auto& row : rows) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WriteLcdPng(const std::string& path, const uint8_t* lcd) {
    return WriteBitsPng(path, lcd, LCD_XSIZE, LCD_YSIZE);
}

bool WriteBitsPng(const std::string& path, const uint8_t* bits, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // Rows are padded to whole bytes: a width of 10 takes two.
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height),
                                           std::vector<uint8_t>((width + 7) / 8, 0));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is the top bit, so x = 10 sets 0x20 in byte 1. Any non-zero input
            // becomes 1, which is white in this format.
            if (bits[y * width + x]) rows[y][x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return Write(path, width, height, PNG_COLOR_TYPE_GRAY, 1, rows);
}

bool WriteRgbPng(const std::string& path, const Picture& p) {
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(p.height));
    for (int y = 0; y < p.height; ++y) {
        auto begin = p.rgb.begin() + static_cast<long>(y) * p.width * 3;
        rows[y].assign(begin, begin + p.width * 3);
    }
    return Write(path, p.width, p.height, PNG_COLOR_TYPE_RGB, 8, rows);
}

bool ReadPng(const std::string& path, int& width, int& height, int& channels,
             std::vector<uint8_t>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    bool color = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
    // libpng converts to the format set here, so callers see just one or three channels. It must
    // be set before PNG_IMAGE_SIZE, which computes the buffer from it: 10 by 4 pixels in colour
    // need 120 bytes.
    image.format = color ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    channels = color ? 3 : 1;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.assign(PNG_IMAGE_SIZE(image), 0);
    // The size and channel outputs are already written when this fails, so they mean nothing
    // unless the result is true.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

} // namespace frame
