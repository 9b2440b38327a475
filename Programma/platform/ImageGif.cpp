// GIF writing over giflib: one frame, the image's own palette (two entries for a two-colour
// image), LZW coded by the library.
#include <gif_lib.h>

#include <QImage>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ImageCodecs.h"

namespace platform {

namespace {

// Turns one image into a single-frame GIF held in memory and saves it only once it is complete.
// WriteGif brings the image to 1-bit or 8-bit indexes, copies its palette into a giflib colour
// map, then sends screen descriptor, optional transparency block, image descriptor and rows in the
// order the format needs. giflib hands its output to AppendBytes, which grows the vector given as
// user data. The smart pointers release the giflib objects on early returns.
struct GifClose {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};
using GifPtr = std::unique_ptr<GifFileType, GifClose>;

struct MapFree {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using MapPtr = std::unique_ptr<ColorMapObject, MapFree>;

bool Fail(std::string& error, const std::string& text) {
  error = text;
  return false;
}

// giflib's output function: the file image grows in memory.
int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// giflib takes colour maps of a power of two entries, at least two.
int MapSize(int colours) {
  // Doubling from 2 gives the next power of two: 1 colour gives 2, 5 give 8 and 256 stay 256.
  int size = 2;
  while (size < colours) size *= 2;
  return size;
}

}  // namespace

bool WriteGif(const std::string& path, const QImage& source, std::string& error) {
  if (source.isNull()) return Fail(error, "no image to save");
  if (source.width() > 0xFFFF || source.height() > 0xFFFF)
    return Fail(error, "the image is too large for GIF");
  QImage image = source;
  // The row loop below takes the leftmost pixel from the high bit, so the low-bit-first form is
  // turned round first.
  if (image.format() == QImage::Format_MonoLSB) image = image.convertToFormat(QImage::Format_Mono);
  const bool mono = image.format() == QImage::Format_Mono;
  if (!mono && image.format() != QImage::Format_Indexed8)
    image = image.convertToFormat(QImage::Format_Indexed8);
  if (image.isNull()) return Fail(error, "the image cannot be given a palette");

  const QList<QRgb> table = image.colorTable();
  const int colours = mono ? 2 : std::max<int>(1, int(table.size()));
  MapPtr map(GifMakeMapObject(MapSize(colours), nullptr));
  if (!map) return Fail(error, "out of memory");
  int transparent = -1;
  for (int i = 0; i < map->ColorCount; ++i) {
    // The map can be longer than the palette: 5 colours fill a map of 8, and entries 5 to 7 become
    // black. A two-colour image without a table gets black and white.
    const QRgb c = i < table.size() ? table[i] : (mono && i == 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    map->Colors[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    // GIF has room for one transparent index per frame, so the first fully transparent entry wins.
    if (i < table.size() && qAlpha(c) == 0 && transparent < 0) transparent = i;
  }

  // Encoded in memory, then written through CDiskFile so that a failed save loses nothing.
  std::vector<uint8_t> bytes;
  bool ok = false;
  {
    int code = 0;
    GifPtr gif(EGifOpen(&bytes, AppendBytes, &code));
    if (!gif) return Fail(error, "cannot create the GIF file");
    const int width = image.width(), height = image.height();
    ok = EGifPutScreenDesc(gif.get(), width, height, map->BitsPerPixel, 0, map.get()) == GIF_OK;
    if (ok && transparent >= 0) {
      GraphicsControlBlock block{};
      block.DisposalMode = DISPOSAL_UNSPECIFIED;
      block.DelayTime = 0;
      block.TransparentColor = transparent;
      GifByteType extension[4];
      // The control block applies to the image that follows it, so it has to go out before the
      // image descriptor.
      const size_t length = EGifGCBToExtension(&block, extension);
      ok = EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    for (int y = 0; y < height && ok; ++y) {
      const uchar* src = image.constScanLine(y);
      if (mono) {
        // Pixel 10 is in byte 1 (10 >> 3), shifted down by 5 (7 - 2).
        for (int x = 0; x < width; ++x) line[size_t(x)] = GifPixelType((src[x >> 3] >> (7 - (x & 7))) & 1);
      } else {
        for (int x = 0; x < width; ++x) line[size_t(x)] = GifPixelType(src[x]);
      }
      ok = EGifPutLine(gif.get(), line.data(), width) == GIF_OK;
    }
    int closeError = 0;
    // Closing writes the end of the file through AppendBytes, so it must come before bytes is
    // saved, and its failure counts as a failed save. release() keeps GifClose from closing the
    // handle again.
    if (EGifCloseFile(gif.release(), &closeError) != GIF_OK) ok = false;
  }
  if (!ok) return Fail(error, "cannot write the GIF file");
  return WriteImageFile(path, bytes, error);
}

}  // namespace platform
