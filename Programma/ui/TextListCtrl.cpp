/*
 * Shows commands beside their aliases and keeps two maps, command to alias and alias to command,
 * in step as the alias cells are edited. SetupColumns makes the columns that FillItems then
 * writes, taking rows from the catalogue and the user commands and aliases from the maps. An edit
 * opens in EditSubItem and closes in OnItemEdited, which checks the text before it changes the
 * maps and the cell. The sources are held by reference, so they must outlive the control, and an
 * accepted alias is in the shared maps at once.
 */
#include "ui/TextListCtrl.h"

#include <QLineEdit>

#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/AsciiText.h"
#include "shell/CommandCatalog.h"
#include "shell/UserCommands.h"

namespace {

constexpr unsigned kIdsCommand = 63154;
constexpr unsigned kIdsAlias = 63323;
constexpr unsigned kIdsDescription = 63115;
constexpr unsigned kIdsAliasIsCommand = 63324;
constexpr unsigned kIdsAliasInUse = 63325;

// Using find avoids the empty entry that operator[] would insert for an unknown key. An empty
// result means no alias or no owner.
std::string Lookup(const std::unordered_map<std::string, std::string>& map, const std::string& key) {
  const auto it = map.find(key);
  return it == map.end() ? std::string() : it->second;
}

}  // namespace

CTextListCtrl::CTextListCtrl(QWidget* parent, const CCommandCatalog* catalog, CCommandAliasesDlg* aliases,
                             const CUserCommandMenu* userCommands)
    : CEditListCtrl(parent),
      m_catalog(catalog ? *catalog : g_CommandCatalog),
      m_aliases(aliases ? *aliases : g_AliasesDlg),
      m_userCommands(userCommands ? *userCommands : g_UserCommandMenu) {}

void CTextListCtrl::SetupColumns() {
  SetGridLines(true);
  SetEditable(true);
  SetColumns(platform::LoadString(kIdsCommand) + ",150;" + platform::LoadString(kIdsAlias) + ",150;" +
             platform::LoadString(kIdsDescription) + ",350;");
}

void CTextListCtrl::FillItems(int kind) {
  int selected = -1;
  for (int row = 0; row < CountItems() && selected < 0; ++row)
    if (GetRowState(row) & kRowSelected) selected = row;
  DeleteRows();
  const auto addRow = [this](const std::string& name, const std::string& description) {
    // Each new row goes in at the top, which is why the calls after it address row 0. The sort at
    // the end of FillItems settles the final order.
    InsertItem(0, name);
    SetItemText(0, 1, Lookup(m_aliases.m_CommandToAlias, name));
    SetItemText(0, 2, description);
  };
  for (int i = 0; i < m_catalog.GetCount(); ++i) {
    // A negative kind passes every group here, while 0 passes none and leaves the list to the user
    // commands.
    if (kind == 0 || (kind > 0 && m_catalog.GetGroup(i) != static_cast<uint32_t>(kind))) continue;
    const std::string name = m_catalog.GetName(i);
    if (name.find(' ') != std::string::npos) continue;
    addRow(name, m_catalog.GetDescription(i));
  }
  if (kind <= 0) {
    std::string name, menuName;
    for (int i = 0; m_userCommands.GetAt(i, &name, nullptr, nullptr, nullptr, &menuName); ++i)
      addRow(name, menuName);
  }
  if (IsValidRow(selected)) SetRowState(selected, kRowSelected | kRowFocused);
  SortColumn(0, true);
}

bool CTextListCtrl::EditSubItem(int row, int col) {
  if (col != 1 || !IsValidRow(row)) return false;
  if (!CEditListCtrl::EditSubItem(row, col)) return false;
  QLineEdit* edit = GetEditCtrl();
  // The editor is reused from edit to edit: it is connected once.
  static constexpr char kUpperCaseBound[] = "qmUpperCaseBound";
  if (!edit->property(kUpperCaseBound).toBool()) {
    // textEdited fires for typing but not for setText, so the handler does not call itself.
    // setText moves the cursor to the end, hence the saved position.
    connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
      const int cursor = edit->cursorPosition();
      edit->setText(text.toUpper());
      edit->setCursorPosition(cursor);
    });
    edit->setProperty(kUpperCaseBound, true);
  }
  return true;
}

bool CTextListCtrl::OnItemEdited(bool commit) {
  if (!IsEditing()) return false;
  // The cell and the text are read before EndEdit closes the editor.
  const int row = GetEditRow(), col = GetEditColumn();
  const std::string text = ToUpperAscii(TrimChars(GetEditText(), " "));
  const std::string oldAlias = GetItemText(row, col);
  const std::string command = GetItemText(row, 0);
  const bool changed = commit && text != oldAlias;
  bool refused = false;
  if (!text.empty()) {
    if (m_catalog.FindCommand(text) >= 0) {
      platform::MessageBox(kIdsAliasIsCommand, platform::MsgIcon::Stop);
      refused = true;
    } else if (const std::string owner = Lookup(m_aliases.m_AliasToCommand, text);
               !owner.empty() && owner != command) {
      platform::MessageBox(platform::FormatWithPath(kIdsAliasInUse, owner), platform::MsgIcon::Stop);
      refused = true;
    }
  }
  // The editor closes on a refusal too; the typed text is dropped and the old alias stays in the
  // cell and in both maps.
  EndEdit();
  if (!changed || refused) return false;
  // The old pair goes first, or the former alias would still lead to the command. Changing LINE
  // from LN to L erases LINE and LN, then stores L to LINE and LINE to L. For an empty text only
  // the erasing happens.
  m_aliases.m_CommandToAlias.erase(command);
  if (!oldAlias.empty()) m_aliases.m_AliasToCommand.erase(oldAlias);
  StoreEditedText(row, col, text);
  if (!text.empty()) {
    m_aliases.m_AliasToCommand[text] = command;
    m_aliases.m_CommandToAlias[command] = text;
  }
  return true;
}
