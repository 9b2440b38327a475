// CScene3D: the display model of the 3D preview and the viewer, its groups and drawable items, their
// ready vertex data and the .k3v stream form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/GkPoint.h"
#include "mesh/Point3D.h"
#include "mesh/Point3DArray.h"
#include "mesh/TriangleArray.h"
#include "shell/Transform3D.h"

namespace platform {
class CBinaryStream;
class CMemoryFile;
}  // namespace platform
class CScene3D;

// Text 64169, the name of a new item.
inline constexpr unsigned kIdsUnnamed = 64169;

// Packed vertex colours, alpha in the top byte, blue in the low byte.
uint32_t PackColour(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue);
// The colour reference (red low byte) scaled by factor, truncated, under alpha.
uint32_t ScaledColour(uint32_t colourRef, double factor, uint32_t alpha);

// A vertex buffer handed to the drawing device. Items rewrite the colour words of their uploaded
// vertices through it when the scene's alpha changes; the device side makes and fills it.
class CSceneVertexBuffer {
 public:
  virtual ~CSceneVertexBuffer() = default;
  // The buffer's bytes, writable until Unlock; null when it cannot be locked.
  virtual uint8_t* Lock() = 0;
  virtual void Unlock() = 0;
  virtual size_t GetSize() const = 0;
};

// A texture handed to the drawing device, which makes it and frees it.
class CSceneDeviceTexture {
 public:
  virtual ~CSceneDeviceTexture() = default;
};

// Coloured mesh: one colour, smoothed corner normals, 28-byte vertices.
class CSceneMaterial {
 public:
  static constexpr unsigned kVertexSize = 28;
  explicit CSceneMaterial(CScene3D* owner);
  virtual ~CSceneMaterial() = default;

  bool IsEmpty() const { return triangles.IsEmpty() && vertexData.empty(); }
  // Corner normals as the sum of the unit face normals around each distinct corner (1e-5 per axis).
  void SmoothNormals();
  bool BuildVertexCache(uint32_t alpha);
  uint32_t DiffuseColour(uint32_t alpha) const { return ScaledColour(colour, diffuseFactor, alpha); }
  // Rewrites the diffuse colour of every vertex of vertexBuffer for alpha.
  void SetAlpha(uint32_t alpha);

  bool Write(platform::CBinaryStream* file);
  bool Read(platform::CBinaryStream* file);

  std::string name;
  int32_t visible = 1;
  uint32_t colour = 0;
  CTriangleArray triangles;
  int32_t doubleSided = 1;
  int32_t pass = 0;
  uint32_t triangleCount = 0;
  double emissiveFactor = 0.3 / 255.0;
  double diffuseFactor = 0.7;
  std::vector<uint8_t> vertexData;
  std::unique_ptr<CSceneVertexBuffer> vertexBuffer;
  CScene3D* owner;
};

// Drawable solid: points read as a triangle list, strip or fan, with its own transform, an optional
// copy mirrored in y and feature edges; 28-byte triangle vertices and 12-byte edge vertices.
class CSolid3D {
 public:
  static constexpr unsigned kVertexSize = 28;
  static constexpr unsigned kEdgeVertexSize = 12;
  // primitiveKind
  enum : int32_t { kTriangleList = 0, kFlatStrip = 1, kFlatFan = 2, kSmoothStrip = 3 };
  explicit CSolid3D(CScene3D* owner);
  virtual ~CSolid3D() = default;

  // The factors to their defaults, counts to 0, both data blocks dropped.
  void ResetDeviceState();
  bool IsEmpty() const { return points.IsEmpty() && vertexData.empty(); }
  // The points as vertices with their normals by primitiveKind and the colour word for alpha;
  // false when there is nothing to build.
  bool BuildVertexData(uint32_t alpha);
  // Two vertices per feature edge, start then end; false when there is none.
  bool BuildEdgeData();
  // Edges between two faces whose unit normals sum to less than 1.8, as they run in the first face.
  void BuildFeatureEdges(CTriangleArray& triangles);
  uint32_t VertexColour(uint32_t alpha) const { return ScaledColour(colour, colourFactor, alpha); }
  // Rewrites the colour word of every vertex of vertexBuffer for alpha.
  void SetAlpha(uint32_t alpha);

  bool Write(platform::CBinaryStream* file);
  bool Read(platform::CBinaryStream* file);

  std::string name;
  int32_t visible = 1;
  uint32_t colour = 0;
  CPoint3DArray points;
  int32_t primitiveKind = kTriangleList;
  int32_t flipNormals = 0;
  int32_t twoSided = 1;
  int32_t cullCounterClockwise = 1;
  int32_t mirrorY = 0;
  int32_t pass = 0;
  CTransform3D transform;
  int32_t useFixedNormal = 0;
  CPoint3D fixedNormal{0, 0, 0};
  CPoint3DArray edgeStarts;
  CPoint3DArray edgeEnds;
  uint32_t vertexCount = 0;
  uint32_t edgeCount = 0;
  double emissiveFactor = 0.3 / 255.0;
  double colourFactor = 0.7;
  std::vector<uint8_t> vertexData;
  std::vector<uint8_t> edgeData;
  std::unique_ptr<CSceneVertexBuffer> vertexBuffer;
  std::unique_ptr<CSceneVertexBuffer> edgeBuffer;
  CScene3D* owner;
};

