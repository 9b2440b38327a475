// The "Customize Toolbar" dialog of a toolbar: available and current buttons, add, remove, move,
// Reset, and the text options list.
#pragma once

#include <QDialog>

class CToolBarEx;
class QComboBox;
class QListWidget;

class CCustomizeDialog : public QDialog {
  Q_OBJECT

 public:
  // The text options list.
  static constexpr int IDC_TEXT_OPTIONS = 1000;

  CCustomizeDialog(CToolBarEx& bar, QWidget* parent = nullptr);

  // Adds the available button at that row before the current button row (at the end for -1).
  void AddButton(int availableRow, int currentRow = -1);
  void RemoveButton(int currentRow);
  void MoveButton(int currentRow, int delta);
  void Reset();
  // Applies the text option (0, 1, 2) to the bar at once.
  void SetTextOption(int option);
  int GetTextOption() const { return m_nTextOption; }
  int GetIconOption() const { return m_nIconOption; }
  QComboBox* GetTextOptionsBox() const { return m_pTextOptions; }
  QListWidget* GetAvailableList() const { return m_pAvailable; }
  QListWidget* GetCurrentList() const { return m_pCurrent; }

  // After the run: a changed icon option goes to the bar, and the bar's state is saved.
  void Finish();

 private:
  void Refill();
  void Apply(std::vector<int> ids);

  CToolBarEx& m_bar;
  QListWidget* m_pAvailable = nullptr;
  QListWidget* m_pCurrent = nullptr;
  QComboBox* m_pTextOptions = nullptr;
  int m_nTextOption;
  int m_nIconOption;
};
