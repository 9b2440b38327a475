// The two-pane splitter that keeps its pane sizes and its hidden pane in the registry profile
// ("SplitterWnd", "Panes_<id>") from one run to the next; a pane may hold a nested one.
#pragma once

#include <QPointer>
#include <QSplitter>
#include <array>
#include <string>

namespace platform {
class RegistryStore;
}

namespace ui {

// The stored state: hidden column, size of pane 0, hidden row, size of pane 1.
struct SSplitterState {
  int hiddenCol = -1;
  int size0 = 100;
  int hiddenRow = -1;
  int size1 = 100;
};
// Reads "%d %d %d %d" as far as it goes: sizes not read keep the given ones, indexes not read
// are -1.
SSplitterState ParseSplitterState(const std::string& text, int size0, int size1);
// The stored text; a size of -1 is stored as 100.
std::string FormatSplitterState(const SSplitterState& state);

}  // namespace ui

class CStateSplitterWnd : public QSplitter {
  Q_OBJECT

 public:
  static constexpr const char* kSection = "SplitterWnd";
  static constexpr const char* kDefaultState = "-1 150 -1 150";

  // profile: the store the state lives in, outliving the splitter (none: nothing is loaded or saved).
  CStateSplitterWnd(int splitterId, platform::RegistryStore* profile);
  // Saves the state first.
  ~CStateSplitterWnd() override;

  // Lays the panes side by side (columns) or one above the other (rows); a null pane is left for
  // CreateNested. Each pane starts 100 pixels large.
  bool Create(QWidget* parent, QWidget* pane0, QWidget* pane1, bool sideBySide, int controlId);
  // A splitter of this kind in pane index (0 or 1), made with this splitter as parent.
  CStateSplitterWnd* CreateNested(int index, int splitterId, QWidget* pane0, QWidget* pane1, bool sideBySide,
                                  int controlId);
  CStateSplitterWnd* GetNested(int index) const;

  bool HasSavedState() const;
  void LoadState();
  void SaveState();
  // Hides the pane when none is hidden, shows it when it is the hidden one; else nothing.
  void TogglePane(int index);

  int GetHiddenColumn() const { return m_nHiddenCol; }
  int GetHiddenRow() const { return m_nHiddenRow; }
  int GetPaneSize(int index) const { return m_paneSize[index & 1]; }
  bool IsSideBySide() const { return m_bSideBySide; }
  std::string GetProfileKey() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int& HiddenIndex() { return m_bSideBySide ? m_nHiddenCol : m_nHiddenRow; }
  void TakeCurrentSizes();
  void HidePane(int index);
  void ShowHiddenPane();
  void ApplySizes();
  QWidget* Pane(int index) const;

  std::array<QPointer<CStateSplitterWnd>, 2> m_nested;
  std::array<QPointer<QWidget>, 2> m_panes;
  int m_nHiddenCol = -1;
  int m_nHiddenRow = -1;
  std::array<int, 2> m_paneSize{100, 100};
  std::array<int, 2> m_paneMinSize{10, 10};
  bool m_bSideBySide = true;
  std::string m_strSection = kSection;
  int m_nSplitterId;
  platform::RegistryStore* m_pProfile;
  bool m_bLaidOut = false;  // shown once: the layout's sizes are the current ones
};
