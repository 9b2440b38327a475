// The CAM document model: construction, attaching and opening drawings, saving, extents, drawing,
// toolpath generation, precision and undo.
#include "cam/document/DocCamData.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "documents/DocCadData.h"
#include "documents/PackedFile.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/tables/TableLibraries.h"
#include "kernel/GkPrecision.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"

using namespace platform;

namespace {

// The largest coordinate of a rectangle larger than the tolerance; 1000 for a smaller one.
double PrecisionScale(const CExtents2D& e) {
  const double toll = g_Options.m_dTollUnits;
  // The size only decides whether the rectangle counts; the scale itself is the distance from the
  // origin. With a tolerance below 10, a drawing 10 wide whose right edge lies at 5000 gives 5000,
  // not 10.
  if (e.Width() > toll || e.Height() > toll)
    return std::max({std::fabs(e.left), std::fabs(e.right), std::fabs(e.top), std::fabs(e.bottom)});
  return 1000.0;
}

// Sets the kernel precision for scale m with the resolution at most `finest`; a non-finite or
// empty scale would make the process-wide tolerance useless and changes nothing.
void SetPrecision(double m, double factor, double finest) {
  if (!std::isfinite(m) || m <= 0.0) return;
  GkSetToleranceFactor(factor * m);
  // The resolution gets finer as the scale grows, and `finest` is its upper limit. With a
  // tolerance of 0.001 and a limit of 1e-9, m = 1000 gives 1e-8, which is cut to 1e-9, while m =
  // 50000 gives 2e-10, which stands.
  const double r = g_Options.m_dTollUnits / m * 0.01;
  GkSetResolution(r > finest ? finest : r);
}

}  // namespace

// ReadBlocks calls this with the extents at the head of the stream, before any entity is loaded.
// The setting is process-wide and stays until RescalePrecision replaces it, as Open does at its
// end.
void SetReadPrecision(const CExtents2D& extents) { SetPrecision(PrecisionScale(extents), 1.0, 1e-8); }

// m_timeSaved copies m_timeCreated, which works because m_timeCreated is declared first. The
// pending undo record exists from the start because NoteEntityCount and DeleteAtWithUndo use it
// without a null test. The drawing is left null until GetDrawing or a file operation makes it.
CDocCamData::CDocCamData()
    : m_strCreatedBy(g_strProgramTitle),
      m_strSavedBy(g_strProgramTitle),
      m_timeCreated(static_cast<uint32_t>(std::time(nullptr))),
      m_timeSaved(m_timeCreated),
      m_Undo(10),
      m_pPendingUndo(std::make_unique<CToolpathsUndoRecord>()),
      m_timeLastBackup(std::time(nullptr)) {}

// Empties the undo stack while all members still exist. Left to member destruction, the toolpath
// list, declared after the stack, would be gone before it.
CDocCamData::~CDocCamData() { m_Undo.RemoveAll(); }

std::unique_ptr<CRBKCurves> CDocCamData::NewDrawing() const {
  auto drawing = std::make_unique<CRBKCurves>();
  drawing->m_pEmbeddedHost = &CDocCadData::GetEmbeddedHost();
  drawing->m_bMaterialBlockIsId1 = true;
  return drawing;
}

// Makes the drawing on first use, so the reference is always valid. Methods that must not create
// one, such as Draw and the const queries, test m_pDrawing instead.
CRBKCurves& CDocCamData::GetDrawing() {
  if (!m_pDrawing) m_pDrawing = NewDrawing();
  return *m_pDrawing;
}

std::string CDocCamData::PrivateTempFolder() {
  if (!m_pTempDir) {
    // Owner-only and made new: the raster image and unpacked copies of one document never meet
    // another document's or another user's files.
    m_pTempDir = std::make_unique<QTemporaryDir>(QString::fromStdString(ProgramTempFolder() + "cam-XXXXXX"));
    // When the program's temporary folder cannot be used, Qt's default location is tried once. If
    // that fails too, the invalid object is kept, so later calls return an empty string without
    // trying again.
    if (!m_pTempDir->isValid()) m_pTempDir = std::make_unique<QTemporaryDir>();
  }
  return m_pTempDir->isValid() ? m_pTempDir->path().toStdString() + "/" : std::string();
}

