// CDocCadData: the drawing document model behind every drawing (project drawings, previews,
// external references, the CAD documents): its drawing and what travels with it in a CAD drawing
// file (.ts1), the undo counters, the file state and the reader/writer guard.
// CDocCadDataArray: further models shown together with a document's own.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/DocumentBlocks.h"
#include "documents/DocumentGuard.h"
#include "documents/RasterBackground.h"
#include "documents/UndoStack.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/XRefData.h"
#include "drawing/tables/CadBoxRecord.h"
#include "drawing/tables/RecordTable.h"
#include "platform/ReadStatus.h"
#include "shell/SortedArrays.h"

class CDocCad;
class CViewCad;
class CLayer;
class CNameTable;
class CRBKCurves;
class CRenderContext;
namespace platform {
class CBinaryStream;
}

class CDocCadData : public IEmbeddedModel, public CDocumentGuard {
 public:
  CDocCadData();
  ~CDocCadData() override;
  CDocCadData(const CDocCadData&) = delete;
  CDocCadData& operator=(const CDocCadData&) = delete;

  // ---- Drawings and files ----

  // Takes the drawing over (a new empty one when null); a non-empty path becomes the model's.
  // Records the base undo state; both counters become 0.
  void AttachDrawing(const std::string& path, std::unique_ptr<CRBKCurves> drawing);
  // Opens a .ts1 file (plain or packed). A refused or failed open leaves an empty drawing and
  // returns 0; a file that references itself through external references shows 63824 once per
  // top-level open; nesting beyond 50 files stops. Both counters become 0.
  int Open(const std::string& path, bool resetGuards, bool resolveFromFile) override;
  // Writes the file, plain or packed, through a temporary file renamed over the target. The
  // modified counter is cleared only when the save succeeded; a failure shows the file error.
  int Save(const std::string& path, bool packed);
  // The document stream (header, extents, file history, base point, drawing, raster, symbols,
  // model extents, named views, colours, lineweights, record tables, limits).
  int WriteStream(platform::CBinaryStream& file, bool showProgress);
  // Reads a document stream; 0, with one message, for a refused header or a block that fails:
  // file errors with the standard message, a refusal the user was not told about with the
  // invalid-file message. The drawing read so far stays.
  int ReadStream(platform::CBinaryStream& file, bool resolveFromFile);
  // The blocks of a document stream in order; the first that fails ends the read with its
  // status. File errors propagate as CFileException. ReadStream is the program's form of it.
  platform::EReadStatus ReadBlocks(platform::CBinaryStream& file, bool resolveFromFile);
  // Empties the symbol list and fills it with the symbols that the drawing's live symbol points
  // (point kind 1) name by their labels, each once: the library's symbol, else the list's own.
  void RefillUsedSymbols();
  static void RefillUsedSymbols(const CRBKCurves& drawing, CSymbolArray& symbols);
  // Opens a DXF file as the model's drawing: with replace a new drawing keeping the units of the one it
  // replaces, else the file is imported into the present drawing. On success the model's path is the
  // DXF path with the extension ".ts1". Both counters become 0.
  int OpenDxf(const std::string& path, bool replace);
  // Reads a DXF file and imports its tables, blocks and entities into the drawing (replace: imported
  // entries replace those of the same name); the drawing's extents become the model's. A file that
  // cannot be read shows 62877 and gives 0.
  int ImportDxf(const std::string& path, bool replace);
  // Asks for a DXF file (proposing the model's path with ".dxf", or "file.dxf" in its folder) and
  // writes the drawing there through the view settings of context. 1 once written; 0 when cancelled
  // or the file could not be written (the user was told).
  int ExportDxf(CRenderContext& context);
  // The 9 header bytes: "ts1" + version + 0.
  void WriteHeader(platform::CBinaryStream& file);
  // Ok when the header is "ts1V..." of a version this program reads (version receives it);
  // else 62981 or 64033 with the file's path is shown and reported returned.
  static platform::EReadStatus ReadHeader(platform::CBinaryStream& file, std::string& version);
  // Empties both guard sets.
  static void ResetOpenGuards();
  // One file entered in the set of files being opened, for as long as the scope lives. Every
  // document model that opens files nesting through references enters them here.
  class COpenScope {
   public:
    explicit COpenScope(std::string key) : m_strKey(std::move(key)) {}
    ~COpenScope();
    COpenScope(const COpenScope&) = delete;
    COpenScope& operator=(const COpenScope&) = delete;

   private:
    std::string m_strKey;
  };
  // Null when the file may not be opened now: it is being opened further out (a file that
  // includes itself; 63824 with the path, once per file), nesting is beyond 50 files, or it was
  // reported before.
  static std::unique_ptr<COpenScope> EnterOpen(const std::string& path);

