// The scene tree's binding to the check-box tree control.
#include "mesh/gui/SceneTreeCtrl.h"

#include <QPainter>
#include <QPixmap>

#include "mesh/Scene3D.h"
#include "ui/CheckTreeCtrl.h"

namespace {

// Carries the scene's rows into a check-box tree and back again. Filling keeps each row's data and
// image number under item roles beside its text and check, so reading can rebuild the same nested
// rows from the widget alone. The scene then takes the checks from those rows. Both directions
// recurse through the children in order.
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

// FillTree passes a null parent for the top rows. The image number is stored even when it gets no
// icon, because ReadRow hands it back in the row.
void AddRow(CCheckTreeCtrl& tree, QTreeWidgetItem* parent, const CSceneTreeRow& row,
            const std::vector<QIcon>& images) {
  QTreeWidgetItem* item = tree.InsertItem(QString::fromStdString(row.text), parent);
  item->setData(0, kDataRole, row.data);
  item->setData(0, kImageRole, row.image);
  // With the default empty image list, or a number outside it, the item simply has no icon.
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

std::vector<QIcon> SceneTreeImages() {
  std::vector<QIcon> images;
  // The push order fixes the indexes that row.image refers to, so reordering the kinds would
  // change the icons of the rows.
  for (int kind = 0; kind < 3; ++kind) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(40, 40, 40));
    if (kind == 0) {
      p.setBrush(QColor(230, 190, 80));
      p.drawRect(1, 4, 13, 9);
      p.drawRect(1, 2, 5, 2);
    } else if (kind == 1) {
      p.setBrush(QColor(0, 200, 200));
      p.drawPolygon(QPolygon({QPoint(8, 1), QPoint(14, 12), QPoint(2, 12)}));
    } else {
      p.setBrush(QColor(250, 250, 250));
      p.drawRect(1, 2, 13, 11);
      p.drawLine(1, 7, 14, 7);
      p.drawLine(7, 2, 7, 13);
    }
    images.emplace_back(pixmap);
  }
  return images;
}
