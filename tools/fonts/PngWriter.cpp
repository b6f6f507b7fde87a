/*
 * Writes an RGBA pixel buffer to a PNG file through libpng's write structures, one row at a time,
 * with compression level 9 and no optional chunks; every failure is reported as std::runtime_error
 * after the file and libpng structures are released.
 */
#include "PngWriter.h"

#include <png.h> // Required for: png_create_write_struct, png_write_image

#include <cstdio>
#include <stdexcept>

void PngWriter::WriteRgba(const std::string& path, int width, int height,
                          const std::vector<std::uint8_t>& rgba)
{
    // The buffer must hold exactly 4 bytes per pixel; a 3 x 2 image needs 24 bytes, and any other
    // size is refused before the file is opened.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        throw std::runtime_error("pixel buffer does not match the image size");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // On a later libpng error, control returns here through longjmp, so this one block frees the
    // structures and closes the file for both setup and encoding failures.
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("PNG encoding failed for " + path);
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) throw std::runtime_error("cannot finish " + path);
}