  // ---- Extents and drawing ----

  CExtents2D GetExtents();
  bool HasExtents();
  CExtents2D GetWorkExtents(const CExtents2D& current);
  // Adapts the kernel precision to the size of the drawing.
  void FitKernelPrecision();
  void Draw(CRenderContext& context);
  // Null for an index at or beyond the layer count.
  CLayer* GetLayer(int index) const;
  // The owning document's active CAD view (m_fnActiveView); null without a document or views.
  CViewCad* GetView() const { return m_fnActiveView ? m_fnActiveView() : nullptr; }
  void SnapshotLayers();

  // ---- Raster background (forwarded to m_Raster with this drawing and its extents) ----

  // Loads the image named by m_Raster.m_strRasterFile: with fit at its calibrated size at the
  // origin, else into the raster rectangle read from the file. 1 on success.
  int LoadRaster(bool fit);
  // Loads it at the pixel size (drawing units), placed at the origin. 1 on success.
  int LoadRasterScaled(double pixelSize);
  // Drops the image, its file name, tint and bitmap, and the drawing's extra rectangle.
  void ClearRaster();
  void DrawRasterBackground(CRenderContext& context, int grey);
  // The raster, then the drawing (Draw).
  void DrawWithRaster(CRenderContext& context, int grey);

  // ---- Undo and modified counters ----

  void SetModified();
  // The document counts as modified while the counter is not 0 (an undo after a save is a change).
  bool IsModified() const { return m_nModified != 0; }
  void BeginUndoStep(int kind);
  void PushUndo();
  void DiscardPendingUndo();
  bool Undo();
  bool Redo();
  void SetUndoLimit(int limit);
  void EraseSelected(bool withPrintAreas);
  void EraseAt(int index);

  // ---- Backups, selection sets, exchange file (DocCadFiles.cpp) ----

  // What a backup writes: the document stream (without deleted stamps) and the target.
  struct CBackupJob {
    std::string strBase;
    std::vector<uint8_t> bytes;
  };
  // The timed backup: PrepareBackup, then WriteBackup; a complete backup sets the counter to 0.
  void SaveBackup();
  // On the thread that owns the model: false, only the last-backup time set, when a backup runs,
  // nothing changed since the last one, or the name has no extension to replace. Otherwise the
  // model is serialised under the writer guard, the busy flag is set and the job filled.
  bool PrepareBackup(CBackupJob& job);
  // May run on a worker: base + ".bck1.temp" written whole, then renamed over base + ".bck1"
  // (an old backup stays unless a complete one replaces it). Clears the busy flag and sets the
  // last-backup time; true when the backup was replaced.
  bool WriteBackup(const CBackupJob& job);
  // The temporary folder + "Doc#<serial>/" (made when missing) + the cleaned name + ".sel". The
  // name is always cleaned, so that no set lands outside its folder.
  std::string GetSelectionSetPath(const std::string& name, bool makeSafe);
  // Count and ids of the selected live entities in drawing order; 0 with the file error shown.
  int SaveSelectionSet(const std::string& name);
  // The shared folder + "CTSV3".
  static std::string GetExchangeFileName();
  // 1 when a file exists there whose first u32 is the length of its path; else 0, path empty.
  static int FindExchangeFile(std::string& path);
  static int IsValidExchangeFile(const std::string& path);
  // Replaces the exchange file: its path length, the drawing's selected entities as a drawing
  // stream, the base point and the origin (0 CAD, 1 CAM), written whole to a temporary file that
  // then replaces the old one. 0 with the file error shown, the old file kept.
  static int WriteExchangeFile(CRBKCurves& drawing, CPoint2D base, uint32_t origin);
  // Reads a valid exchange file into the drawing (emptied first); 0, quietly, when there is none
  // or it does not read: a malformed file counts as no valid exchange file. With a target, content
  // in other units is scaled about the origin (the base offset alike) by more than 1e-7 off 1 and
  // takes the target's units.
  static int ReadExchangeFile(CRBKCurves& drawing, CPoint2D& base, uint32_t& origin,
                              const CRBKCurves* target = nullptr);
  // The exchange file's layout: the path length (refused unless pathLength), the drawing stream
  // (nesting bounded by the drawing reader), two finite doubles and an origin flag of 0 or 1.
  // Any failure, a stream cut short included, empties the drawing and leaves base and origin.
  static platform::EReadStatus ReadExchangeStream(platform::CBinaryStream& file, size_t pathLength,
                                                  CRBKCurves& drawing, CPoint2D& base, uint32_t& origin);

