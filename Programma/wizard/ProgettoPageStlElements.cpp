// Pages 6 and 11 of the project wizard: STL elements.
#include "wizard/ProgettoPageStlElements.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "documents/DocCadData.h"
#include "mesh/Scene3D.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ItemValues.h"
#include "wizard/StlElementDlg.h"

namespace {

// Lets the user edit one of the project's two STL element lists and keeps a side and a top preview
// of it. One page class serves both lists: the stage set by SetMode decides which list GetElements
// returns and which title is shown. Adding and modifying run through RunElementDialog, which
// prepares the model of the stage before and sets the page's own stage result aside. After a
// change the order is the same throughout: the list is altered, the stages from this one on are
// invalidated, the rows and previews are rebuilt and the page is marked as changed.
constexpr unsigned kTitleListA = 64625;
constexpr unsigned kTitleListB = 64626;

}  // namespace

CProgettoPageStlElements::CProgettoPageStlElements()
    : CProgettoPageItems(IDD, "CProgettoPageStlElements", kStageStlA),
      m_pDocuments{std::make_unique<CDocCadData>(), std::make_unique<CDocCadData>()} {
  SetTitle(platform::LoadString(kTitleListA));
}

CProgettoPageStlElements::~CProgettoPageStlElements() {
  // The documents are members and are destroyed before the base class part, through which the
  // viewer is reached. Without this the viewer would keep a pointer to a freed document.
  if (GetViewer()) GetViewer()->m_pDocument = nullptr;
}

void CProgettoPageStlElements::SetMode(int stage) {
  SetStage(stage);
  // The title follows the same rule as the list: a stage other than kStageStlB gets the title of
  // list A.
  SetTitle(platform::LoadString(stage == kStageStlB ? kTitleListB : kTitleListA));
}

CStlElementArray& CProgettoPageStlElements::GetElements() const {
  // Looked up by stage at each call, so a later SetMode takes effect at once. It dereferences the
  // project, so callers test m_pProgetto first.
  return GetStlElementList(*m_pProgetto, GetStage());
}

std::vector<std::pair<const char*, int>> CProgettoPageStlElements::GetColumns() const {
  return {{"PAGE_ITEMS_COL_NAME", 250}};
}

int CProgettoPageStlElements::GetItemCount() const { return m_pProgetto ? GetElements().GetSize() : 0; }

QStringList CProgettoPageStlElements::GetRowTexts(int index) const {
  return {QString::fromStdString(GetElements().GetAt(index)->Nome)};
}

void CProgettoPageStlElements::AddPageControls(QVBoxLayout& buttons, QHBoxLayout& previewHeader) {
  // The last argument is true for exactly those buttons whose handlers need a selected row:
  // modify, delete, preview selected and save selected.
  connect(AddButton(buttons, "PAGE_STL_ADD", false), &QPushButton::clicked, this,
          &CProgettoPageStlElements::OnAdd);
  connect(AddButton(buttons, "PAGE_STL_MODIFY", true), &QPushButton::clicked, this,
          &CProgettoPageStlElements::OnModify);
  connect(AddButton(buttons, "PAGE_STL_DELETE", true), &QPushButton::clicked, this,
          &CProgettoPageStlElements::OnDelete);
  connect(AddButton(buttons, "PAGE_STL_PREVIEW_ELEMENTS", false), &QPushButton::clicked, this,
          &CProgettoPageStlElements::OnPreviewElements);
  connect(AddButton(buttons, "PAGE_LAST_PREVIEW", false), &QPushButton::clicked, this,
          &CProgettoPageStlElements::On3DPreviewReal);
  connect(AddButton(buttons, "PAGE_LAST_SAVE_STL", false), &QPushButton::clicked, this,
          [this] { OnSaveStl(); });
  connect(AddButton(buttons, "PAGE_STL_PREVIEW_SELECTED", true), &QPushButton::clicked, this,
          &CProgettoPageStlElements::OnPreviewSelected);
  connect(AddButton(buttons, "PAGE_STL_SAVE_SELECTED", true), &QPushButton::clicked, this,
          [this] { OnSaveSelected(); });
  connect(GetList(), &QTreeWidget::itemDoubleClicked, this, &CProgettoPageStlElements::OnModify);
  m_pView = new QComboBox(GetContent());
  // The order of the entries matters: OnPreviewView uses index 1 for the top view, which is also
  // the index into m_pDocuments and m_states. Both are added before the signal is connected,
  // because adding the first entry to an empty combo already changes its current index.
  m_pView->addItem(QString::fromStdString(platform::LoadString("ITEMDLG_SIDE_VIEW")));
  m_pView->addItem(QString::fromStdString(platform::LoadString("ITEMDLG_TOP_VIEW")));
  previewHeader.addWidget(m_pView);
  connect(m_pView, &QComboBox::currentIndexChanged, this, &CProgettoPageStlElements::OnPreviewView);
}

void CProgettoPageStlElements::ResetPreviews() {
  for (CPreviewViewState& state : m_states) state.built = 0;
  if (m_pProgetto) GetElements().LoadAllViewCurves(true);
}

void CProgettoPageStlElements::RebuildPreviews() {
  if (!m_pProgetto) return;
  const int selected = GetSelectedIndex();
  // Both views are built, not just the one shown, so that a change of the combo only has to put
  // the other document in the viewer.
  for (int top = 0; top < 2; ++top)
    BuildStlElementsPreview(*m_pProgetto, GetStage(), top, selected, *m_pDocuments[static_cast<size_t>(top)],
                            m_states[static_cast<size_t>(top)]);
  OnPreviewView();
}

