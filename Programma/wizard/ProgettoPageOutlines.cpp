// The wizard's fuselage outlines page.
#include "wizard/ProgettoPageOutlines.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "documents/DocCadData.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "shell/Globals.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/OutlineEditorDlg.h"
#include "wizard/ProgettoSheet.h"

namespace {

// Lets the user import, export and edit the fuselage outlines over the project's drawing, with a
// slider that fades the raster image. The viewer borrows the project's document, which OnSetActive
// assigns before fitting the view. An import chooses a file, copies the check boxes into the
// aspect flags, loads the outlines and fits them to the images. Imports and accepted edits then
// redraw the preview and mark the page changed; an export does not.
constexpr unsigned kFilterOutlineFile = 64100;
// Serves as the slider's start value, its tick spacing and the viewer's first fade. In the range 0
// to 255 it puts the handle in the middle, with ticks at 0 and 128.
constexpr int kFadeStart = 128;

using ui::Text;

}  // namespace

CProgettoPageOutlines::CProgettoPageOutlines() : CProgettoPageBase(IDD, "CProgettoPageOutlines") {
  SetTitle(platform::LoadString("PAGE_OUTLINES_TITLE"));
}

QPushButton* CProgettoPageOutlines::Button(int id) const {
  // The ids from IDC_IMPORT_SIDE to IDC_EDIT must be consecutive and in the order of m_buttons,
  // since the offset is the array index: IDC_IMPORT_SIDE gives 0 and IDC_IMPORT_SIDE + 4 gives 4.
  // Any id outside that range gives null.
  return id >= IDC_IMPORT_SIDE && id <= IDC_EDIT ? m_buttons[id - IDC_IMPORT_SIDE] : nullptr;
}

void CProgettoPageOutlines::BuildControls() {
  Trace("OnInitDialog");
  QWidget* c = GetContent();
  auto* grid = new QGridLayout(c);
  grid->addWidget(new QLabel(Text("PAGE_OUTLINES_PREVIEW"), c), 0, 0);
  m_pSliderLabel = new QLabel(Text("PAGE_OUTLINES_TRANSPARENCY"), c);
  SetControlId(m_pSliderLabel, IDC_TRANSPARENCY_LABEL);
  m_pSlider = new QSlider(Qt::Horizontal, c);
  SetControlId(m_pSlider, IDC_SLIDER);
  m_pSlider->setFixedWidth(160);
  auto* sliderRow = new QHBoxLayout;
  sliderRow->addStretch(1);
  sliderRow->addWidget(m_pSliderLabel);
  sliderRow->addWidget(m_pSlider);
  grid->addLayout(sliderRow, 0, 1);

  auto* placeholder = new QWidget(c);
  SetControlId(placeholder, IDC_PLACEHOLDER);
  auto* inner = new QVBoxLayout(placeholder);
  inner->setContentsMargins(0, 0, 0, 0);
  m_pPreview = new CChildCadViewer(placeholder);
  SetControlId(m_pPreview, CChildCadViewer::kControlId);
  m_pPreview->m_bShowCoordinates = 0;
  m_pPreview->m_bGrabFocus = 1;
  inner->addWidget(m_pPreview);
  // Lets eventFilter see the viewer's resize events and refit the drawing to the new size.
  m_pPreview->installEventFilter(this);
  grid->addWidget(placeholder, 1, 0, 1, 2);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);

  // The order matters: the index of a text also sets the button's control id and decides which
  // handler is connected to it below.
  const char* keys[] = {"PAGE_OUTLINES_IMPORT_SIDE", "PAGE_OUTLINES_IMPORT_TOP", "PAGE_OUTLINES_IMPORT_BOTH",
                        "PAGE_OUTLINES_EXPORT", "PAGE_OUTLINES_EDIT"};
  auto* buttons = new QGridLayout;
  for (int i = 0; i < 5; ++i) {
    m_buttons[i] = new QPushButton(Text(keys[i]), c);
    m_buttons[i]->setAutoDefault(false);
    SetControlId(m_buttons[i], IDC_IMPORT_SIDE + i);
    // Three buttons to a row: index 2 lands in row 0, column 2, and index 4 in row 1, column 1.
    // The check boxes therefore start at row 2.
    buttons->addWidget(m_buttons[i], i / 3, i % 3);
  }
  m_pKeepSide = new QCheckBox(Text("PAGE_OUTLINES_KEEP_SIDE"), c);
  m_pKeepTop = new QCheckBox(Text("PAGE_OUTLINES_KEEP_TOP"), c);
  SetControlId(m_pKeepSide, IDC_KEEP_SIDE);
  SetControlId(m_pKeepTop, IDC_KEEP_TOP);
  buttons->addWidget(m_pKeepSide, 2, 0, 1, 3);
  buttons->addWidget(m_pKeepTop, 3, 0, 1, 3);
  grid->addLayout(buttons, 2, 0, 1, 2);

  {
    platform::WaitCursor wait;
    m_pSlider->blockSignals(true);
    m_pSlider->setRange(0, 255);
    m_pSlider->setValue(kFadeStart);
    m_pSlider->blockSignals(false);
    m_pSlider->setTickInterval(kFadeStart);
    m_pSlider->setTickPosition(QSlider::TicksBelow);
    // Written directly, because the slider's signal is connected only further down and is blocked
    // while the value is set. Slider and viewer thus start at the same fade.
    m_pPreview->m_nFade = kFadeStart;
  }

  connect(m_buttons[0], &QPushButton::clicked, this, &CProgettoPageOutlines::OnImportSide);
  connect(m_buttons[1], &QPushButton::clicked, this, &CProgettoPageOutlines::OnImportTop);
  connect(m_buttons[2], &QPushButton::clicked, this, &CProgettoPageOutlines::OnImportBoth);
  connect(m_buttons[3], &QPushButton::clicked, this, &CProgettoPageOutlines::OnExport);
  connect(m_buttons[4], &QPushButton::clicked, this, &CProgettoPageOutlines::OnEdit);
  connect(m_pSlider, &QSlider::valueChanged, this, &CProgettoPageOutlines::OnSliderMoved);
}

