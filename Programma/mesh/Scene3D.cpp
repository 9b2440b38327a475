// The scene model: containers, item records, bounds and the .k3v stream form.
#include "mesh/Scene3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "mesh/ArchiveRecords.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "shell/VersionTag.h"

namespace {

// Holds a scene as a tree and moves it to and from a stream. CScene3D owns a list of groups, a
// group owns four lists of items, and a raster group owns tiles. Write and Read descend this tree
// in the same order, each record opening with a version tag, so a field added to one side needs
// its match on the other. CScene3D::Write sets displayForm, which items look up through their
// owner pointer to choose between geometry and ready display data. Bounds and alpha are worked out
// by walking the same tree.
constexpr std::string_view kTag2 = "v2.00";
constexpr std::string_view kTag1 = "v1.00";
// Tile images pass through a buffer of this many bytes, so a large image is not held in memory
// whole.
constexpr size_t kImageChunk = 100000;

// A 32-bit length comes first and no terminator follows: "abc" takes 4 + 3 = 7 bytes and an empty
// string takes 4.
void WriteString(platform::CBinaryStream& f, const std::string& s) {
  platform::WriteUInt32(f, static_cast<uint32_t>(s.size()));
  if (!s.empty()) f.Write(s.data(), s.size());
}

std::string ReadString(platform::CBinaryStream& f) {
  const uint32_t n = platform::ReadUInt32(f);
  // Checked before the string is allocated, so a false length does not cost memory.
  f.Require(n);
  std::string s(n, '\0');
  if (n) f.ReadExact(s.data(), n);
  return s;
}

void WriteBlock(platform::CBinaryStream& f, const std::vector<uint8_t>& block) {
  platform::WriteUInt32(f, static_cast<uint32_t>(block.size()));
  if (!block.empty()) f.Write(block.data(), block.size());
}

// A block whose stated length does not fit the rest of the stream is refused before allocating.
std::vector<uint8_t> ReadBlock(platform::CBinaryStream& f) {
  const uint32_t n = platform::ReadUInt32(f);
  f.Require(n);
  std::vector<uint8_t> block(n);
  if (n) f.ReadExact(block.data(), n);
  return block;
}

// A triangle corner converts to a CPoint3D on the way in, so corners and points share this 24-byte
// form, which has no flag byte.
void WritePoint(platform::CBinaryStream& f, const CPoint3D& p) {
  platform::WriteDouble(f, p.x);
  platform::WriteDouble(f, p.y);
  platform::WriteDouble(f, p.z);
}

// Coordinates read from a scene must be finite: a record holding a NaN or an infinity is one the
// reader cannot follow (the stream's invalid-file cause, which the file's reader reports).
void RequireFinite(platform::CBinaryStream& f, bool finite) {
  if (!finite) throw platform::CFileException(platform::CFileException::invalidFile, f.GetFileName());
}

bool IsFinite(const CPointXYZ& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

void RequireFinite(platform::CBinaryStream& f, const CTriangleArray& triangles) {
  for (int i = 0; i < triangles.GetSize(); ++i)
    for (const CPointXYZ& v : triangles[i].vertex) RequireFinite(f, IsFinite(v));
}

void RequireFinite(platform::CBinaryStream& f, const CPoint3DArray& points) {
  for (int i = 0; i < points.GetSize(); ++i) RequireFinite(f, IsFinite(points[i]));
}

// The first `floats` floats of every whole vertex of a display-form block (its position, and its
// normal where it has one).
void RequireFinite(platform::CBinaryStream& f, const std::vector<uint8_t>& block, unsigned stride,
                   unsigned floats) {
  // Stops at the last whole vertex: with a stride of 24, a block of 60 bytes is tested at 0 and
  // 24. The callers compare the block's size with the stated count themselves.
  for (size_t at = 0; at + stride <= block.size(); at += stride)
    for (unsigned k = 0; k < floats; ++k) {
      float v;
      // Copied out because a byte buffer need not be aligned for a float, and reading it through a
      // float pointer would break the aliasing rules.
      std::memcpy(&v, block.data() + at + 4 * k, sizeof v);
      RequireFinite(f, std::isfinite(v));
    }
}

CPoint3D ReadPoint(platform::CBinaryStream& f) {
  const double x = platform::ReadDouble(f);
  const double y = platform::ReadDouble(f);
  const double z = platform::ReadDouble(f);
  const CPoint3D p(x, y, z);
  RequireFinite(f, IsFinite(p));
  return p;
}

// The feature edges of the geometry form: start points, then end points.
bool ReadEdges(platform::CBinaryStream& f, CPoint3DArray& starts, CPoint3DArray& ends) {
  if (!starts.Read(&f, false) || !ends.Read(&f, false)) return false;
  RequireFinite(f, starts);
  RequireFinite(f, ends);
  return true;
}

// Reads a list's count and checks that count records of at least minRecord bytes remain.
uint32_t ReadCount(platform::CBinaryStream& f, unsigned minRecord) {
  const uint32_t count = platform::ReadUInt32(f);
  mesh::RequireRecords(f, count, minRecord);
  return count;
}

// Smallest possible record sizes: a tag and the fixed fields.
constexpr unsigned kMinGroup = 9 + 4 + 4 + 2 * 13;
// Counts the older record, which lacks the name, visibility and form: colour, sidedness and pass
// in 12 bytes, then an empty triangle list of 13. The minimum must fit the shortest valid record,
// or short old files would be refused.
constexpr unsigned kMinColourMesh = 9 + 12 + 13;
constexpr unsigned kMinRasterGroup = 9 + 4 + 12;
// Two integers, six corners of 24 bytes, and the lengths of an empty name and an absent image give
// 9 + 8 + 144 + 8 = 169 bytes.
constexpr unsigned kMinTile = 9 + 8 + 6 * 24 + 8;
constexpr unsigned kMinMesh = 9 + 4 + 24;
// Again the older record is the shortest: six integers, the fixed normal and an empty point list,
// 70 bytes in all.
constexpr unsigned kMinSolid = 9 + 6 * 4 + 24 + 13;

template <class T>
bool WriteItems(platform::CBinaryStream& f, std::vector<std::unique_ptr<T>>& items) {
  WriteVersionTag(f, kTag2);
  platform::WriteUInt32(f, static_cast<uint32_t>(items.size()));
  for (auto& item : items)
    if (!item->Write(&f)) break;
  return true;
}

// Deletes the items, then reads them; a failing item stays, partly read.
template <class T>
bool ReadItems(platform::CBinaryStream& f, std::vector<std::unique_ptr<T>>& items, CScene3D* owner,
               unsigned minRecord) {
  // The old items go before the tag is checked, so a refused list leaves the container empty
  // rather than unchanged.
  items.clear();
  if (!ReadVersionTag(f, kTag2)) return false;
  const uint32_t count = ReadCount(f, minRecord);
  for (uint32_t i = 0; i < count; ++i) {
    items.push_back(std::make_unique<T>(owner));
    if (!items.back()->Read(&f)) return false;
  }
  return true;
}

}  // namespace

// ---- items ---------------------------------------------------------------------------------

CSceneMaterial::CSceneMaterial(CScene3D* owner) : name(platform::LoadString(kIdsUnnamed)), owner(owner) {}

bool CSceneMaterial::Write(platform::CBinaryStream* file) {
  if (!file) return false;
  // An item without a scene is written in display form.
  uint32_t form = owner ? owner->displayForm : 1;
  // An item loaded in display form has no triangles to write, so its display data is kept instead
  // of saving an empty list.
  if (form == 0 && triangles.IsEmpty() && !vertexData.empty()) form = 1;
  WriteVersionTag(*file, kTag2);
  WriteString(*file, name);
  platform::WriteInt32(*file, visible);
  platform::WriteUInt32(*file, colour);
  platform::WriteInt32(*file, doubleSided);
  platform::WriteInt32(*file, pass);
  platform::WriteUInt32(*file, form);
  if (form == 0) return triangles.Write(file);
  // Display data is built here when the item has none yet. If that fails, a count of 0 and an
  // empty block are written, a pair that Read accepts.
  if (vertexData.empty() && !BuildVertexCache(255)) {
    triangleCount = 0;
    vertexData.clear();
  }
  platform::WriteUInt32(*file, triangleCount);
  WriteBlock(*file, vertexData);
  return true;
}

bool CSceneMaterial::Read(platform::CBinaryStream* file) {
  if (!file) return false;
  std::string tag;
  if (!ReadVersionTag(*file, kTag2, kIdsNewerVersion, &tag)) return false;
  uint32_t form = 0;
  // Tags have a fixed width, so comparing them as text orders them by version. An older record
  // starts directly at colour; name and visible then keep their present values.
  if (tag >= kTag2) {
    name = ReadString(*file);
    visible = platform::ReadInt32(*file);
  }
  colour = platform::ReadUInt32(*file);
  doubleSided = platform::ReadInt32(*file);
  pass = platform::ReadInt32(*file);
  // An older record has no form field, so form stays 0 and triangles follow.
  if (tag >= kTag2) form = platform::ReadUInt32(*file);
  if (form == 0) {
    if (!triangles.Read(file)) return false;
    RequireFinite(*file, triangles);
    return true;
  }
  triangleCount = platform::ReadUInt32(*file);
  vertexData = ReadBlock(*file);
  RequireFinite(*file, vertexData, kVertexSize, 6);
  // Data that does not hold the stated triangles cannot be drawn or written again as it is.
  if (vertexData.size() != uint64_t{triangleCount} * 3 * kVertexSize) return false;
  return true;
}

CSceneTexture::CSceneTexture(CScene3D* owner) : owner(owner) {}

CSceneTexture::~CSceneTexture() {
  // Read sets temporary on the image file it unpacked, so that file lives as long as its tile. A
  // path set in another way is left on disk while temporary stays zero.
  if (temporary && !path.empty()) {
    std::error_code ec;
    // The error_code overload is used because a failed removal must not throw out of a destructor.
    std::filesystem::remove(path, ec);
  }
}

// The quad is cut along p1-p3, and both halves keep the order of the corners, so they face the
// same way. Setting vertexCount also marks the tile as filled, which RemoveEmptyTiles looks at.
void CSceneTexture::SetCorners(CPoint3D p1, CPoint3D p2, CPoint3D p3, CPoint3D p4) {
  triangles[0] = CTriangle3D(p1, p2, p3);
  triangles[1] = CTriangle3D(p1, p3, p4);
  vertexCount = 6;
}

bool CSceneTexture::Write(platform::CBinaryStream* file) {
  if (!file) return false;
  WriteVersionTag(*file, kTag1);
  platform::WriteInt32(*file, visible);
  platform::WriteInt32(*file, vertexCount);
  for (const CTriangle3D& t : triangles)
    for (const CPointXYZ& p : t.vertex) WritePoint(*file, p);
  WriteString(*file, name);
  std::ifstream image;
  std::error_code ec;
  if (!name.empty() && !path.empty() && std::filesystem::is_regular_file(path, ec))
    image.open(path, std::ios::binary);
  const uint64_t length = image.is_open() ? std::filesystem::file_size(path, ec) : 0;
  // An image that is absent, cannot be opened or is too long for the 32-bit field is stored as
  // length 0. The tile is still written, and Read then creates no file for it.
  if (!image.is_open() || ec || length > UINT32_MAX) {
    platform::WriteUInt32(*file, 0);
    return true;
  }
  // The length field is patched when the file turns out shorter than its size said.
  const uint64_t lengthAt = file->GetPosition();
  platform::WriteUInt32(*file, static_cast<uint32_t>(length));
  std::vector<char> chunk(kImageChunk);
  uint64_t copied = 0;
  while (copied < length) {
    // The last request is cut to what is left: 250000 bytes go as 100000, 100000 and 50000. A file
    // that grew meanwhile is copied only up to the length already written.
    image.read(chunk.data(), static_cast<std::streamsize>(std::min<uint64_t>(kImageChunk, length - copied)));
    const auto got = static_cast<size_t>(image.gcount());
    if (got == 0) break;
    file->Write(chunk.data(), got);
    copied += got;
  }
  if (copied != length) {
    const uint64_t end = file->GetPosition();
    file->Seek(lengthAt);
    platform::WriteUInt32(*file, static_cast<uint32_t>(copied));
    // The position must return to the end, or the next record would overwrite the image just
    // written.
    file->Seek(end);
  }
  return true;
}

bool CSceneTexture::Read(platform::CBinaryStream* file) {
  if (!file) return false;
  if (!ReadVersionTag(*file, kTag1)) return false;
  visible = platform::ReadInt32(*file);
  vertexCount = platform::ReadInt32(*file);
  CPoint3D corners[6];
  for (CPoint3D& p : corners) p = ReadPoint(*file);
  triangles[0] = CTriangle3D(corners[0], corners[1], corners[2]);
  triangles[1] = CTriangle3D(corners[3], corners[4], corners[5]);
  name = ReadString(*file);
  const uint32_t length = platform::ReadUInt32(*file);
  file->Require(length);
  if (length == 0) return true;
  std::string target;
  if (!name.empty()) {
    // Returns an empty name when the folder does not exist or the stored name is not a bare file
    // name; the image is then skipped.
    target = NextFreeFileName(owner ? owner->TileFolder() : g_strRasterFolder, name);
  }
  std::ofstream out;
  if (!target.empty()) out.open(target, std::ios::binary | std::ios::trunc);
  std::vector<char> chunk(kImageChunk);
  uint32_t left = length;
  while (left > 0) {
    const size_t n = std::min<size_t>(kImageChunk, left);
    // The bytes are consumed even when there is no file to put them in, since the next record
    // starts right after them.
    file->ReadExact(chunk.data(), n);
    if (out.is_open()) out.write(chunk.data(), static_cast<std::streamsize>(n));
    left -= static_cast<uint32_t>(n);
  }
  if (out.is_open()) {
    out.close();
    // path changes only after a file was opened, and temporary then makes the destructor delete
    // it.
    path = target;
    temporary = 1;
  }
  return true;
}

CSceneObjectArray::CSceneObjectArray(CScene3D* owner)
    : name(platform::LoadString(kIdsUnnamed)), owner(owner) {}

CSceneTexture* CSceneObjectArray::AddNew() {
  tiles.push_back(std::make_unique<CSceneTexture>(owner));
  return tiles.back().get();
}

void CSceneObjectArray::RemoveEmptyTiles() {
  // A tile counts as empty by its vertexCount alone, whether or not it has an image path.
  std::erase_if(tiles, [](const auto& t) { return t->vertexCount == 0; });
}

bool CSceneObjectArray::Write(platform::CBinaryStream* file) {
  if (!file) return false;
  WriteVersionTag(*file, kTag2);
  WriteString(*file, name);
  platform::WriteInt32(*file, visible);
  platform::WriteInt32(*file, pass);
  platform::WriteUInt32(*file, static_cast<uint32_t>(tiles.size()));
  for (auto& tile : tiles)
    if (!tile->Write(file)) break;
  return true;
}

bool CSceneObjectArray::Read(platform::CBinaryStream* file) {
  if (!file) return false;
  // Destroying the old tiles also removes their temporary image files, so this comes before the
  // new tiles look for free names.
  tiles.clear();
  if (!ReadVersionTag(*file, kTag2)) return false;
  name = ReadString(*file);
  visible = platform::ReadInt32(*file);
  pass = platform::ReadInt32(*file);
  const uint32_t count = ReadCount(*file, kMinTile);
  for (uint32_t i = 0; i < count; ++i)
    if (!AddNew()->Read(file)) return false;
  return true;
}

// source starts at the mesh's own empty list, so it can be read before SetTriangles is called.
CSceneMesh::CSceneMesh(CScene3D* owner)
    : name(platform::LoadString(kIdsUnnamed)), source(&ownTriangles), owner(owner) {}

// By reference the mesh keeps a pointer to the caller's list, which must then outlive the link;
// otherwise the triangles are copied. Either way sourceCount records the size that CheckSource
// compares later, and the feature edges are rebuilt from the new source.
bool CSceneMesh::SetTriangles(CTriangleArray& solid, bool byReference) {
  if (byReference) {
    source = &solid;
  } else {
    ownTriangles.RemoveAll();
    ownTriangles.Reserve(solid.GetSize());
    for (int i = 0; i < solid.GetSize(); ++i) ownTriangles.AddNew() = solid[i];
    source = &ownTriangles;
  }
  sourceCount = source->GetSize();
  BuildFeatureEdges();
  return true;
}

// Call this before using source. It reads the linked list's size, so that list must still exist.
// If 12 triangles were linked and 10 are there now, the mesh falls back to its own list and the
// result is false.
bool CSceneMesh::CheckSource() {
  if (!source || source == &ownTriangles) {
    source = &ownTriangles;
    return true;
  }
  if (source->GetSize() == sourceCount) return true;
  source = &ownTriangles;
  sourceCount = ownTriangles.GetSize();
  return false;
}

// The file's length picks the direction: a filled file is read into this mesh, and an empty one is
// filled from solid. A failure either way detaches the file and returns false.
bool CSceneMesh::CacheInMemFile(CTriangleArray& solid, platform::CMemoryFile& file) {
  if (file.GetLength() > 0) {
    file.Seek(0);
    bool read = false;
    // A refused record returns false and a damaged one throws; both are treated as a cache that
    // cannot be used.
    try {
      read = Read(&file);
    } catch (const platform::CFileException&) {
    }
    if (read) return true;
    file.Detach();
    return false;
  }
  // A copy rather than a link: the stage meshes and elements that fill the caches are rebuilt
  // and deleted while their scenes live on.
  SetTriangles(solid, false);
  // The caches are built from the triangles just copied, so SetTriangles has to come first, and
  // Write comes last to store what they hold.
  if (!BuildTriangleCache(255) || !BuildLineCache() || !Write(&file)) {
    file.Detach();
    return false;
  }
  return true;
}

bool CSceneMesh::Write(platform::CBinaryStream* file) {
  if (!file) return false;
  // Settles which list is current before its emptiness decides the form.
  CheckSource();
  uint32_t form = owner ? owner->displayForm : 1;
  if (form == 0 && source->IsEmpty() && !triangleData.empty()) form = 1;
  WriteVersionTag(*file, kTag2);
  WriteString(*file, name);
  // Read takes these five integers one by one in this same order, the colour as unsigned.
  for (int32_t v : {visible, static_cast<int32_t>(colour), doubleSided, frontClockwise, pass})
    platform::WriteInt32(*file, v);
  platform::WriteUInt32(*file, form);
  if (form == 0) {
    source->Write(file);
  } else {
    if (triangleData.empty() && !BuildTriangleCache(255)) {
      triangleVertexCount = 0;
      triangleData.clear();
    }
    platform::WriteUInt32(*file, triangleVertexCount);
    WriteBlock(*file, triangleData);
  }
  for (int32_t v : {mirrorY, showEdges, smooth}) platform::WriteInt32(*file, v);
  transform.Write(file);
  if (form == 0) {
    edgeStarts.Write(file, false);
    edgeEnds.Write(file, false);
  } else {
    if (lineData.empty() && !BuildLineCache()) {
      lineCount = 0;
      lineData.clear();
    }
    // Count and block must agree because Read compares them. A build that succeeds without
    // producing a line also ends up as 0 with an empty block.
    if (lineData.empty()) lineCount = 0;
    platform::WriteUInt32(*file, lineCount);
    WriteBlock(*file, lineData);
  }
  return true;
}

bool CSceneMesh::Read(platform::CBinaryStream* file) {
  if (!file) return false;
  if (!ReadVersionTag(*file, kTag2)) return false;
  name = ReadString(*file);
  visible = platform::ReadInt32(*file);
  colour = platform::ReadUInt32(*file);
  doubleSided = platform::ReadInt32(*file);
  frontClockwise = platform::ReadInt32(*file);
  pass = platform::ReadInt32(*file);
  // The form comes from the record, not from the scene's displayForm, so either form can be
  // loaded.
  const uint32_t form = platform::ReadUInt32(*file);
  bool ok = true;
  if (form == 0) {
    ok = ownTriangles.Read(file);
    if (ok) RequireFinite(*file, ownTriangles);
  } else {
    triangleVertexCount = platform::ReadUInt32(*file);
    triangleData = ReadBlock(*file);
    RequireFinite(*file, triangleData, kVertexSize, 6);
    // The product is taken in 64 bits, so a huge count cannot wrap round and match a short block.
    ok = triangleData.size() == uint64_t{triangleVertexCount} * kVertexSize;
  }
  // Done before the result is looked at, so a failed read also drops a link to a caller's list.
  source = &ownTriangles;
  sourceCount = ownTriangles.GetSize();
  if (!ok) return false;
  mirrorY = platform::ReadInt32(*file);
  showEdges = platform::ReadInt32(*file);
  smooth = platform::ReadInt32(*file);
  if (!transform.Read(file)) return false;
  if (form == 0) return ReadEdges(*file, edgeStarts, edgeEnds);
  lineCount = platform::ReadUInt32(*file);
  lineData = ReadBlock(*file);
  RequireFinite(*file, lineData, kLineVertexSize, 3);
  // A line has two vertices, so 12 lines need 24 vertex records.
  return lineData.size() == uint64_t{lineCount} * 2 * kLineVertexSize;
}

CSolid3D::CSolid3D(CScene3D* owner) : name(platform::LoadString(kIdsUnnamed)), owner(owner) {
  ResetDeviceState();
}

// Clears the built display data and its counts but leaves points, edges and transform alone, so
// Write can build the data again from them.
void CSolid3D::ResetDeviceState() {
  emissiveFactor = 0.3 / 255.0;
  colourFactor = 0.7;
  vertexCount = 0;
  edgeCount = 0;
  vertexData.clear();
  edgeData.clear();
}

bool CSolid3D::Write(platform::CBinaryStream* file) {
  if (!file) return false;
  uint32_t form = owner ? owner->displayForm : 1;
  // A solid loaded in display form has no points, so its vertex data is saved rather than an empty
  // point list.
  if (form == 0 && points.IsEmpty() && !vertexData.empty()) form = 1;
  WriteVersionTag(*file, kTag2);
  WriteString(*file, name);
  for (int32_t v : {visible, static_cast<int32_t>(colour), primitiveKind, flipNormals, twoSided,
                    cullCounterClockwise, pass, useFixedNormal})
    platform::WriteInt32(*file, v);
  WritePoint(*file, fixedNormal);
  platform::WriteUInt32(*file, form);
  if (form == 0) {
    if (!points.Write(file, false)) return false;
  } else {
    if (vertexData.empty() && !BuildVertexData(255)) vertexCount = 0;
    // An empty block is paired with count 0 whatever vertexCount holds, as Read compares the two.
    platform::WriteUInt32(*file, vertexData.empty() ? 0 : vertexCount);
    WriteBlock(*file, vertexData);
  }
  platform::WriteInt32(*file, mirrorY);
  if (!transform.Write(file)) return false;
  if (form == 0) return edgeStarts.Write(file, false) && edgeEnds.Write(file, false);
  if (edgeData.empty() && !BuildEdgeData()) edgeCount = 0;
  platform::WriteUInt32(*file, edgeData.empty() ? 0 : edgeCount);
  WriteBlock(*file, edgeData);
  return true;
}

bool CSolid3D::Read(platform::CBinaryStream* file) {
  if (!file) return false;
  std::string tag;
  if (!ReadVersionTag(*file, kTag2, kIdsNewerVersion, &tag)) return false;
  // The older record differs at both ends: it lacks name, visibility and colour here, and stops
  // after its points.
  const bool current = tag >= kTag2;
  if (current) {
    name = ReadString(*file);
    visible = platform::ReadInt32(*file);
    colour = platform::ReadUInt32(*file);
  }
  primitiveKind = platform::ReadInt32(*file);
  flipNormals = platform::ReadInt32(*file);
  twoSided = platform::ReadInt32(*file);
  cullCounterClockwise = platform::ReadInt32(*file);
  pass = platform::ReadInt32(*file);
  useFixedNormal = platform::ReadInt32(*file);
  fixedNormal = ReadPoint(*file);
  if (!current) {
    // Older records hold the points only: the mirror and transform take their defaults, the
    // normals turn the other way and the feature edges are computed.
    const bool ok = points.Read(file, false);
    if (ok) RequireFinite(*file, points);
    flipNormals = !flipNormals;
    mirrorY = 0;
    transform.SetIdentity();
    // The faces are needed only to derive the feature edges. A primitive kind not handled below
    // leaves the list empty.
    CTriangleArray faces;
    const int n = points.GetSize();
    const auto& p = points;
    if (primitiveKind == kTriangleList) {
      for (int i = 0; i + 2 < n; i += 3) faces.Add(p[i], p[i + 1], p[i + 2]);
    } else if (primitiveKind == kFlatStrip) {
      for (int i = 2; i < n; ++i) {
        // Every second triangle of a strip runs the other way round, so its first two points are
        // swapped: points 0 to 3 give (0, 1, 2) and (2, 1, 3), both facing the same side.
        if (i % 2 == 0) {
          faces.Add(p[i - 2], p[i - 1], p[i]);
        } else {
          faces.Add(p[i - 1], p[i - 2], p[i]);
        }
      }
    } else if (primitiveKind == kFlatFan) {
      // The triangles share point 0: four points give (0, 1, 2) and (0, 2, 3).
      for (int i = 2; i < n; ++i) faces.Add(p[0], p[i - 1], p[i]);
    }
    BuildFeatureEdges(faces);
    // The result of reading the points is returned last, so the defaults and edges are set even
    // when that read was refused.
    return ok;
  }
  const uint32_t form = platform::ReadUInt32(*file);
  if (form == 0) {
    if (!points.Read(file, false)) return false;
    RequireFinite(*file, points);
  } else {
    vertexCount = platform::ReadUInt32(*file);
    vertexData = ReadBlock(*file);
    RequireFinite(*file, vertexData, kVertexSize, 6);
    // Data that does not hold the stated vertices cannot be drawn or written again as it is.
    if (vertexData.size() != uint64_t{vertexCount} * kVertexSize) return false;
  }
  mirrorY = platform::ReadInt32(*file);
  if (!transform.Read(file)) return false;
  if (form == 0) return ReadEdges(*file, edgeStarts, edgeEnds);
  edgeCount = platform::ReadUInt32(*file);
  edgeData = ReadBlock(*file);
  RequireFinite(*file, edgeData, kEdgeVertexSize, 3);
  return edgeData.size() == uint64_t{edgeCount} * 2 * kEdgeVertexSize;
}

// ---- groups and the scene ------------------------------------------------------------------

CSceneMaterial* CSceneGroup::AddColourMesh() {
  // The item takes over the group's owner, through which it finds displayForm. Items are held by
  // unique_ptr, so the returned pointer stays valid while the list grows, until the item is
  // removed.
  colourMeshes.push_back(std::make_unique<CSceneMaterial>(owner));
  return colourMeshes.back().get();
}

CSceneObjectArray* CSceneGroup::AddRasterGroup() {
  rasterGroups.push_back(std::make_unique<CSceneObjectArray>(owner));
  return rasterGroups.back().get();
}

CSceneMesh* CSceneGroup::AddMesh() {
  meshes.push_back(std::make_unique<CSceneMesh>(owner));
  return meshes.back().get();
}

CSolid3D* CSceneGroup::AddSolid() {
  solids.push_back(std::make_unique<CSolid3D>(owner));
  return solids.back().get();
}

void CSceneGroup::RemoveEmptyItems() {
  std::erase_if(colourMeshes, [](const auto& m) { return m->IsEmpty(); });
  std::erase_if(solids, [](const auto& s) { return s->IsEmpty(); });
  // Raster groups lose their empty tiles but stay in the list themselves, even with no tile left.
  for (auto& raster : rasterGroups) raster->RemoveEmptyTiles();
  std::erase_if(meshes, [](const auto& m) { return m->IsEmpty(); });
}

bool CSceneGroup::Write(platform::CBinaryStream* file) {
  if (!file) return false;
  WriteVersionTag(*file, kTag2);
  WriteString(*file, name);
  platform::WriteInt32(*file, visible);
  // Colour meshes and solids come first because older group records hold just these two lists.
  WriteItems(*file, colourMeshes);
  WriteItems(*file, solids);
  WriteItems(*file, rasterGroups);
  return WriteItems(*file, meshes);
}

bool CSceneGroup::Read(platform::CBinaryStream* file) {
  if (!file) return false;
  std::string tag;
  if (!ReadVersionTag(*file, kTag2, kIdsNewerVersion, &tag)) return false;
  name = ReadString(*file);
  visible = platform::ReadInt32(*file);
  if (!ReadItems(*file, colourMeshes, owner, kMinColourMesh)) return false;
  if (!ReadItems(*file, solids, owner, kMinSolid)) return false;
  // An older record ends here; reading on would take the next group's bytes for a list.
  if (tag < kTag2) return true;
  return ReadItems(*file, rasterGroups, owner, kMinRasterGroup) && ReadItems(*file, meshes, owner, kMinMesh);
}

// Names are compared exactly, case included, and the first match wins, so with duplicate names the
// later group is not found. A missing name is added at the end.
CSceneGroup* CSceneGroupList::FindOrAdd(const std::string& name) {
  for (auto& g : items)
    if (g->name == name) return g.get();
  CSceneGroup* group = AddNew();
  group->name = name;
  return group;
}

CSceneGroup* CSceneGroupList::AddNew() {
  items.push_back(std::make_unique<CSceneGroup>(owner));
  return items.back().get();
}

bool CSceneGroupList::Write(platform::CBinaryStream* file) {
  if (!file) return false;
  // This changes the scene itself, not just the stream: pointers to empty items kept from the Add
  // methods are invalid afterwards. Groups left without items are still written.
  for (auto& g : items) g->RemoveEmptyItems();
  WriteVersionTag(*file, kTag1);
  platform::WriteUInt32(*file, static_cast<uint32_t>(items.size()));
  for (auto& g : items)
    if (!g->Write(file)) break;
  return true;
}

bool CSceneGroupList::Read(platform::CBinaryStream* file) {
  if (!file) return false;
  // Deletes the old groups with all their items before the tag is known to be readable, so a
  // refusal leaves the list empty.
  items.clear();
  if (!ReadVersionTag(*file, kTag1)) return false;
  const uint32_t count = ReadCount(*file, kMinGroup);
  for (uint32_t i = 0; i < count; ++i)
    if (!AddNew()->Read(file)) return false;
  return true;
}

// Raster tiles take part in neither the box nor maxPass, and an item with display data alone adds
// its pass but no points. maxPass starts at 0, so a negative pass cannot lower it.
void CScene3D::ComputeBounds() {
  maxPass = 0;
  bool found = false;
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  auto update = [&](double x, double y, double z, double X, double Y, double Z) {
    const double a[3] = {x, y, z}, b[3] = {X, Y, Z};
    for (int k = 0; k < 3; ++k) {
      // The first point replaces the zeros instead of being compared with them, or a scene lying
      // wholly at x = 500 would reach back to 0.
      lo[k] = found ? std::min(lo[k], a[k]) : a[k];
      hi[k] = found ? std::max(hi[k], b[k]) : b[k];
    }
    // Set after the axis loop, so the first point initialises all three axes.
    found = true;
  };
  // A point where it is drawn: through the item's own transform, and again on the mirrored side.
  auto place = [&](double x, double y, double z, const CTransform3D& transform, bool mirror) {
    // The order matters: y = 2 moved by 3 lies at 5 and its mirror at -5, whereas mirroring first
    // would give 1.
    transform.TransformXYZ(&x, &y, &z);
    update(x, y, z, x, y, z);
    if (mirror) update(x, -y, z, x, -y, z);
  };
  for (auto& g : groups.items) {
    for (auto& m : g->colourMeshes) {
      maxPass = std::max(maxPass, m->pass);
      for (int i = 0; i < m->triangles.GetSize(); ++i)
        for (const CPointXYZ& p : m->triangles[i].vertex) update(p.x, p.y, p.z, p.x, p.y, p.z);
    }
    for (auto& s : g->solids) {
      maxPass = std::max(maxPass, s->pass);
      for (int i = 0; i < s->points.GetSize(); ++i) {
        const CPoint3D& p = s->points[i];
        place(p.x, p.y, p.z, s->transform, s->mirrorY != 0);
      }
    }
    for (auto& m : g->meshes) {
      maxPass = std::max(maxPass, m->pass);
      // A linked list may have changed since it was set, so the source is settled before its
      // triangles are read.
      m->CheckSource();
      for (int i = 0; i < m->source->GetSize(); ++i)
        for (const CPointXYZ& p : (*m->source)[i].vertex) place(p.x, p.y, p.z, m->transform, m->mirrorY != 0);
    }
  }
  // Without a point the box runs from 0 to 1000 on each axis, which puts the centre at 500.
  if (!found) {
    for (int k = 0; k < 3; ++k) lo[k] = 0, hi[k] = 1000;
  }
  minX = static_cast<float>(lo[0]), maxX = static_cast<float>(hi[0]);
  minY = static_cast<float>(lo[1]), maxY = static_cast<float>(hi[1]);
  minZ = static_cast<float>(lo[2]), maxZ = static_cast<float>(hi[2]);
  // Computed from the rounded float limits, so the centre matches the box as it is stored and
  // written.
  centreX = (minX + maxX) * 0.5f;
  centreY = (minY + maxY) * 0.5f;
  centreZ = (minZ + maxZ) * 0.5f;
}

void CScene3D::SmoothMeshNormals() {
  for (auto& g : groups.items)
    for (auto& m : g->colourMeshes) m->SmoothNormals();
}

void CScene3D::SetAlpha(uint32_t value) {
  // Stored before ApplyAlpha, which combines it with the current mode; the two setters can
  // therefore be called in either order.
  alpha = value;
  ApplyAlpha();
}

void CScene3D::SetTransparencyMode(uint32_t mode) {
  transparencyMode = mode;
  ApplyAlpha();
}

void CScene3D::ApplyAlpha() {
  // One side gets the chosen alpha and the other 255: with alpha 100, mode 0 gives the meshes and
  // solids 100 and the tiles 255, and another mode swaps them.
  const uint32_t itemAlpha = transparencyMode == 0 ? alpha : 255;
  const uint32_t tileAlpha = transparencyMode == 0 ? 255 : alpha;
  for (auto& g : groups.items) {
    for (auto& m : g->colourMeshes) m->SetAlpha(itemAlpha);
    for (auto& s : g->solids) s->SetAlpha(itemAlpha);
    for (auto& m : g->meshes) m->SetAlpha(itemAlpha);
    for (auto& raster : g->rasterGroups)
      for (auto& tile : raster->tiles) tile->SetAlpha(tileAlpha);
  }
}

bool CScene3D::Write(platform::CBinaryStream* file, uint32_t form) {
  if (!file) return false;
  // Set before the groups are written because the items read it through their owner; it keeps this
  // value after the call.
  displayForm = form;
  WriteVersionTag(*file, kTag2);
  // The bounds go out as they stand, so ComputeBounds must have run after the last change to the
  // geometry.
  for (float v : {minX, maxX, minY, maxY, minZ, maxZ, centreX, centreY, centreZ})
    platform::WriteFloat(*file, v);
  platform::WriteUInt32(*file, alpha);
  platform::WriteInt32(*file, maxPass);
  return groups.Write(file);
}

bool CScene3D::Read(platform::CBinaryStream* file) {
  if (!file) return false;
  if (!ReadVersionTag(*file, kTag2)) return false;
  // Collected first and assigned after the loop, so a limit that is not finite throws with the old
  // bounds still in place.
  float v[9];
  for (float& f : v) {
    f = platform::ReadFloat(*file);
    RequireFinite(*file, std::isfinite(f));
  }
  minX = v[0], maxX = v[1], minY = v[2], maxY = v[3], minZ = v[4], maxZ = v[5];
  centreX = v[6], centreY = v[7], centreZ = v[8];
  alpha = platform::ReadUInt32(*file);
  maxPass = platform::ReadInt32(*file);
  return groups.Read(file);
}

// The scene's own folder takes precedence over the global one. The result refers to one of these
// two strings and follows later changes to it.
const std::string& CScene3D::TileFolder() const {
  return rasterFolder.empty() ? g_strRasterFolder : rasterFolder;
}

// Gives a path in folder that does not exist yet, or an empty string when the folder is missing,
// the name is not a bare one or no number is free. It does not create the file, so a second call
// before the caller does so returns the same path.
std::string NextFreeFileName(const std::string& folder, const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return {};
  // Names come from files: only a bare name is placed in the folder.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos ||
      name.find('\0') != std::string::npos)
    return {};
  const fs::path dir(folder);
  if (!fs::exists(dir / name, ec)) return (dir / name).string();
  // The number goes before the last dot: "plan.png" becomes "plan1.png" and "a.tar.gz" becomes
  // "a.tar1.gz". A name whose only dot is its first character has no extension here, so ".cfg"
  // becomes ".cfg1".
  const size_t dot = name.rfind('.');
  const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
  // Numbers run from 1 to 999999, which bounds the search in a crowded folder.
  for (int i = 1; i < 1000000; ++i) {
    const fs::path candidate = dir / (base + std::to_string(i) + ext);
    if (!fs::exists(candidate, ec)) return candidate.string();
  }
  return {};
}
