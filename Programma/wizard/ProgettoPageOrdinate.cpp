// The wizard's former sections page.
#include "wizard/ProgettoPageOrdinate.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "project/Progetto.h"
#include "project/ProjectLayers.h"
#include "shell/Globals.h"
#include "shell/RasterUnit.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/DialEditOrdinate.h"
#include "wizard/FormerPlacement.h"
#include "wizard/InitialFormersDlg.h"
#include "wizard/ItemPreview.h"
#include "wizard/ProgettoSheet.h"

using ui::Text;

// Lists the project's formers beside two drawing previews and opens the dialogs that create or
// edit them. The main preview shows the project's own document, while the former preview shows a
// private document that ShowSelectedFormer fills with the selected section. OnSetActive hands both
// documents to the viewers, asks for an initial set when there are fewer than two formers, and
// then calls FillList, which selects row 0 and so draws both previews. An accepted edit or reset
// invalidates the stages from kStage, refills the list and marks the page changed.
CProgettoPageOrdinate::CProgettoPageOrdinate()
    : CProgettoPageBase(IDD, "CProgettoPageOrdinate"), m_pDocument(std::make_unique<CDocCadData>()) {
  SetTitle(platform::LoadString("PAGE_FORMERS_TITLE"));
}

// Members are destroyed before the base classes, so m_pDocument goes while the viewers, which
// belong to the content widget, may still exist. Clearing their raw pointers first keeps them from
// reaching a deleted document.
CProgettoPageOrdinate::~CProgettoPageOrdinate() {
  if (m_pMainPreview) m_pMainPreview->m_pDocument = nullptr;
  if (m_pFormerPreview) m_pFormerPreview->m_pDocument = nullptr;
}

void CProgettoPageOrdinate::BuildControls() {
  Trace("OnInitDialog");
  QWidget* c = GetContent();
  auto* layout = new QHBoxLayout(c);
  auto* left = new QVBoxLayout;
  layout->addLayout(left, 0);
  m_pList = CreateReportList(
      c, {{"DLG_EDITORD_COL_NUMBER", 60}, {"PAGE_FORMERS_COL_POSITION", 60}, {"PAGE_FORMERS_COL_SIZE", 100}});
  SetControlId(m_pList, IDC_LIST);
  left->addWidget(m_pList, 1);
  left->addWidget(new QLabel(Text("PAGE_FORMERS_SELECTED_PREVIEW"), c));
  auto* formerFrame = new QFrame(c);
  formerFrame->setFrameShape(QFrame::StyledPanel);
  formerFrame->setMinimumSize(228, 160);
  left->addWidget(formerFrame);
  m_pEdit = new QPushButton(Text("PAGE_FORMERS_EDIT"), c);
  m_pReset = new QPushButton(Text("PAGE_FORMERS_RESET"), c);
  m_p3D = new QPushButton(Text("PAGE_FORMERS_3D"), c);
  m_pSaveStl = new QPushButton(Text("PAGE_FORMERS_SAVE_STL"), c);
  for (QPushButton* b : {m_pEdit, m_pReset, m_p3D, m_pSaveStl}) {
    // Without this, Qt could let the Enter key press one of these buttons when the page sits in a
    // dialog.
    b->setAutoDefault(false);
    left->addWidget(b);
  }
  left->addWidget(AddStlSettingsButton(c));

  auto* right = new QVBoxLayout;
  layout->addLayout(right, 1);
  auto* mainFrame = new QFrame(c);
  mainFrame->setFrameShape(QFrame::StyledPanel);
  mainFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  mainFrame->setMinimumSize(320, 200);
  right->addWidget(mainFrame, 1);
  AddTransparencyRow(c, *right, m_pSliderLabel, m_pSlider);

  // Both previews as child 1000 over their frames; the former preview without its help line.
  m_pMainPreview = new CChildCadViewer(c);
  SetControlId(m_pMainPreview, CChildCadViewer::kControlId);
  KeepViewerOverPlaceholder(*m_pMainPreview, *mainFrame, IDC_MAIN_FRAME);
  m_pFormerPreview = new CChildCadViewer(c);
  SetControlId(m_pFormerPreview, CChildCadViewer::kControlId);
  m_pFormerPreview->m_bShowHelpLine = 0;
  KeepViewerOverPlaceholder(*m_pFormerPreview, *formerFrame, IDC_FORMER_FRAME);
  SetupTransparencySlider(*m_pSlider, *m_pMainPreview);
  // Done while the page is being built, because ShowSelectedFormer later draws into this
  // document's drawing.
  m_pDocument->AttachDrawing(std::string(), nullptr);

  connect(m_pEdit, &QPushButton::clicked, this, &CProgettoPageOrdinate::OnEditFormers);
  connect(m_pReset, &QPushButton::clicked, this, &CProgettoPageOrdinate::OnResetFormers);
  connect(m_p3D, &QPushButton::clicked, this, &CProgettoPageOrdinate::On3DPreview);
  connect(m_pSaveStl, &QPushButton::clicked, this, [this] { OnSaveStl(); });
  connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // The item is null when no row is current, and a current row need not be selected. m_bFilling
    // shuts out the changes FillList makes itself, since it draws the previews with its own call.
    if (!m_bFilling && item && item->isSelected()) ShowSelectedFormer(m_pList->indexOfTopLevelItem(item));
  });
}