void CProgettoPageOutlines::DoDataExchange(bool save) {
  CProgettoPageBase::DoDataExchange(save);
  // Before BuildControls there are no boxes to read or set, so the aspect flags stay as they are.
  if (!m_pKeepSide) return;
  if (save) {
    m_bKeepSideAspect = m_pKeepSide->isChecked() ? 1 : 0;
    m_bKeepTopAspect = m_pKeepTop->isChecked() ? 1 : 0;
  } else {
    m_pKeepSide->setChecked(m_bKeepSideAspect != 0);
    m_pKeepTop->setChecked(m_bKeepTopAspect != 0);
  }
}

void CProgettoPageOutlines::OnSetActive() {
  Trace("OnSetActive");
  if (m_pProgetto) {
    CDocCadData* doc = m_pProgetto->m_pDocCadData.get();
    // Must be set before FitToWindow below; the resize filter also does nothing until the viewer
    // has a document.
    m_pPreview->m_pDocument = doc;
    m_pProgetto->SetFormersLayerFlags(0, 0);
    const bool raster = doc && doc->m_Raster.HasImage();
    // The slider acts only on the raster image, so without one it is hidden together with its
    // label.
    m_pSliderLabel->setVisible(raster);
    m_pSlider->setVisible(raster);
    m_pProgetto->m_Ordinate.DrawFormerStations();
  }
  if (m_pSheet) m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  // The outlines are shown whole when the page opens, not at the scale of a former visit.
  m_pPreview->FitToWindow();
  CProgettoPageBase::OnSetActive();
}

bool CProgettoPageOutlines::OnKillActive() {
  Trace("OnKillActive");
  m_pPreview->ReleaseCache();
  return CProgettoPageBase::OnKillActive();
}

int CProgettoPageOutlines::OnWizardBack() {
  Trace("OnWizardBack");
  if (m_pProgetto) m_pProgetto->PrevPage();
  return 1;
}

int CProgettoPageOutlines::OnWizardNext() {
  Trace("OnWizardNext");
  if (m_pProgetto) m_pProgetto->NextPage();
  return 1;
}

std::string CProgettoPageOutlines::ChooseOutlineFile() const {
  const std::string ext = CProgetto::GetOutlineFileExtension();
  std::string chosen;
  // The folder and the pattern are joined without a separator, so g_strOutlineTemplatesFolder has
  // to end with one. A cancelled prompt gives an empty string, which the import handlers take as
  // the sign to stop.
  if (!platform::GetUserInterface().PromptOpenFile(g_strOutlineTemplatesFolder + "*" + ext, ext,
                                                   platform::LoadString(kFilterOutlineFile), &chosen))
    return std::string();
  return chosen;
}