// Must run again whenever the drawing, the pending record or the place in the undo history
// changes; otherwise the record would start from an outdated last id.
void CDocCamData::NoteEntityCount() { m_pPendingUndo->m_nBeginId = GetDrawing().GetLastId(); }

void CDocCamData::AttachDrawing(const std::string& path, std::unique_ptr<CRBKCurves> drawing) {
  if (!path.empty()) m_strPathName = path;
  if (drawing) {
    m_pDrawing = std::move(drawing);
    // Entity 1 is the stock: the cursor's hover and tip pass over it.
    m_pDrawing->m_bMaterialBlockIsId1 = true;
    // A host the drawing already brings with it is kept.
    if (!m_pDrawing->m_pEmbeddedHost) m_pDrawing->m_pEmbeddedHost = &CDocCadData::GetEmbeddedHost();
    m_pDrawing->GetExtents(m_rcStored, false);
    m_Raster.m_strRasterFile.clear();
  } else {
    m_pDrawing = NewDrawing();
    m_rcStored.Clear();
  }
  NoteEntityCount();
  PushUndo();
  // Has to follow PushUndo, which counts a change through SetModified; the base state is not an
  // edit.
  m_nModified = 0;
  m_nBackupDue = 0;
}

int CDocCamData::Open(const std::string& path, bool resetLists, bool resolveFromFile) {
  if (resetLists) CDocCadData::ResetOpenGuards();
  WaitCursor wait;
  m_pDrawing = NewDrawing();
  m_Toolpaths.RemoveAll();
  ClearRaster();
  int result = 0;
  // The scope object lives until the read has been reported, so the path stays entered while
  // nested files open. A null scope means the open was refused, and result stays 0.
  if (const std::unique_ptr<CDocCadData::COpenScope> opening = CDocCadData::EnterOpen(path)) {
    const EReadStatus status = ReadDocumentFile(
        path, PrivateTempFolder(), "ts2V",
        [this, resolveFromFile](CBinaryStream& f) { return ReadBlocks(f, resolveFromFile); });
    result = ReportReadStatus(path, status) ? 1 : 0;
  }
  if (result) {
    m_strPathName = path;
    MergeIntoSymbolLibrary(m_Symbols);
    m_Colors.FlagUsedColors(*m_pDrawing);
    if (!m_Raster.m_strRasterFile.empty()) LoadRaster(false);
    NoteEntityCount();
    // A model that already has undo records gets no second base state. The change PushUndo counts
    // is cleared just below.
    if (m_Undo.GetUndoCount() == 0) PushUndo();
  } else {
    // Nothing half read stays to be saved back later.
    m_pDrawing = NewDrawing();
    m_Toolpaths.RemoveAll();
    ClearRaster();
  }
  m_nModified = 0;
  m_nBackupDue = 0;
  // Needed after a failed read as well, since ReadBlocks may already have set the precision for
  // the refused file's extents.
  RescalePrecision();
  return result;
}

int CDocCamData::Save(const std::string& path, bool packed) {
  // A toolpath the reader would refuse is not written: the file on disk stays as it was.
  if (const std::string refused = m_Toolpaths.DescribeRefusedValue(); !refused.empty()) {
    ShowRefusedSave(path, refused);
    return 0;
  }
  CExtents2D view;
  if (m_fnViewRect && m_fnViewRect(view)) m_rcStored = view;
  {
    // A running backup streams the model too: the save waits for it.
    CReadScope reading(*this);
    // The callback returns nothing, so a stream that WriteStream refuses can only be reported by
    // throwing.
    if (!SaveDocumentFile(path, packed, [this](CBinaryStream& file, bool progress) {
          if (!WriteStream(file, progress))
            throw CFileException(CFileException::invalidFile, file.GetFileName());
        }))
      return 0;
  }
  // m_nBackupDue is left alone, so changes not yet backed up still lead to a backup after a save.
  m_nModified = 0;
  return 1;
}

