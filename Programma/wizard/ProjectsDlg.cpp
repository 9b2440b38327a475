// The projects management dialog.
#include "wizard/ProjectsDlg.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <filesystem>

#include "documents/DocCadData.h"
#include "mesh/Scene3D.h"
#include "mesh/StlFile.h"
#include "platform/CLocale.h"
#include "platform/Processes.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "project/ProjectsManagement.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ProgettoSheet.h"
#include "wizard/StlPreviewDlg.h"

namespace {

// Shows the projects in a list and runs each button's action on them. An action takes the selected
// row's name, hands it to the project functions and, where the set of projects may have changed,
// rebuilds the list through FillProjectList. Selection changes and rebuilds both end in
// UpdateButtons and UpdatePreview, and the latter swaps the document that the viewer draws. The
// dialog owns that document and the viewer only points to it, so the two must be changed together.
// While the dialog is open it also replaces the global drawing tolerance, which done or the
// destructor puts back.
constexpr const char* kSection = "SettingArchivio";
constexpr const char* kShowPreviewKey = "ShowPreview";
// The drawing tolerance while the dialog is open.
constexpr double kDialogTolerance = 0.02;
constexpr int kNameColumnWidth = 150;
constexpr int kDescriptionColumnWidth = 200;

using ui::Text;

// Makes a document with an attached drawing and no file loaded, so that the preview has something
// to point to before and between loads.
std::unique_ptr<CDocCadData> EmptyDocument() {
  auto doc = std::make_unique<CDocCadData>();
  doc->AttachDrawing(std::string(), nullptr);
  return doc;
}

}  // namespace

