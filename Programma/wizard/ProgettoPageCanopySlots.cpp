// Page 5 of the project wizard: canopy slots.
#include "wizard/ProgettoPageCanopySlots.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "documents/DocCadData.h"
#include "mesh/Scene3D.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "wizard/CanopySlotDlg.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ItemValues.h"

// Lists the project's canopy slots, edits them through a modal dialog and shows them in a
// side-view preview, a 3D scene or an STL export. The base page holds the list and the viewer and
// calls the overrides here for columns, row texts, buttons and preview. An accepted edit follows
// one order: change the slot array, invalidate the stages from this page's stage on, refill the
// list, rebuild the preview, mark the page changed. The preview is built in a document that this
// page owns and the viewer refers to.
CProgettoPageCanopySlots::CProgettoPageCanopySlots()
    : CProgettoPageItems(IDD, "CProgettoPageCanopySlots", kStageCanopySlots),
      m_pDocument(std::make_unique<CDocCadData>()) {
  SetTitle(platform::LoadString("PAGE_CANOPY_TITLE"));
}

CProgettoPageCanopySlots::~CProgettoPageCanopySlots() {
  // m_pDocument is freed as soon as this body ends, before the base class destructors run, so the
  // viewer must not keep pointing to it. The check covers a page whose controls were not built.
  if (GetViewer()) GetViewer()->m_pDocument = nullptr;
}

std::vector<std::pair<const char*, int>> CProgettoPageCanopySlots::GetColumns() const {
  return {{"PAGE_ITEMS_COL_NAME", 200}, {"PAGE_CANOPY_COL_THICKNESS", 100}, {"PAGE_CANOPY_COL_BORDER", 100}};
}

int CProgettoPageCanopySlots::GetItemCount() const {
  // A count of 0 without a project makes FillList add no rows and GetSelectedIndex return -1.
  return m_pProgetto ? m_pProgetto->m_CanopySlots.GetSize() : 0;
}

QStringList CProgettoPageCanopySlots::GetRowTexts(int index) const {
  // Reads the project unchecked: FillList asks only for indices below GetItemCount, which is 0
  // without a project. The texts follow the order of GetColumns.
  const CCanopySlot* slot = m_pProgetto->m_CanopySlots.GetAt(index);
  return {QString::fromStdString(slot->Nome),
          QString::fromStdString(FormatCanopySizeCell(slot->APPLY_THICKENSS, slot->ThicknessMM)),
          QString::fromStdString(FormatCanopySizeCell(slot->APPLY_BORDER, slot->BorderSizeMM))};
}

void CProgettoPageCanopySlots::AddPageControls(QVBoxLayout& buttons, QHBoxLayout&) {
  // The last argument of AddButton tells whether the button needs a selected slot; those passed
  // true are disabled while GetSelectedIndex is -1.
  connect(AddButton(buttons, "PAGE_CANOPY_ADD", false), &QPushButton::clicked, this,
          &CProgettoPageCanopySlots::OnAdd);
  connect(AddButton(buttons, "PAGE_CANOPY_MODIFY", true), &QPushButton::clicked, this,
          &CProgettoPageCanopySlots::OnModify);
  connect(AddButton(buttons, "PAGE_CANOPY_DELETE", true), &QPushButton::clicked, this,
          &CProgettoPageCanopySlots::OnDelete);
  connect(AddButton(buttons, "PAGE_ITEMS_PREVIEW_3D", false), &QPushButton::clicked, this,
          &CProgettoPageCanopySlots::On3DPreviewReal);
  connect(AddButton(buttons, "PAGE_LAST_SAVE_STL", false), &QPushButton::clicked, this,
          [this] { OnSaveStl(); });
  connect(AddButton(buttons, "PAGE_CANOPY_PREVIEW_SELECTED", true), &QPushButton::clicked, this,
          &CProgettoPageCanopySlots::OnPreviewSelected);
  connect(AddButton(buttons, "PAGE_CANOPY_SAVE_SELECTED", true), &QPushButton::clicked, this,
          [this] { OnSaveSelected(); });
  connect(GetList(), &QTreeWidget::itemDoubleClicked, this, &CProgettoPageCanopySlots::OnModify);
}

void CProgettoPageCanopySlots::RebuildPreviews() {
  if (!m_pProgetto) return;
  CCanopyPreviewItems items;
  // -1 when no row is selected, so the index must be read again at each rebuild.
  items.highlightIndex = GetSelectedIndex();
  BuildCanopyPreview(*m_pProgetto, *m_pDocument, m_state, items);
  ShowPreviewInViewer(*GetViewer(), *m_pDocument, m_state);
}

