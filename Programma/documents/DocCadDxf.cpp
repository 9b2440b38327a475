// CDocCadData: a DXF file imported into the model's drawing.
#include <string>

#include "cad/model/RBKCurves.h"
#include "documents/DocCadData.h"
#include "documents/DxfImportTables.h"
#include "documents/dxf/DxfDrawing.h"
#include "documents/dxf/DxfFile.h"
#include "platform/UserMessages.h"

namespace {

constexpr unsigned kIdsDxfLoadError = 62877;

// A DXF drawing destroyed with its owner.
class CDxfDrawingHandle {
 public:
  CDxfDrawingHandle() : m_h(DxfDrawingCreate()) {}
  ~CDxfDrawingHandle() {
    if (m_h) DxfDrawingDestroy(m_h);
  }
  CDxfDrawingHandle(const CDxfDrawingHandle&) = delete;
  CDxfDrawingHandle& operator=(const CDxfDrawingHandle&) = delete;
  HDXFDRAWING get() const { return m_h; }

 private:
  HDXFDRAWING m_h;
};

}  // namespace

int CDocCadData::ImportDxf(const std::string& path, bool replace) {
  CDxfDrawingHandle dxf;
  if (!dxf.get()) return 0;
  if (DxfLoadFile(dxf.get(), 0, path, nullptr) != 1) {
    platform::MessageBox(kIdsDxfLoadError, platform::MsgIcon::Stop);
    return 0;
  }
  CRBKCurves& drawing = GetDrawing();
  double ltScale = 1.0;
  if (!ImportDxfDrawing(dxf.get(), drawing, replace, &ltScale)) return 0;
  drawing.RecalcExtents(false);
  drawing.GetExtents(m_rcExtents, false);
  return 1;
}
