// The scene tree in a check-box tree control: the rows of CScene3D::FillTree shown with their images
// and item data, and the check boxes read back into the items' visible flags.
#pragma once

#include <QIcon>
#include <vector>

class CCheckTreeCtrl;
class CScene3D;

// The tree's images, drawn for this program: 0 a group, 1 an item, 2 a raster group (16 x 16).
std::vector<QIcon> SceneTreeImages();
// Replaces the tree's items by the scene's rows, all expanded; a row's image indexes images (0 group,
// 1 item, 2 raster group).
void FillTree(const CScene3D& scene, CCheckTreeCtrl& tree, const std::vector<QIcon>& images = {});
// The check boxes of the tree's items into the scene (CScene3D::ReadTreeChecks).
void ReadTreeChecks(CScene3D& scene, const CCheckTreeCtrl& tree);