  // ---- Embedded model (external references) ----

  CRBKCurves& GetDrawing() override;
  CPoint2D GetBasePoint() const override { return m_BaseRecord.m_point; }
  CSymbolArray* GetSymbols() override { return &m_Symbols; }
  IColorPalette* GetColorTable() override { return &m_ColorTable; }
  CLineweightSettings* GetLineweights() override { return &m_Lineweights; }
  // The host every model sets on its drawing, so that references read into it embed models.
  static IEmbeddedModelHost& GetEmbeddedHost();

  // ---- Fields ----

  CDocCad* m_pOwner = nullptr;
  // Set by the owning document: its active CAD view.
  std::function<CViewCad*()> m_fnActiveView;
  // Length tolerance of the document: 0.02 in millimetre drawings, 0.001 in inch drawings.
  double m_dLengthTolerance = 0.02;
  std::string m_strPath;
  std::unique_ptr<CRBKCurves> m_pDrawing;
  CExtents2D m_rcExtents;
  CRasterBackground m_Raster;
  CSymbolArray m_Symbols;
  CDocColorTable m_ColorTable;
  CLineweightTable m_Lineweights;
  CViewNameMap m_ViewNames;
  CCadBoxRecord m_BaseRecord;
  CRecordTableList m_RecordTables;
  CFileHistory m_FileHistory;
  int32_t m_nViewWord = 0;
  bool m_bSyncViews = true;
  // The views' cursor snaps onto dark lines of the raster background.
  bool m_bRasterSnap = false;
  bool m_bVisible = true;
  CExtents2D m_rcStored;
  bool m_bStoredExtents = false;
  bool m_bLimits = false;
  CExtents2D m_rcLimits;
  std::unique_ptr<CNameTable> m_pLayerSnapshot;
  CUndoStack m_UndoStack;
  int32_t m_nModified = 0;
  int32_t m_nBackupCount = 0;
  std::unique_ptr<CUndoRecord> m_pPendingUndo;
  int32_t m_nUndoSequence = 0;
  std::atomic<bool> m_bBackupBusy{false};
  std::atomic<std::time_t> m_tLastBackup;
  int32_t m_nGreyLevel = -1;
  // The owning document's serial number: names its selection-set folder.
  int32_t m_nDocSerial = 0;
  // The file this model copies its raster image into when reading: its own, never shared. Chosen
  // free when a read needs it and kept (and deleted with the model) once the read created it.
  std::string m_strRasterTempPath;
  bool m_bRasterTempCreated = false;

  // A model opened for a reference: the references of its drawing share one model per file.
  bool m_bReferenced = false;

  // Paths being opened now, and paths already reported as circular references.
  static CSortedStringArray s_OpeningPaths;
  // The shared models of referenced files opened since the outermost open began, by file and
  // layer states; let go when it ends.
  static std::map<std::string, std::shared_ptr<CDocCadData>> s_SharedModels;
  static CSortedStringArray s_ReportedPaths;
  // The file the CAD document window opened last: the base of references read without a path.
  static std::string s_strLastDocumentPath;

 private:
  std::unique_ptr<CRBKCurves> NewDrawing() const;
  // A plain or packed file; file errors are reported.
  platform::EReadStatus ReadFile(const std::string& path, bool resolveFromFile);
  // ReadBlocks with file errors reported.
  platform::EReadStatus ReadStreamReporting(platform::CBinaryStream& file, bool resolveFromFile);
};

// After an undo or redo: a linetype index at or beyond the table or naming an unnamed linetype,
// and a region's hatch style index so, become -1.
void RepairEntityTableRefs(CRBKCurves& drawing);

// A rectangle in the order of the documents' extents blocks: left, right, top, bottom.
void WriteRectLRTB(platform::CBinaryStream& file, const CExtents2D& r);
CExtents2D ReadRectLRTB(platform::CBinaryStream& file);

// Reads block 2 (left, right, top, bottom) and widens the kernel precision for it; non-finite
// values are returned as read and change nothing.
CExtents2D ReadExtentsBlock(platform::CBinaryStream& file);
// 1 when the file's header was accepted and its extents block read; a packed file is read
// through a temporary copy.
int ReadStoredExtents(const std::string& path, CExtents2D& extents);

class CDocCadDataArray : public std::vector<std::unique_ptr<CDocCadData>> {
 public:
  void RemoveAt(int index);
  // Removes every model without extents; 1 when none was removed.
  int PurgeMissing();
  // The union of the models' extents; all 0 when empty.
  CExtents2D GetExtents();
  void DrawAll(CRenderContext& context);
  void SnapshotLayers();

  bool m_bColorPerModel = false;
};