int CDocCamData::ReadStream(CBinaryStream& file, bool resolveFromFile) {
  return ReportReadStatus(file.GetFileName(), ReadStreamReporting(file, resolveFromFile)) ? 1 : 0;
}

EReadStatus CDocCamData::ReadStreamReporting(CBinaryStream& file, bool resolveFromFile) {
  return ReadReportingErrors(file, file.GetFileName(), [this, resolveFromFile](CBinaryStream& f) {
    return ReadBlocks(f, resolveFromFile);
  });
}

// ---- Extents and drawing

CExtents2D CDocCamData::GetExtents() {
  CExtents2D result;
  if (m_pDrawing && !m_pDrawing->IsEmpty()) return m_pDrawing->GetExtents(result, false);
  if (!m_bFileExtentsRead) {
    // Set before the attempt, so an unreadable file is not opened again, with its message, on each
    // call.
    m_bFileExtentsRead = true;
    CExtents2D read;
    if (!m_strPathName.empty() && ReadFileExtents(m_strPathName, read)) m_rcFileExtents = read;
  }
  return m_rcFileExtents;
}

void CDocCamData::GetZoomExtents(CExtents2D& zoom) {
  zoom = m_bFixedWorkArea ? m_rcWorkArea : m_Raster.GetZoomExtents(GetDrawing(), zoom);
}

void CDocCamData::Draw(CRenderContext& context) {
  if (!m_bVisible || !m_pDrawing || m_pDrawing->IsEmpty()) return;
  if (context.m_pVisibleExtents && !GetExtents().Intersects(*context.m_pVisibleExtents)) return;
  context.SetDrawingTables(*m_pDrawing, &m_Symbols, &m_Colors, &m_Lineweights);
  if (!context.BeginDraw()) return;
  m_pDrawing->DrawAll(context);
  // Toolpaths come second so that they lie over the drawing.
  m_Toolpaths.DrawAll(context, *m_pDrawing);
  context.EndDraw();
}

bool CDocCamData::IsInch() const { return m_pDrawing && m_pDrawing->IsInch(); }

double CDocCamData::UnitsToMm(double value, double scale) const {
  return m_pDrawing ? m_pDrawing->UnitsToMm(value, scale) : 1.0;
}

CPoint2D CDocCamData::GetMachiningOrigin() const {
  const CCadEntity* stock = m_pDrawing ? m_pDrawing->FindById(1) : nullptr;
  if (!stock) return CPoint2D(0.0, 0.0);
  const CExtents2D e = stock->GetExtents();
  // Adding this to a point moves the stock's lower left corner to zero: a stock from (20, 5) to
  // (120, 55) gives (-20, -5).
  return CPoint2D(-e.left, -e.bottom);
}

void CDocCamData::ComputeToolpaths(bool force) {
  CReadScope reading(*this);
  m_Toolpaths.GenerateAll(GetDrawing(), force);
}

void CDocCamData::RescalePrecision() {
  CExtents2D e;
  if (m_pDrawing) m_pDrawing->GetExtents(e, false);
  SetPrecision(PrecisionScale(e), 2.0, 1e-9);
}

// ---- Raster background

int CDocCamData::LoadRaster(bool fresh) { return m_Raster.LoadRaster(fresh, GetDrawing(), m_rcStored); }

void CDocCamData::ClearRaster() { m_Raster.ClearRaster(m_pDrawing.get()); }

void CDocCamData::CreateRasterBitmap() { m_Raster.MakeRasterBitmap(true); }

void CDocCamData::RenderRasterBitmap(bool tint) { m_Raster.RenderRasterBitmap(tint); }

