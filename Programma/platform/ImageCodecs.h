// Decoders of the image formats the image kit reads itself (TGA, PCX), the TIFF reader and
// writer over libtiff and the GIF writer over giflib. Each decoder checks every size and count
// against the data it has: bad input gives false and an error text, never a read outside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QImage;

namespace platform {

// Truevision TGA: colour-mapped (8-bit indexes), true colour (15/16/24/32 bits) and grey
// (8 bits), raw or run-length encoded, either origin. Palette images become 8-bit indexed.
bool DecodeTga(const uint8_t* data, size_t size, QImage& image, std::string& error);
// ZSoft PCX, run-length encoded: 1 bit (two colours), 1 bit by 4 planes (16 colours), 2 and 4
// bits, 8 bits with the 256-colour palette at the end, 8 bits by 3 planes (RGB). Resolution in
// dots per inch through dpi when the header gives one.
bool DecodePcx(const uint8_t* data, size_t size, QImage& image, int* xDpi, int* yDpi, std::string& error);

// TIFF through libtiff: bilevel and palette images keep their palette, 8-bit grey becomes a
// grey palette, everything else RGBA.
bool ReadTiff(const std::string& path, QImage& image, int* xDpi, int* yDpi, std::string& error);
// The same from the file's bytes in memory, with the same bounds (sizes its data cannot hold are refused).
bool DecodeTiff(const uint8_t* data, size_t size, QImage& image, int* xDpi, int* yDpi, std::string& error);
bool WriteTiff(const std::string& path, const QImage& image, int xDpi, int yDpi, std::string& error);
// The TIFF file image in memory (LZW), as WriteTiff writes it.
bool EncodeTiff(const QImage& image, int xDpi, int yDpi, std::vector<uint8_t>& out, std::string& error);
// GIF through giflib: a two-colour image with a palette of two entries, a palette image with its
// own palette (rounded up to a power of two entries), true colour reduced to a palette first. A
// fully transparent palette entry becomes the transparent colour.
bool WriteGif(const std::string& path, const QImage& image, std::string& error);

// Writes an encoded image through CDiskFile: a temporary file renamed over the path (links
// followed, the old file's mode kept), so a failed save leaves the old file as it was. False,
// with the file error's cause in error, on failure.
bool WriteImageFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Encoders into memory (ImageWriters.cpp), each keeping the palette of a 1- or 8-bit image:
// PNG through libpng (palette, RGB or RGBA; pHYs with the resolution), JPEG through libjpeg
// (grey for a grey palette, else RGB; JFIF density in dots per inch), BMP (1, 8 or 24 bits,
// pixels per metre), PCX (1 bit, 8 bits with the 256-colour palette at the end, or 3 planes of
// 8 bits; the header's dots per inch) and TGA (colour-mapped or true colour, rows from the top).
bool EncodePng(const QImage& image, int xDpi, int yDpi, std::vector<uint8_t>& out, std::string& error);
bool EncodeJpeg(const QImage& image, int xDpi, int yDpi, std::vector<uint8_t>& out, std::string& error);
bool EncodeBmp(const QImage& image, int xDpi, int yDpi, std::vector<uint8_t>& out, std::string& error);
bool EncodePcx(const QImage& image, int xDpi, int yDpi, std::vector<uint8_t>& out, std::string& error);
bool EncodeTga(const QImage& image, std::vector<uint8_t>& out, std::string& error);

}  // namespace platform
