// Dialog 169: the wing-design projects of the three editions, their preview and their import.
#include "wizard/PellantProjectDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <filesystem>

#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "mesh/Scene3D.h"
#include "platform/CLocale.h"
#include "platform/FileLookup.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "shell/IniFile.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/StlPreviewDlg.h"

namespace {

// The error_code overload is used so that a path that is missing, empty or can't be read answers
// false instead of throwing. Callers rely on this: UpdateButtons, OnView3D and LoadScene pass
// paths here without testing them for empty first.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// The constructor and UpdatePreview both start from here, so m_pDocument is never null while the
// dialog lives and GetDrawing can be called on it without a check.
std::unique_ptr<CDocCadData> EmptyDocument() {
  auto doc = std::make_unique<CDocCadData>();
  doc->AttachDrawing(std::string(), nullptr);
  return doc;
}

}  // namespace

// Only the documents folder is created; the edition's own subfolder is just looked for. An edition
// without it gets an empty entry in m_folders, which FillList shows as an empty list and
// GetProjectFolder answers with an empty string.
std::string CPellantProjectDlg::FindEditionFolder(const std::string& edition) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty() || !QDir().mkpath(documents)) return std::string();
  const std::string folder = documents.toStdString() + "/" + edition + "/Projects/";
  return IsFolder(folder) ? folder : std::string();
}

// The group is hidden before the bounds are computed, and a null group merely skips the hiding:
// the load still counts as successful.
bool CPellantProjectDlg::LoadScene(const std::string& path, CScene3D& scene) {
  if (!IsFile(path) || !scene.Load(path)) return false;
  if (CSceneGroup* ribs = scene.groups.FindOrAdd(kRibsGroup)) ribs->visible = 0;
  scene.ComputeBounds();
  return true;
}

// Builds the widgets but leaves the list empty; OnInitDialog fills it. The signals are connected
// after the initial states are set, because the check box handler runs UpdatePreview, which uses
// m_pViewer, and that is created last.
CPellantProjectDlg::CPellantProjectDlg(QWidget* parent)
    : CContextDialog(IDD, parent), m_pDocument(EmptyDocument()) {
  setWindowTitle(ui::Text("DLG169_CAPTION"));
  const CIniFile settings;
  int firstFound = -1;
  for (int i = 0; i < kEditionCount; ++i) {
    m_folders[static_cast<size_t>(i)] = FindEditionFolder(kEditionNames[static_cast<size_t>(i)]);
    if (firstFound < 0 && !m_folders[static_cast<size_t>(i)].empty()) firstFound = i;
  }
  // A stored edition wins even when its folder was not found; the first edition with a folder is
  // only the default. With folders found for indexes 1 and 2 the default is 1, with none it is 0,
  // and a stored 3 falls outside 0 to 2 and becomes 0.
  m_nEdition = settings.GetInt(kSettingsSection, "ApplicazioneOrigine", firstFound < 0 ? 0 : firstFound);
  if (m_nEdition < 0 || m_nEdition >= kEditionCount) m_nEdition = 0;

  auto* editions = new QGridLayout;
  const char* const radioTexts[kEditionCount] = {"DLG169_EDITION_LE", "DLG169_EDITION", "DLG169_EDITION_CAM"};
  for (int i = 0; i < kEditionCount; ++i) {
    auto* radio = new QRadioButton(ui::Text(radioTexts[i]), this);
    auto* field = new QLineEdit(this);
    field->setReadOnly(true);
    auto* browse = new QPushButton(ui::Text("DLG169_BROWSE"), this);
    editions->addWidget(radio, i, 0);
    editions->addWidget(field, i, 1);
    editions->addWidget(browse, i, 2);
    m_pRadios[static_cast<size_t>(i)] = radio;
    m_pFolderFields[static_cast<size_t>(i)] = field;
    // The clicked signal comes from the user only, so the setChecked call inside SetEdition does
    // not call SetEdition again.
    connect(radio, &QRadioButton::clicked, this, [this, i] { SetEdition(i); });
    connect(browse, &QPushButton::clicked, this, [this, i] { OnBrowse(i); });
  }

  m_pList = new QTreeWidget(this);
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setAllColumnsShowFocus(true);
  m_pList->setHeaderLabels({ui::Text("DLG169_COL_NAME"), ui::Text("DLG169_COL_DESCRIPTION")});
  m_pList->header()->resizeSection(0, 150);
  m_pList->header()->resizeSection(1, 200);
  // The list keeps itself sorted, by name at first, so the row 0 that FillList falls back on is
  // the first in sort order, not the first folder found on disk.
  m_pList->setSortingEnabled(true);
  m_pList->sortByColumn(0, Qt::AscendingOrder);
  m_pShowPreview = new QCheckBox(ui::Text("DLG169_SHOW_PREVIEW"), this);
  m_pShowPreview->setChecked(settings.GetInt(kSettingsSection, "ShowPreview", 0) != 0);
  m_pView3D = new QPushButton(ui::Text("DLG169_VIEW3D"), this);
  // This frame only reserves room in the layout. The viewer belongs to no layout and is laid over
  // the frame by FitToControl, which finds it by its control id, so the id must stay in step with
  // the calls in OnInitDialog and resizeEvent.
  auto* placeholder = new QFrame(this);
  placeholder->setFrameShape(QFrame::StyledPanel);
  placeholder->setMinimumSize(300, 220);
  SetControlId(placeholder, IDC_PLACEHOLDER);
  m_pOk = new QPushButton("OK", this);
  SetControlId(m_pOk, IDOK);
  auto* cancel = new QPushButton(ui::Text("WIZARD_CANCEL"), this);
  SetControlId(cancel, IDCANCEL);
  auto* help = new QPushButton(ui::Text("WIZARD_HELP"), this);
  SetControlId(help, IDHELP);

  auto* lists = new QHBoxLayout;
  lists->addWidget(m_pList, 1);
  auto* previewColumn = new QVBoxLayout;
  previewColumn->addWidget(placeholder, 1);
  previewColumn->addWidget(m_pShowPreview);
  previewColumn->addWidget(m_pView3D);
  lists->addLayout(previewColumn, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_pOk);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(editions);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);
  resize(760, 520);

  connect(m_pOk, &QPushButton::clicked, this, &CPellantProjectDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CPellantProjectDlg::reject);
  connect(help, &QPushButton::clicked, this, &CContextDialog::OnHelp);
  connect(m_pShowPreview, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
  connect(m_pView3D, &QPushButton::clicked, this, &CPellantProjectDlg::OnView3D);
  // FillList blocks this signal while it works and then makes the same two calls itself, so a
  // change to what a selection must refresh belongs in both places.
  connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] {
    UpdateButtons();
    UpdatePreview();
  });

  // The window's creation: the preview control as child 1001.
  m_pViewer = new CChildCadViewer(this);
  SetControlId(m_pViewer, IDC_PREVIEW);
}

