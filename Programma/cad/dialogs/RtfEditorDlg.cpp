// The RTF editor dialog: menu, toolbar and combos forwarding to the control, text in and out.
#include "cad/dialogs/RtfEditorDlg.h"

#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>
#include <map>

#include "cad/dialogs/FontNameCombo.h"
#include "cad/dialogs/RtfToolbarHost.h"
#include "platform/RegistryStore.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "ui/ContextHelp.h"
#include "ui/ToolBarEx.h"
#include "ui/UiText.h"

namespace {

using ui::Text;
// The string-table key is the prefix plus the decimal id, so 53648 is looked up as "MENU3_53648".
// Menu items, the OK and Cancel entries and toolbar tips share these keys.
QString MenuText(int id) { return Text("MENU3_" + std::to_string(id)); }

// Menu items that send a control command, with its code.
const std::map<int, int>& CommandCodes() {
  // Ids of the 53xxx group equal 53000 plus their code (53638 gives 0x27E, which is 638). The
  // others, such as 32798 with 0x284 (644), follow no such rule, so each pair is listed. An id
  // left out has no code, and UpdateMenu and UpdateToolbar then leave its state alone.
  static const std::map<int, int> codes = {
      {32798, 0x284}, {53643, 0x283}, {53717, 0x2CD}, {53638, 0x27E}, {32781, 0x2EB}, {53628, 0x274},
      {53629, 0x275}, {53630, 0x276}, {53631, 0x277}, {53685, 0x2AD}, {53625, 0x271}, {53671, 0x29F},
      {53673, 0x2A1}, {53694, 0x2B6}, {53695, 0x2B7}, {32797, 0x2B8}, {53697, 0x2B9}, {53698, 0x2BA},
      {53700, 0x2BC}, {53701, 0x2BD}, {53702, 0x2BE}, {53699, 0x2BB}, {53623, 0x26F}, {53624, 0x270},
      {53615, 0x267}, {53616, 0x268}, {53617, 0x269}, {53619, 0x26B}, {53618, 0x26A}, {32778, 0x2A5},
      {32786, 0x2DA}, {53674, 0x2A2}, {53680, 0x2A8}, {59392, 0x2A9}, {59393, 0x2AA}, {53692, 0x2B4},
      {53710, 0x2C6}, {53686, 0x2AE}, {53744, 0x2E8}, {32779, 0x2A4}, {53670, 0x29E}, {53672, 0x2A0},
      {53675, 0x2A3}, {53632, 0x278}, {53693, 0x2B5}, {53718, 0x2CE}, {53726, 0x2D6}, {53647, 0x287},
      {53648, 0x288}, {53649, 0x289}, {53688, 0x2B0}, {53650, 0x28A}, {53652, 0x28C}, {53653, 0x28D},
      {53651, 0x28B}, {53687, 0x2AF}, {53689, 0x2B1}, {53655, 0x28F}, {53654, 0x28E}, {53711, 0x2C7},
      {53656, 0x290}, {53657, 0x291}, {53658, 0x292}, {53663, 0x297}, {53661, 0x295}, {53659, 0x293},
      {53660, 0x294}, {53662, 0x296}, {53666, 0x29A}, {53667, 0x29B}, {53691, 0x2B3}, {53633, 0x279},
      {53634, 0x27A}, {53635, 0x27B}, {53636, 0x27C}, {53610, 0x262}, {53611, 0x263}, {53612, 0x264},
      {53613, 0x265}, {53620, 0x26C}, {53621, 0x26D}, {53646, 0x286}, {53690, 0x2B2},
  };
  return codes;
}

// Toolbar 129, 0 for separators.
const std::vector<int> kToolbarButtons = {
    57600, 57601, 57603, 0, 57607, 53717, 0,     57635, 57634, 57637, 0,     53638, 32781, 53694, 0, 32777,
    32785, 32787, 32788, 0, 53648, 53650, 53649, 0,     53656, 53657, 53658, 0,     53654, 53711, 0, 57664};

// A short mark for each toolbar button, drawn on the program's button tile.
QIcon ButtonIcon(int id) {
  // An id without an entry here still gets the bare tile.
  static const std::map<int, const char*> marks = {
      {57600, "N"}, {57601, "O"}, {57603, "S"}, {57607, "P"}, {53717, "Pv"}, {57635, "X"}, {57634, "C"},
      {57637, "V"}, {53638, "<"}, {32781, ">"}, {53694, "#"}, {53648, "B"},  {53650, "I"}, {53649, "U"},
      {53656, "L"}, {53657, "C"}, {53658, "R"}, {53654, "A"}, {53711, "Bg"}, {57664, "?"}};
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(60, 60, 90));
  painter.setBrush(QColor(235, 238, 245));
  // The half-pixel offset puts the centre of the one-pixel outline on whole pixels, so the frame
  // fills exactly the 16 x 16 pixmap.
  painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
  QFont font = painter.font();
  font.setPixelSize(10);
  // The bold, italic and underline buttons show their letter in the very style they apply.
  font.setBold(id == 53648);
  font.setItalic(id == 53650);
  font.setUnderline(id == 53649);
  painter.setFont(font);
  const auto mark = marks.find(id);
  if (mark != marks.end())
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(mark->second));
  // Painting has to end before the pixmap is copied into the icon.
  painter.end();
  return QIcon(pixmap);
}