CProjectsDlg::CProjectsDlg(QWidget* parent) : CResizableDialog(IDD, parent) {
  setWindowTitle(Text("DLG_PROJECTS_CAPTION"));
  setSizeGripEnabled(true);
  // A missing key counts as 0, so the preview starts switched off until the user has turned it on
  // once.
  m_bShowPreview = CIniFile().GetInt(kSection, kShowPreviewKey, 0) ? 1 : 0;
  // Must exist before the viewer takes its pointer and before FillProjectList runs UpdatePreview,
  // which reads the document without a null check.
  m_pDocument = EmptyDocument();
  // The old value has to be kept before the global is overwritten, since it is the one restored on
  // closing.
  m_dSavedTolerance = g_dDrawingTolerance;
  g_dDrawingTolerance = kDialogTolerance;

  auto* grid = new QGridLayout(this);
  m_pList = new QTreeWidget(this);
  m_pList->setColumnCount(2);
  m_pList->setHeaderLabels({Text("DLG_PROJECTS_COL_NAME"), Text("DLG_PROJECTS_COL_DESCRIPTION")});
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->header()->resizeSection(0, kNameColumnWidth);
  m_pList->header()->resizeSection(1, kDescriptionColumnWidth);
  SetControlId(m_pList, IDC_LIST);
  grid->addWidget(m_pList, 0, 0, 1, 1);

  auto* column = new QVBoxLayout;
  // The table order is the order in the column. The buttons have no members of their own and are
  // found again by id through Button.
  const std::pair<int, const char*> buttons[] = {
      {IDC_NEW, "DLG_PROJECTS_NEW"},
      {IDC_MODIFY, "DLG_PROJECTS_MODIFY"},
      {IDC_DELETE, "DLG_PROJECTS_DELETE"},
      {IDC_CLONE, "DLG_PROJECTS_CLONE"},
      {IDC_EXPORT, "DLG_PROJECTS_EXPORT"},
      {IDC_IMPORT, "DLG_PROJECTS_IMPORT"},
      {IDC_VIEW_STL, "DLG_PROJECTS_VIEW_STL"},
      {IDC_REMEMBER_STL, "DLG_PROJECTS_REMEMBER_STL"},
      {IDC_CREATE_MOLDS, "DLG_PROJECTS_CREATE_MOLDS"},
      {IDC_OTHER_TOOLS, "DLG_PROJECTS_OTHER_TOOLS"},
  };
  for (const auto& [id, key] : buttons) {
    auto* b = new QPushButton(Text(key), this);
    b->setAutoDefault(false);
    SetControlId(b, id);
    column->addWidget(b);
  }
  column->addStretch(1);
  m_pShowPreview = new QCheckBox(Text("DLG_PROJECTS_SHOW_PREVIEW"), this);
  m_pShowPreview->setChecked(m_bShowPreview != 0);
  SetControlId(m_pShowPreview, IDC_SHOW_PREVIEW);
  column->addWidget(m_pShowPreview);
  auto* close = new QPushButton(Text("DLG_PROJECTS_CLOSE"), this);
  auto* help = new QPushButton(Text("DLG_PROJECTS_HELP"), this);
  SetControlId(close, IDCANCEL);
  SetControlId(help, IDHELP);
  close->setAutoDefault(false);
  help->setAutoDefault(false);
  column->addWidget(close);
  column->addWidget(help);
  // The button column spans both grid rows, beside the list above and the preview below. The row
  // stretches of 1 and 2 give the preview the larger share of the height.
  grid->addLayout(column, 0, 1, 2, 1);

  m_pPreviewFrame = new QFrame(this);
  m_pPreviewFrame->setFrameShape(QFrame::StyledPanel);
  SetControlId(m_pPreviewFrame, IDC_PREVIEW_FRAME);
  auto* frameLayout = new QVBoxLayout(m_pPreviewFrame);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  m_pPreview = new CChildCadViewer(m_pPreviewFrame);
  m_pPreview->m_bShowHelpLine = 0;
  m_pPreview->m_bShowCoordinates = 0;
  m_pPreview->m_bGrabFocus = 0;
  m_pPreview->m_pDocument = m_pDocument.get();
  frameLayout->addWidget(m_pPreview);
  grid->addWidget(m_pPreviewFrame, 1, 0);
  grid->setRowStretch(0, 1);
  grid->setRowStretch(1, 2);
  grid->setColumnStretch(0, 1);

  // Button gives null for an id that is not in the table above, so an id used here or in
  // UpdateButtons needs its row there.
  connect(Button(IDC_NEW), &QPushButton::clicked, this, &CProjectsDlg::OnNewProject);
  connect(Button(IDC_MODIFY), &QPushButton::clicked, this, &CProjectsDlg::OnModifyProject);
  connect(Button(IDC_DELETE), &QPushButton::clicked, this, &CProjectsDlg::OnDeleteProject);
  connect(Button(IDC_CLONE), &QPushButton::clicked, this, &CProjectsDlg::OnCloneProject);
  connect(Button(IDC_EXPORT), &QPushButton::clicked, this, &CProjectsDlg::OnExportProject);
  connect(Button(IDC_IMPORT), &QPushButton::clicked, this, &CProjectsDlg::OnImportProject);
  connect(Button(IDC_VIEW_STL), &QPushButton::clicked, this, &CProjectsDlg::OnViewFinalStl);
  connect(Button(IDC_REMEMBER_STL), &QPushButton::clicked, this, &CProjectsDlg::OnRememberFinalStl);
  connect(Button(IDC_CREATE_MOLDS), &QPushButton::clicked, this, [this] { RunStlTools(3); });
  connect(Button(IDC_OTHER_TOOLS), &QPushButton::clicked, this, [this] { RunStlTools(0); });
  // The clicked signal comes from the user's click and not from setChecked, so setting the box in
  // code loads nothing.
  connect(m_pShowPreview, &QCheckBox::clicked, this, &CProjectsDlg::UpdatePreview);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, &CContextDialog::OnHelp);
  connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] {
    UpdateButtons();
    UpdatePreview();
  });
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // OnModifyProject works on the selection, so the double-clicked row has to be selected before
    // it runs.
    if (item && !item->isSelected()) m_pList->setCurrentItem(item);
    OnModifyProject();
  });
  setTabOrder(m_pList, Button(IDC_NEW));
  // Comes last because it updates the buttons, the check box state and the preview, which must all
  // have been built.
  FillProjectList(std::string());
}

CProjectsDlg::~CProjectsDlg() {
  // Covers a dialog destroyed without passing through done. After done the flag is set, and a
  // tolerance changed since then is left alone.
  if (!m_bClosed) g_dDrawingTolerance = m_dSavedTolerance;
  // The viewer is a child widget, which Qt deletes in the base destructor, after the member
  // m_pDocument has already freed the document.
  m_pPreview->m_pDocument = nullptr;
}

// Searches the child buttons at any depth and returns the first with this id, so the ids must be
// unique among them.
QPushButton* CProjectsDlg::Button(int id) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (GetControlId(b) == id) return b;
  return nullptr;
}