CPellantProjectDlg::~CPellantProjectDlg() {
  // The viewer goes with the dialog's widgets; it must not paint a document already gone.
  if (m_pViewer) m_pViewer->m_pDocument = nullptr;
}

// The order matters. The viewer gets its document before anything is fitted, the layout is
// activated so that the placeholder has its real geometry when FitToControl measures it, and the
// list comes last because filling it already loads the first preview.
bool CPellantProjectDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  for (int i = 0; i < kEditionCount; ++i)
    m_pFolderFields[static_cast<size_t>(i)]->setText(
        QString::fromStdString(m_folders[static_cast<size_t>(i)]));
  m_pRadios[static_cast<size_t>(m_nEdition)]->setChecked(true);
  m_pViewer->m_pDocument = m_pDocument.get();
  if (layout()) layout()->activate();
  m_pViewer->FitToControl(IDC_PLACEHOLDER);
  FillList(std::string());
  return true;
}

// A resize that finds no viewer, or a viewer without a document, does nothing more than the base
// class. Otherwise the layout is brought up to date first, since the viewer copies the
// placeholder's place, and the drawing is fitted again only when FitToControl returns true.
void CPellantProjectDlg::resizeEvent(QResizeEvent* event) {
  CContextDialog::resizeEvent(event);
  if (!m_pViewer || !m_pViewer->m_pDocument) return;
  if (layout()) layout()->activate();
  if (m_pViewer->FitToControl(IDC_PLACEHOLDER)) m_pViewer->FitToWindow();
}

std::string CPellantProjectDlg::GetSelectedName() const {
  const QList<QTreeWidgetItem*> items = m_pList->selectedItems();
  return items.isEmpty() ? std::string() : items.front()->text(0).toStdString();
}