int CProgettoPageOrdinate::RunDialog(QDialog& dialog) { return dialog.exec(); }

int CProgettoPageOrdinate::RunInitialFormers() {
  CInitialFormersDlg dialog(m_pProgetto, this);
  return RunDialog(dialog);
}

void CProgettoPageOrdinate::OnSetActive() {
  Trace("OnSetActive");
  if (m_pSheet) m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  CDocCadData* doc = m_pProgetto ? m_pProgetto->m_pDocCadData.get() : nullptr;
  // The viewer only borrows the project's document, which is null without a project. It is set
  // before the fit, so that the fit works on the document now shown.
  m_pMainPreview->m_pDocument = doc;
  m_pMainPreview->FitToWindow();
  m_pFormerPreview->m_pDocument = m_pDocument.get();
  m_pFormerPreview->FitToWindow();
  const bool raster = doc && doc->m_Raster.HasImage();
  m_pSliderLabel->setEnabled(raster);
  m_pSlider->setEnabled(raster);
  if (m_pProgetto) {
    m_pProgetto->SetFormersLayerFlags(1, 0);
    COrdinataArray& formers = m_pProgetto->m_Ordinate;
    // With one former, cancelling the dialog copies it back and redraws it with no row emphasised
    // (-1). With none, cancelling leaves the array empty, so FillList shows no rows and disables
    // the 3D and STL buttons. Two or more formers skip the dialog.
    if (formers.GetSize() < 2) {
      // A single former is kept aside and comes back when no new set is made.
      COrdinataArray kept;
      kept.Copy(formers);
      formers.RemoveAll();
      if (RunInitialFormers() != QDialog::Accepted && kept.GetSize() > 0) {
        formers.Copy(kept);
        m_pProgetto->RedrawFormers(1, -1);
      }
    }
  }
  FillList();
  CProgettoPageBase::OnSetActive();
}

bool CProgettoPageOrdinate::OnKillActive() {
  m_pMainPreview->ReleaseCache();
  m_pFormerPreview->ReleaseCache();
  return CProgettoPageBase::OnKillActive();
}

int CProgettoPageOrdinate::OnWizardBack() {
  Trace("OnWizardBack");
  // Only the drawing's layers are cleared. m_Ordinate is not touched here, so on the next visit
  // OnSetActive finds the formers there and FillList draws them again.
  if (CRBKCurves* drawing = m_pProgetto ? m_pProgetto->GetMainDrawing() : nullptr) {
    ClearLayer(*drawing, kLayerFormers);
    ClearLayer(*drawing, kLayerControlLines);
  }
  if (m_pProgetto) m_pProgetto->PrevPage();
  return 1;
}

int CProgettoPageOrdinate::OnWizardNext() {
  Trace("OnWizardNext");
  if (m_pProgetto) m_pProgetto->NextPage();
  return 1;
}

