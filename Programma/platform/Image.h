// CImage: the image kit of the program: raster images loaded by format code, their size,
// resolution, palette and transparency, resampled, cropped, turned grey, saved by format code and
// drawn into a painter's rectangle. BMP, GIF, JPEG and PNG are read through Qt's readers, TIFF
// through libtiff, TGA and PCX through our own decoders (ImageCodecs.h); GIF is written through
// giflib, PNG through libpng, JPEG through libjpeg, BMP, PCX and TGA by our own encoders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QPainter;
class QRect;

namespace platform {

// Format codes of the image kit (the program's codes by file extension).
enum ImageFormat : int {
  IMAGE_FORMAT_UNKNOWN = 0,
  IMAGE_FORMAT_BMP = 1,
  IMAGE_FORMAT_GIF = 2,
  IMAGE_FORMAT_JPG = 3,
  IMAGE_FORMAT_PNG = 4,
  IMAGE_FORMAT_TIF = 6,
  IMAGE_FORMAT_TGA = 7,
  IMAGE_FORMAT_PCX = 8,
};

// Images of more than this many pixels are refused (decoding, resampling, rotating).
inline constexpr long long kMaxImagePixels = 1LL << 28;

class CImage {
 public:
  CImage();
  ~CImage();
  CImage(const CImage& other);
  CImage& operator=(const CImage& other);

  // Loads the file with the reader of the format code. On failure the image keeps what it held
  // and GetLastError tells why.
  bool Load(const std::string& path, int format);
  // Decodes encoded bytes of the format (not TIFF, which is read from files only), bounded in
  // pixels as Load is. On failure the image keeps what it held.
  bool LoadFromMemory(const uint8_t* data, size_t size, int format);
  // The image encoded as BMP, JPEG, PNG, PCX or TGA with its palette and (but TGA) its
  // resolution; false (out empty) for an empty image or another format.
  bool Encode(int format, std::vector<uint8_t>& out) const;
  // Saves as TIFF (LZW): 1- and 8-bit images with their palette, others as RGB or RGBA, with the
  // resolution. Written to a temporary file renamed over the target. False on failure.
  bool SaveTiff(const std::string& path) const;
  // Saves in the format of the code: GIF (one frame with the palette, two entries for a
  // two-colour image), TIFF as SaveTiff, BMP, JPEG, PNG, PCX and TGA as Encode; written to a temporary file
  // renamed over the target. False for an empty image, another format or a failed write.
  bool Save(const std::string& path, int format) const;
  void Clear();

  bool IsValid() const;
  int GetWidth() const;
  int GetHeight() const;
  // Dots per inch, rounded; 0 when the file stores none.
  int GetXDpi() const { return m_nXDpi; }
  int GetYDpi() const { return m_nYDpi; }
  // 1 (two-colour), 8 (palette) or 24/32 (true colour).
  int GetBpp() const;
  // Palette entries of a 1- or 8-bit image; 0 for true colour.
  int GetNumColors() const;
  // 0x00RRGGBB of a palette entry; 0 outside the palette.
  uint32_t GetPaletteColor(int index) const;
  // Sets an entry (0x00RRGGBB) keeping its transparency; nothing outside the palette.
  void SetPaletteColor(int index, uint32_t rgb);
  // Whether the image has a transparent colour or an alpha channel that drawing honours.
  bool IsTransparent() const;
  // Off makes every pixel opaque (palette entries opaque, alpha dropped).
  void SetTransparent(bool on);
  // Black and white by a brightness threshold (a two-colour image stays as it is). False for an
  // empty image.
  bool ConvertToTwoColors();
  // To 8 bits with the grey palette (i, i, i): every pixel takes the index of its colour's
  // brightness (0.299 R + 0.587 G + 0.114 B, rounded). False for an empty image.
  bool GrayScale();
  // Resamples to width x height by nearest pixel: target (x, y) takes the source pixel at
  // (trunc(x * w / width), trunc(y * h / height)); the palette and depth stay. False, the image
  // unchanged, for an empty image or a size below 1 or above the kit's pixel limit.
  bool ResampleNearest(int width, int height);
  // Keeps the part of the image from (left, top) with that size, clipped to the image. False,
  // the image unchanged, when nothing of the image is left.
  bool Crop(int left, int top, int width, int height);
  // Replaces the image by a white 24-bit width x height image with the old one drawn stretched
  // over all of it, smoothly filtered. False, the image unchanged, for an empty image or a size
  // below 1 or above the kit's pixel limit.
  bool StretchOnWhite(int width, int height);

  // Scales the whole image into the rectangle (device pixels of the painter).
  void Draw(QPainter& painter, const QRect& target) const;
  const QImage& GetQImage() const { return *m_pImage; }
  const std::string& GetLastError() const { return m_strError; }

  // Takes a decoded image (its resolution given in dots per inch).
  void SetImage(const QImage& image, int xDpi, int yDpi);

 private:
  bool Accept(bool ok, const QImage& image, int xDpi, int yDpi, const std::string& error);

  std::unique_ptr<QImage> m_pImage;
  int m_nXDpi = 0;
  int m_nYDpi = 0;
  mutable std::string m_strError;
};

}  // namespace platform

namespace platform {

// Geometric and tonal operations of the image kit on its images (1-bit, 8-bit palette, 32-bit).

// Turns the image by degrees about its centre, positive angles clockwise on the screen (y down).
// Multiples of 90 degrees are exact pixel permutations. Other angles give the bounding box of the
// turned rectangle, each target pixel taking the source pixel under its centre (so palettes and
// depths stay); pixels outside the source become white (a palette without white gets it, or the
// brightest entry when full). A point turns about the old centre onto the new centre. False, the
// image unchanged, for an empty image, a non-finite angle or a result above the pixel limit.
bool RotateImage(CImage& image, double degrees);
// Left to right.
bool MirrorImage(CImage& image);
// Upside down.
bool FlipImage(CImage& image);
// The image's pixels as a 32-bit opaque picture on white (transparent pixels white): the
// screen bitmap the views stretch. Null for an empty image.
QImage ToScreenBitmap(const CImage& image);
// Blends white over a 32-bit picture with the constant alpha (0 leaves it, 255 makes it white):
// every channel becomes (c * (255 - alpha) + 255 * alpha + 127) / 255.
void BlendWhiteVeil(QImage& picture, int alpha);

}  // namespace platform
