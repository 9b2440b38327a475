// CStlFile: loading (ASCII or binary detection), saving and per-solid files.
#include "mesh/StlFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>
#include <string_view>

#include "mesh/Scene3D.h"
#include "mesh/StlTextReader.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"

namespace {

constexpr unsigned kIdsUnknownFileFormat = 62981;
constexpr const char* kIdsStlEndOfText = "StlAsciiEndOfText";
constexpr const char* kIdsStlUnexpectedLine = "StlAsciiUnexpectedLine";
constexpr const char* kIdsStlMissingNumbers = "StlAsciiMissingNumbers";
constexpr const char* kIdsStlOutOfRange = "StlCoordinateOutOfRange";
constexpr const char* kIdsStlAllCollapse = "StlAllTrianglesCollapse";

// What the opening bytes of a file (all of it, or its first `bytes.size()` of `length` bytes)
// and its size tell of its form.
struct StlHead {
  // After a UTF-8 byte-order mark and white space, "solid" in any case: worth trying as ASCII.
  bool startsLikeAscii = false;
  // The opening bytes are all white space and more follow: only the whole file tells.
  bool undecided = false;
  // The 80-byte header and the count are there.
  bool hasCount = false;
  uint64_t count = 0;
  uint64_t length = 0;

  StlHead(const uint8_t* bytes, size_t available, uint64_t fileLength) : length(fileLength) {
    size_t i = 0;
    if (available >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
    while (i < available && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
      ++i;
    if (available - i >= 5) {
      startsLikeAscii = true;
      for (size_t k = 0; k < 5; ++k)
        if ((bytes[i + k] | 0x20) != static_cast<uint8_t>("solid"[k])) startsLikeAscii = false;
    } else {
      undecided = available < fileLength;
    }
    hasCount = available >= 84;
    if (hasCount)
      count = static_cast<uint64_t>(bytes[80]) | static_cast<uint64_t>(bytes[81]) << 8 |
              static_cast<uint64_t>(bytes[82]) << 16 | static_cast<uint64_t>(bytes[83]) << 24;
  }

  // The file is exactly an 80-byte header, a count and that many 50-byte triangles. Binary
  // files often carry "solid" in their header; their size tells them from text.
  bool HasExactBinarySize() const { return hasCount && 84 + 50 * count == length; }
  // The size holds the count's triangles and nothing more than a tail shorter than one
  // triangle, which some writers leave behind. Any other file (an image, a truncated file) is
  // no binary STL.
  bool HasBinarySize() const { return hasCount && (length - 84) / 50 == count; }
  bool TryAscii() const { return startsLikeAscii && !HasExactBinarySize(); }
};

// The cause shown after "Failure on <file>" for an ASCII file refused at a line.
std::string AsciiFailureText(const CStlAsciiFailure& failure) {
  switch (failure.fault) {
    case StlAsciiFault::endOfText:
      return platform::FormatC(platform::LoadString(kIdsStlEndOfText).c_str(), failure.line,
                               failure.expected.c_str());
    case StlAsciiFault::unexpectedLine:
      return platform::FormatC(platform::LoadString(kIdsStlUnexpectedLine).c_str(), failure.line,
                               failure.expected.c_str(), failure.found.c_str());
    case StlAsciiFault::missingNumbers:
      return platform::FormatC(platform::LoadString(kIdsStlMissingNumbers).c_str(), failure.line,
                               failure.expected.c_str(), failure.found.c_str());
    case StlAsciiFault::none:
      break;
  }
  return platform::LoadString(kIdsUnknownFileFormat);
}

// Writes the solids through one writer into a file that replaces `name` once complete.
template <typename Fill>
bool WriteStlFile(const std::string& name, Fill fill) {
  return WriteTableFile(name, [&](platform::CBinaryStream& file) {
    CStlBinaryWriter writer(file);
    writer.WriteHeader();
    fill(writer);
    writer.Flush();
  });
}

// True when every corner of the solids is finite and within the float range of the file; else the
// first value outside goes to *outside. Such a value would be written as infinity.
bool CornersFitFloat(const CStlTriangleArray& solids, int first, int last, double* outside) {
  constexpr double kMax = std::numeric_limits<float>::max();
  for (int s = first; s <= last; ++s) {
    const CTriangleArray& triangles = solids[s].triangles;
    for (int i = 0; i < triangles.GetSize(); ++i)
      for (const CPointXYZ& p : triangles[i].vertex)
        for (double v : {p.x, p.y, p.z})
          if (!(std::fabs(v) <= kMax)) {
            *outside = v;
            return false;
          }
  }
  return true;
}

void ReportOutOfRange(const std::string& name, double value) {
  ReportFileFailure(name, platform::FormatC(platform::LoadString(kIdsStlOutOfRange).c_str(), value));
}

// A read stopped by the exception, told with its cause. The binary reader's invalid-file cause is a
// coordinate that is not a number: its other one, a count past the int range, cannot pass the
// check of the count against the file's size.
void ReportReadFailure(const std::string& name, const platform::CFileException& e) {
  if (e.m_cause == platform::CFileException::invalidFile)
    ReportFileFailure(name, platform::LoadString("ReadNotFinite"));
  else
    ReportFileException(name, e);
}

// The solids' triangles as the file holds them; false, reported, when solids that hold triangles
// keep none (every one collapses once its corners are rounded to floats): a file of nothing is
// no save of them.
bool RoundSolids(const CStlTriangleArray& solids, int first, int last, const std::string& name,
                 std::vector<std::vector<CStlFloatTriangle>>* rounded) {
  uint64_t before = 0, after = 0;
  for (int i = first; i <= last; ++i) {
    before += static_cast<uint64_t>(solids[i].GetSize());
    rounded->push_back(CStlBinaryWriter::RoundForFile(solids[i].triangles));
    after += rounded->back().size();
  }
  if (before == 0 || after != 0) return true;
  ReportFileFailure(name, platform::LoadString(kIdsStlAllCollapse));
  return false;
}

}  // namespace

CStlFile::CStlFile(const CStlFile& other) { m_solids.Copy(other.m_solids); }

CStlFile& CStlFile::operator=(const CStlFile& other) {
  if (&other != this) m_solids.Copy(other.m_solids);
  return *this;
}

int CStlFile::Load(const std::string& name) {
  m_solids.RemoveAll();
  platform::CDiskFile file;
  platform::CFileException error(platform::CFileException::none, name);
  if (!file.Open(name, platform::CDiskFile::modeRead, &error)) {
    ReportFileException(name, error);
    return 0;
  }
  std::vector<uint8_t> bytes;
  try {
    const uint64_t length = file.GetLength();
    bytes.resize(static_cast<size_t>(std::min<uint64_t>(length, 4096)));
    file.ReadExact(bytes.data(), bytes.size());
    const StlHead head(bytes.data(), bytes.size(), length);
    if (!head.undecided && !head.TryAscii() && head.HasBinarySize()) {
      // Binary: the triangles are read from the file straight into the solid.
      file.Seek(80);
      CStlTriangleArray solids;
      solids.ReadBinary(file, std::filesystem::path(name).filename().string());
      file.Close();
      m_solids.TakeAll(solids);
      return 1;
    }
    // Text, or a file that only the whole of it can tell: one read, parsed from memory.
    const size_t opened = bytes.size();
    bytes.resize(static_cast<size_t>(length));
    file.ReadExact(bytes.data() + opened, bytes.size() - opened);
    file.Close();
  } catch (const platform::CFileException& e) {
    ReportReadFailure(name, e);
    return 0;
  } catch (const std::bad_alloc&) {
    ReportFileException(name, platform::CFileException(platform::CFileException::genericException, name));
    return 0;
  }
  return ReadFromBytes(std::move(bytes), name);
}

int CStlFile::ReadFromBytes(std::vector<uint8_t> bytes, const std::string& name) {
  m_solids.RemoveAll();
  try {
    CStlTriangleArray solids;
    CStlAsciiFailure asciiFailure;
    const StlHead head(bytes.data(), bytes.size(), bytes.size());
    if (head.TryAscii()) {
      CStlTextReader reader(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      solids.ReadAscii(reader);
      asciiFailure = reader.GetFailure();
    }
    const bool ascii = !solids.IsEmpty();
    if (!ascii) {
      // Neither ASCII nor binary: the ASCII reader's failing line tells more than the size.
      if (!head.HasBinarySize()) {
        ReportFileFailure(name, AsciiFailureText(asciiFailure));
        return 0;
      }
      platform::CMemoryFile memory(std::move(bytes));
      memory.SetFileName(name);
      memory.Seek(80);
      solids.ReadBinary(memory, std::filesystem::path(name).filename().string());
    }
    m_solids.TakeAll(solids);
    // The solids read before one that breaks off are kept; the user is told the file was cut.
    if (ascii && asciiFailure.fault != StlAsciiFault::none && asciiFailure.expected != "\"solid\"")
      ReportFileFailure(name, AsciiFailureText(asciiFailure));
    return 1;
  } catch (const platform::CFileException& e) {
    ReportReadFailure(name, e);
  } catch (const std::bad_alloc&) {
    ReportFileException(name, platform::CFileException(platform::CFileException::genericException, name));
  }
  return 0;
}

int CStlFile::Save(const std::string& name) const {
  uint64_t total = 0;
  for (int i = 0; i < m_solids.GetSize(); ++i) total += static_cast<uint64_t>(m_solids[i].GetSize());
  if (total > UINT32_MAX) {
    ReportFileException(name, platform::CFileException(platform::CFileException::genericException, name));
    return 0;
  }
  double outside = 0.0;
  if (!CornersFitFloat(m_solids, 0, m_solids.GetSize() - 1, &outside)) {
    ReportOutOfRange(name, outside);
    return 0;
  }
  std::vector<std::vector<CStlFloatTriangle>> rounded;
  if (!RoundSolids(m_solids, 0, m_solids.GetSize() - 1, name, &rounded)) return 0;
  total = 0;
  for (const auto& solid : rounded) total += solid.size();
  // Several solids go under one count: a file with one count per solid behind a single header
  // is read back by every program as its first solid only.
  return WriteStlFile(name,
                      [&](CStlBinaryWriter& writer) {
                        writer.WriteCount(static_cast<uint32_t>(total));
                        for (const auto& solid : rounded) writer.WriteTriangles(solid);
                      })
             ? 1
             : 0;
}

int CStlFile::SaveSolidFiles(const std::string& name, unsigned messageId) const {
  const int count = m_solids.GetSize();
  if (count < 2) return Save(name);
  if (messageId != 0) {
    const std::string format = platform::LoadString(messageId);
    platform::MessageBox(platform::FormatC(format.c_str(), count, name.c_str()),
                         platform::MsgIcon::Information, platform::MsgButtons::Ok);
  }
  // Folder (with its separator), base name and extension (from the last dot of the file name).
  const size_t slash = name.find_last_of('/');
  const size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < fileStart) dot = name.size();
  const std::string folder = name.substr(0, fileStart);
  const std::string base = name.substr(fileStart, dot - fileStart);
  const std::string extension = name.substr(dot);
  bool allWritten = true;
  for (int i = 0; i < count; ++i) {
    const std::string fileName =
        platform::FormatC("%s%s#%i%s", folder.c_str(), base.c_str(), i + 1, extension.c_str());
    double outside = 0.0;
    if (!CornersFitFloat(m_solids, i, i, &outside)) {
      ReportOutOfRange(fileName, outside);
      allWritten = false;
      continue;
    }
    std::vector<std::vector<CStlFloatTriangle>> rounded;
    if (!RoundSolids(m_solids, i, i, fileName, &rounded)) {
      allWritten = false;
      continue;
    }
    const auto& solid = rounded.front();
    if (!WriteStlFile(fileName, [&](CStlBinaryWriter& writer) {
          writer.WriteCount(static_cast<uint32_t>(solid.size()));
          writer.WriteTriangles(solid);
        }))
      allWritten = false;
  }
  return allWritten ? 1 : 0;
}

void CStlFile::Scale(double factor) {
  for (int i = 0; i < m_solids.GetSize(); ++i) m_solids[i].Scale(factor);
}

void CStlFile::RemoveDegenerateTriangles() {
  for (int i = 0; i < m_solids.GetSize(); ++i) {
    m_solids[i].triangles.RemoveDegenerate();
    m_solids[i].ResetCaches();
  }
}

void CStlFile::AddToScene(CScene3D& scene, std::string groupName, std::string meshName, bool share,
                          bool showEdges, bool smooth) {
  for (int i = 0; i < m_solids.GetSize(); ++i) {
    CStlTriangleList& solid = m_solids[i];
    if (groupName.empty()) groupName = solid.name;
    if (meshName.empty()) meshName = solid.name;
    CSceneMesh* mesh = scene.groups.FindOrAdd(groupName)->AddMesh();
    mesh->name = meshName;
    mesh->colour = 0xFFFF00;
    mesh->showEdges = showEdges ? 1 : 0;
    mesh->smooth = smooth ? 1 : 0;
    mesh->SetTriangles(solid.triangles, share);
  }
  scene.ComputeBounds();
}
