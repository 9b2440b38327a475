// The CAM document: new project, open, save, Save As, close and the backup worker.
#include "cam/view/DocCam.h"

#include <QDialog>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>

#include "cad/view/MyScrollView.h"
#include "cam/document/DocCamData.h"
#include "cam/view/NewCamProjectDlg.h"
#include "cam/view/ViewCam.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"

namespace {

// Turns a job, a file or a user's request into changes of the CDocCamData model the document owns,
// and keeps the names, modified flag, pickers and global tolerance in step with the outcome.
// NewProject builds a complete drawing before handing it to the model; opening and saving are done
// by the model, and the document reacts to the result. A backup may run on a worker thread that
// uses the model, so saving, closing and destruction join it first. A running script holds off
// both backups and closing.
constexpr unsigned kIdsUntitled = 61443;
constexpr unsigned kIdsInvalidFileFormat = 62634;
constexpr unsigned kIdsScriptRunning = 63135;
constexpr const char* kCamFileFilter = "CAM_FILE_FILTER";
constexpr auto kBackupPoll = std::chrono::milliseconds(250);

bool HasCamExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // tolower takes the value as unsigned char because a negative char would be undefined behaviour;
  // "part.TS2" passes, a path without an extension does not.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".ts2";
}

// A closed rectangle polyline (square corners) with its lower-left corner at (x, y).
std::unique_ptr<CCadEntity> Rectangle(double x, double y, double width, double height) {
  auto e = std::make_unique<CCadEntity>(-1);
  e->SetPath(nullptr, false, KIND_POLYLINE);
  // The first corner is added again as the fifth point, which closes the outline.
  for (auto [px, py] : {std::pair{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}, {x, y}})
    e->AddPoint(px, py);
  e->m_nKind = KIND_POLYLINE;
  return e;
}

}  // namespace

SCamJob SCamJob::FromDialog(const CNewCamProjectDlg& dialog) {
  // The dialog's tolerance is not carried here: its accept() writes it to g_Options.m_dTollUnits,
  // where NewProject picks it up.
  SCamJob job;
  job.unitName = dialog.m_strUnitName;
  job.unitAbbrev = dialog.m_strUnitAbbrev;
  job.mmPerUnit = dialog.m_dUnitFactor;
  job.width = dialog.m_dWidth;
  job.height = dialog.m_dHeight;
  job.thickness = dialog.m_dThickness;
  job.origin = dialog.m_nOrigin;
  job.xOrigin = dialog.m_nXOrigin;
  job.yOrigin = dialog.m_nYOrigin;
  return job;
}

CDocCam::CDocCam() : m_pData(std::make_unique<CDocCamData>()) {
  // The callback holds this document's address, so the model must not outlive the document.
  m_pData->m_fnCamView = [this] { return GetCamView(); };
}

CDocCam::~CDocCam() {
  // The worker uses m_pData, and destroying a std::thread that is still joinable ends the program.
  JoinBackup();
  // The model goes explicitly, while the rest of the document still exists for its view callback.
  m_pData.reset();
}

int CDocCam::OnNewDocument() {
  if (!CMyDocument::OnNewDocument()) return 0;
  CNewCamProjectDlg dialog(nullptr);
  if (dialog.exec() != QDialog::Accepted) return 0;
  return NewProject(SCamJob::FromDialog(dialog));
}

int CDocCam::NewProject(const SCamJob& job) {
  std::string title = platform::LoadString(kIdsUntitled);
  std::replace(title.begin(), title.end(), ' ', '_');
  SetTitle(title);
  auto drawing = std::make_unique<CRBKCurves>();
  drawing->SetUnits(job.unitName, job.unitAbbrev, job.mmPerUnit);
  drawing->m_dScale = 1.0;
  CExtents2D stock;
  // For a width of 300, xOrigin 0 puts the stock at 0 to 300, 1 at -150 to 150 and 2 at -300 to 0;
  // yOrigin does the same with the height.
  const double left = job.xOrigin * job.width * -0.5;
  const double bottom = job.yOrigin * job.height * -0.5;
  stock.Set(left, bottom, left + job.width, bottom + job.height);
  // The stock and the print sheet are made before the base undo state is taken: no undo step
  // removes them.
  CCadEntity* region = drawing->AddNew(nullptr);
  // On failure the local drawing is dropped and the model keeps the one it had.
  if (region->MakeRegion(*Rectangle(left, bottom, job.width, job.height), true) != 1) return 0;
  region->SetLayer(-1);
  // Clamped before the cast: a setting of 300 would otherwise wrap to 44 in a uint8_t.
  region->SetRegionTransparency(
      static_cast<uint8_t>(std::clamp(g_Options.m_nCamMaterialBlockTransparency, 0, 100)));
  region->SetRegionFillColor(static_cast<int16_t>(g_Options.m_iCamMaterialBlockColor));
  int32_t sheetId = 0;
  drawing->EnsurePrintSheet(sheetId);
  // Ownership passes to the model here, and the local pointer is empty afterwards.
  m_pData->AttachDrawing(std::string(), std::move(drawing));
  CCadSizeRecord& size = m_pData->m_Size;
  size.m_dWidth = job.width;
  size.m_dHeight = job.height;
  size.m_dThickness = job.thickness;
  size.m_nOrigin = job.origin;
  size.m_dTolerance = g_Options.m_dTollUnits;
  m_pData->m_rcStored = stock;
  m_pData->m_rcWorkArea = stock;
  SetModifiedFlag(false);
  return 1;
}

