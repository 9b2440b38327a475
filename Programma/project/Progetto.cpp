// The fuselage project record: set-up, folders and the project drawing's life cycle.
#include "project/Progetto.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "documents/DocCadData.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "platform/CLocale.h"
#include "platform/FileLookup.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Outlines.h"
#include "project/ProjectLayers.h"
#include "project/RenderedOutlines.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "shell/ToleranceScope.h"

namespace {

constexpr unsigned kMsgNotOutlineTemplate = 64099;
constexpr unsigned kMsgInternalError = 64113;
constexpr const char* kMainDrawFileName = "MainDraw.ts1";
constexpr const char* kFullViewFileName = "FullView.gif";
constexpr int kImageFitPasses = 10;
constexpr double kImageFitTolerance = 0.5;

// Cuts toward zero and never rounds up: 123.456 becomes 12345.6, then 12345, then 123.45.
double TruncateToHundredths(double v) { return std::trunc(v * 100.0) * 0.01; }

}  // namespace

// The fairings, slots and formers get their pointer to this record first, because SetDefaults at
// the end may load a whole project into those lists.
CProgetto::CProgetto(int modeArg, std::string nameArg) {
  m_WingFairings.SetProject(this);
  m_RudderFairings.SetProject(this);
  m_WingSlots.SetProject(this);
  m_RudderSlots.SetProject(this);
  m_Ordinate.m_pProgetto = this;
  m_StlElementsA.SetName("A");
  m_StlElementsB.SetName("B");
  m_pUndoRecord = m_Undo.NewRecord();
  SetStlSettingsDefaults();
  // SetDefaults reads both name and mode, the name to tell a new project from a stored one and the
  // mode to decide about the temporary folder, so both must be set before it runs.
  name = std::move(nameArg);
  mode = modeArg;
  SetDefaults();
  // Cleared after SetDefaults, so that nothing done while loading or building the first drawing
  // leaves the new record marked as modified or saved.
  savedOnce = 0;
  modified = 0;
}

CProgetto::~CProgetto() { FreeCachedMemory(); }

// Sets the generation settings only; the stages are not made stale here, so a caller that changes
// the settings of a built model has to do that itself.
void CProgetto::SetStlSettingsDefaults() {
  NumOrdinateTempStl = 150;
  NumAroundStl = 100;
  APPLY_APPROX_BASE_AROUND = 1;
  APPLY_APPROX_BASE_LONG_X = 1;
  TollStlBaseAroundMM = 0.1;
  TollStlBaseLongXMM = 0.5;
  TollStlMM = 0.1;
  STL_DRAW_SPIGOLI = 1;
  STL_APPLY_SMOOTHING = 1;
}

int CProgetto::EditStlSettings() {
  if (!m_pSheet) return 0;
  // The check boxes are copied before the dialog runs, since it can change the members even when
  // it is cancelled. If STL_DRAW_SPIGOLI goes from 1 to 0 and the user then cancels, ok is 0 but
  // boxChanged is true: the stages go stale and the answer is still 0.
  const int boxes[] = {APPLY_APPROX_BASE_AROUND, APPLY_APPROX_BASE_LONG_X, STL_DRAW_SPIGOLI,
                       STL_APPLY_SMOOTHING};
  const int ok = m_pSheet->RunStlSettingsDialog();
  const bool boxChanged = boxes[0] != APPLY_APPROX_BASE_AROUND || boxes[1] != APPLY_APPROX_BASE_LONG_X ||
                          boxes[2] != STL_DRAW_SPIGOLI || boxes[3] != STL_APPLY_SMOOTHING;
  if (ok) FreeCachedMemory();
  if (ok || boxChanged) InvalidateStagesFrom(0);
  return ok;
}

// Detaches the copy of each stage and of each element in lists A and B. It runs from the
// destructor too, while the lists and stages still exist.
void CProgetto::FreeCachedMemory() {
  for (CMioMemFile2& copy : m_Stages.memFile) copy.Detach();
  for (const CStlElementArray* list : {&m_StlElementsA, &m_StlElementsB})
    for (int i = 0; i < list->GetSize(); ++i) list->GetAt(i)->meshCache.Detach();
}

