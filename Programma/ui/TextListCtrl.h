// CTextListCtrl: the commands with their command-line aliases, the alias cell edited in place.
#pragma once

#include "ui/EditListCtrl.h"

class CCommandCatalog;
class CCommandAliasesDlg;
class CUserCommandMenu;

class CTextListCtrl : public CEditListCtrl {
  Q_OBJECT

 public:
  // The catalogue, alias maps and user commands default to the process-wide ones.
  explicit CTextListCtrl(QWidget* parent = nullptr, const CCommandCatalog* catalog = nullptr,
                         CCommandAliasesDlg* aliases = nullptr,
                         const CUserCommandMenu* userCommands = nullptr);

  // Grid lines, editing, and the columns "Command", "Alias", "Description".
  void SetupColumns();
  // kind -1: every command; 0: the user commands only; n > 0: the catalogue's group n.
  void FillItems(int kind);
  // Only the Alias column of a valid row; typed letters become capitals.
  bool EditSubItem(int row, int col) override;
  // Stores a trimmed, upper-case alias in both maps; a catalogue name (63324) or another
  // command's alias (63325) is refused. An empty alias removes the command's.
  bool OnItemEdited(bool commit) override;

 private:
  const CCommandCatalog& m_catalog;
  CCommandAliasesDlg& m_aliases;
  const CUserCommandMenu& m_userCommands;
};
