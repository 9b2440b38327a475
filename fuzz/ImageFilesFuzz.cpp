// Fuzz target of the image kit's file readers (TIFF, PNG, JPEG, GIF, BMP, TGA, PCX): any bytes
// either load into a valid image or are refused with an error text, never a crash or an
// allocation beyond what the file can hold. The first byte chooses the format. Built for libFuzzer
// with clang; otherwise a plain driver that runs the files named on its command line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "platform/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int kFormats[] = {platform::IMAGE_FORMAT_TIF, platform::IMAGE_FORMAT_PNG,
                                 platform::IMAGE_FORMAT_JPG, platform::IMAGE_FORMAT_GIF,
                                 platform::IMAGE_FORMAT_BMP, platform::IMAGE_FORMAT_TGA,
                                 platform::IMAGE_FORMAT_PCX};
  const int format = kFormats[data[0] % (sizeof kFormats / sizeof kFormats[0])];
  char path[] = "/tmp/qm-fuzz-imageXXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return 0;
  const bool written = ::write(fd, data + 1, size - 1) == static_cast<ssize_t>(size - 1);
  ::close(fd);
  if (written) {
    platform::CImage image;
    const bool ok = image.Load(path, format);
    if (ok && !image.IsValid()) __builtin_trap();
    if (!ok && image.GetLastError().empty()) __builtin_trap();
  }
  ::unlink(path);
  return 0;
}