// Takes one of two paths: a record with a name is filled by LoadSettings, one without gets the
// fixed calibration and a new drawing. Either way the previous drawing model is dropped first, so
// pointers taken from GetMainDrawing before the call are no longer valid.
void CProgetto::SetDefaults() {
  // Direct mode only reads a project: the temporary folder may belong to a project in the wizard.
  if (mode == 1) DeleteFilesByMask(GetTempProjectFolder(), "*.*");
  m_pDocCadData.reset();
  isNew = name.empty() ? 1 : 0;
  Descrizione.clear();
  LunghezzaMM = 1000.0;
  AltezzaApproxMM = 150.0;
  LarghezzaApproxMM = 100.0;
  // The result of the load is not passed on, so whoever constructs a record for a stored project
  // must ask IsOpen to learn of a refused open.
  if (!isNew) {
    LoadSettings();
    return;
  }
  ExpertMode = CIniFile().GetInt("Navigazione", "ExpertMode", 0);
  Punto1ImmagineSidePixel = {100, 100};
  Punto2ImmagineSidePixel = {900, 100};
  Punto1ImmagineTopPixel = {100, 100};
  Punto2ImmagineTopPixel = {900, 100};
  x1ImmagineFullPixel = 100;
  x2ImmagineFullPixel = 900;
  yImmagineFullSidePixel = 100;
  yImmagineFullTopPixel = 500;
  ImmagineFullSizePixel = {1000, 800};
  // With the pixel columns 100 and 900 these values make GetFullImageScale answer (1100 - 100) /
  // (900 - 100) = 1.25 millimetres per pixel.
  x1ImmagineFullMM = 100.0;
  x2ImmagineFullMM = 1100.0;
  yImmagineFullSideMM = 800.0;
  yImmagineFullTopMM = 300.0;
  CreateProjectDrawing();
}

// ---- Folders and files ----

std::string CProgetto::GetOutlineFileExtension() { return ".qvo"; }

std::string CProgetto::GetMainDrawPath(int inTemp) const {
  return platform::FindFileNoCase(inTemp ? GetTempProjectFolder() : GetProjectFolder(name),
                                  kMainDrawFileName);
}

std::string CProgetto::GetFullViewPath(int inTemp) const {
  return platform::FindFileNoCase(inTemp ? GetTempProjectFolder() : GetProjectFolder(name),
                                  kFullViewFileName);
}

// The sign is kept: a second column to the left of the first gives a negative scale when the
// millimetres run forwards, and callers must test for it as SetFullViewBackground does.
double CProgetto::GetFullImageScale() const {
  const int columns = x2ImmagineFullPixel - x1ImmagineFullPixel;
  return columns != 0 ? (x2ImmagineFullMM - x1ImmagineFullMM) / columns : 0.0;
}

// ---- The project drawing ----

CRBKCurves* CProgetto::GetMainDrawing() const {
  // The drawing stays owned by m_pDocCadData. LoadMainDraw and CreateProjectDrawing replace that
  // model, so the pointer must be fetched again after them.
  return m_pDocCadData ? m_pDocCadData->m_pDrawing.get() : nullptr;
}

void CProgetto::CreateProjectLayers(CRBKCurves* drawing) {
  if (!drawing || !drawing->GetLayerTable()) return;
  for (const ProjectLayerDef& def : kProjectLayers) {
    CLayer layer(def.name);
    layer.m_nColor = static_cast<uint32_t>(def.colour);
    drawing->GetLayerTable()->AddCopy(layer, false);
  }
}

void CProgetto::EnsureProjectLayers(CDocCadData* model) {
  if (!model) return;
  // The drawing has to exist before the next call, which does nothing when given null.
  if (!model->m_pDrawing) model->AttachDrawing(std::string(), nullptr);
  CreateProjectLayers(model->m_pDrawing.get());
}

// Stops at the first name that is not found. Only the presence of the layers is tested, so outline
// layers without entities pass.
int CProgetto::HasOutlineLayers(const CDocCadData* model) {
  if (!model || !model->m_pDrawing) return 0;
  for (const char* layer : kOutlineLayers)
    if (FindLayer(*model->m_pDrawing, layer) < 0) return 0;
  return 1;
}

int CProgetto::CreateProjectDrawing() {
  m_pDocCadData = std::make_unique<CDocCadData>();
  m_pDocCadData->AttachDrawing(std::string(), nullptr);
  EnsureProjectLayers(m_pDocCadData.get());
  const std::string path = g_strOutlineTemplatesFolder + "Default" + GetOutlineFileExtension();
  // Side and top are loaded separately, each with its own fallback, so a failure of one does not
  // discard the other.
  if (!LoadSideOutlinesTemplate(path)) CreateDefaultSideOutlines(*GetMainDrawing());
  if (!LoadTopOutlinesTemplate(path)) CreateDefaultTopOutlines(*GetMainDrawing());
  return 1;
}

