// CDocCam: the CAM document, a shell around the CAM document model CDocCamData: a new project from
// the new-project dialog (the stock as entity 1), open (.ts2), save, Save As naming, closing and
// the timed backup worker.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "cad/view/MyDocument.h"

class CDocCamData;
class CViewCam;
class CNewCamProjectDlg;

// What a new CAM project takes from the new-project dialog.
struct SCamJob {
  std::string unitName = "millimeter";
  std::string unitAbbrev = "mm";
  double mmPerUnit = 1.0;
  double width = 300.0;
  double height = 200.0;
  double thickness = 20.0;
  // The origin spot, (Z x 3 + Y) x 3 + X.
  int origin = 0;
  // 0 left (front), 1 centre, 2 right (back).
  int xOrigin = 0;
  int yOrigin = 0;

  static SCamJob FromDialog(const CNewCamProjectDlg& dialog);
};

class CDocCam : public CMyDocument {
 public:
  CDocCam();
  // Waits for a running backup, then the model goes.
  ~CDocCam() override;

  CDocCamData* GetData() const { return m_pData.get(); }

  // Runs the new-project dialog (504); anything but OK gives 0. Else NewProject with its values.
  int OnNewDocument() override;
  // The title "Untitled" (blanks as '_'); a drawing in the job's unit at scale 1 whose entity 1
  // is the stock: a region of width x height with its lower-left corner at -xOrigin/2 x width,
  // -yOrigin/2 x height (so a centred origin centres it), layer -1, the options' material block
  // transparency and colour; a print sheet; the size record, the stored extents and the working
  // area from the stock. The base undo state holds all of it. 1.
  int NewProject(const SCamJob& job);
  // OpenFile (path, 1); the path becomes the last CAM document text; on success "TollUnits" takes
  // the document's tolerance.
  int OnOpenDocument(std::string& path) override;
  // The path name is set; a ".ts2" (any case) is opened by the model, any other extension gives
  // "Invalid file format". m_bIoResult.
  virtual int OpenFile(const std::string& path, int resetLists);
  // Writes the model (packed when "ZIPPA_CAM_FILE" is set); on success the path names the document
  // and the model and the modified flag is cleared; a refused save leaves the names as they were.
  int OnSaveDocument(const std::string& path) override;
  // Waits for a running backup; refuses with 63135 while a script runs, else closes.
  void OnCloseDocument() override;
  // The modified flag follows the model's counter (not 0), then the save-changes question.
  int SaveModified() override;
  // Save As naming with ".ts2"; a failed save leaves any file at that path as it was.
  int DoSave(const std::string* path, bool replace) override;

  // Every CAM view of the document redraws itself, caches rebuilt.
  void RedrawAllViews();
  // The document's CAM view in the active child frame; else its last CAM view; null without one.
  CViewCam* GetCamView() const;
  // The model's timed backup; nothing while a script runs.
  void BackupNow();
  // Starts BackupNow on a worker thread; false when a script runs or a worker still runs.
  bool StartBackup();
  // Waits for the worker.
  void JoinBackup();

  std::unique_ptr<CDocCamData> m_pData;

 private:
  std::thread m_BackupThread;
  std::atomic<bool> m_bWorkerRunning{false};
};