// Raster tile: a textured square of a plan image, two triangles, 24-byte vertices.
class CSceneTexture {
 public:
  static constexpr unsigned kVertexSize = 24;
  explicit CSceneTexture(CScene3D* owner);
  virtual ~CSceneTexture();

  void SetCorners(CPoint3D p1, CPoint3D p2, CPoint3D p3, CPoint3D p4);
  // The six tile vertices (corners of both triangles with their texture coordinates) under alpha.
  std::vector<uint8_t> BuildVertices(uint32_t alpha) const;
  uint32_t TileColour(uint32_t alpha) const;
  // Rewrites the colour of the six vertices of vertexBuffer for alpha.
  void SetAlpha(uint32_t alpha);

  bool Write(platform::CBinaryStream* file);
  bool Read(platform::CBinaryStream* file);

  CTriangle3D triangles[2];
  int32_t visible = 1;
  std::string name;
  std::string path;
  int32_t temporary = 0;
  int32_t vertexCount = 0;
  double brightness = 0.8;
  std::unique_ptr<CSceneVertexBuffer> vertexBuffer;
  std::unique_ptr<CSceneDeviceTexture> texture;
  CScene3D* owner;
};

// Raster group: the tiles of one plan image.
class CSceneObjectArray {
 public:
  explicit CSceneObjectArray(CScene3D* owner);
  virtual ~CSceneObjectArray() = default;

  CSceneTexture* AddNew();
  void RemoveEmptyTiles();
  // Replaces the tiles by the image cut into a grid of tiles of at most 1024 x 1024 source pixels,
  // each stretched to a 1024 x 1024 BMP in the scene's tile folder ("Piano.bmp", numbered when
  // taken) that goes with its tile. a is where the image's lower left corner lies, b its upper
  // right; plane 0 spans x and y at a.z, 1 x and z at a.y, 2 y and z at a.x. Missing or unreadable
  // images are reported and answer false with no tiles.
  bool AddRasterImage(const std::string& path, const CPoint3D& a, const CPoint3D& b, int plane);
  // The image in the plane z, the drawing's y turned into -y.
  bool AddTopRaster(const std::string& path, GkPoint p1, GkPoint p2, double z);
  // The image upright in the plane y, the drawing's y as z.
  bool AddSideRaster(const std::string& path, GkPoint p1, GkPoint p2, double y);
  // The image upright in the plane x, the drawing's x as y and its y as z.
  bool AddFrontRaster(const std::string& path, GkPoint p1, GkPoint p2, double x);
  bool Write(platform::CBinaryStream* file);
  bool Read(platform::CBinaryStream* file);

  std::vector<std::unique_ptr<CSceneTexture>> tiles;
  std::string name;
  int32_t visible = 1;
  int32_t pass = 0;
  CScene3D* owner;
};

// Mesh of one colour with its own transform, feature edges and optional mirror copy; 32-byte
// triangle vertices and 12-byte line vertices.
class CSceneMesh {
 public:
  static constexpr unsigned kVertexSize = 32;
  static constexpr unsigned kLineVertexSize = 12;
  explicit CSceneMesh(CScene3D* owner);
  virtual ~CSceneMesh() = default;

  bool IsEmpty() const { return (source == nullptr || source->IsEmpty()) && triangleData.empty(); }
  // Links (byReference) or copies the triangles, then BuildFeatureEdges.
  bool SetTriangles(CTriangleArray& solid, bool byReference);
  // Falls back to ownTriangles when a linked list changed its count; false then.
  bool CheckSource();
  // A memory file holding data is read back into the mesh; an empty one receives the mesh made
  // from a copy of the solid (triangle and line data built, then written in the scene's form), so
  // that showing the same solid again needs no normals or edges. False when the data cannot be
  // built or read; the file is then left empty.
  bool CacheInMemFile(CTriangleArray& solid, platform::CMemoryFile& file);
  // Edges between two faces that meet at more than about 51.7 degrees.
  void BuildFeatureEdges();
  bool BuildTriangleCache(uint32_t alpha);
  bool BuildLineCache();
  uint32_t DiffuseColour(uint32_t alpha) const { return ScaledColour(colour, diffuseFactor, alpha); }
  uint32_t SpecularColour(uint32_t alpha) const;
  // Replaces the alpha byte of the diffuse and specular colour of every vertex of triangleBuffer.
  void SetAlpha(uint32_t alpha);

  bool Write(platform::CBinaryStream* file);
  bool Read(platform::CBinaryStream* file);

