// The main frame's status bar: panes added and removed at run time by id, and controls that sit
// inside panes and follow them when the bar is resized.
#pragma once

#include <QPointer>
#include <QStatusBar>

#include <memory>
#include <vector>

#include "ui/ShellLayout.h"

class QLabel;

// One control placed in a pane.
struct CStatusPaneControl {
  QPointer<QWidget> hWnd;
  unsigned nPaneID = 0;
  bool bAutoDestroy = false;
};

class CPaneStatusBar : public QStatusBar {
  Q_OBJECT

 public:
  // The 3D edge width of the panes.
  static constexpr int kEdge = 2;

  explicit CPaneStatusBar(QWidget* parent = nullptr);
  ~CPaneStatusBar() override;

  // Resets the bar to these pane ids (0 a separator pane); every pane gets its id's defaults.
  void SetIndicators(const std::vector<unsigned>& ids);
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  // The pane index of an id, -1 when none.
  int CommandToIndex(unsigned id) const;

  bool AddPane(unsigned id, int index);
  bool RemovePane(unsigned id);
  bool AddPaneControl(QWidget* control, unsigned paneId, bool autoDestroy);
  bool GetPaneInfoEx(int index, CStatusPaneInfo* info) const;
  bool SetPaneInfoEx(int index, const CStatusPaneInfo& info);
  // The pane's rectangle in the bar's coordinates (empty for an index out of range).
  QRect GetItemRect(int index) const;
  // Moves every control into its pane.
  void PositionControls();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ApplyPane(int index);
  void Rebuild(const std::vector<CStatusPaneInfo>& panes, int newIndex);

  std::vector<CStatusPaneInfo> m_panes;
  std::vector<QLabel*> m_labels;
  std::vector<std::unique_ptr<CStatusPaneControl>> m_controls;
};
