// CDocCamData: the CAM document model: a drawing with its ordered toolpath list, the tables that
// travel with it in a CAM file (.ts2), the raster background, the working area, the file
// information block, the undo counters, the timed backup and the reader/writer guard (the base).
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "cam/document/ToolpathsUndo.h"
#include "cam/toolpaths/Toolpath.h"
#include "documents/DocumentBlocks.h"
#include "documents/DocumentGuard.h"
#include "documents/RasterBackground.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/Symbol.h"
#include "drawing/tables/CadBoxRecord.h"
#include "drawing/tables/RecordTable.h"
#include "platform/ReadStatus.h"

class CRBKCurves;
class CRenderContext;
class CViewCam;
class QTemporaryDir;
namespace platform {
class CBinaryStream;
}

class CDocCamData : public CDocumentGuard {
 public:
  CDocCamData();
  virtual ~CDocCamData();
  CDocCamData(const CDocCamData&) = delete;
  CDocCamData& operator=(const CDocCamData&) = delete;

  // ---- Files ----

  // Takes the drawing over (a new empty one when null; then the stored extents are cleared, else
  // they become the drawing's); a non-empty path becomes the model's. Records the base undo state;
  // both counters become 0.
  void AttachDrawing(const std::string& path, std::unique_ptr<CRBKCurves> drawing);
  // Opens a .ts2 file, plain or packed. A refused or failed open leaves an empty drawing and an
  // empty toolpath list and returns 0 (one message shown); a file including itself shows 63824
  // once; nesting beyond 50 opens fails. Both counters become 0.
  int Open(const std::string& path, bool resetLists, bool resolveFromFile);
  // Writes the file, plain or packed, through a temporary file renamed over the target; an
  // existing file is replaced only by a complete one. The modified counter becomes 0 only when
  // the save succeeded; a failure shows the file error and leaves the document modified. A
  // toolpath holding a value the reader refuses is not saved: a message names the value and the
  // file is not touched.
  int Save(const std::string& path, bool packed);
  // The document stream: header "ts2V0.02", extents, size record, drawing, raster, symbols, view
  // extents, named views, colours, lineweights, record tables, working area, toolpaths, file
  // information. The save time and program are set first. 1; 0, with nothing written, when a
  // toolpath holds a value the reader refuses.
  int WriteStream(platform::CBinaryStream& file, bool showProgress);
  // Reads a document stream with the program's messages (0, one message, on any failure).
  int ReadStream(platform::CBinaryStream& file, bool resolveFromFile);
  // The blocks in order; the first that fails ends the read with its status. File errors
  // propagate as CFileException.
  platform::EReadStatus ReadBlocks(platform::CBinaryStream& file, bool resolveFromFile);
  // Only the header and the stored extents of a file (a packed one through a temporary copy).
  int ReadFileExtents(const std::string& path, CExtents2D& extents);

  // ---- Timed backup ----

  // May run on a worker thread. Nothing (the last-backup time set) when a backup runs already,
  // nothing changed since the last one, or the name has no extension to replace. Otherwise the
  // stream is made under the writer guard and written to the name up to the last dot of its file
  // name (the whole name when only a folder has a dot) + ".bck2" through ".bck2.temp"; an
  // untitled document backs up as "unnamed" in the user data folder.
  void SaveBackup();
  // The backup's base (path up to the dot); false when the document gets no backup.
  bool GetBackupBase(std::string& base) const;

  // ---- Extents and drawing ----

  // The drawing's extents; for an empty drawing those stored in the file, read once.
  CExtents2D GetExtents();
  // The rectangle Zoom Extents shows: the working area when fixed; else the drawing (with the
  // raster) when larger than 1 x 1; else the raster; else zoom unchanged.
  void GetZoomExtents(CExtents2D& zoom);
  void Draw(CRenderContext& context);
  bool IsInch() const;
  double UnitsToMm(double value, double scale) const;
  // (-left, -bottom) of the stock outline (entity id 1); (0, 0) without it.
  CPoint2D GetMachiningOrigin() const;
  // The owning document's CAM view (the one in the active frame, else its last); null without a
  // document or a view.
  CViewCam* GetCamView() const { return m_fnCamView ? m_fnCamView() : nullptr; }
  // Generates the paths of every toolpath (main, bridge, auxiliary); without force only the
  // missing ones. Runs under the reader guard, so a running backup never sees half a change.
  void ComputeToolpaths(bool force);
  // Kernel precision for the drawing's size: factor 2M, resolution TollUnits / M x 0.01 but at
  // most 1e-9, M being 1000 or, for a drawing larger than TollUnits, its largest coordinate.
  void RescalePrecision();
  CRBKCurves& GetDrawing();