// Names that are empty, are a dot entry or contain a separator are refused before the lookup,
// since they would mean the root itself, its parent or something deeper. With the root
// "/docs/Projects/" and a folder "Wing" the result is "/docs/Projects/Wing/". The sanitized
// fallback is not checked for existence, so a returned path may name no folder and callers find
// out when they look for a file in it.
std::string CPellantProjectDlg::GetProjectFolder(const std::string& name) const {
  const std::string& root = m_folders[static_cast<size_t>(m_nEdition)];
  if (root.empty() || name.empty() || name == "." || name == ".." ||
      name.find_first_of("/\\") != std::string::npos)
    return std::string();
  // The list shows the folders as they are named on disk ("My.Wing" included); the project naming
  // rule only stands in for a name that names no folder.
  std::error_code ec;
  const std::string exact = platform::FindFileNoCase(root, name);
  if (std::filesystem::is_directory(exact, ec)) return exact + "/";
  std::string folder = name;
  CProgetto::SanitizeProjectName(folder);
  if (folder.empty()) return std::string();
  return platform::FindFileNoCase(root, folder) + "/";
}

// Without a selection GetSelectedName is empty, GetProjectFolder then gives an empty folder and
// this an empty path, which IsFile answers with false.
std::string CPellantProjectDlg::ProjectFile(const char* name) const {
  const std::string folder = GetProjectFolder(GetSelectedName());
  return folder.empty() ? std::string() : platform::FindFileNoCase(folder, name);
}

// m_nEdition must be set before FillList, which picks the root folder through it. An index outside
// the range leaves the edition and the list as they were.
void CPellantProjectDlg::SetEdition(int edition) {
  if (edition < 0 || edition >= kEditionCount) return;
  m_nEdition = edition;
  m_pRadios[static_cast<size_t>(edition)]->setChecked(true);
  FillList(std::string());
}

// Cancelling the folder dialog changes nothing. A chosen folder also makes its edition the current
// one. It lasts only as long as this dialog, because WriteSettings stores the edition's index and
// not its folder.
void CPellantProjectDlg::OnBrowse(int edition) {
  if (edition < 0 || edition >= kEditionCount) return;
  const std::string title = platform::FormatC(platform::LoadString("DLG169_BROWSE_TITLE").c_str(),
                                              kEditionNames[static_cast<size_t>(edition)]);
  std::string chosen;
  if (!platform::GetUserInterface().BrowseForFolder(title, m_folders[static_cast<size_t>(edition)], false,
                                                    &chosen))
    return;
  // The folders in m_folders end in a slash, as those from FindEditionFolder do: "/data/wings"
  // becomes "/data/wings/".
  if (!chosen.empty() && chosen.back() != '/') chosen += '/';
  m_folders[static_cast<size_t>(edition)] = chosen;
  m_pFolderFields[static_cast<size_t>(edition)]->setText(QString::fromStdString(chosen));
  SetEdition(edition);
}

// Signals stay blocked while the rows are cleared, added and selected, so the preview is not
// reloaded at each step. The two updates at the end run once, also for an empty list, where they
// disable the buttons and drop the old drawing.
void CPellantProjectDlg::FillList(const std::string& nameToSelect) {
  m_pList->blockSignals(true);
  m_pList->clear();
  const std::string& root = m_folders[static_cast<size_t>(m_nEdition)];
  if (!root.empty()) {
    std::error_code ec;
    // The iterator reports through ec instead of throwing: a folder that can't be opened gives an
    // empty list, and an error on the way ends the loop with the rows found so far.
    for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      // A separate error variable, so that an entry whose type can't be read is skipped alone and
      // does not end the loop through ec.
      std::error_code typeError;
      if (!it->is_directory(typeError)) continue;
      const std::string name = it->path().filename().string();
      // A folder counts as a project only when it holds the settings file, whose name is matched
      // without regard to case.
      if (!IsFile(platform::FindFileNoCase(it->path().string(), kPellantSettingsFile))) continue;
      auto* item = new QTreeWidgetItem(m_pList);
      item->setText(0, QString::fromStdString(name));
      item->setText(1, QString::fromStdString(CProgetto::GetProjectDescription(name)));
    }
  }
  m_pList->blockSignals(false);
  if (m_pList->topLevelItemCount() > 0) {
    QTreeWidgetItem* select = m_pList->topLevelItem(0);
    const QString wanted = QString::fromStdString(nameToSelect);
    // The loop runs to the end without a break, so of two names that differ only in case the later
    // row is selected.
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
      if (m_pList->topLevelItem(i)->text(0).compare(wanted, Qt::CaseInsensitive) == 0)
        select = m_pList->topLevelItem(i);
    m_pList->blockSignals(true);
    m_pList->setCurrentItem(select);
    select->setSelected(true);
    m_pList->blockSignals(false);
    m_pList->scrollToItem(select);
  }
  UpdateButtons();
  UpdatePreview();
}

