// The drawing document model: construction, attaching and opening drawings, saving, extents,
// drawing passes, undo counters and the reader/writer guard.
#include "documents/DocCadData.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "documents/PackedFile.h"
#include "drawing/geometry/PointConstruct.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/TableFile.h"
#include "drawing/tables/TableLibraries.h"
#include "kernel/GkPrecision.h"
#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

constexpr unsigned kIdsCircularReference = 63824;
constexpr unsigned kIdsUnknownFileFormat = 62981;
constexpr const char* kIdsNotFiniteNotSaved = "IDS_SAVE_NOT_FINITE";
constexpr const char* kIdsUnwritableNotSaved = "IDS_SAVE_UNWRITABLE";
constexpr size_t kMaxOpenDepth = 50;
// The entry of the reported set that stands for "references nested too deep" (no path holds a NUL).
const std::string kDepthReported("\0depth", 6);

// The key of a path in the guard sets: absolute and normalised, so that one file reached by
// different relative paths is one entry.
std::string GuardKey(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(path, ec);
  return ec ? path : abs.lexically_normal().string();
}

class CDocCadDataHost : public IEmbeddedModelHost {
 public:
  std::unique_ptr<IEmbeddedModel> CreateEmbeddedModel() override {
    auto model = std::make_unique<CDocCadData>();
    model->m_bReferenced = true;
    model->AttachDrawing(std::string(), nullptr);
    return model;
  }
  std::string GetDefaultBasePath() const override { return CDocCadData::s_strLastDocumentPath; }
};

// The host of drawings opened for references: a file named again, at any depth of the same
// outermost open, is not read again.
class CSharedModelHost : public CDocCadDataHost {
 public:
  bool SharesModels() const override { return true; }
  std::shared_ptr<IEmbeddedModel> OpenShared(const std::string& path,
                                             const CNameTable& layerStates) override {
    CMemoryFile states;
    layerStates.Write(states);
    std::string key = GuardKey(path);
    key.push_back('\0');
    key.append(states.GetData().begin(), states.GetData().end());
    auto found = CDocCadData::s_SharedModels.find(key);
    if (found != CDocCadData::s_SharedModels.end()) return found->second;
    auto model = std::make_shared<CDocCadData>();
    model->m_bReferenced = true;
    model->AttachDrawing(std::string(), nullptr);
    model->Open(path, false, true);
    // Kept only while an open is in progress; one made outside any open is not kept.
    if (!CDocCadData::s_OpeningPaths.empty()) CDocCadData::s_SharedModels.emplace(std::move(key), model);
    return model;
  }
};

}  // namespace

void RepairEntityTableRefs(CRBKCurves& drawing) {
  const CLinetypeTable* linetypes = drawing.GetLinetypeTable();
  const CHatchStyleTable* hatches = drawing.GetHatchStyleTable();
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity* e = drawing.GetAt(i);
    if (linetypes && e->m_nLinetype >= 0 && !linetypes->HasName(e->m_nLinetype)) e->m_nLinetype = -1;
    if (hatches && e->GetType() == KIND_REGION) {
      const int16_t style = e->GetRegionHatchStyle();
      if (style >= 0 && !hatches->HasName(style)) e->SetRegionHatchStyle(-1);
    }
  }
}

CDocCadData::COpenScope::~COpenScope() {
  s_OpeningPaths.RemoveSorted(m_strKey);
  if (s_OpeningPaths.empty()) s_SharedModels.clear();
}

std::unique_ptr<CDocCadData::COpenScope> CDocCadData::EnterOpen(const std::string& path) {
  const std::string key = GuardKey(path);
  if (s_OpeningPaths.InsertSorted(key) < 0) {
    // The file is being read further out: it references itself through a chain of references.
    if (s_ReportedPaths.InsertSorted(key) >= 0)
      MessageBox(platform::FormatWithPath(kIdsCircularReference, path), MsgIcon::Information);
    return nullptr;
  }
  auto scope = std::make_unique<COpenScope>(key);
  if (s_OpeningPaths.size() > kMaxOpenDepth) {
    // Deeper references are refused with the file-format message, once per outermost open.
    if (s_ReportedPaths.InsertSorted(kDepthReported) >= 0)
      MessageBox(platform::LoadString(kIdsUnknownFileFormat), MsgIcon::Stop);
    return nullptr;
  }
  bool reported = false;
  s_ReportedPaths.FindSorted(key, reported);
  if (reported) return nullptr;
  return scope;
}