bool CProjectsDlg::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // Leaves 25 pixels free on each side. The fallback area of 1024 by 768 gives 974 by 718.
  setGeometry(area.left() + 25, area.top() + 25, area.width() - 50, area.height() - 50);
  return true;
}

void CProjectsDlg::done(int result) {
  // The flag lets the setting be written and the tolerance restored once, even if done is called
  // again.
  if (!m_bClosed) {
    m_bClosed = true;
    CIniFile().WriteInt(kSection, kShowPreviewKey, m_pShowPreview->isChecked() ? 1 : 0);
    g_dDrawingTolerance = m_dSavedTolerance;
  }
  CResizableDialog::done(result);
}

void CProjectsDlg::FillProjectList(const std::string& nameToSelect) {
  // Clearing and selecting would otherwise emit itemSelectionChanged and load a preview while the
  // list is half built. One explicit update follows at the end.
  m_pList->blockSignals(true);
  m_pList->clear();
  QTreeWidgetItem* selected = nullptr;
  for (const CProjectRow& row : ListProjects()) {
    auto* item = new QTreeWidgetItem(m_pList);
    item->setText(0, QString::fromStdString(row.name));
    item->setText(1, QString::fromStdString(row.description));
    // The first match wins and case does not count, so "alfa" selects a row named "Alfa". An empty
    // name selects nothing.
    if (!selected && !nameToSelect.empty() &&
        item->text(0).compare(QString::fromStdString(nameToSelect), Qt::CaseInsensitive) == 0)
      selected = item;
  }
  if (selected) {
    m_pList->setCurrentItem(selected);
    selected->setSelected(true);
    m_pList->scrollToItem(selected);
  }
  m_pList->blockSignals(false);
  UpdateButtons();
  UpdatePreview();
}

std::string CProjectsDlg::GetSelectedProjectName() const {
  const QList<QTreeWidgetItem*> rows = m_pList->selectedItems();
  return rows.isEmpty() ? std::string() : rows.front()->text(0).toStdString();
}

void CProjectsDlg::UpdateButtons() {
  const bool one = m_pList->selectedItems().size() == 1;
  for (int id : {IDC_MODIFY, IDC_DELETE, IDC_CLONE, IDC_VIEW_STL, IDC_REMEMBER_STL})
    Button(id)->setEnabled(one);
}

void CProjectsDlg::UpdatePreview() {
  platform::WaitCursor wait;
  m_bShowPreview = m_pShowPreview->isChecked() ? 1 : 0;
  const std::string name = GetSelectedProjectName();
  if (!m_bShowPreview) {
    // An already empty drawing is kept, so repeated updates with the preview off do not create new
    // documents.
    if (!m_pDocument->GetDrawing().IsEmpty()) m_pDocument = EmptyDocument();
  } else if (!name.empty()) {
    // The temporary project serves only to work out the path of the drawing.
    const std::string path = CProgetto(0, name).GetMainDrawPath(0);
    std::error_code ec;
    // With the error code overload, a missing or unreadable path gives false instead of an
    // exception.
    if (std::filesystem::is_regular_file(path, ec)) {
      m_pDocument = EmptyDocument();
      m_pDocument->Open(path, true, true);
    }
  }
  // Assigning a new document above has freed the old one, so the viewer must get the new pointer
  // before FitToWindow or a repaint uses it.
  m_pPreview->m_pDocument = m_pDocument.get();
  m_pPreview->FitToWindow();
}

// Virtual, so a derived dialog can replace the modal wizard. The sheet is gone when this returns,
// before the project it refers to.
int CProjectsDlg::RunWizard(CProgetto& project) {
  CProgettoSheet sheet(project, nullptr);
  return sheet.DoModal();
}

void CProjectsDlg::RunStlPreview(CScene3D& scene) { CStlPreviewRunner().RunModal(scene); }

void CProjectsDlg::RunProject(const std::string& name) {
  // An empty name stands for a new project, as OnNewProject passes it.
  CProgetto project(1, name);
  // A refused open has told the user why; the wizard is not shown on nothing.
  if (!project.IsOpen()) return;
  const int result = RunWizard(project);
  // The list is also rebuilt after a cancelled wizard if savedOnce is set. The selection uses
  // project.name, because the name passed in is empty for a new project.
  if (result == CProgettoSheet::ID_WIZFINISH || project.savedOnce) FillProjectList(project.name);
}