// OK needs only a selected row, as the project itself is not read until accept. The 3D view also
// needs the scene file to be on disk.
void CPellantProjectDlg::UpdateButtons() {
  const bool selected = m_pList->selectedItems().size() == 1;
  m_pOk->setEnabled(selected);
  m_pView3D->setEnabled(selected && IsFile(ProjectFile(kPellantSceneFile)));
}

// There are three cases: a drawing to show is opened into a fresh document, a drawing no longer
// wanted is replaced by an empty document, and a document that is already empty is kept.
void CPellantProjectDlg::UpdatePreview() {
  platform::WaitCursor wait;
  const std::string drawing = ProjectFile(kPellantDrawingFile);
  if (m_pShowPreview->isChecked() && !GetSelectedName().empty() && IsFile(drawing)) {
    auto doc = EmptyDocument();
    doc->Open(drawing, true, false);
    m_pDocument = std::move(doc);
  } else if (m_pDocument->GetDrawing().GetSize() > 0) {
    m_pDocument = EmptyDocument();
  }
  // Either assignment above frees the document the viewer was pointing at, so the pointer has to
  // be renewed before FitToWindow uses it.
  m_pViewer->m_pDocument = m_pDocument.get();
  m_pViewer->FitToWindow();
}

// The scene is a local that the preview only borrows. It is declared before the preview and
// therefore outlives it, which holds because exec does not return until the window is closed.
void CPellantProjectDlg::OnView3D() {
  const std::string path = ProjectFile(kPellantSceneFile);
  if (GetSelectedName().empty() || !IsFile(path)) return;
  CScene3D scene;
  {
    // The inner block ends the wait cursor before the modal window opens.
    platform::WaitCursor wait;
    if (!LoadScene(path, scene)) return;
  }
  CStlPreviewDlg preview(this);
  preview.m_pScene = &scene;
  preview.exec();
}

// Cancel passes false, so it keeps the preview check box but not the edition looked at; OK stores
// both.
void CPellantProjectDlg::WriteSettings(bool withEdition) const {
  const CIniFile settings;
  CIniFile::CBatch batch(settings);
  settings.WriteInt(kSettingsSection, "ShowPreview", m_pShowPreview->isChecked() ? 1 : 0);
  if (withEdition) settings.WriteInt(kSettingsSection, "ApplicazioneOrigine", m_nEdition);
}

// The settings are written first, so the edition is remembered even when the project is then
// refused. The project is read into a separate object that moves to m_pResult only after a full
// read; on a refusal the dialog stays open and an earlier result is untouched.
void CPellantProjectDlg::accept() {
  WriteSettings(true);
  const std::string name = GetSelectedName();
  if (name.empty()) {
    platform::MessageBox(platform::LoadString("DLG169_SYSTEM_ERROR"), platform::MsgIcon::Stop);
    return;
  }
  auto result = std::make_unique<SPellantProject>();
  const std::string folder = GetProjectFolder(name);
  if (folder.empty() || ReadPellantProject(folder, *result) != platform::EReadStatus::ok) {
    // A damaged project gives nothing: the caller's values stay as they are.
    platform::MessageBox(platform::FormatC(platform::LoadString("DLG169_REFUSED").c_str(), name.c_str()),
                         platform::MsgIcon::Stop);
    return;
  }
  m_pResult = std::move(result);
  CContextDialog::accept();
}

void CPellantProjectDlg::reject() {
  WriteSettings(false);
  CContextDialog::reject();
}

// The viewer gets the wheel wherever the event reaches the dialog, with the position in screen
// coordinates, and the base class still handles the event afterwards.
void CPellantProjectDlg::wheelEvent(QWheelEvent* event) {
  m_pViewer->OnMouseWheel(event->modifiers(), event->angleDelta().y(), event->globalPosition().toPoint());
  CContextDialog::wheelEvent(event);
}
