// The document stream of CAD drawing files: header, extents block, the blocks around the drawing
// stream, and the stored extents of a file read without loading it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "documents/DocCadData.h"
#include "documents/PackedFile.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/TableFile.h"
#include "drawing/tables/TableLibraries.h"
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

// The newest stream form only when an entity needs it, as the drawing stream decides.
std::string_view StreamVersion(const CRBKCurves& drawing) {
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (!e->IsDeleted() && e->GetType() > 0 && e->NeedsNewestStream()) return kEntityStreamVersion;
  }
  return kEntityStreamVersionCompatible;
}

// Point kind of a point entity that shows a symbol named by its label.
constexpr int kSymbolPointKind = 1;

}  // namespace

void CDocCadData::RefillUsedSymbols() { RefillUsedSymbols(GetDrawing(), m_Symbols); }

void CDocCadData::RefillUsedSymbols(const CRBKCurves& drawing, CSymbolArray& symbols) {
  CSymbolArray used;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (e->IsDeleted() || e->GetType() != KIND_POINT || e->GetPointKind() != kSymbolPointKind) continue;
    const std::string name = e->GetPointLabel();
    if (used.FindByName(name)) continue;
    // The library's symbol first; the document's own copy keeps a symbol the library lacks
    // (a model never merged into it) from being dropped from the file.
    const CSymbol* symbol = g_SymbolLibrary.FindByName(name);
    if (!symbol) symbol = symbols.FindByName(name);
    if (symbol) used.Add(*symbol);
  }
  symbols.RemoveAll();
  for (int i = 0; i < used.GetCount(); ++i) symbols.Add(*used.GetAt(i));
}

void CDocCadData::WriteHeader(CBinaryStream& file) {
  char header[kHeaderSize] = {};
  const std::string tag = "ts1" + std::string(StreamVersion(GetDrawing()));
  std::memcpy(header, tag.data(), std::min(tag.size(), kHeaderSize - 1));
  file.Write(header, kHeaderSize);
}

EReadStatus CDocCadData::ReadHeader(CBinaryStream& file, std::string& version) {
  char header[12] = {};
  file.ReadExact(header, kHeaderSize);
  if (std::memcmp(header, "ts1V", 4) != 0) {
    MessageBox(kIdsUnknownFormat, MsgIcon::Stop);
    return EReadStatus::reported;
  }
  version = header + 3;
  if (version.compare(kEntityStreamVersion) > 0) {
    ShowNewerVersion(file, kIdsTableNewerVersion);
    return EReadStatus::reported;
  }
  return EReadStatus::ok;
}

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

CExtents2D ReadExtentsBlock(CBinaryStream& file) {
  const CExtents2D r = ReadRectLRTB(file);
  if (!r.IsFinite()) return r;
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
  WriteRectLRTB(file, drawing.GetStoredExtents());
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
  // A stream cut short or holding impossible counts is reported; the drawing read so far stays.
  return ReportReadStatus(file.GetFileName(), ReadStreamReporting(file, resolveFromFile)) ? 1 : 0;
}

EReadStatus CDocCadData::ReadStreamReporting(CBinaryStream& file, bool resolveFromFile) {
  return ReadReportingErrors(file, file.GetFileName(), [this, resolveFromFile](CBinaryStream& f) {
    return ReadBlocks(f, resolveFromFile);
  });
}

EReadStatus CDocCadData::ReadBlocks(CBinaryStream& file, bool resolveFromFile) {
  std::string version;
  EReadStatus status = ReadHeader(file, version);
  if (status != EReadStatus::ok) return status;
  // Non-finite extents come from no drawing this program writes.
  if (!ReadExtentsBlock(file).IsFinite()) return EReadStatus::nonFinite;
  if (version.compare(kFileHistoryVersion) >= 0) status = m_FileHistory.Read(file);
  if (status == EReadStatus::ok) status = m_BaseRecord.Read(file);
  if (status == EReadStatus::ok) status = GetDrawing().Load(file, true, true, false, resolveFromFile);
  if (status != EReadStatus::ok) return status;
  // A file of this model's own (taken by creating it, so no other model or process shares it),
  // kept while the model uses it for its raster.
  const bool reserved = !m_bRasterTempCreated;
  if (reserved) m_strRasterTempPath = MakeUniqueTempPath("raster.tif");
  status = m_Raster.ReadBlock(file, m_strRasterTempPath);
  if (!m_Raster.m_strRasterFile.empty() && m_Raster.m_strRasterFile == m_strRasterTempPath) {
    m_bRasterTempCreated = true;
  } else if (reserved && !m_strRasterTempPath.empty()) {
    std::error_code ec;
    std::filesystem::remove(m_strRasterTempPath, ec);
    m_strRasterTempPath.clear();
  }
  if (status == EReadStatus::ok) status = m_Symbols.Read(file);
  if (status != EReadStatus::ok) return status;
  m_rcExtents.Read(file);
  status = m_ViewNames.Read(file);
  if (status != EReadStatus::ok) return status;
  m_ColorTable.Read(file);
  status = m_Lineweights.Read(file);
  CRecordTableList tables;
  if (status == EReadStatus::ok) status = tables.Read(file);
  if (status != EReadStatus::ok) return status;
  m_RecordTables = std::move(tables);
  m_rcLimits = ReadRectLRTB(file);
  m_bLimits = ReadUInt32(file) != 0;
  return EReadStatus::ok;
}

namespace {

// The header and extents block of a plain file; a packed one is unpacked once (an archive inside
// the archive is no drawing file). Messages name name.
EReadStatus ReadStoredExtentsOf(const std::string& path, const std::string& name, CExtents2D& extents,
                                bool unpack) {
  bool packed = false;
  const EReadStatus status = ReadTableFile(
      path,
      [&](CBinaryStream& file) {
        packed = IsPackedFile(file);
        if (packed) return EReadStatus::ok;
        std::string version;
        const EReadStatus header = CDocCadData::ReadHeader(file, version);
        if (header != EReadStatus::ok) return header;
        extents = ReadExtentsBlock(file);
        return extents.IsFinite() ? EReadStatus::ok : EReadStatus::nonFinite;
      },
      name);
  if (!packed || status != EReadStatus::ok) return status;
  const std::string temp = unpack ? UnpackToTempFile(path) : std::string();
  if (temp.empty()) return EReadStatus::refused;
  const EReadStatus result = ReadStoredExtentsOf(temp, name, extents, false);
  std::error_code ec;
  std::filesystem::remove(temp, ec);
  return result;
}

}  // namespace

int ReadStoredExtents(const std::string& path, CExtents2D& extents) {
  if (path.empty()) return 0;
  return ReportReadStatus(path, ReadStoredExtentsOf(path, path, extents, true)) ? 1 : 0;
}