CSortedStringArray CDocCadData::s_OpeningPaths(true);
CSortedStringArray CDocCadData::s_ReportedPaths(true);
std::map<std::string, std::shared_ptr<CDocCadData>> CDocCadData::s_SharedModels;
std::string CDocCadData::s_strLastDocumentPath;

IEmbeddedModelHost& CDocCadData::GetEmbeddedHost() {
  static CDocCadDataHost host;
  return host;
}

namespace {

IEmbeddedModelHost& GetSharedModelHost() {
  static CSharedModelHost host;
  return host;
}

}  // namespace

CDocCadData::CDocCadData()
    : m_pLayerSnapshot(std::make_unique<CNameTable>()),
      m_pPendingUndo(std::make_unique<CUndoRecord>()),
      m_tLastBackup(std::time(nullptr)) {}

CDocCadData::~CDocCadData() {
  m_UndoStack.RemoveAll();
  std::error_code ec;
  if (m_bRasterTempCreated) std::filesystem::remove(m_strRasterTempPath, ec);
}

std::unique_ptr<CRBKCurves> CDocCadData::NewDrawing() const {
  auto drawing = std::make_unique<CRBKCurves>();
  drawing->m_pEmbeddedHost = m_bReferenced ? &GetSharedModelHost() : &GetEmbeddedHost();
  return drawing;
}

CRBKCurves& CDocCadData::GetDrawing() {
  if (!m_pDrawing) m_pDrawing = NewDrawing();
  return *m_pDrawing;
}

void CDocCadData::ResetOpenGuards() {
  s_OpeningPaths.clear();
  s_SharedModels.clear();
  s_ReportedPaths.clear();
  // A file opened anew asks again for the referenced files the user did not give before.
  GetEmbeddedHost().GetDeclinedFiles().clear();
  GetSharedModelHost().GetDeclinedFiles().clear();
}

void CDocCadData::AttachDrawing(const std::string& path, std::unique_ptr<CRBKCurves> drawing) {
  if (!path.empty()) m_strPath = path;
  if (drawing) {
    m_pDrawing = std::move(drawing);
    if (!m_pDrawing->m_pEmbeddedHost)
      m_pDrawing->m_pEmbeddedHost = m_bReferenced ? &GetSharedModelHost() : &GetEmbeddedHost();
    m_pDrawing->GetExtents(m_rcExtents, false);
  } else {
    m_pDrawing = NewDrawing();
    // A new empty drawing shows an empty sheet at the origin until something is drawn.
    m_rcExtents.Clear();
  }
  m_pPendingUndo->m_nBeginId = m_pDrawing->GetLastId();
  PushUndo();
  m_nModified = m_nBackupCount = 0;
}

int CDocCadData::Open(const std::string& path, bool resetGuards, bool resolveFromFile) {
  if (resetGuards) ResetOpenGuards();
  WaitCursor wait;
  m_pDrawing = NewDrawing();
  // The raster belongs to the file read: a file without one must not show the previous image.
  ClearRaster();
  const std::unique_ptr<COpenScope> opening = EnterOpen(path);
  if (!opening) return 0;
  const int result = ReportReadStatus(path, ReadFile(path, resolveFromFile)) ? 1 : 0;
  if (result) {
    m_strPath = path;
    MergeIntoSymbolLibrary(m_Symbols);
    m_ColorTable.FlagUsedColors(*m_pDrawing);
    if (!m_Raster.m_strRasterFile.empty()) LoadRaster(false);
    m_pPendingUndo->m_nBeginId = m_pDrawing->GetLastId();
    if (m_UndoStack.GetUndoCount() == 0) PushUndo();
  }
  m_nModified = m_nBackupCount = 0;
  FitKernelPrecision();
  return result;
}

EReadStatus CDocCadData::ReadFile(const std::string& path, bool resolveFromFile) {
  return ReadDocumentFile(path, std::string(), "ts1V", [this, resolveFromFile](CBinaryStream& file) {
    return ReadBlocks(file, resolveFromFile);
  });
}

