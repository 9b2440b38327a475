// CDocCad: the CAD document, a shell around the drawing document model CDocCadData: new (in
// millimetres or inches), open (.ts1 and .dxf), save, Save As naming, closing, the timed backup
// worker and redrawing its views.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "cad/view/MyDocument.h"

class CDocCadData;
class CDocCadDataArray;
class CViewCad;

class CDocCad : public CMyDocument {
 public:
  CDocCad();
  // Joins the backup worker, then the model goes, then the further models.
  ~CDocCad() override;

  CDocCadData* GetData() const { return m_pData.get(); }
  CDocCadDataArray* GetDataArray() const { return m_pDataArray.get(); }

  // A new drawing named after the title "Untitled" (blanks as '_'): units from the display unit
  // (millimeters/mm or inch/in), sheet 297 x 210 mm, the first 70 linetypes, 11 hatch styles and
  // 2 text styles of the libraries, a print sheet, tolerance 0.02 mm or 0.001 in. 1.
  int OnNewDocument() override;
  // LoadFile (path, 1); the path becomes the current document path; on success "TollUnits" takes
  // the model's tolerance. A DXF file's path comes back ending in ".ts1".
  int OnOpenDocument(std::string& path) override;
  // Writes the model (packed when "ZIPPA_CAD_FILE" is set); on success the path name becomes the
  // path, a refused save leaves the document's name as it was.
  int OnSaveDocument(const std::string& path) override;
  // Waits for the backup worker; refuses with 63135 while a script runs, else closes.
  void OnCloseDocument() override;
  // The modified flag follows the model's counter, then the save-changes question.
  int SaveModified() override;
  // Without a path asks for one (the path name, else the title cut at the first of " #%;/\",
  // with ".ts1"); saves with the wait cursor. A failed save leaves the file at that path as it
  // was: the model writes through a temporary file. A drawing imported from DXF and not saved yet
  // always asks, proposing its ".ts1" path (the dialog asks before replacing a file there).
  int DoSave(const std::string* path, bool replace) override;
  // Opens a ".ts1" or imports a ".dxf" (the path becomes the same name with ".ts1"); any other
  // extension gives 62634. m_bIoResult.
  virtual int LoadFile(std::string& path, int flag);

  // The timed backup on the calling thread; nothing while a script runs.
  void SaveBackup();
  // Starts the backup worker: the model's snapshot is taken here (on the thread owning the model),
  // the file written on the worker. False when a script runs, a worker is busy or nothing is due.
  bool StartBackup();
  // Waits for the worker and takes its result over.
  void JoinBackup();
  // Takes the result of a finished worker over (called by the views' timers).
  void PollBackup();
  bool IsBackupRunning() const { return m_bBackupRunning; }
  // Backup workers started since construction.
  int m_nBackupsStarted = 0;

  // Every CAD view of the document redraws.
  void RedrawAllViews();
  // The view whose frame is active, else the last CAD view met; null without views.
  CViewCad* GetActiveCadView() const;

  std::unique_ptr<CDocCadData> m_pData;
  std::unique_ptr<CDocCadDataArray> m_pDataArray;
  // Set by a DXF import, cleared by the first save: the ".ts1" path was never written by us.
  bool m_bImportedNotSaved = false;

 private:
  std::thread m_BackupThread;
  std::atomic<bool> m_bBackupRunning{false};
  std::atomic<bool> m_bBackupWritten{false};
  // Changes the running backup's snapshot holds.
  int m_nBackupChanges = 0;
};