  std::string name;
  int32_t visible = 1;
  uint32_t colour = 0;
  CTriangleArray ownTriangles;
  int32_t doubleSided = 1;
  int32_t frontClockwise = 1;
  int32_t mirrorY = 0;
  int32_t showEdges = 1;
  int32_t smooth = 1;
  int32_t pass = 0;
  CTransform3D transform;
  CPoint3DArray edgeStarts;
  CPoint3DArray edgeEnds;
  CTriangleArray* source;
  int32_t sourceCount = 0;
  uint32_t triangleVertexCount = 0;
  uint32_t lineCount = 0;
  double emissiveFactor = 0.3 / 255.0;
  double diffuseFactor = 0.5;
  double specularLevel = 0.2;
  std::vector<uint8_t> triangleData;
  std::vector<uint8_t> lineData;
  std::unique_ptr<CSceneVertexBuffer> triangleBuffer;
  std::unique_ptr<CSceneVertexBuffer> lineBuffer;
  CScene3D* owner;
};

class CSceneGroup {
 public:
  explicit CSceneGroup(CScene3D* owner) : owner(owner) {}
  virtual ~CSceneGroup() = default;

  CSceneMaterial* AddColourMesh();
  CSceneObjectArray* AddRasterGroup();
  CSceneMesh* AddMesh();
  CSolid3D* AddSolid();
  // Deletes coloured meshes, solids and meshes without geometry or data, and tiles without corners.
  void RemoveEmptyItems();
  bool Write(platform::CBinaryStream* file);
  bool Read(platform::CBinaryStream* file);

  std::string name;
  int32_t visible = 1;
  std::vector<std::unique_ptr<CSceneMaterial>> colourMeshes;
  std::vector<std::unique_ptr<CSolid3D>> solids;
  std::vector<std::unique_ptr<CSceneObjectArray>> rasterGroups;
  std::vector<std::unique_ptr<CSceneMesh>> meshes;
  CScene3D* owner;
};

class CSceneGroupList {
 public:
  explicit CSceneGroupList(CScene3D* owner) : owner(owner) {}

  // The first group named exactly name, else a new one with that name.
  CSceneGroup* FindOrAdd(const std::string& name);
  CSceneGroup* AddNew();
  bool Write(platform::CBinaryStream* file);
  bool Read(platform::CBinaryStream* file);

  std::vector<std::unique_ptr<CSceneGroup>> items;
  CScene3D* owner;
};

// One row of the scene tree: a group (root) or one of its items.
struct CSceneTreeRow {
  std::string text;
  int image = 0;
  uint32_t data = 0;
  bool checked = false;
  std::vector<CSceneTreeRow> children;
};

class CScene3D {
 public:
  CScene3D() : groups(this) {}
  virtual ~CScene3D() = default;
  CScene3D(const CScene3D&) = delete;
  CScene3D& operator=(const CScene3D&) = delete;

  // Bounds, centre and maxPass over coloured meshes, solids and meshes; 0 .. 1000 when nothing is
  // found.
  void ComputeBounds();
  void SmoothMeshNormals();
  // Store the value, then pass the alpha to every item of every group: in mode 0 the coloured
  // meshes, solids and meshes take alpha and the tiles 255; in mode 1 the other way round.
  void SetAlpha(uint32_t value);
  void SetTransparencyMode(uint32_t mode);

  // Stores form in displayForm, then writes the scene record.
  bool Write(platform::CBinaryStream* file, uint32_t form);
  // Reads a scene record; a newer tag is refused before anything changes.
  bool Read(platform::CBinaryStream* file);
  // The tree rows: per group its coloured meshes, solids, raster groups and meshes, item data
  // 0x1000000 x list number + index.
  std::vector<CSceneTreeRow> FillTree() const;
  // Copies the children's check boxes into the items' visible flags; rows that name no item are
  // skipped, the groups' own flags are not changed.
  void ReadTreeChecks(const std::vector<CSceneTreeRow>& rows);
  // A .k3v file; file errors and short or damaged files are reported and answer false.
  bool Load(const std::string& path);
  bool Save(const std::string& path, uint32_t form);
  // Hands the scene in display form to the external viewer; true when it was started.
  bool CopyToViewer();

  float minX = 0, maxX = 1000, minY = 0, maxY = 1000, minZ = 0, maxZ = 1000;
  float centreX = 0, centreY = 0, centreZ = 0;
  CSceneGroupList groups;
  uint32_t alpha = 255;
  uint32_t transparencyMode = 0;
  int32_t maxPass = 0;
  uint32_t displayForm = 1;
  std::string title;
  // Folder receiving the tile images of a read stream and of new tiles; empty: the program's
  // raster folder.
  std::string rasterFolder;
  // rasterFolder, or the program's raster folder when it is empty.
  const std::string& TileFolder() const;

 private:
  void ApplyAlpha();
};

// folder + name when free, else the first free folder + base + i + extension (i = 1, 2, ...);
// empty when the folder does not exist or name is not a bare file name.
std::string NextFreeFileName(const std::string& folder, const std::string& name);