// Common part of the side and top loaders. The project drawing is touched only after the file has
// opened and passed the layer check, so every answer of 0 leaves the outlines as they were.
int CProgetto::LoadOutlinesTemplate(const std::string& path, const char* first, const char* second) {
  CRBKCurves* drawing = GetMainDrawing();
  if (!drawing) return 0;
  std::error_code ec;
  // The error_code form keeps a file system error from throwing; a missing template is refused
  // here without a message.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return 0;
  CDocCadData source;
  if (!source.Open(path, true, false)) return 0;
  // All the outline layers are required, although only the two named by the caller are copied.
  if (!HasOutlineLayers(&source)) {
    platform::MessageBox(
        platform::FormatC(platform::LoadString(kMsgNotOutlineTemplate).c_str(), path.c_str()),
        platform::MsgIcon::Stop);
    return 0;
  }
  CopyOutlineLayer(*drawing, first, *source.m_pDrawing);
  CopyOutlineLayer(*drawing, second, *source.m_pDrawing);
  drawing->RecalcExtents(false);
  return 1;
}

int CProgetto::LoadSideOutlinesTemplate(const std::string& path) {
  return LoadOutlinesTemplate(path, kLayerSideUpper, kLayerSideLower);
}

int CProgetto::LoadTopOutlinesTemplate(const std::string& path) {
  return LoadOutlinesTemplate(path, kLayerTopRight, kLayerTopLeft);
}

int CProgetto::LoadMainDraw(int fromTemp) {
  // The old model is given up before the file is opened, so after a failure the previous drawing
  // is gone.
  m_pDocCadData = std::make_unique<CDocCadData>();
  if (!m_pDocCadData->Open(GetMainDrawPath(fromTemp), true, false)) return 0;
  // The answer is fixed here but acted on by the caller: a drawing that lacks an outline layer
  // still has its item layers emptied and stays in the record.
  const int result = HasOutlineLayers(m_pDocCadData.get());
  for (const char* layer : kItemLayers) ClearLayer(*GetMainDrawing(), layer);
  return result;
}

int CProgetto::SaveMainDraw(int toTemp, bool* reported) {
  CRBKCurves* drawing = GetMainDrawing();
  if (!drawing) return 0;
  // The layers are emptied in the live drawing, not in a copy, so the formers are missing from it
  // after a save until RedrawFormers draws them again.
  ClearLayer(*drawing, kLayerFormers);
  ClearLayer(*drawing, kLayerControlLines);
  if (m_pDocCadData->Save(toTemp ? GetMainDrawPath(1) : GetSavePath(GetMainDrawPath(0)), false)) return 1;
  // Only this failure writes to the flag. The other exits leave it alone, so the caller must set
  // it to false beforehand.
  if (reported) *reported = true;
  return 0;
}

int CProgetto::SaveDrawingCopy(const std::string& path) {
  const CRBKCurves* drawing = GetMainDrawing();
  if (!drawing) return 0;
  CDocCadData copy;
  copy.AttachDrawing(path, nullptr);
  CRBKCurves& target = *copy.m_pDrawing;
  // The tables are copied whole, so every entity keeps its layer and linetype by index and name.
  if (target.GetLinetypeTable() && drawing->GetLinetypeTable())
    target.GetLinetypeTable()->CopyFrom(*drawing->GetLinetypeTable());
  if (target.GetLayerTable() && drawing->GetLayerTable())
    target.GetLayerTable()->CopyFrom(*drawing->GetLayerTable());
  // Entities marked as deleted are still in the list and are skipped, so they do not reach the
  // file.
  for (int i = 0; i < drawing->GetSize(); ++i)
    if (!drawing->GetAt(i)->IsDeleted()) target.AddCopy(*drawing->GetAt(i), nullptr, CRBKCurves::kKeepLayer);
  target.RecalcExtents(false);
  // The box of the copied entities goes into the document before it is saved.
  target.GetExtents(copy.m_rcExtents, false);
  return copy.Save(path, false);
}

int CProgetto::SetFullViewBackground() {
  if (!m_pDocCadData) return 0;
  // Done before any test, so a picture that can no longer be placed does not leave the old one
  // behind; the answer is 1 in that case too.
  m_pDocCadData->ClearRaster();
  const double scale = GetFullImageScale();
  // Coinciding columns or a negative scale leave the picture away; so does a project that has
  // not composed its picture yet (a new project keeps the default size with no file).
  // The folder the record works on: the temporary one in the wizard, the project folder itself when
  // opened directly.
  const std::string path = GetFullViewPath(mode == 1 ? 1 : 0);
  std::error_code ec;
  if (ImmagineFullSizePixel.cx > 0 && ImmagineFullSizePixel.cy > 0 && std::isfinite(scale) && scale > 0.0 &&
      std::filesystem::is_regular_file(path, ec)) {
    m_pDocCadData->m_Raster.m_strRasterFile = path;
    m_pDocCadData->LoadRasterScaled(scale);
  }
  return 1;
}

void CProgetto::SetFormersLayerFlags(int on, int select) {
  if (CRBKCurves* drawing = GetMainDrawing()) SetFormersLayerState(*drawing, on, select);
}

// ---- Outlines ----

