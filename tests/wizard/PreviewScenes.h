// Scenes shown by the STL preview tests: a model group with two boxes and a plans group with one.
#pragma once

#include "mesh/Scene3D.h"
#include "support/MeshTestSupport.h"

namespace wizardtest {

// "Model": "Fuselage" (100 x 60 x 40, orange) and "Wing" (a flat box beside it, blue); "Plans":
// "Plan" (a thin grey slab under both). Bounds computed.
inline void FillPreviewScene(CScene3D& scene) {
  struct SBox {
    const char* group;
    const char* name;
    uint32_t colour;  // red in the low byte
    double x0, x1, y0, y1, z0, z1;
  };
  static constexpr SBox kBoxes[] = {{"Model", "Fuselage", 0x0080FF, 0, 100, 20, 80, 0, 40},
                                    {"Model", "Wing", 0xFF4010, 30, 70, -60, 160, 15, 20},
                                    {"Plans", "Plan", 0x909090, -20, 120, -70, 170, -5, -4}};
  for (const SBox& b : kBoxes) {
    CSceneMesh* mesh = scene.groups.FindOrAdd(b.group)->AddMesh();
    CTriangleArray box;
    meshtest::AddBox(box, b.x0, b.x1, b.y0, b.y1, b.z0, b.z1);
    mesh->name = b.name;
    mesh->colour = b.colour;
    mesh->SetTriangles(box, false);
  }
  scene.ComputeBounds();
}

}  // namespace wizardtest
