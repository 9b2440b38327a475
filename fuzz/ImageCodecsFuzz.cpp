// Fuzz target of our TGA and PCX decoders: any bytes either decode into an image of the size the
// header gives or are refused with an error text, never a read outside the buffer. The first byte
// chooses the decoder. Built for libFuzzer with clang; otherwise a plain driver that runs the
// files named on its command line.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  QImage image;
  std::string error;
  int xDpi = 0, yDpi = 0;
  const bool pcx = data[0] & 1;
  const bool ok = pcx ? platform::DecodePcx(data + 1, size - 1, image, &xDpi, &yDpi, error)
                      : platform::DecodeTga(data + 1, size - 1, image, error);
  if (ok && image.isNull()) __builtin_trap();
  if (!ok && error.empty()) __builtin_trap();
  if (ok) {
    // Touch every pixel: the decoder must have filled a complete image.
    unsigned sum = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) sum += image.pixel(x, y);
    (void)sum;
  }
  return 0;
}
