// Fuzz target of the RTF reader and writer: any bytes are read into paragraphs or refused with a
// status, never a crash, a stack overflow or a read past the end; what is read is written, read
// back into the same paragraphs and written again to the same bytes; it builds a text document
// that is read back into paragraphs and drawn, as an RTF text's rendering and editing do. Built
// for libFuzzer with clang (seed it with the files of tests/data/rtf); otherwise a plain driver
// that runs the files named on its command line.
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzGuiApp.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureOffscreenGuiApp();
  platform::CRtfDocument doc;
  const platform::ERtfStatus status =
      platform::ParseRtf(std::string_view(reinterpret_cast<const char*>(data), size), doc);
  if (status != platform::ERtfStatus::ok) {
    if (!doc.paragraphs.empty()) __builtin_trap();
    return 0;
  }
  const std::string written = platform::WriteRtf(doc);
  platform::CRtfDocument again;
  if (platform::ParseRtf(written, again) != platform::ERtfStatus::ok || !(again == doc)) __builtin_trap();
  if (platform::WriteRtf(again) != written) __builtin_trap();
  QTextDocument document;
  platform::BuildRtfTextDocument(doc, document, 254.0 / 72.0);
  platform::ReadRtfTextDocument(document, 254.0 / 72.0);
  document.setTextWidth(400.0);
  QImage image(64, 64, QImage::Format_RGB32);
  QPainter painter(&image);
  document.drawContents(&painter, QRectF(0, 0, 400, 400));
  return 0;
}
