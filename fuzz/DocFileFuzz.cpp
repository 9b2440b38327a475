// Fuzz target of the CAD drawing file reader: any bytes either read into a model or are refused
// with a message, never a crash; a model that was read draws within bounded time and writes a
// stream that reads back. Built for libFuzzer with clang; otherwise a plain driver that runs the
// files named on its command line.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzGuiApp.h"
#include "documents/DocCadData.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"

namespace {

// References inside the input load nothing: the reader must not reach other files.
int ReadInto(CDocCadData& doc, std::vector<uint8_t> bytes) {
  doc.AttachDrawing(std::string(), nullptr);
  doc.GetDrawing().m_pEmbeddedHost = nullptr;
  platform::CMemoryFile file(std::move(bytes));
  file.SetFileName("fuzz.ts1");
  return doc.ReadStream(file, false);
}

// Draws the model fitted into a small image, as a view shows an opened file.
void Draw(CDocCadData& doc) {
  EnsureOffscreenGuiApp();
  CExtents2D extents;
  doc.GetDrawing().GetExtents(extents, false);
  const double size = std::max(extents.Width(), extents.top - extents.bottom);
  QImage image(128, 128, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  CWorldToPixel map;
  map.scaleX = std::isfinite(size) && size > 1e-9 ? 120.0 / size : 1.0;
  map.scaleY = -map.scaleX;
  map.originX = std::isfinite(extents.left) ? extents.left : 0.0;
  map.originY = std::isfinite(extents.top) ? extents.top : 0.0;
  CRenderContext ctx;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &map;
  doc.Draw(ctx);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  CDocCadData doc;
  const int read = ReadInto(doc, std::vector<uint8_t>(data, data + size));
  if (read != 0 && read != 1) __builtin_trap();
  if (read == 0 && recorder.messages.empty()) __builtin_trap();
  if (read == 1) {
    Draw(doc);
    platform::CMemoryFile out;
    doc.WriteStream(out, false);
    CDocCadData again;
    if (ReadInto(again, out.Detach()) != 1) __builtin_trap();
    if (again.GetDrawing().GetSize() != doc.GetDrawing().CountValid()) __builtin_trap();
  }
  return 0;
}