  // ---- Undo and counters ----

  void SetModified();
  // Modified while the counter is not 0: an undo after a save is a change too.
  bool IsModified() const { return m_nModified != 0; }
  // Kind 19 records the toolpath list as it is now, so that undoing the step restores it.
  void BeginUndoStep(int kind);
  void PushUndo();
  void DiscardPendingUndo();
  bool Undo();
  bool Redo();
  int DeleteSelectedWithUndo(bool withPrintSheets);
  void DeleteAtWithUndo(int index);

  // ---- Raster background ----

  int LoadRaster(bool fresh);
  void ClearRaster();
  // The display bitmap of a loaded image, made once and rendered with the tint.
  void CreateRasterBitmap();
  // Redraws the image into the display bitmap, tinted with m_Raster.m_crTint when asked.
  void RenderRasterBitmap(bool tint);
  // Tints the image palette (0 restores the palette as loaded); images without one stay.
  void TintRaster(uint32_t colour);

  // ---- Exchange file (copy and paste, shared with the CAD documents) ----

  // The shared folder + "CTSV3".
  static std::string GetExchangeFileName();
  // 1 with the path when the file there is an exchange file written for that path; else 0 with
  // the path emptied.
  static int FindExchangeFile(std::string& path);

  // ---- Fields ----

  // Set by the owning document: the visible world rectangle of its CAM view, false without one.
  std::function<bool(CExtents2D&)> m_fnViewRect;
  // Set by the owning document: its CAM view (GetCamView).
  std::function<CViewCam*()> m_fnCamView;
  std::string m_strPathName;
  std::unique_ptr<CRBKCurves> m_pDrawing;
  CExtents2D m_rcStored;
  CRasterBackground m_Raster;
  CSymbolArray m_Symbols;
  CDocColorTable m_Colors;
  CLineweightTable m_Lineweights;
  CViewNameMap m_Views;
  CCadSizeRecord m_Size;
  CRecordTableList m_Tables;
  bool m_bSnap = false;
  bool m_bRedrawAllViews = true;
  bool m_bFixedWorkArea = false;
  CExtents2D m_rcWorkArea;
  bool m_bFileExtentsRead = false;
  CExtents2D m_rcFileExtents;
  bool m_bVisible = true;
  std::string m_strCreatedBy;
  std::string m_strSavedBy;
  uint32_t m_timeCreated = 0;
  uint32_t m_timeSaved = 0;
  CCamUndoStack m_Undo;
  int32_t m_nModified = 0;
  std::atomic<int32_t> m_nBackupDue{0};
  std::unique_ptr<CUndoRecord> m_pPendingUndo;
  int32_t m_nUndoSequence = 0;
  std::atomic<bool> m_bBackupRunning{false};
  std::atomic<std::time_t> m_timeLastBackup;
  CToolpathArray m_Toolpaths;

  static constexpr const char* kHeader = "ts2V0.02";
  static constexpr const char* kBackupExtension = ".bck2";

 private:
  // The model's own private temporary folder (made on first use): raster image and unpacked
  // copies; empty when it cannot be made.
  std::string PrivateTempFolder();
  platform::EReadStatus ReadFile(const std::string& path, bool resolveFromFile, int depth);
  platform::EReadStatus ReadStreamReporting(platform::CBinaryStream& file, bool resolveFromFile);
  std::unique_ptr<CRBKCurves> NewDrawing() const;
  void NoteEntityCount();

  std::unique_ptr<QTemporaryDir> m_pTempDir;
};

// The read-time precision of block 2: factor M, resolution TollUnits / M x 0.01 but at most 1e-8.
void SetReadPrecision(const CExtents2D& extents);
