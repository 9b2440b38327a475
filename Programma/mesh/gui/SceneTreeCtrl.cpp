// The scene tree's binding to the check-box tree control.
#include "mesh/gui/SceneTreeCtrl.h"

#include "mesh/Scene3D.h"
#include "ui/CheckTreeCtrl.h"

namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

void AddRow(CCheckTreeCtrl& tree, QTreeWidgetItem* parent, const CSceneTreeRow& row,
            const std::vector<QIcon>& images) {
  QTreeWidgetItem* item = tree.InsertItem(QString::fromStdString(row.text), parent);
  item->setData(0, kDataRole, row.data);
  item->setData(0, kImageRole, row.image);
  if (row.image >= 0 && static_cast<size_t>(row.image) < images.size()) item->setIcon(0, images[row.image]);
  tree.SetCheck(item, row.checked);
  for (const CSceneTreeRow& child : row.children) AddRow(tree, item, child, images);
  item->setExpanded(true);
}

CSceneTreeRow ReadRow(const CCheckTreeCtrl& tree, const QTreeWidgetItem* item) {
  CSceneTreeRow row;
  row.text = item->text(0).toStdString();
  row.data = item->data(0, kDataRole).toUInt();
  row.image = item->data(0, kImageRole).toInt();
  row.checked = tree.GetCheck(item);
  for (int i = 0; i < item->childCount(); ++i) row.children.push_back(ReadRow(tree, item->child(i)));
  return row;
}

}  // namespace

void FillTree(const CScene3D& scene, CCheckTreeCtrl& tree, const std::vector<QIcon>& images) {
  tree.DeleteAllItems();
  for (const CSceneTreeRow& row : scene.FillTree()) AddRow(tree, nullptr, row, images);
}

void ReadTreeChecks(CScene3D& scene, const CCheckTreeCtrl& tree) {
  std::vector<CSceneTreeRow> rows;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) rows.push_back(ReadRow(tree, tree.topLevelItem(i)));
  scene.ReadTreeChecks(rows);
}