int CProgetto::FitOutlinesToImages(bool side, int keepAspect) {
  CRBKCurves* drawing = GetMainDrawing();
  if (!drawing) return 0;
  ToleranceScope tolerance(kImageFitTolerance);
  // Each pass starts from the outlines the previous one left in the drawing.
  for (int pass = 0; pass < kImageFitPasses; ++pass) {
    if (side)
      FitSideOutlines(*drawing, x1ImmagineFullMM, x2ImmagineFullMM, yImmagineFullSideMM, AltezzaApproxMM,
                      keepAspect);
    else
      FitTopOutlines(*drawing, x1ImmagineFullMM, x2ImmagineFullMM, yImmagineFullTopMM, LarghezzaApproxMM,
                     keepAspect);
  }
  return 1;
}

int CProgetto::FitSideOutlinesToImages(int keepAspect) { return FitOutlinesToImages(true, keepAspect); }

int CProgetto::FitTopOutlinesToImages(int keepAspect) { return FitOutlinesToImages(false, keepAspect); }

// Upper and lower outlines are joined into one box for the side view, left and right into one for
// the top view. The fuselage width is the vertical extent of the top view, hence Height in both
// cases.
void CProgetto::UpdateApproxSizes() {
  const CRBKCurves* drawing = GetMainDrawing();
  if (!drawing) return;
  CExtents2D side, top;
  side.Union(GetOutlineLayerExtents(*drawing, kLayerSideLower),
             GetOutlineLayerExtents(*drawing, kLayerSideUpper));
  top.Union(GetOutlineLayerExtents(*drawing, kLayerTopLeft),
            GetOutlineLayerExtents(*drawing, kLayerTopRight));
  AltezzaApproxMM = TruncateToHundredths(side.Height());
  LarghezzaApproxMM = TruncateToHundredths(top.Height());
}

int CProgetto::CreaCurveRenderedOutlines(int showMessage) {
  const CRBKCurves* drawing = GetMainDrawing();
  if (!drawing) return 0;
  // The chain stops at the first failure, and the outlines after it keep what they held before.
  // After an answer of 0 the four may therefore not belong together.
  const bool built = BuildRenderedOutline(*drawing, kLayerSideUpper, m_SideUpper) &&
                     BuildRenderedOutline(*drawing, kLayerSideLower, m_SideLower) &&
                     BuildRenderedOutline(*drawing, kLayerTopLeft, m_TopLeft) &&
                     BuildRenderedOutline(*drawing, kLayerTopRight, m_TopRight);
  if (built) return 1;
  if (showMessage)
    platform::MessageBox(platform::FormatC(platform::LoadString(kMsgInternalError).c_str(),
                                           "CProgetto::CreaCurveRenderedOutlines()"),
                         platform::MsgIcon::Stop);
  return 0;
}

void CProgetto::ClearMessages() {
  for (int i = 0; i < m_Ordinate.GetSize(); ++i) m_Ordinate.GetAt(i)->m_strMessages.clear();
}

void CProgetto::AddFormerMessage(unsigned stringId, int formerIndex) {
  COrdinata* former = m_Ordinate.GetAt(formerIndex);
  if (collectFormerMessages != 1 || !former) return;
  former->m_strMessages += platform::LoadString(stringId) + " ";
}

double CProgetto::GetFormersWidthNear(double x1, double x2) const {
  auto widest = [this](bool near, double a, double b) {
    double w = 0.0;
    for (int i = 0; i < m_Ordinate.GetSize(); ++i) {
      const COrdinata& f = *m_Ordinate.GetAt(i);
      // A former counts when its station lies strictly within 10 mm outside the range: for x1 =
      // 100 and x2 = 200, between 90 and 210. The test expects x1 not to exceed x2.
      if (near && !(f.m_dStationX + 10.0 > a && f.m_dStationX - 10.0 < b)) continue;
      // Formers whose section has type 0 are left out. The right edge of the box is taken as the
      // half-width, which is why the result is doubled at the end.
      if (f.m_Section.GetType() != 0) w = std::max(w, f.m_Section.GetExtents().right);
    }
    return w;
  };
  double w = widest(true, x1, x2);
  // The wider search also runs when formers are near but none of them gives a width.
  if (w < 1e-7) w = widest(false, x1, x2);
  return w * 2.0;
}

// When no former has a section, minY stays above maxY; callers must check for that before using
// the difference as a height.
void CProgetto::GetFormersHeightRange(double& minY, double& maxY) const {
  minY = 1e20;
  maxY = -1e20;
  for (int i = 0; i < m_Ordinate.GetSize(); ++i) {
    const COrdinata& f = *m_Ordinate.GetAt(i);
    if (f.m_Section.GetType() == 0) continue;
    const CExtents2D e = f.m_Section.GetExtents();
    minY = std::min(minY, e.bottom);
    maxY = std::max(maxY, e.top);
  }
}