int CDocCadData::Save(const std::string& path, bool packed) {
  // A drawing the reader would refuse is not written: the file on disk stays as it was. The message
  // names the first entity it would refuse by id and kind: one whose coordinates are not finite, or
  // whose record the writer refuses or the reader would not read back.
  const auto refuse = [&path](const char* id, const CCadEntity& e) {
    std::string name;
    GetEntityKindName(name, e.GetType());
    const std::string kind = std::to_string(e.GetType()) + (name.empty() ? std::string() : " (" + name + ")");
    MessageBox(platform::FormatWithTexts(id, {std::to_string(e.GetId()), kind, path}), MsgIcon::Stop);
    return 0;
  };
  if (const CCadEntity* refused = FindNonFiniteEntity(GetDrawing()))
    return refuse(kIdsNotFiniteNotSaved, *refused);
  if (const CCadEntity* refused = FindUnwritableEntity(GetDrawing()))
    return refuse(kIdsUnwritableNotSaved, *refused);
  if (!SaveDocumentFile(path, packed,
                        [this](CBinaryStream& file, bool progress) { WriteStream(file, progress); }))
    return 0;
  m_nModified = 0;
  return 1;
}

CExtents2D CDocCadData::GetExtents() {
  CExtents2D result;
  if (m_pDrawing && !m_pDrawing->IsEmpty()) return m_pDrawing->GetExtents(result, false);
  if (!m_bStoredExtents) {
    CExtents2D read = m_rcStored;
    m_bStoredExtents = ReadStoredExtents(m_strPath, read) != 0;
    if (m_bStoredExtents) m_rcStored = read;
  }
  return m_rcStored;
}

bool CDocCadData::HasExtents() {
  if (m_pDrawing) return true;
  if (!m_bStoredExtents) {
    bool changed = false;
    std::string path = m_strPath;
    if (!path.empty() && LocateReferencedFile(path, changed)) {
      m_strPath = path;
      GetExtents();
    }
  }
  return m_bStoredExtents;
}

CExtents2D CDocCadData::GetWorkExtents(const CExtents2D& current) {
  return m_bLimits ? m_rcLimits : m_Raster.GetZoomExtents(GetDrawing(), current);
}

void CDocCadData::FitKernelPrecision() {
  CExtents2D e;
  if (m_pDrawing) m_pDrawing->GetExtents(e, false);
  double m = 1000.0;
  if (e.Width() > g_dDrawingTolerance || e.Height() > g_dDrawingTolerance)
    m = std::max({std::fabs(e.left), std::fabs(e.right), std::fabs(e.top), std::fabs(e.bottom)});
  // Non-finite extents would make the process-wide tolerance NaN or infinite.
  if (!std::isfinite(m) || m <= 0.0) return;
  GkSetToleranceFactor(m);
  const double r = 0.02 / m * 0.01;
  GkSetResolution(r > 1e-7 ? 1e-7 : r);
}

void CDocCadData::Draw(CRenderContext& context) {
  if (!m_bVisible || !m_pDrawing || m_pDrawing->IsEmpty()) return;
  if (context.m_pVisibleExtents && !GetExtents().Intersects(*context.m_pVisibleExtents)) return;
  context.SetDrawingTables(*m_pDrawing, &m_Symbols, &m_ColorTable, &m_Lineweights);
  if (!context.BeginDraw()) return;
  m_pDrawing->DrawAll(context);
  context.EndDraw();
}

// ---- Raster background

int CDocCadData::LoadRaster(bool fit) { return m_Raster.LoadRaster(fit, GetDrawing(), m_rcExtents); }

int CDocCadData::LoadRasterScaled(double pixelSize) {
  return m_Raster.LoadRasterScaled(pixelSize, GetDrawing(), m_rcExtents);
}

void CDocCadData::ClearRaster() { m_Raster.ClearRaster(m_pDrawing.get()); }

void CDocCadData::DrawRasterBackground(CRenderContext& context, int grey) {
  m_Raster.DrawRasterBackground(context, grey);
}

void CDocCadData::DrawWithRaster(CRenderContext& context, int grey) {
  DrawRasterBackground(context, grey);
  Draw(context);
}

CLayer* CDocCadData::GetLayer(int index) const {
  CNameTable* layers = m_pDrawing ? m_pDrawing->GetLayerTable() : nullptr;
  return layers && index >= 0 && index < layers->GetCount() ? layers->Find(index) : nullptr;
}

void CDocCadData::SnapshotLayers() {
  if (!m_pLayerSnapshot) m_pLayerSnapshot = std::make_unique<CNameTable>();
  if (m_pDrawing && m_pDrawing->GetLayerTable()) m_pLayerSnapshot->CopyFrom(*m_pDrawing->GetLayerTable());
}

