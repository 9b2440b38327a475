// CSceneDevice: the device side of a 3D scene in one OpenGL context: the items' vertex buffers and
// tile textures (made into the members the scene's items declare, so the scene's own alpha rewrite
// reaches them), the axes, the materials and states of every item kind, and the pass-by-pass drawing
// of the scene with its axes, labels and title.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math3D.h"

class CScene3D;
class CSceneMaterial;
class CSceneMesh;
class CSceneTexture;
class CSolid3D;
class CTransform3D;
class QOpenGLFunctions_2_1;
class QPainter;

// A lighting material: r, g, b, a per colour, then the specular power.
struct CSceneLightMaterial {
  float diffuse[4] = {0, 0, 0, 0}, ambient[4] = {0, 0, 0, 0}, specular[4] = {0, 0, 0, 0},
        emissive[4] = {0, 0, 0, 0};
  float power = 0;
};

CSceneLightMaterial AxesMaterial();
CSceneLightMaterial ColourMeshMaterial(uint32_t colourRef, double emissiveFactor);
CSceneLightMaterial MeshSurfaceMaterial(uint32_t colourRef, double emissiveFactor);
CSceneLightMaterial MeshEdgeMaterial();
CSceneLightMaterial TileMaterial();
CSceneLightMaterial SolidMaterial(uint32_t colourRef, double emissiveFactor);

// The axes length of a scene's bounds: the larger of 20 and a fifteenth of its largest extent.
float AxisLengthOf(const CScene3D& scene);
// A transform in the row-vector convention, translation in the fourth row.
platform::CMatrix4 TransformMatrix(const CTransform3D& transform);
platform::CMatrix4 MeshTransformMatrix(const CSceneMesh& mesh);

// Releases an item's vertex data unless it is all the item has: a mesh or coloured mesh read in
// display form (no triangles or points) keeps its blocks to refill the buffers after a device reset.
void ReleaseVertexData(CSceneMaterial& item);
void ReleaseVertexData(CSceneMesh& item);
void ReleaseVertexData(CSolid3D& item);

class CSceneDevice {
 public:
  CSceneDevice();
  ~CSceneDevice();
  CSceneDevice(const CSceneDevice&) = delete;
  CSceneDevice& operator=(const CSceneDevice&) = delete;

  // Axes, then the buffers of every item with the scene's alpha, group by group (coloured meshes,
  // solids, tiles, meshes); the first failing item stops its list, group and scene.
  bool RestoreDeviceObjects(QOpenGLFunctions_2_1& gl, CScene3D& scene);
  // Every item's buffers and textures (and vertex data, as ReleaseVertexData says), the axes and the
  // matrices; the scene's title is emptied. Textures are freed when their context is current.
  void InvalidateDeviceObjects(CScene3D& scene);
  bool HasDeviceObjects() const { return m_hasAxes; }

  // One frame: the passes, the axes; then the title and the axis labels through painter (may be null).
  void Render(QOpenGLFunctions_2_1& gl, CScene3D& scene, const platform::CViewport& viewport);
  void DrawLabels(QPainter& painter, const CScene3D& scene, const platform::CViewport& viewport) const;

  platform::CMatrix4 worldMatrix, projectionMatrix, viewMatrix;
  float axisLength = 20.0f;

 private:
  struct CDrawState;
  bool CreateDeviceObjects(CSceneMaterial& item, uint32_t alpha);
  bool CreateDeviceObjects(CSolid3D& item, uint32_t alpha);
  bool CreateDeviceObjects(CSceneMesh& item, uint32_t alpha);
  bool CreateDeviceObjects(QOpenGLFunctions_2_1& gl, CSceneTexture& item, uint32_t alpha);
  void DrawGroups(QOpenGLFunctions_2_1& gl, CScene3D& scene, int pass, CDrawState& state);
  void RenderItem(QOpenGLFunctions_2_1& gl, CSceneMaterial& item, uint32_t alpha, CDrawState& state);
  void RenderItem(QOpenGLFunctions_2_1& gl, CSolid3D& item, uint32_t alpha, CDrawState& state);
  void RenderItem(QOpenGLFunctions_2_1& gl, CSceneMesh& item, uint32_t alpha, CDrawState& state);
  void RenderItem(QOpenGLFunctions_2_1& gl, CSceneTexture& item, uint32_t alpha, CDrawState& state);
  // The triangles at own x world, and again mirrored in y when asked; the world is restored.
  void DrawPlaced(QOpenGLFunctions_2_1& gl, const std::vector<uint8_t>& bytes, unsigned stride, unsigned mode,
                  uint32_t vertices, const platform::CMatrix4& own, bool mirrorY) const;
  // Black feature edges placed as DrawPlaced places them.
  void DrawEdges(QOpenGLFunctions_2_1& gl, const std::vector<uint8_t>& bytes, uint32_t lines,
                 const platform::CMatrix4& own, bool mirrorY, CDrawState& state) const;
  void SetWorld(QOpenGLFunctions_2_1& gl, const platform::CMatrix4& world) const;

  std::vector<float> m_axes;
  bool m_hasAxes = false;
};

// Messages shown at most once per program run.
bool TakeTextureSizeNotice();
bool TakeLabelFontNotice();