bool CProgettoPageCanopySlots::RunSlotDialog(CCanopySlotDlg& dialog) {
  GetViewer()->m_bGrabFocus = 0;
  dialog.m_pProgetto = m_pProgetto;
  m_pProgetto->StageMeshSwap(GetStage(), 0);
  const bool ok = RunDialog(dialog) == QDialog::Accepted;
  // After OK the set-aside mesh is not swapped back, because OnAdd and OnModify then invalidate
  // this stage and the later ones.
  if (!ok) m_pProgetto->StageMeshSwap(GetStage(), 1);
  GetViewer()->m_bGrabFocus = 1;
  return ok;
}

void CProgettoPageCanopySlots::OnAdd() {
  if (!m_pProgetto) return;
  CCanopySlotDlg dialog(this);
  dialog.m_bNew = 1;
  if (!RunSlotDialog(dialog)) return;
  // The returned index is handed to FillList so that the new slot becomes the selected row.
  const int index = m_pProgetto->m_CanopySlots.AddCopy(dialog.m_Slot);
  m_pProgetto->InvalidateStagesFrom(GetStage());
  FillList(index);
  RebuildPreviews();
  SetChanged(1);
}

void CProgettoPageCanopySlots::OnModify() {
  const int index = GetSelectedIndex();
  if (!m_pProgetto || index < 0) return;
  CCanopySlotDlg dialog(this);
  dialog.m_bNew = 0;
  dialog.m_nIndex = index;
  if (!RunSlotDialog(dialog)) return;
  CCanopySlot* slot = m_pProgetto->m_CanopySlots.GetAt(index);
  slot->CopyFrom(dialog.m_Slot);
  // Both meshes belong to the slot's previous values. They are emptied after CopyFrom, so that
  // nothing the copy might bring along survives either.
  slot->m_RemovedPiece = CStlFile();
  slot->m_Cutter = CStlFile();
  m_pProgetto->InvalidateStagesFrom(GetStage());
  FillList(index);
  RebuildPreviews();
  SetChanged(1);
}

void CProgettoPageCanopySlots::OnDelete() {
  const int index = GetSelectedIndex();
  // The question comes last in the condition, so the user is asked only when there is a slot to
  // remove.
  if (!m_pProgetto || index < 0 || !ConfirmRemove()) return;
  platform::WaitCursor wait;
  m_pProgetto->m_CanopySlots.RemoveAt(index);
  m_pProgetto->InvalidateStagesFrom(GetStage());
  FillList();
  // When the last slot is gone FillList selects nothing and no selection signal redraws the view;
  // this call then draws the preview without it.
  RebuildPreviews();
  SetChanged(1);
}

void CProgettoPageCanopySlots::OnPreviewSelected() {
  const int index = GetSelectedIndex();
  if (!m_pProgetto || index < 0) return;
  // The piece is read only after the build, since OnModify leaves it empty.
  m_pProgetto->BuildModelUpToStage(GetStage());
  CCanopySlot* slot = m_pProgetto->m_CanopySlots.GetAt(index);
  CScene3D scene;
  slot->m_RemovedPiece.AddToScene(scene, platform::LoadString("DLG_PROJECTS_SCENE_GROUP"), slot->Nome, false,
                                  m_pProgetto->STL_DRAW_SPIGOLI != 0, m_pProgetto->STL_APPLY_SMOOTHING != 0);
  // Stretches the scene's lower bounds to take in the origin: a minX of 120 becomes 0, while a
  // minX of -5 stays.
  scene.minX = std::min(scene.minX, 0.0f);
  scene.minY = std::min(scene.minY, 0.0f);
  scene.minZ = std::min(scene.minZ, 0.0f);
  if (m_pProgetto->m_pStlPreview) m_pProgetto->m_pStlPreview->RunModal(scene);
}

int CProgettoPageCanopySlots::OnSaveSelected() {
  const int index = GetSelectedIndex();
  if (!m_pProgetto || index < 0) return 0;
  // A build that returns 0 ends here, so no STL is written from an unfinished piece.
  if (!m_pProgetto->BuildModelUpToStage(GetStage())) return 0;
  return m_pProgetto->ExportMoldStl(m_pProgetto->m_CanopySlots.GetAt(index)->m_RemovedPiece);
}
