// Helpers of the item page and dialog tests: a display unit for a scope, a recording STL
// preview, the exact coordinates of a mesh, and a page whose item dialog runs without its modal
// loop.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "mesh/Scene3D.h"
#include "mesh/StlFile.h"
#include "project/Progetto.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "support/UnitsScope.h"

namespace itemtest {

// The STL preview dialog replaced by a record of the scenes it was given: their mesh counts and
// lower bounds.
class RecordingPreview : public IStlPreview {
 public:
  void RunModal(CScene3D& scene) override {
    int meshes = 0;
    for (auto& group : scene.groups.items) meshes += static_cast<int>(group->meshes.size());
    runs.push_back(meshes);
    bounds.push_back({scene.minX, scene.minY, scene.minZ});
    if (onRun) onRun(scene);
  }
  std::vector<int> runs;
  std::vector<std::array<float, 3>> bounds;
  std::function<void(CScene3D&)> onRun;
};

// Every coordinate of every triangle of every solid, for comparing meshes exactly.
inline std::vector<double> Fingerprint(const CStlFile* stl) {
  std::vector<double> out;
  if (!stl) return out;
  for (int s = 0; s < stl->GetSize(); ++s) {
    const CTriangleArray& t = stl->GetAt(s)->triangles;
    for (int i = 0; i < t.GetSize(); ++i)
      for (const auto& v : t[i].vertex) out.insert(out.end(), {v.x, v.y, v.z});
  }
  return out;
}

// A page whose item dialog is shown without its modal loop: `drive` acts on it and answers the
// result (none: Cancel).
template <class Page, class Dialog>
class DrivenPage : public Page {
 public:
  std::function<int(Dialog&)> drive;

 protected:
  int RunDialog(QDialog& dialog) override {
    dialog.show();
    const int result = drive ? drive(static_cast<Dialog&>(dialog)) : static_cast<int>(QDialog::Rejected);
    dialog.hide();
    return result;
  }
};

}  // namespace itemtest