// ---- Undo and counters

void CDocCadData::SetModified() {
  ++m_nModified;
  ++m_nBackupCount;
}

void CDocCadData::BeginUndoStep(int kind) {
  if (!m_pPendingUndo) m_pPendingUndo = std::make_unique<CUndoRecord>();
  BeginRecordStep(*m_pPendingUndo, kind, GetDrawing(), m_nUndoSequence);
}

void CDocCadData::PushUndo() {
  m_pPendingUndo = m_UndoStack.Push(&GetDrawing(), std::move(m_pPendingUndo));
  m_pPendingUndo->m_nBeginId = GetDrawing().GetLastId();
  SetModified();
  FitKernelPrecision();
}

void CDocCadData::DiscardPendingUndo() {
  m_pPendingUndo = std::make_unique<CUndoRecord>();
  m_pPendingUndo->m_nBeginId = GetDrawing().GetLastId();
}

bool CDocCadData::Undo() {
  if (!m_UndoStack.Undo(&GetDrawing())) return false;
  m_pPendingUndo->m_nBeginId = GetDrawing().GetLastId();
  --m_nModified;
  --m_nBackupCount;
  RepairEntityTableRefs(*m_pDrawing);
  return true;
}

bool CDocCadData::Redo() {
  if (!m_UndoStack.Redo(&GetDrawing())) return false;
  m_pPendingUndo->m_nBeginId = GetDrawing().GetLastId();
  SetModified();
  RepairEntityTableRefs(*m_pDrawing);
  return true;
}

void CDocCadData::SetUndoLimit(int limit) {
  m_UndoStack.SetLimit(0);
  m_UndoStack.SetLimit(limit);
  // The new base captures the drawing, so that the next whole-drawing step undoes.
  m_pPendingUndo = std::make_unique<CUndoRecord>();
  m_pPendingUndo->m_nBeginId = GetDrawing().GetLastId();
  PushUndo();
  m_nModified = m_nBackupCount = 0;
}

void CDocCadData::EraseSelected(bool withPrintAreas) {
  BeginUndoStep(UNDO_ERASE);
  GetDrawing().MarkSelectedDeleted(static_cast<int16_t>(m_pPendingUndo->m_nSequence),
                                   m_pPendingUndo->m_restamped, withPrintAreas);
}

void CDocCadData::EraseAt(int index) {
  if (!m_pPendingUndo || m_pPendingUndo->m_nKind != UNDO_ERASE) BeginUndoStep(UNDO_ERASE);
  GetDrawing().MarkDeletedAt(index, static_cast<int16_t>(m_pPendingUndo->m_nSequence),
                             m_pPendingUndo->m_restamped);
}

// ---- CDocCadDataArray

void CDocCadDataArray::RemoveAt(int index) {
  if (index >= 0 && index < static_cast<int>(size())) erase(begin() + index);
}

int CDocCadDataArray::PurgeMissing() {
  const size_t before = size();
  std::erase_if(*this, [](const std::unique_ptr<CDocCadData>& m) { return !m->HasExtents(); });
  return size() == before ? 1 : 0;
}

CExtents2D CDocCadDataArray::GetExtents() {
  PurgeMissing();
  CExtents2D result;
  for (size_t i = 0; i < size(); ++i) {
    const CExtents2D e = (*this)[i]->GetExtents();
    if (i == 0)
      result = e;
    else
      result.Union(result, e);
  }
  return result;
}

void CDocCadDataArray::DrawAll(CRenderContext& context) {
  if (empty()) return;
  // The listed models draw no print sheet: only the document's own drawing shows its sheet.
  const uint32_t forced = context.m_crForced;
  const bool drawSheet = context.m_bDrawPrintSheet;
  context.m_bDrawPrintSheet = false;
  for (size_t i = 0; i < size(); ++i) {
    if (m_bColorPerModel) context.m_crForced = (*this)[i]->m_ColorTable.GetColor(static_cast<int>(i % 7) + 1);
    (*this)[i]->Draw(context);
  }
  context.m_crForced = forced;
  context.m_bDrawPrintSheet = drawSheet;
}

void CDocCadDataArray::SnapshotLayers() {
  for (auto& model : *this) model->SnapshotLayers();
}