void CProjectsDlg::OnNewProject() { RunProject(std::string()); }

void CProjectsDlg::OnModifyProject() {
  const std::string name = GetSelectedProjectName();
  if (!name.empty()) RunProject(name);
}

void CProjectsDlg::OnDeleteProject() {
  using platform::MsgButtons;
  using platform::MsgIcon;
  // Deleting takes a Yes to two questions in a row, and another answer to either one leaves
  // everything as it is.
  if (platform::MessageBox(platform::LoadString("ProjectRemoveAsk"), MsgIcon::Question, MsgButtons::YesNo) !=
      platform::IDYES)
    return;
  if (platform::MessageBox(platform::LoadString("ProjectRemoveConfirm"), MsgIcon::Question,
                           MsgButtons::YesNo) != platform::IDYES)
    return;
  const std::string name = GetSelectedProjectName();
  if (name.empty()) return;
  DeleteProject(name);
  // The deleted row is gone, so no name is passed and nothing is selected.
  FillProjectList(std::string());
}

void CProjectsDlg::OnCloneProject() {
  const std::string name = GetSelectedProjectName();
  if (name.empty()) return;
  // The returned name is what selects the new copy in the rebuilt list.
  const std::string clone = CloneProject(name);
  FillProjectList(clone);
}

void CProjectsDlg::OnExportProject() {
  const std::string name = GetSelectedProjectName();
  if (name.empty()) return;
  std::string path;
  // A project named "Alfa" is offered as "Alfa.qvmp". If the prompt returns false, nothing is
  // exported.
  if (!platform::GetUserInterface().PromptSaveFile(name + ".qvmp", ".qvmp",
                                                   platform::LoadString("DLG_PROJECTS_EXPORT_FILTER"), &path))
    return;
  ExportProject(name, path);
}

void CProjectsDlg::OnImportProject() {
  std::string path;
  if (!platform::GetUserInterface().PromptOpenFile("*.qvmp", std::string(),
                                                   platform::LoadString("DLG_PROJECTS_IMPORT_FILTER"), &path))
    return;
  std::string name;
  // ImportProject fills in the name by reference. A failed import leaves the list and its
  // selection untouched.
  if (ImportProject(path, name)) FillProjectList(name);
}

void CProjectsDlg::OnViewFinalStl() {
  const std::string name = GetSelectedProjectName();
  if (name.empty()) return;
  CStlFile mesh;
  if (!LoadFinalStl(name, mesh)) return;
  CScene3D scene;
  mesh.AddToScene(scene, platform::LoadString("DLG_PROJECTS_SCENE_GROUP"), name, false, true, true);
  // The scene lives on this stack frame, so the preview has to be modal, or at least finished with
  // the scene when it returns.
  RunStlPreview(scene);
}

void CProjectsDlg::OnRememberFinalStl() {
  const std::string name = GetSelectedProjectName();
  std::string path;
  // The empty name is tested first, so CheckFinalStl runs only for a selected project. It fills in
  // the path that the message then shows.
  if (name.empty() || !CheckFinalStl(name, path)) return;
  platform::MessageBox(path, platform::MsgIcon::Information);
}

void CProjectsDlg::RunStlTools(int mode) {
  // Without a units object the program is told millimetres, so mode 3 becomes "3m", and "3i" when
  // the units are inches.
  const char unit = g_pUnits && g_pUnits->IsInches() ? 'i' : 'm';
  const std::string program = g_strExeFolder + kStlToolsProgram;
  // Blocks until the tools program ends. On failure the message names the folder and the program
  // that were tried.
  if (!platform::GetProcessLauncher().RunAndWait(program, {platform::FormatC("%i%c", mode, unit)},
                                                 std::string()))
    platform::MessageBox(platform::FormatC(platform::LoadString("StlToolsCannotRun").c_str(),
                                           g_strExeFolder.c_str(), kStlToolsProgram),
                         platform::MsgIcon::Stop);
}

void CProjectsDlg::wheelEvent(QWheelEvent* event) {
  // Wheel events that reach the dialog are handed to the preview, so zooming does not need the
  // focus there. The position is global, because the event belongs to the dialog and not to the
  // viewer.
  m_pPreview->OnMouseWheel(event->modifiers(), event->angleDelta().y(), event->globalPosition().toPoint());
  CResizableDialog::wheelEvent(event);
}