// The caller must have checked m_pProgetto and refreshed the aspect flags with
// DoDataExchange(true). The outlines are fitted only after a successful load, since the fit works
// on what was just loaded; a failed load returns 0 and skips it.
int CProgettoPageOutlines::ImportOutlines(const std::string& path, bool side) {
  if (side) {
    if (!m_pProgetto->LoadSideOutlinesTemplate(path)) return 0;
    m_pProgetto->FitSideOutlinesToImages(m_bKeepSideAspect);
  } else {
    if (!m_pProgetto->LoadTopOutlinesTemplate(path)) return 0;
    m_pProgetto->FitTopOutlinesToImages(m_bKeepTopAspect);
  }
  return 1;
}

void CProgettoPageOutlines::OnImportSide() {
  const std::string path = ChooseOutlineFile();
  if (path.empty() || !m_pProgetto) return;
  // Brings the check boxes into the aspect flags now, because ImportOutlines reads the flags and
  // not the widgets.
  DoDataExchange(true);
  if (!ImportOutlines(path, true)) return;
  m_pPreview->Redraw();
  SetChanged(1);
}

void CProgettoPageOutlines::OnImportTop() {
  const std::string path = ChooseOutlineFile();
  if (path.empty() || !m_pProgetto) return;
  DoDataExchange(true);
  if (!ImportOutlines(path, false)) return;
  m_pPreview->Redraw();
  SetChanged(1);
}

void CProgettoPageOutlines::OnImportBoth() {
  const std::string path = ChooseOutlineFile();
  if (path.empty() || !m_pProgetto) return;
  DoDataExchange(true);
  // The same file supplies both views: the side outlines are loaded and fitted first, then the top
  // ones, each with its own aspect flag.
  ImportOutlines(path, true);
  ImportOutlines(path, false);
  SetChanged(1);
  m_pPreview->Redraw();
}

void CProgettoPageOutlines::OnExport() {
  if (!m_pProgetto) return;
  const std::string ext = CProgetto::GetOutlineFileExtension();
  std::string chosen;
  if (!platform::GetUserInterface().PromptSaveFile(g_strOutlineTemplatesFolder + "*" + ext, ext,
                                                   platform::LoadString(kFilterOutlineFile), &chosen))
    return;
  // Writes a copy to the chosen path. SetChanged is not called, as exporting is not an edit of the
  // project.
  m_pProgetto->SaveDrawingCopy(chosen);
}

bool CProgettoPageOutlines::RunOutlineEditor() {
  // The dialog lives on the stack and exec blocks until it closes, so it is gone when the result
  // reaches OnEdit. Closing it in any way other than accepting gives false.
  COutlineEditorDlg dialog(m_pProgetto, nullptr);
  return dialog.exec() == QDialog::Accepted;
}

void CProgettoPageOutlines::OnEdit() {
  if (!m_pProgetto) return;
  const bool ok = RunOutlineEditor();
  // Comes before the result is checked, so the layer flags return to this page's setting after
  // Cancel too.
  m_pProgetto->SetFormersLayerFlags(0, 0);
  if (!ok) return;
  m_pPreview->Redraw();
  SetChanged(1);
}

void CProgettoPageOutlines::OnSliderMoved(int position) { m_pPreview->SetRasterFade(position); }

void CProgettoPageOutlines::wheelEvent(QWheelEvent* event) {
  // The viewer gets the wheel step first, if it has been built; the base class then handles the
  // same event.
  if (m_pPreview)
    m_pPreview->OnMouseWheel(event->modifiers(), event->angleDelta().y(), event->globalPosition().toPoint());
  CProgettoPageBase::wheelEvent(event);
}

bool CProgettoPageOutlines::eventFilter(QObject* watched, QEvent* event) {
  // The viewer gets its real size from the layout and changes it with the window, so each resize
  // refits the drawing. The event is not consumed here: the base class decides, and the viewer can
  // still handle its own resize.
  if (watched == m_pPreview && event->type() == QEvent::Resize && m_pPreview->m_pDocument)
    m_pPreview->FitToWindow();
  return CProgettoPageBase::eventFilter(watched, event);
}
