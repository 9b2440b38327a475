// CDocCadData: a DXF file imported into the model's drawing.
#include <filesystem>
#include <string>

#include "cad/model/RBKCurves.h"
#include "cad/tables/TableLibraries.h"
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

int CDocCadData::OpenDxf(const std::string& path, bool replace) {
  ResetOpenGuards();
  platform::WaitCursor wait;
  if (m_pDrawing && replace) {
    const std::string name = m_pDrawing->m_strUnitName, abbrev = m_pDrawing->m_strUnitAbbrev;
    const double mmPerUnit = m_pDrawing->m_dMmPerUnit;
    m_pDrawing = NewDrawing();
    m_pDrawing->SetUnits(name, abbrev, mmPerUnit);
  }
  const int result = ImportDxf(path, replace);
  if (result) {
    m_strPath = std::filesystem::path(path).replace_extension(".ts1").string();
    MergeIntoSymbolLibrary(m_Symbols);
    m_ColorTable.FlagUsedColors(GetDrawing());
    m_pPendingUndo->m_nBeginId = GetDrawing().GetLastId();
    if (m_UndoStack.GetUndoCount() == 0) PushUndo();
  }
  m_nModified = m_nBackupCount = 0;
  FitKernelPrecision();
  return result;
}
