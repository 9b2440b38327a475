// CSceneDevice: the device side of a 3D scene in one OpenGL context: the items' vertex buffers and
// tile textures, the axes, the materials and states of every item kind, and the pass-by-pass drawing
// of the scene with its axes, labels and title.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Math3D.h"

class CScene3D;
class CSceneMaterial;
class CSceneMesh;
class CSceneTexture;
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

// The axes length of a scene's bounds: the larger of 20 and a fifteenth of its largest extent.
float AxisLengthOf(const CScene3D& scene);
// The mesh transform in the row-vector convention, translation in the fourth row.
platform::CMatrix4 MeshTransformMatrix(const CSceneMesh& mesh);

// Releases an item's vertex data unless it is all the item has: a mesh or coloured mesh read in
// display form (no triangles) keeps its blocks to refill the buffers after a device reset.
void ReleaseVertexData(CSceneMaterial& item);
void ReleaseVertexData(CSceneMesh& item);

class CSceneDevice {
 public:
  CSceneDevice();
  ~CSceneDevice();
  CSceneDevice(const CSceneDevice&) = delete;
  CSceneDevice& operator=(const CSceneDevice&) = delete;

  // Axes, then the buffers of every item with the scene's alpha, group by group; the first failing
  // item stops its list, group and scene. Items are known by address: release before deleting items.
  bool RestoreDeviceObjects(QOpenGLFunctions_2_1& gl, CScene3D& scene);
  // Every item's buffers and textures (and vertex data, as ReleaseVertexData says), the axes and the
  // matrices; the scene's title is emptied. gl may be null when the context is gone.
  void InvalidateDeviceObjects(QOpenGLFunctions_2_1* gl, CScene3D& scene);
  bool HasDeviceObjects() const { return m_hasAxes; }
  // The alpha of the scene's transparency mode rewritten into the uploaded colours: meshes get the
  // scene's alpha in mode 0 and 255 in mode 1, tiles the other way round.
  void SetAlpha(const CScene3D& scene);

  // One frame: the passes, the axes; then the title and the axis labels through painter (may be null).
  void Render(QOpenGLFunctions_2_1& gl, CScene3D& scene, const platform::CViewport& viewport);
  void DrawLabels(QPainter& painter, const CScene3D& scene, const platform::CViewport& viewport) const;

  platform::CMatrix4 worldMatrix, projectionMatrix, viewMatrix;
  float axisLength = 20.0f;

 private:
  struct CBuffer;
  struct CDrawState;
  CBuffer* Find(const void* item);
  bool CreateDeviceObjects(QOpenGLFunctions_2_1& gl, CSceneMaterial& item, uint32_t alpha);
  bool CreateDeviceObjects(CSceneMesh& item, uint32_t alpha);
  bool CreateDeviceObjects(QOpenGLFunctions_2_1& gl, CSceneTexture& item, uint32_t alpha);
  void Release(QOpenGLFunctions_2_1* gl, const void* item);
  void DrawGroups(QOpenGLFunctions_2_1& gl, CScene3D& scene, int pass, CDrawState& state);
  void RenderItem(QOpenGLFunctions_2_1& gl, CSceneMaterial& item, uint32_t alpha, CDrawState& state);
  void RenderItem(QOpenGLFunctions_2_1& gl, CSceneMesh& item, uint32_t alpha, CDrawState& state);
  void RenderItem(QOpenGLFunctions_2_1& gl, CSceneTexture& item, uint32_t alpha, CDrawState& state);
  void SetWorld(QOpenGLFunctions_2_1& gl, const platform::CMatrix4& world) const;

  std::unordered_map<const void*, CBuffer> m_buffers;
  std::vector<float> m_axes;
  bool m_hasAxes = false;
};

// Messages shown at most once per program run.
bool TakeTextureSizeNotice();
bool TakeLabelFontNotice();