void CDocCamData::TintRaster(uint32_t colour) { m_Raster.TintRaster(colour); }

// ---- Exchange file

std::string CDocCamData::GetExchangeFileName() { return CDocCadData::GetExchangeFileName(); }

int CDocCamData::FindExchangeFile(std::string& path) { return CDocCadData::FindExchangeFile(path); }

// ---- Undo and counters

void CDocCamData::SetModified() {
  // Two counts, because they are cleared at different times: this one by a successful save, the
  // other by a finished backup, which subtracts only the changes it contains.
  ++m_nModified;
  ++m_nBackupDue;
}

void CDocCamData::BeginUndoStep(int kind) {
  if (!m_pPendingUndo) m_pPendingUndo = std::make_unique<CToolpathsUndoRecord>();
  if (!BeginRecordStep(*m_pPendingUndo, kind, GetDrawing(), m_nUndoSequence)) return;
  // The snapshot is of the list at this moment, so the step must begin before the caller alters a
  // toolpath.
  if (kind == UNDO_TOOLPATHS)
    if (auto* record = dynamic_cast<CToolpathsUndoRecord*>(m_pPendingUndo.get()))
      record->SaveToolpathsBefore(m_Toolpaths);
}

void CDocCamData::PushUndo() {
  // Push takes the finished record and hands back the next pending one, so the entity count is
  // noted after it, on the new record.
  m_pPendingUndo = m_Undo.Push(&GetDrawing(), std::move(m_pPendingUndo), &m_Toolpaths);
  NoteEntityCount();
  SetModified();
  RescalePrecision();
}

void CDocCamData::DiscardPendingUndo() {
  m_pPendingUndo = std::make_unique<CToolpathsUndoRecord>();
  NoteEntityCount();
}

bool CDocCamData::Undo() {
  // Fetched before the undo, because afterwards index 0 no longer names the record being undone.
  // Redo looks it up afterwards for the same reason.
  auto* undone = dynamic_cast<CToolpathsUndoRecord*>(m_Undo.GetUndoRecord(0));
  if (!m_Undo.Undo(&GetDrawing(), &m_Toolpaths)) return false;
  if (undone && undone->m_nKind == UNDO_TOOLPATHS) undone->UndoToolpaths(m_Toolpaths);
  NoteEntityCount();
  // May go below zero: after a save the count is 0, an undo makes it -1, which still reads as
  // modified, and a redo brings it back to 0.
  --m_nModified;
  --m_nBackupDue;
  RepairEntityTableRefs(*m_pDrawing);
  return true;
}

bool CDocCamData::Redo() {
  if (!m_Undo.Redo(&GetDrawing(), &m_Toolpaths)) return false;
  auto* redone = dynamic_cast<CToolpathsUndoRecord*>(m_Undo.GetUndoRecord(0));
  if (redone && redone->m_nKind == UNDO_TOOLPATHS) redone->RedoToolpaths(m_Toolpaths);
  NoteEntityCount();
  SetModified();
  RepairEntityTableRefs(*m_pDrawing);
  return true;
}

int CDocCamData::DeleteSelectedWithUndo(bool withPrintSheets) {
  // The step is only begun here; it stays pending until the caller ends it with PushUndo or
  // DiscardPendingUndo.
  BeginUndoStep(UNDO_ERASE);
  return GetDrawing().MarkSelectedDeleted(static_cast<int16_t>(m_pPendingUndo->m_nSequence),
                                          m_pPendingUndo->m_restamped, withPrintSheets);
}

void CDocCamData::DeleteAtWithUndo(int index) {
  // A pending erase step is reused, so several calls before one PushUndo are undone together.
  if (m_pPendingUndo->m_nKind != UNDO_ERASE) BeginUndoStep(UNDO_ERASE);
  GetDrawing().MarkDeletedAt(index, static_cast<int16_t>(m_pPendingUndo->m_nSequence),
                             m_pPendingUndo->m_restamped);
}