void CProgettoPageOrdinate::FillList() {
  // Held while rows are removed and added, so that the selection handler does not redraw the
  // previews for a half-filled list.
  m_bFilling = true;
  m_pList->clear();
  const int count = m_pProgetto ? m_pProgetto->m_Ordinate.GetSize() : 0;
  const bool inches = g_pUnits && g_pUnits->IsInches();
  for (int i = 0; i < count; ++i) {
    const wizard::SFormerRow row = wizard::FormatFormerRow(*m_pProgetto->m_Ordinate.GetAt(i), i, inches);
    new QTreeWidgetItem(m_pList, {QString::fromStdString(row.number), QString::fromStdString(row.position),
                                  QString::fromStdString(row.size)});
  }
  m_bFilling = false;
  if (count > 0) {
    QTreeWidgetItem* first = m_pList->topLevelItem(0);
    // Raised again for the selection itself. The direct ShowSelectedFormer call below then draws
    // row 0 exactly once, whether or not Qt reports a change of the current item.
    m_bFilling = true;
    m_pList->setCurrentItem(first);
    first->setSelected(true);
    m_bFilling = false;
    ShowSelectedFormer(0);
  }
  // One former gives a row and a section preview but no model: with count 1 both buttons stay off,
  // with 2 they come on.
  m_p3D->setEnabled(count >= 2);
  m_pSaveStl->setEnabled(count >= 2);
}

void CProgettoPageOrdinate::ShowSelectedFormer(int index) {
  const COrdinata* f = m_pProgetto ? m_pProgetto->m_Ordinate.GetAt(index) : nullptr;
  // Without a project or a former at this index, both previews keep what they show.
  if (!f) return;
  // The section goes into the page's private document, then DrawFormers emphasises the same index
  // on the project drawing. The viewers are refreshed only after both drawings are up to date. The
  // former preview is refitted because its content has been replaced by another section.
  f->DrawOnProjectDrawing(m_pDocument->GetDrawing(), index, true, true, false);
  m_pProgetto->m_Ordinate.DrawFormers(index);
  m_pMainPreview->Redraw();
  m_pFormerPreview->FitToWindow();
}

void CProgettoPageOrdinate::OnEditFormers() {
  if (!m_pProgetto) return;
  CDialEditOrdinate dialog(m_pProgetto, this);
  if (RunDialog(dialog) == QDialog::Accepted) {
    // kStage is 0, so the base mold and the stages after it are invalidated. This comes before the
    // list is refilled from the edited formers.
    m_pProgetto->InvalidateStagesFrom(kStage);
    FillList();
    SetChanged(1);
  }
  // Runs after Cancel as well, so the drawing is put back in order whatever the dialog left on it.
  // After OK the selected row is 0, because FillList has just chosen it; after Cancel it is still
  // the user's row. With no selection, -1 emphasises none.
  const QList<QTreeWidgetItem*> rows = m_pList->selectedItems();
  m_pProgetto->RedrawFormers(1, rows.isEmpty() ? -1 : m_pList->indexOfTopLevelItem(rows.front()));
  if (CRBKCurves* drawing = m_pProgetto->GetMainDrawing()) ClearLayer(*drawing, kLayerControlLines);
  m_pMainPreview->Redraw();
  m_pFormerPreview->Redraw();
}

void CProgettoPageOrdinate::OnResetFormers() {
  if (!m_pProgetto) return;
  if (RunInitialFormers() == QDialog::Accepted) {
    m_pProgetto->InvalidateStagesFrom(kStage);
    // Draws the new set without emphasis first; FillList then selects row 0 and emphasises it
    // through ShowSelectedFormer.
    m_pProgetto->RedrawFormers(1, -1);
    FillList();
    SetChanged(1);
  }
  // Also reached after Cancel, where the list and its selection are unchanged and the same row is
  // emphasised again.
  const QList<QTreeWidgetItem*> rows = m_pList->selectedItems();
  m_pProgetto->RedrawFormers(0, rows.isEmpty() ? -1 : m_pList->indexOfTopLevelItem(rows.front()));
  m_pMainPreview->FitToWindow();
  m_pFormerPreview->FitToWindow();
}

void CProgettoPageOrdinate::On3DPreview() {
  if (m_pProgetto) m_pProgetto->ShowPreview3D(kStage, 0, 0);
}

int CProgettoPageOrdinate::OnSaveStl() { return m_pProgetto ? SaveStageStl(*m_pProgetto, kStage) : 0; }

void CProgettoPageOrdinate::wheelEvent(QWheelEvent* event) {
  const QPoint at = event->globalPosition().toPoint();
  // Both viewers receive the wheel step with the global cursor position, which lets each compare
  // it with its own area.
  m_pMainPreview->OnMouseWheel(event->modifiers(), event->angleDelta().y(), at);
  m_pFormerPreview->OnMouseWheel(event->modifiers(), event->angleDelta().y(), at);
  // Accepting the event stops Qt from passing it on to the parent widget.
  event->accept();
}