// Shortens a path for display by dropping its directories first and cutting the name only if that
// is not enough. With length 30, a name of up to 26 characters becomes ".../" plus the name, and a
// longer one is cut to 27 characters plus "...". A path without a slash counts as a name, because
// npos + 1 wraps to 0. The length must be at least 3, or the subtraction wraps.
std::string Shortened(const std::string& path, size_t length) {
  if (path.size() <= length) return path;
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (name.size() + 4 <= length) return ".../" + name;
  return name.substr(0, length - 3) + "...";
}

}  // namespace

// Builds the frame, the control and the menu only. The toolbar and its combo boxes come in
// OnInitDialog, so their pointers are null until then, which is why several methods test them.
CRtfEditorDlg::CRtfEditorDlg(QWidget* parent) : CContextDialog(IDD, parent) {
  setWindowTitle(Text("DLG488_CAPTION"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_pMenuBar = new QMenuBar(this);
  layout->setMenuBar(m_pMenuBar);
  m_pClient = new QWidget(this);
  layout->addWidget(m_pClient, 1);
  m_pToolbarHost = new CRtfToolbarHost(m_pClient);
  m_pTer = new CTer(m_pClient);
  SetControlId(m_pTer, IDC_TER);
  // Installed once the strip and the control both exist, because a resize of the client area leads
  // straight to OnSize, which uses both.
  m_pClient->installEventFilter(this);
  BuildMenu();
  resize(760, 520);
}

CRtfEditorDlg::~CRtfEditorDlg() = default;

void CRtfEditorDlg::SetText(HTextBlock& block) { m_hText = std::move(block); }

void CRtfEditorDlg::GetText(HTextBlock& block) {
  block.reset();
  block = std::move(m_hText);
}

void CRtfEditorDlg::TakeText() {
  // Leaving here keeps the block that was handed in, so accepting an untouched, unreadable text
  // does not replace it with the empty one on show.
  if (m_bUnreadable && !m_pTer->IsModified()) return;
  m_hText.reset();
  m_pTer->HandOutText(m_hText);
}

// Answers 0 for an unknown id. Callers use 0 as "no command", so no table entry may have that
// code.
int CRtfEditorDlg::CommandCode(int id) {
  const auto it = CommandCodes().find(id);
  return it == CommandCodes().end() ? 0 : it->second;
}

void CRtfEditorDlg::BuildMenu() {
  // The id is kept twice: in the action's data, where FindMenuItem and UpdateMenu read it, and by
  // value in the handler that passes it to OnCommand.
  const auto item = [this](QMenu* menu, int id) {
    QAction* action = menu->addAction(MenuText(id));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  };
  const auto add = [&](QMenu* menu, std::initializer_list<int> ids) {
    for (const int id : ids) {
      if (id == 0)
        menu->addSeparator();
      else
        item(menu, id);
    }
  };
  const auto popup = [this](QMenu* parent, const char* key) {
    QMenu* menu = parent ? parent->addMenu(Text(key)) : m_pMenuBar->addMenu(Text(key));
    // States are worked out just before a popup opens, submenus included, so nothing has to
    // refresh the menus when the text or the cursor changes.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    return menu;
  };
  QMenu* file = popup(nullptr, "MENU3_FILE");
  add(file, {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE_AS, 0, 32798, ID_FILE_PRINT_SETUP, 53643, 53717, 0});
  // This entry gets no id in its data, so command lookups pass over it. It stays in the menu for
  // good, as the mark before which UpdateRecentFiles inserts the real entries.
  m_pRecentPlaceholder = file->addAction(MenuText(ID_FILE_MRU_FIRST));
  m_pRecentPlaceholder->setEnabled(false);
  QMenu* edit = popup(nullptr, "MENU3_EDIT");
  add(edit, {53638, 32781, 0, 53628, 53629, 53630, 53631, 53685, 53625, 0, 53671, 53673});
  add(popup(edit, "MENU3_TABLE"), {53694, 53695, 32797, 53697, 53698, 53700, 53701, 53702, 53699});
  add(edit, {53623, 53624});
  add(popup(edit, "MENU3_LINE_EDIT"), {53615, 53616, 53617, 53619, 53618});
  add(edit, {32778, 32786});
  add(popup(nullptr, "MENU3_VIEW"), {53674, 53680, 59392, 59393, 53692, 53710, 53686, 53744, 32779});
  QMenu* insert = popup(nullptr, "MENU3_INSERT");
  add(popup(insert, "MENU3_INSERT_BREAKS"), {53670, 53672, 53675});
  add(insert, {53632, 53693, 53718, 53726});
  add(popup(nullptr, "MENU3_FONT"),
      {53647, 53648, 53649, 53688, 53650, 53652, 53653, 53651, 53687, 53689, 53655, 53654, 53711});
  add(popup(nullptr, "MENU3_PARAGRAPH"),
      {53656, 53657, 53658, 53663, 53661, 53659, 53660, 53662, 53666, 53667, 53691});
  add(popup(nullptr, "MENU3_OTHER"),
      {53633, 53634, 53635, 53636, 53610, 53611, 53612, 53613, 53620, 53621, 53646, 53690});
  // OK and Cancel sit directly on the menu bar and act on one click. They belong to no popup, so
  // UpdateMenu never touches them.
  for (const int id : {ID_OK, ID_CANCEL}) {
    QAction* action = m_pMenuBar->addAction(MenuText(id));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  }
}

// Searches the actions of the bar and of all nested menus. Separators, popup titles and the
// recent-files placeholder carry no data, which reads as 0, so the id asked for should not be 0.
QAction* CRtfEditorDlg::FindMenuItem(int id) const {
  for (QAction* action : m_pMenuBar->findChildren<QAction*>())
    if (action->data().toInt() == id && !action->menu()) return action;
  return nullptr;
}

void CRtfEditorDlg::CreateToolBar() {
  m_pToolbarHost->CreateToolBar(IDR_TOOLBAR, kToolbarButtons, kToolbarExtraWidth);
  CToolBarEx* bar = m_pToolbarHost->GetToolBar();
  for (const int id : kToolbarButtons) {
    if (QAction* button = id ? bar->FindButton(id) : nullptr) {
      button->setIcon(ButtonIcon(id));
      // Menu texts may hold a shortcut after a tab; the tip takes only the part before it.
      const QString tip = MenuText(id).section(QChar('\t'), 0, 0);
      if (!tip.isEmpty()) button->setToolTip(tip);
      connect(button, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
  }
}

bool CRtfEditorDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  m_pTer->SetColours();
  CreateToolBar();
  m_pZoom = m_pToolbarHost->AddComboBox(ID_ZOOM, QRect(0, 0, 60, 120));
  // The number is stored as item data, so the handler below reads 150 directly instead of parsing
  // "150%".
  for (const int percent : {200, 150, 100, 75, 50, 25, 10})
    m_pZoom->addItem(QString::number(percent) + QChar('%'), percent);
  m_pZoom->setCurrentIndex(m_pZoom->findText(QStringLiteral("100%")));
  m_pStyle = m_pToolbarHost->AddComboBox(ID_STYLE, QRect(0, 0, 120, 120));
  FillStyles();
  m_pFontName = new CFontNameCombo(m_pToolbarHost);
  m_pFontName->SetSelectedColours(QColor(0xFF, 0xFF, 0xBB), QColor(0x11, 0x27, 0xC6));
  m_pToolbarHost->InsertControl(m_pFontName, ID_FONT_NAME, QRect(0, 0, 150, 120));
  m_pFontSize = m_pToolbarHost->AddComboBox(ID_FONT_SIZE, QRect(0, 0, 60, 120));
  for (const int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    m_pFontSize->addItem(QString::number(size), size);
  ReadRecentFiles();
  m_pTer->SendCommand(CTer::CMD_RULER);
  m_pTer->SendCommand(CTer::CMD_STATUS_BAR);
  // The four combo boxes are connected to activated, which Qt emits only for a choice made by the
  // user. FillStyles and OnControlNotify can therefore set the current index without applying
  // anything to the text. Each handler returns the focus to the control so that typing goes on
  // there.
  connect(m_pZoom, &QComboBox::activated, this, [this](int index) {
    m_pTer->SetZoom(m_pZoom->itemData(index).toInt());
    m_pTer->setFocus();
  });
  connect(m_pStyle, &QComboBox::activated, this, [this](int index) {
    m_pTer->ApplyStyle(m_pStyle->itemData(index).toInt());
    m_pTer->setFocus();
  });
  connect(m_pFontName, &QComboBox::activated, this, [this](int index) {
    m_pTer->SetTypeface(m_pFontName->itemText(index).toStdString());
    m_pTer->setFocus();
  });
  connect(m_pFontSize, &QComboBox::activated, this, [this](int index) {
    m_pTer->SetPointSize(m_pFontSize->itemData(index).toInt());
    m_pTer->setFocus();
  });
  connect(m_pTer, &CTer::MessageBoxRequest, this, &CRtfEditorDlg::OnMessageBoxRequest);
  connect(m_pTer, &CTer::ControlEvent, this,
          [this](int event, const QPoint& point) { OnControlNotify(CTer::kNotifyEvent, event, point); });
  // Each cursor move, selection change and edit can alter which commands are available, so all
  // three signals refresh the buttons.
  for (const auto signal :
       {&QTextEdit::cursorPositionChanged, &QTextEdit::selectionChanged, &QTextEdit::textChanged})
    connect(m_pTer, signal, this, &CRtfEditorDlg::UpdateToolbar);
  // A text the control cannot read is shown empty and said so; it goes back as it came unless the
  // user types a new one.
  m_bUnreadable = m_hText && !m_pTer->SetTextFromBlock(*m_hText);
  if (m_bUnreadable)
    platform::MessageBox(platform::LoadString("RtfEditorUnreadable"), platform::MsgIcon::Exclamation);
  UpdateToolbar();
  // The strip has its toolbar and combo boxes by now, so the layout is computed again without
  // waiting for a resize.
  OnSize(m_pClient->width(), m_pClient->height());
  m_pTer->setFocus();
  return true;
}

// Rebuilds the list from the control, with the style's index as item data for ApplyStyle and for
// the lookup in OnControlNotify. The choice goes back to the first style each time.
void CRtfEditorDlg::FillStyles() {
  if (!m_pStyle) return;
  m_pStyle->clear();
  // Called with a null name, GetStyle is used for its return value, the number of styles.
  const int count = m_pTer->GetStyle(0, nullptr);
  for (int index = 0; index < count; ++index) {
    std::string name;
    m_pTer->GetStyle(index, &name);
    m_pStyle->addItem(QString::fromStdString(name), index);
  }
  if (count > 0) m_pStyle->setCurrentIndex(0);
}

// Reads the profile once, from OnInitDialog, so m_pProfile has to be set before the dialog runs.
void CRtfEditorDlg::ReadRecentFiles() {
  m_recentFiles.clear();
  if (!m_pProfile) return;
  for (int i = 1; i <= kRecentCount; ++i) {
    const std::string path = m_pProfile->GetProfileString(kRecentSection, "File" + std::to_string(i), "");
    // Empty entries are skipped and the rest close up: with only File1 and File3 filled, they take
    // positions 0 and 1 and so the ids 57616 and 57617.
    if (!path.empty()) m_recentFiles.push_back(path);
  }
}

// Throws away the entries of the last opening and makes new ones. The position gives the id, so
// the third file gets 57618, and OnCommand subtracts the base again to find the path.
void CRtfEditorDlg::UpdateRecentFiles(QMenu* fileMenu) {
  for (QAction* action : m_recentActions) {
    fileMenu->removeAction(action);
    // Removing an action from a menu does not destroy it; deletion is left to the event loop.
    action->deleteLater();
  }
  m_recentActions.clear();
  m_pRecentPlaceholder->setVisible(m_recentFiles.empty());
  for (size_t i = 0; i < m_recentFiles.size(); ++i) {
    const int id = ID_FILE_MRU_FIRST + static_cast<int>(i);
    // The path is filled in by the last arg call, so a "%1" inside a file name is not taken for a
    // place marker.
    const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(
        QString::fromStdString(Shortened(m_recentFiles[i], kRecentDisplayLength)));
    auto* action = new QAction(text, fileMenu);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    fileMenu->insertAction(m_pRecentPlaceholder, action);
    m_recentActions.push_back(action);
  }
}

void CRtfEditorDlg::UpdateMenu(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    const int id = action->data().toInt();
    // The popup holding item 32786 also refreshes the style combo box as it opens.
    if (id == 32786) FillStyles();
    const int code = CommandCode(id);
    if (code == 0) continue;
    action->setEnabled(m_pTer->IsCommandEnabled(code));
    const bool checked = m_pTer->IsCommandChecked(code);
    // An item becomes checkable the first time its command is reported checked and stays so, which
    // lets later openings show it unchecked. Setting the check does not emit triggered, so no
    // command runs.
    action->setCheckable(checked || action->isCheckable());
    action->setChecked(checked);
  }
  // The placeholder identifies the file menu. This comes after the loop because it removes and
  // adds actions.
  if (menu->actions().contains(m_pRecentPlaceholder)) UpdateRecentFiles(menu);
}

void CRtfEditorDlg::UpdateToolbar() {
  CToolBarEx* bar = m_pToolbarHost->GetToolBar();
  if (!bar) return;
  // Separators, combo box ids and buttons without a command code are passed over and keep their
  // state.
  for (const int id : kToolbarButtons) {
    const int code = CommandCode(id);
    if (QAction* button = code ? bar->FindButton(id) : nullptr)
      button->setEnabled(m_pTer->IsCommandEnabled(code));
  }
}

// The result of exec is therefore the same for OK and Cancel; callers have to ask GetConfirmed.
// Going through done rather than reject avoids a second question.
void CRtfEditorDlg::EndDialog() { done(QDialog::Rejected); }

void CRtfEditorDlg::OnCommand(int id) {
  switch (id) {
    case ID_FILE_NEW:
      m_pTer->SendCommand(CTer::CMD_NEW);
      // Marking the new, empty text as modified makes closing ask for confirmation and lets
      // TakeText replace even an unreadable block.
      m_pTer->SetModified(true);
      return;
    case ID_FILE_OPEN:
      m_pTer->OpenWithDialog();
      m_pTer->SetModified(true);
      FillStyles();
      return;
    case ID_FILE_SAVE_AS: {
      const bool modified = m_pTer->IsModified();
      m_pTer->SendCommand(CTer::CMD_SAVE_AS);
      // Saving a copy to a file does not hand the text back to the caller, so the flag is restored
      // to its value from before the command.
      m_pTer->SetModified(modified);
      return;
    }
    case ID_OK:
      TakeText();
      m_nConfirmed = 1;
      EndDialog();
      return;
    // Leaves without a question and without TakeText, so the caller gets back the block it handed
    // in.
    case ID_CANCEL:
      m_nConfirmed = 0;
      EndDialog();
      return;
    // This id also has an entry in the command table, but that one serves only the menu state: the
    // case returns before the general lookup, because the ruler command has to follow the page
    // mode command.
    case ID_PAGE_MODE:
      m_pTer->SendCommand(CTer::CMD_PAGE_MODE);
      m_pTer->SendCommand(CTer::CMD_RULER);
      return;
    default:
      break;
  }
  if (id >= ID_FILE_MRU_FIRST && id < ID_FILE_MRU_FIRST + kRecentCount) {
    const size_t index = static_cast<size_t>(id - ID_FILE_MRU_FIRST);
    // Four ids are reserved, but the list may be shorter, so the index is checked.
    if (index < m_recentFiles.size()) m_pTer->OpenFile(m_recentFiles[index]);
    return;
  }
  // Commands the control does not report available are not sent (SendCommand checks).
  if (const int code = CommandCode(id)) m_pTer->SendCommand(code);
}

// Answering No does not keep the dialog open: it closes with the confirmed flag and the block as
// they were. Unmodified text closes without a question.
void CRtfEditorDlg::reject() {
  if (m_pTer->IsModified() && platform::MessageBox(kIdsConfirm, platform::MsgIcon::Question,
                                                   platform::MsgButtons::YesNo) == platform::IDYES) {
    m_nConfirmed = 1;
    TakeText();
  }
  EndDialog();
}

int CRtfEditorDlg::OnMessageBoxRequest(const QString& text, const QString& caption) {
  if (text.isEmpty()) return 0;
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, m_pTer);
  box.exec();
  return 1;
}

int CRtfEditorDlg::OnControlNotify(int message, int event, const QPoint& point) {
  (void)point;
  if (message != CTer::kNotifyEvent) return 0;
  switch (event) {
    case CTer::kEventHeaderFooter:
      // Headers and footers are not edited in this control: the event has nothing to switch on.
      return 1;
    case CTer::kEventStyle:
      // A style missing from the list gives -1, which leaves the combo box with no selection.
      if (m_pStyle) m_pStyle->setCurrentIndex(m_pStyle->findData(m_pTer->GetCurrentStyle()));
      return 1;
    case CTer::kEventFont: {
      if (!m_pFontSize || !m_pFontName) return 1;
      std::string typeface;
      int size = 0;
      m_pTer->GetCurrentFont(&typeface, &size);
      // The size is matched against the item data, so one that is not listed, such as 13, blanks
      // the box instead of showing a wrong value.
      m_pFontSize->setCurrentIndex(m_pFontSize->findData(size));
      // MatchFixedString ignores case, so the control's spelling of a typeface need not match the
      // list's exactly.
      m_pFontName->setCurrentIndex(
          m_pFontName->findText(QString::fromStdString(typeface), Qt::MatchFixedString));
      return 1;
    }
    default:
      return 0;
  }
}

void CRtfEditorDlg::OnSize(int width, int height) {
  const int h = m_pToolbarHost->height();
  // The control's top edge goes two pixels under the strip: with a strip 30 high it starts at 28.
  m_pTer->MoveWindow(0, h - 2, width, height - h);
  m_pToolbarHost->hide();
  m_pToolbarHost->setGeometry(0, 0, width, h);
  if (CToolBarEx* bar = m_pToolbarHost->GetToolBar()) bar->setGeometry(0, 0, width, h);
  m_pToolbarHost->show();
}

bool CRtfEditorDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pClient && event->type() == QEvent::Resize)
    OnSize(m_pClient->width(), m_pClient->height());
  // The event is only observed; the base class still decides whether it goes on to the client
  // widget.
  return CContextDialog::eventFilter(watched, event);
}

// The result of exec is not used. GetText gives the edited text after an acceptance and otherwise
// the block passed in, so a cancelled run answers the same text as rtf. An empty handle becomes an
// empty string.
std::string CRtfEditorRunner::EditRtfText(const std::string& rtf, QWidget* parent) {
  CRtfEditorDlg dlg(parent);
  HTextBlock block = std::make_unique<std::string>(rtf);
  dlg.SetText(block);
  dlg.exec();
  dlg.GetText(block);
  return block ? *block : std::string();
}