void CProgettoPageStlElements::OnPreviewView() {
  // Without the combo the side view is taken.
  const size_t top = m_pView && m_pView->currentIndex() == 1 ? 1 : 0;
  ShowPreviewInViewer(*GetViewer(), *m_pDocuments[top], m_states[top]);
}

void CProgettoPageStlElements::PrepareRealPreview() { GetElements().LoadAllStl(1); }

bool CProgettoPageStlElements::RunElementDialog(CStlElementDlg& dialog) {
  const int stage = GetStage();
  // The dialog works on the model as it is before this page's elements: stage 1 for list A (stage
  // 2), stage 6 for list B (stage 7). It has to be built before it can be put into the scene.
  m_pProgetto->BuildModelUpToStage(stage - 1);
  m_pProgetto->PutStageIntoScene(stage - 1, 0, 1);
  GetElements().LoadAllStl(1);
  dialog.m_pProgetto = m_pProgetto;
  dialog.m_nMode = stage;
  // Sets this stage's result aside while the dialog runs. Cancel puts it back below; after OK it
  // stays aside, because the callers then change the list and invalidate the stage anyway.
  m_pProgetto->StageMeshSwap(stage, 0);
  const bool ok = RunDialog(dialog) == QDialog::Accepted;
  if (!ok) m_pProgetto->StageMeshSwap(stage, 1);
  return ok;
}

void CProgettoPageStlElements::OnAdd() {
  if (!m_pProgetto) return;
  // Qt paints nothing in the viewer while its updates are off. The call at the end turns them on
  // again, so a return added in between would leave the viewer frozen.
  GetViewer()->setUpdatesEnabled(false);
  CStlElementDlg dialog;
  dialog.m_bNew = 1;
  if (RunElementDialog(dialog)) {
    // The dialog and its element end with this function, so the list gets a copy; its index goes
    // to FillList for the new row.
    const int index = GetElements().AddCopy(dialog.m_Element);
    m_pProgetto->InvalidateStagesFrom(GetStage());
    FillList(index);
    RebuildPreviews();
    SetChanged(1);
  }
  GetViewer()->setUpdatesEnabled(true);
}

void CProgettoPageStlElements::OnModify() {
  const int index = GetSelectedIndex();
  if (!m_pProgetto || index < 0) return;
  GetViewer()->setUpdatesEnabled(false);
  CStlElementDlg dialog;
  dialog.m_bNew = 0;
  dialog.m_nIndex = index;
  if (RunElementDialog(dialog)) {
    CStlElement* element = GetElements().GetAt(index);
    element->CopyFrom(dialog.m_Element);
    // Reloaded from its folder when next needed.
    element->stl = CStlFile();
    element->meshCache.Detach();
    m_pProgetto->InvalidateStagesFrom(GetStage());
    FillList(index);
    RebuildPreviews();
    SetChanged(1);
  }
  GetViewer()->setUpdatesEnabled(true);
}

void CProgettoPageStlElements::OnDelete() {
  const int index = GetSelectedIndex();
  // The question comes last in the test, so it is not asked when no row is selected.
  if (!m_pProgetto || index < 0 || !ConfirmRemove()) return;
  platform::WaitCursor wait;
  GetElements().RemoveAt(index);
  m_pProgetto->InvalidateStagesFrom(GetStage());
  FillList();
  RebuildPreviews();
  SetChanged(1);
}

void CProgettoPageStlElements::OnPreviewElements() {
  if (!m_pProgetto) return;
  // Brings the controls' state into the members first, as m_bShowImages is passed to ShowScene
  // below.
  DoDataExchange(true);
  // The scene of the stage before has to be prepared first; the loaded elements are then added to
  // that same scene 0.
  m_pProgetto->PrepareStagePreview(GetStage() - 1, 0);
  GetElements().LoadAllStl(1);
  GetElements().AddAllToScene(m_pProgetto->GetScene(0), GetSelectedIndex());
  m_pProgetto->ShowScene(0, m_bShowImages);
}

void CProgettoPageStlElements::OnPreviewSelected() {
  const int index = GetSelectedIndex();
  if (!m_pProgetto || index < 0) return;
  CStlElement* element = GetElements().GetAt(index);
  if (!element->LoadAndPlace(*m_pProgetto, 1)) return;
  // A local scene leaves the project's scene 0 untouched. It is destroyed on return, so the
  // preview may use it only during RunModal.
  CScene3D scene;
  element->stl.AddToScene(scene, platform::LoadString("PAGE_STL_SCENE_GROUP"), element->Nome, false, true,
                          true);
  if (m_pProgetto->m_pStlPreview) m_pProgetto->m_pStlPreview->RunModal(scene);
}

int CProgettoPageStlElements::OnSaveSelected() {
  const int index = GetSelectedIndex();
  if (!m_pProgetto || index < 0) return 0;
  CStlElement* element = GetElements().GetAt(index);
  // The result is not looked at here; the size of the solid decides below whether there is
  // something to export.
  element->LoadAndPlace(*m_pProgetto, 1);
  // An element without a solid has nothing to write.
  if (element->stl.GetSize() == 0) return 0;
  return m_pProgetto->ExportMoldStl(element->stl);
}
