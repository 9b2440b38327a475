// The document stream of CAD drawing files: header, extents block, the blocks around the drawing
// stream, and the stored extents of a file read without loading it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "cad/model/RBKCurves.h"
#include "cad/model/Symbol.h"
#include "documents/DocCadData.h"
#include "documents/PackedFile.h"
#include "cad/tables/TableLibraries.h"
#include "kernel/GkPrecision.h"
#include "platform/BinaryStream.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

constexpr unsigned kIdsUnknownFormat = 62981;
constexpr size_t kHeaderSize = 9;
// The file history joined the stream with this version.
constexpr std::string_view kFileHistoryVersion = "V0.03";

void WriteRectLRTB(CBinaryStream& file, const CExtents2D& r) {
  WriteDouble(file, r.left);
  WriteDouble(file, r.right);
  WriteDouble(file, r.top);
  WriteDouble(file, r.bottom);
}

CExtents2D ReadRectLRTB(CBinaryStream& file) {
  CExtents2D r;
  r.left = ReadDouble(file);
  r.right = ReadDouble(file);
  r.top = ReadDouble(file);
  r.bottom = ReadDouble(file);
  return r;
}

// The newest stream form only when an entity needs it, as the drawing stream decides.
std::string_view StreamVersion(const CRBKCurves& drawing) {
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (!e->IsDeleted() && e->GetType() > 0 && e->NeedsNewestStream()) return kEntityStreamVersion;
  }
  return kEntityStreamVersionCompatible;
}

// Forwards to the binding in place for its lifetime and notes whether the user was shown a
// message or stopped a progress display, so that a read refused without either can say so.
class MessageWatch : public IUserInterface {
 public:
  MessageWatch() : m_inner(GetUserInterface()) { SetUserInterface(this); }
  ~MessageWatch() override { SetUserInterface(&m_inner); }
  MessageWatch(const MessageWatch&) = delete;
  MessageWatch& operator=(const MessageWatch&) = delete;

  int ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override {
    m_bShown = true;
    return m_inner.ShowMessage(text, icon, buttons);
  }
  std::unique_ptr<IProgress> CreateProgress(const std::string& caption) override {
    return std::make_unique<Progress>(m_inner.CreateProgress(caption), m_bStopped);
  }
  void BeginWaitCursor() override { m_inner.BeginWaitCursor(); }
  void EndWaitCursor() override { m_inner.EndWaitCursor(); }
  void PumpMessages() override { m_inner.PumpMessages(); }
  bool CheckEscape() override { return m_inner.CheckEscape(); }
  void Beep() override { m_inner.Beep(); }
  bool BrowseForFolder(const std::string& title, const std::string& startFolder, bool hideNewFolderButton,
                       std::string* chosen) override {
    return m_inner.BrowseForFolder(title, startFolder, hideNewFolderButton, chosen);
  }

  bool Noticed() const { return m_bShown || m_bStopped; }

 private:
  class Progress : public IProgress {
   public:
    Progress(std::unique_ptr<IProgress> inner, bool& stopped) : m_inner(std::move(inner)), m_stopped(stopped) {}
    void SetText(const std::string& text) override { m_inner->SetText(text); }
    void SetPosition(long long pos, long long total) override { m_inner->SetPosition(pos, total); }
    bool IsStopRequested() const override {
      const bool stop = m_inner->IsStopRequested();
      if (stop) m_stopped = true;
      return stop;
    }

   private:
    std::unique_ptr<IProgress> m_inner;
    bool& m_stopped;
  };

  IUserInterface& m_inner;
  bool m_bShown = false;
  bool m_bStopped = false;
};

// Point kind of a point entity that shows a symbol named by its label.
constexpr int kSymbolPointKind = 1;

}  // namespace

void CDocCadData::RefillUsedSymbols() {
  CSymbolArray used;
  const CRBKCurves& drawing = GetDrawing();
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (e->IsDeleted() || e->GetType() != KIND_POINT || e->GetPointKind() != kSymbolPointKind) continue;
    const std::string name = e->GetPointLabel();
    if (used.FindByName(name)) continue;
    // The library's symbol first; the document's own copy keeps a symbol the library lacks
    // (a model never merged into it) from being dropped from the file.
    const CSymbol* symbol = g_SymbolLibrary.FindByName(name);
    if (!symbol) symbol = m_Symbols.FindByName(name);
    if (symbol) used.Add(*symbol);
  }
  m_Symbols.RemoveAll();
  for (int i = 0; i < used.GetCount(); ++i) m_Symbols.Add(*used.GetAt(i));
}

void CDocCadData::WriteHeader(CBinaryStream& file) {
  char header[kHeaderSize] = {};
  const std::string tag = "ts1" + std::string(StreamVersion(GetDrawing()));
  std::memcpy(header, tag.data(), std::min(tag.size(), kHeaderSize - 1));
  file.Write(header, kHeaderSize);
}

