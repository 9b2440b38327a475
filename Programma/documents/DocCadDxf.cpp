// CDocCadData: a DXF file opened or imported into the model's drawing, and the drawing exported as DXF.
#include <filesystem>
#include <memory>
#include <string>

#include "documents/DocCadData.h"
#include "documents/DxfDrawing.h"
#include "documents/DxfExport.h"
#include "documents/DxfImportTables.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/tables/TableLibraries.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/MaterialList.h"

namespace {

constexpr unsigned kIdsDxfFilter = 62875;
constexpr unsigned kIdsDxfLoadError = 62877;
constexpr unsigned kIdsDxfImporting = 63915;

// One message for a load that did not read the whole file; true when the import goes on. A file that
// could not be opened was reported by the reader, and a load the user stopped needs no message.
bool AcceptDxfLoad(DxfLoadStatus status) {
  switch (status) {
    case DxfLoadStatus::ok:
      return true;
    case DxfLoadStatus::cutShort:
      return platform::MessageBox(platform::LoadString("DxfCutShort"), platform::MsgIcon::Question,
                                  platform::MsgButtons::YesNo) == platform::IDYES;
    case DxfLoadStatus::refused:
      platform::MessageBox(kIdsDxfLoadError, platform::MsgIcon::Stop);
      return false;
    case DxfLoadStatus::reported:
    case DxfLoadStatus::stopped:
      return false;
  }
  return false;
}

// Says once what the DXF drawing could not hold: one line for each kind of loss that happened.
void ReportDxfLosses(const DxfLoadLosses& losses) {
  if (!losses.Any()) return;
  const std::pair<uint32_t, const char*> lines[] = {{losses.blocks, "DxfLostBlocks"},
                                                    {losses.entities, "DxfLostLayerEntities"},
                                                    {losses.linetypes, "DxfLostLinetypes"},
                                                    {losses.textStyles, "DxfLostTextStyles"},
                                                    {losses.dimStyles, "DxfLostDimStyles"},
                                                    {losses.numbers, "DxfLostNumbers"},
                                                    {losses.dimensions, "DxfLostDimensions"},
                                                    {losses.unbuilt, "DxfLostGeometry"},
                                                    {losses.kinds, "DxfLostKinds"}};
  std::string text;
  for (const auto& [count, key] : lines)
    if (count != 0) text += "\n" + platform::FormatWithTexts(key, {std::to_string(count), losses.kindNames});
  platform::MessageBox(platform::FormatWithTexts("DxfNotKept", {text}), platform::MsgIcon::Exclamation);
}

}  // namespace

int CDocCadData::ImportDxf(const std::string& path, bool replace) {
  CDxfDrawing dxf;
  if (!dxf.Create()) return 0;
  platform::IUserInterface& ui = platform::GetUserInterface();
  DxfLoadStatus status = DxfLoadStatus::refused;
  {
    // The loading display closes before any message.
    const std::unique_ptr<platform::IProgress> loading =
        ui.CreateProgress(std::string(), platform::ProgressKind::Loading);
    dxf.LoadFile(path, loading.get(), &status);
  }
  if (!AcceptDxfLoad(status)) return 0;
  platform::WaitCursor wait;
  const std::unique_ptr<platform::IProgress> importing =
      ui.CreateProgress(platform::LoadString(kIdsDxfImporting), platform::ProgressKind::Stoppable);
  CRBKCurves& drawing = GetDrawing();
  double ltScale = 1.0;
  if (!ImportDxfDrawing(dxf.GetHandle(), drawing, replace, &ltScale, importing.get())) return 0;
  ReportDxfLosses(DxfDrawingGetLosses(dxf.GetHandle()));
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
  } else if (!m_pDrawing) {
    // A new drawing is in millimetres, named after the units list's unit of factor 1. An existing
    // drawing kept without replace keeps its units: its entities are in them.
    m_pDrawing = NewDrawing();
    std::string name = m_pDrawing->m_strUnitName, abbrev = m_pDrawing->m_strUnitAbbrev;
    CMaterialList().FindByFactor(name, abbrev, 1.0);
    m_pDrawing->SetUnits(name, abbrev, 1.0);
  }
  // The drawing's current print sheet (a default one made when it has none, which is no undoable step)
  // is fitted to the imported drawing.
  int32_t sheetId = 0;
  if (GetDrawing().EnsurePrintSheet(sheetId)) DiscardPendingUndo();
  const int result = ImportDxf(path, replace);
  if (CCadEntity* sheet = GetDrawing().FindById(sheetId)) sheet->RegeneratePrintSheet(&GetDrawing(), nullptr);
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

int CDocCadData::ExportDxf(CRenderContext& context) {
  const std::filesystem::path model(m_strPath);
  const std::string proposed = model.has_filename()
                                   ? std::filesystem::path(model).replace_extension(".dxf").string()
                                   : (model / "file.dxf").string();
  std::string chosen;
  if (!platform::GetUserInterface().PromptSaveFile(proposed, "*.dxf", platform::LoadString(kIdsDxfFilter),
                                                   &chosen))
    return 0;
  return ExportDrawingToDxf(GetDrawing(), chosen, context);
}
