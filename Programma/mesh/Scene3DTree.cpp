// The rows of the scene tree and the check boxes read back from them.
#include "mesh/Scene3D.h"

namespace {

// Turns the scene's groups into tree rows and carries the check marks back to the items' visible
// flags. FillTree packs an item's list and index into the row's data number, and ReadTreeChecks
// splits that number again to find the item. Groups and items must keep their order between the
// two calls, since a row refers to them by position alone.
constexpr uint32_t kKindStep = 0x1000000;
enum : uint32_t { kColourMeshes = 1, kSolids = 2, kRasterGroups = 3, kMeshes = 4 };
enum { kImageGroup = 0, kImageItem = 1, kImageRaster = 2 };

template <class T>
void AddRows(CSceneTreeRow& parent, const std::vector<std::unique_ptr<T>>& items, uint32_t kind, int image) {
  // The second solid gets 2 * 0x1000000 + 1 = 0x2000001. An index has to stay below 0x1000000, or
  // it would spill into the kind.
  for (size_t i = 0; i < items.size(); ++i)
    parent.children.push_back(
        {items[i]->name, image, kind * kKindStep + static_cast<uint32_t>(i), items[i]->visible != 0, {}});
}

template <class T>
void SetVisible(std::vector<std::unique_ptr<T>>& items, uint32_t index, bool ticked) {
  // A row whose index lies past the end of the list is ignored.
  if (index < items.size()) items[index]->visible = ticked ? 1 : 0;
}

}  // namespace

std::vector<CSceneTreeRow> CScene3D::FillTree() const {
  std::vector<CSceneTreeRow> rows;
  for (size_t i = 0; i < groups.items.size(); ++i) {
    const CSceneGroup& g = *groups.items[i];
    // A group row carries the bare group index, with no kind added.
    CSceneTreeRow row{g.name, kImageGroup, static_cast<uint32_t>(i), g.visible != 0, {}};
    AddRows(row, g.colourMeshes, kColourMeshes, kImageItem);
    AddRows(row, g.solids, kSolids, kImageItem);
    AddRows(row, g.rasterGroups, kRasterGroups, kImageRaster);
    AddRows(row, g.meshes, kMeshes, kImageItem);
    rows.push_back(std::move(row));
  }
  return rows;
}

void CScene3D::ReadTreeChecks(const std::vector<CSceneTreeRow>& rows) {
  for (const CSceneTreeRow& row : rows) {
    if (row.data >= groups.items.size()) continue;
    CSceneGroup& g = *groups.items[row.data];
    for (const CSceneTreeRow& child : row.children) {
      const uint32_t index = child.data % kKindStep;
      switch (child.data / kKindStep) {
        case kColourMeshes:
          SetVisible(g.colourMeshes, index, child.checked);
          break;
        case kSolids:
          SetVisible(g.solids, index, child.checked);
          break;
        case kRasterGroups:
          SetVisible(g.rasterGroups, index, child.checked);
          break;
        case kMeshes:
          SetVisible(g.meshes, index, child.checked);
          break;
        default:
          break;
      }
    }
  }
}