int CDocCadData::ReadHeader(CBinaryStream& file, std::string& version) {
  char header[12] = {};
  file.ReadExact(header, kHeaderSize);
  if (std::memcmp(header, "ts1V", 4) != 0) {
    MessageBox(kIdsUnknownFormat, MsgIcon::Stop);
    return 0;
  }
  version = header + 3;
  if (version.compare(kEntityStreamVersion) > 0) {
    ShowNewerVersion(file, kIdsTableNewerVersion);
    return 0;
  }
  return 1;
}

CExtents2D ReadExtentsBlock(CBinaryStream& file) {
  const CExtents2D r = ReadRectLRTB(file);
  double m = 1000.0;
  if (r.Width() > g_dDrawingTolerance || r.Height() > g_dDrawingTolerance)
    m = std::max({std::fabs(r.left), std::fabs(r.right), std::fabs(r.top), std::fabs(r.bottom)});
  // Only ever widened here: a drawing larger than the kernel's range would lose its precision.
  if (std::isfinite(m) && m > 0.0 && GkGetToleranceRatio() < m) {
    GkSetToleranceFactor(m);
    const double res = 0.02 / m * 0.01;
    GkSetResolution(res > 1e-7 ? 1e-7 : res);
  }
  return r;
}

int CDocCadData::WriteStream(CBinaryStream& file, bool showProgress) {
  CRBKCurves& drawing = GetDrawing();
  WriteHeader(file);
  CExtents2D extents;
  drawing.GetExtents(extents, false);
  WriteRectLRTB(file, extents);
  m_FileHistory.Write(file);
  m_BaseRecord.Write(file);
  drawing.Save(file, false, showProgress);
  m_Raster.WriteBlock(file);
  RefillUsedSymbols();
  m_Symbols.Write(file);
  m_rcExtents.Write(file);
  m_ViewNames.Write(file);
  m_ColorTable.Write(file);
  m_Lineweights.Write(file);
  m_RecordTables.Write(file);
  WriteRectLRTB(file, m_rcLimits);
  WriteUInt32(file, m_bLimits ? 1 : 0);
  return 1;
}

int CDocCadData::ReadStream(CBinaryStream& file, bool resolveFromFile) {
  MessageWatch watch;
  try {
    const int result = ReadBlocks(file, resolveFromFile);
    // Some records refuse without a word (a style whose embedded record does not read): the
    // user still learns that the file was not read.
    if (!result && !watch.Noticed())
      ReportFileException(file.GetFileName(), CFileException(CFileException::invalidFile, file.GetFileName()));
    return result;
  } catch (const CFileException& e) {
    // A stream cut short or holding impossible counts: the drawing read so far stays.
    ReportFileException(file.GetFileName(), e);
    return 0;
  }
}

int CDocCadData::ReadBlocks(CBinaryStream& file, bool resolveFromFile) {
  std::string version;
  if (!ReadHeader(file, version)) return 0;
  ReadExtentsBlock(file);
  if (version.compare(kFileHistoryVersion) >= 0 && !m_FileHistory.Read(file)) return 0;
  if (!m_BaseRecord.Read(file)) return 0;
  if (!GetDrawing().Load(file, true, true, false, resolveFromFile)) return 0;
  // A name no other model holds, unless this model already made its file.
  if (!m_bRasterTempCreated) m_strRasterTempPath = MakeUniqueTempPath("raster.tif");
  const int raster = m_Raster.ReadBlock(file, m_strRasterTempPath);
  if (!m_Raster.m_strRasterFile.empty() && m_Raster.m_strRasterFile == m_strRasterTempPath) m_bRasterTempCreated = true;
  if (!raster) return 0;
  if (!m_Symbols.Read(file)) return 0;
  m_rcExtents.Read(file);
  if (!m_ViewNames.Read(file)) return 0;
  m_ColorTable.Read(file);
  if (!m_Lineweights.Read(file)) return 0;
  CRecordTableList tables;
  if (!tables.Read(file)) return 0;
  m_RecordTables = std::move(tables);
  m_rcLimits = ReadRectLRTB(file);
  m_bLimits = ReadUInt32(file) != 0;
  return 1;
}

namespace {

// The header and extents block of a plain file; a packed one is unpacked once (an archive inside
// the archive is no drawing file).
int ReadStoredExtentsOf(const std::string& path, const std::string& name, CExtents2D& extents, bool unpack) {
  CDiskFile file;
  CFileException error(CFileException::none, name);
  if (!file.Open(path, CDiskFile::modeRead, &error)) {
    ReportFileException(name, error);
    return 0;
  }
  try {
    if (IsPackedFile(file)) {
      file.Close();
      const std::string temp = unpack ? UnpackToTempFile(path) : std::string();
      if (temp.empty()) {
        ReportFileException(name, CFileException(CFileException::invalidFile, name));
        return 0;
      }
      const int result = ReadStoredExtentsOf(temp, name, extents, false);
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return result;
    }
    std::string version;
    if (!CDocCadData::ReadHeader(file, version)) return 0;
    extents = ReadExtentsBlock(file);
    return 1;
  } catch (const CFileException& e) {
    ReportFileException(name, e);
    return 0;
  }
}

}  // namespace

int ReadStoredExtents(const std::string& path, CExtents2D& extents) {
  if (path.empty()) return 0;
  return ReadStoredExtentsOf(path, path, extents, true);
}
