// The CAD document: new, open, save, Save As, close, backups and its views.
#include "cad/view/DocCad.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "cad/view/MyScrollView.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/StyleTables.h"
#include "drawing/tables/TableLibraries.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"
#include "shell/RasterUnit.h"

namespace {

constexpr unsigned kIdsUntitled = 61443;
constexpr unsigned kIdsInvalidFileFormat = 62634;
constexpr unsigned kIdsScriptRunning = 63135;
constexpr unsigned kIdsCadFileFilter = 63902;

constexpr int kMaxNewLinetypes = 70;
constexpr int kMaxNewHatchStyles = 11;
constexpr int kMaxNewTextStyles = 2;

// Adds the named records among the first `limit` of the library to the drawing's table.
template <class Table>
void CopyFirstRecords(const Table& library, Table& table, int limit) {
  // The limit counts library positions, not copied records: with a limit of 2 and the second
  // record unnamed, one record is added and the third is not tried.
  const int count = std::min(library.GetCount(), limit);
  for (int i = 0; i < count; ++i)
    if (library.HasName(i)) table.Add(*library.GetAt(i));
}

// Lower-cases the extension so that "PART.TS1" compares equal to ".ts1"; a name without one gives
// an empty string. The unsigned char parameter keeps tolower defined for bytes above 127.
std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace

CDocCad::CDocCad()
    : m_pData(std::make_unique<CDocCadData>()), m_pDataArray(std::make_unique<CDocCadDataArray>()) {
  m_pData->m_pOwner = this;
  m_pData->m_nDocSerial = m_nDocNumber;
  // The callback captures this document, so the model must not outlive it.
  m_pData->m_fnActiveView = [this] { return GetActiveCadView(); };
}

CDocCad::~CDocCad() {
  // Must come first: the worker still uses m_pData, and destroying a std::thread that is still
  // joinable ends the program.
  JoinBackup();
  m_pData.reset();
  m_pDataArray.reset();
}

int CDocCad::OnNewDocument() {
  if (!CMyDocument::OnNewDocument()) return 0;
  std::string title = platform::LoadString(kIdsUntitled);
  std::replace(title.begin(), title.end(), ' ', '_');
  SetTitle(title);

  auto drawing = std::make_unique<CRBKCurves>();
  // Without a display unit the drawing is in millimetres.
  const bool inches = g_pUnits && g_pUnits->IsInches();
  if (inches)
    drawing->SetUnits("inch", "in", CRasterUnit::kMmPerInch);
  else
    drawing->SetUnits("millimeters", "mm", 1.0);
  drawing->m_dScale = 1.0;
  CopyFirstRecords(g_LinetypeLibrary, *drawing->GetLinetypeTable(), kMaxNewLinetypes);
  CopyFirstRecords(g_HatchStyleLibrary, *drawing->GetHatchStyleTable(), kMaxNewHatchStyles);
  CopyFirstRecords(g_TextStyleLibrary, *drawing->GetTextStyleTable(), kMaxNewTextStyles);
  // The print sheet is made before the base undo state is taken, so that it is no undoable step.
  int32_t sheetId = 0;
  drawing->EnsurePrintSheet(sheetId);
  // Ownership passes to the model here and the local pointer is null afterwards, so all setup
  // through it has to be done above.
  m_pData->AttachDrawing(std::string(), std::move(drawing));
  // The sheet is stored in drawing units, so in inches 297 mm becomes about 11.69.
  if (inches)
    m_pData->m_rcExtents.Set(0.0, 0.0, 297.0 / CRasterUnit::kMmPerInch, 210.0 / CRasterUnit::kMmPerInch);
  else
    m_pData->m_rcExtents.Set(0.0, 0.0, 297.0, 210.0);
  m_pData->m_dLengthTolerance = inches ? 0.001 : 0.02;
  return 1;
}

int CDocCad::OnOpenDocument(std::string& path) {
  // LoadFile may rewrite its argument, so it gets a copy. After importing "plan.dxf" the last
  // document path still holds that name, while the caller's path comes back as "plan.ts1".
  std::string loaded = path;
  const int result = LoadFile(loaded, 1);
  CDocCadData::s_strLastDocumentPath = path;
  if (result) g_Options.m_dTollUnits = m_pData->m_dLengthTolerance;
  if (loaded != path) path = loaded;
  return result;
}

int CDocCad::LoadFile(std::string& path, int flag) {
  m_bImportedNotSaved = false;
  SetPathName(path);
  const std::string ext = LowerExtension(path);
  if (ext == ".ts1") {
    m_bIoResult = m_pData->Open(path, flag != 0, true);
  } else if (ext != ".dxf") {
    platform::MessageBox(kIdsInvalidFileFormat, platform::MsgIcon::Stop);
    m_bIoResult = 0;
  } else {
    m_bIoResult = m_pData->OpenDxf(path, true);
    if (m_bIoResult) {
      path = m_pData->m_strPath;
      SetPathName(path);
      m_bImportedNotSaved = true;
    }
  }
  return m_bIoResult;
}

int CDocCad::OnSaveDocument(const std::string& path) {
  m_bIoResult = m_pData->Save(path, g_Options.m_nZipCadFile != 0);
  // A refused save leaves the document under its name.
  if (m_bIoResult) {
    SetPathName(path);
    // The model's path names its backups.
    m_pData->m_strPath = path;
    SetModifiedFlag(false);
  }
  return m_bIoResult;
}

int CDocCad::DoSave(const std::string* path, bool replace) {
  // Dropping the path makes SaveWithName ask for one. A save with replace false keeps the given
  // path and also leaves the flag set, so the next replacing save still asks.
  if (m_bImportedNotSaved && replace) path = nullptr;
  const int saved = SaveWithName(path, replace, ".ts1", platform::LoadString(kIdsCadFileFilter));
  if (saved && replace) m_bImportedNotSaved = false;
  return saved;
}

int CDocCad::SaveModified() {
  SetModifiedFlag(m_pData->IsModified());
  return CMyDocument::SaveModified();
}

void CDocCad::OnCloseDocument() {
  // The worker is waited for even when the close is then refused because of a running script.
  JoinBackup();
  if (m_nScriptsRunning < 1) {
    CMyDocument::OnCloseDocument();
    return;
  }
  platform::MessageBox(kIdsScriptRunning, platform::MsgIcon::Information);
}

// ---- Backups

void CDocCad::SaveBackup() {
  if (m_nScriptsRunning > 0) return;
  m_pData->SaveBackup();
}

// Runs on the thread that owns the model; only WriteBackup runs on the worker, with a job moved
// into the thread so that it shares no snapshot with the caller.
bool CDocCad::StartBackup() {
  // Joins a worker that has finished but was not yet collected, because assigning to a std::thread
  // that is still joinable ends the program.
  PollBackup();
  if (m_nScriptsRunning > 0 || m_bBackupRunning) return false;
  CDocCadData::CBackupJob job;
  const int changes = m_pData->m_nBackupCount;
  if (!m_pData->PrepareBackup(job)) return false;
  m_nBackupChanges = changes;
  m_bBackupWritten = false;
  // Set before the thread starts; set afterwards, it could overwrite the false of a worker that
  // had already finished and block every later backup.
  m_bBackupRunning = true;
  ++m_nBackupsStarted;
  m_BackupThread = std::thread([this, job = std::move(job)] {
    m_bBackupWritten = m_pData->WriteBackup(job);
    // Cleared last, so that once PollBackup sees false its join has next to nothing to wait for.
    m_bBackupRunning = false;
  });
  return true;
}

// Never waits for a running write: it returns at once while the worker is busy, which suits calls
// from a timer.
void CDocCad::PollBackup() {
  if (!m_BackupThread.joinable() || m_bBackupRunning) return;
  JoinBackup();
}

// Blocks until the worker ends. With 5 changes at the start and 2 made during the write, the count
// goes from 7 to 2; a failed write subtracts nothing, so all 7 stay due. The lower bound of 0
// covers a counter that fell in the meantime.
void CDocCad::JoinBackup() {
  if (!m_BackupThread.joinable()) return;
  m_BackupThread.join();
  // Changes made while the file was written stay counted for the next backup.
  if (m_bBackupWritten && m_pData)
    m_pData->m_nBackupCount = std::max(0, m_pData->m_nBackupCount - m_nBackupChanges);
  m_bBackupWritten = false;
}

// ---- Views

void CDocCad::RedrawAllViews() {
  for (CMyScrollView* view : GetViews())
    if (auto* cad = dynamic_cast<CViewCad*>(view)) cad->Redraw();
}

CViewCad* CDocCad::GetActiveCadView() const { return FindActiveView<CViewCad>(); }