int CDocCam::OnOpenDocument(std::string& path) {
  const int result = OpenFile(path, 1);
  g_strCamSwitchName = path;
  // A failed open leaves the current tolerance alone, though the switch name above has already
  // changed.
  if (result) g_Options.m_dTollUnits = m_pData->m_Size.m_dTolerance;
  return result;
}

int CDocCam::OpenFile(const std::string& path, int resetLists) {
  SetPathName(path);
  if (!HasCamExtension(path)) {
    platform::MessageBox(kIdsInvalidFileFormat, platform::MsgIcon::Stop);
    m_bIoResult = 0;
    return 0;
  }
  m_bIoResult = m_pData->Open(path, resetLists != 0, true);
  // The view's pickers follow the tables of the drawing just read.
  if (m_bIoResult)
    if (CViewCam* view = GetCamView()) {
      view->FillLayerCombo();
      view->FillColorCombo();
    }
  return m_bIoResult;
}

int CDocCam::OnSaveDocument(const std::string& path) {
  // The worker and this save must not use the model at the same time.
  JoinBackup();
  // The file stores what the document's CAM view shows.
  if (const CViewCam* view = GetCamView()) m_pData->m_rcStored = view->GetVisibleWorldRect();
  m_bIoResult = m_pData->Save(path, g_Options.m_nZipCamFile != 0);
  // A refused save leaves the document under its name.
  if (m_bIoResult) {
    SetPathName(path);
    // The model's path names its backups.
    m_pData->m_strPathName = path;
    SetModifiedFlag(false);
  }
  return m_bIoResult;
}

int CDocCam::DoSave(const std::string* path, bool replace) {
  return SaveWithName(path, replace, ".ts2", platform::LoadString(kCamFileFilter));
}

int CDocCam::SaveModified() {
  SetModifiedFlag(m_pData->IsModified());
  return CMyDocument::SaveModified();
}

void CDocCam::OnCloseDocument() {
  // The join covers the thread from StartBackup; the loop below polls the model's own flag every
  // 250 ms.
  JoinBackup();
  while (m_pData->m_bBackupRunning) std::this_thread::sleep_for(kBackupPoll);
  if (m_nScriptsRunning > 0) {
    platform::MessageBox(kIdsScriptRunning, platform::MsgIcon::Information);
    return;
  }
  CMyDocument::OnCloseDocument();
}

// ---- Backups

void CDocCam::RedrawAllViews() {
  for (CMyScrollView* view : GetViews())
    if (auto* cam = dynamic_cast<CViewCam*>(view)) cam->RedrawThisView();
}

CViewCam* CDocCam::GetCamView() const { return FindActiveView<CViewCam>(); }

void CDocCam::BackupNow() {
  if (m_nScriptsRunning == 0) m_pData->SaveBackup();
}

bool CDocCam::StartBackup() {
  if (m_nScriptsRunning > 0 || m_bWorkerRunning) return false;
  // A worker that has finished is still joinable, and assigning a new thread over a joinable one
  // ends the program.
  JoinBackup();
  // Set before the thread starts; set afterwards, it could overwrite the worker's false and block
  // later backups.
  m_bWorkerRunning = true;
  m_BackupThread = std::thread([this] {
    m_pData->SaveBackup();
    m_bWorkerRunning = false;
  });
  return true;
}

void CDocCam::JoinBackup() {
  // Repeated calls are harmless, as a joined or never started thread is not joinable. The worker
  // itself must not call this, since a thread cannot join itself.
  if (m_BackupThread.joinable()) m_BackupThread.join();
}
