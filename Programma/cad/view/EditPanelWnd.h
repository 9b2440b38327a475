// CEditPanelWnd: the widget of a command line (CAD or CAM): it shows the panel's text in the
// command-line font and the given colours, hands user edits to the panel's change filter and the
// Enter, Escape and Backspace keys to its view.
#pragma once

#include <QPlainTextEdit>
#include <cstdint>
#include <functional>

class CViewCad_EditPanel;

class CEditPanelWnd : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit CEditPanelWnd(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
  // The panel whose text this widget shows, in the colours (0x00BBGGRR) and the options' font
  // ("NomeFontEditView", "AltezzaTestoEditView", "StileTestoEditView").
  void BindPanel(CViewCad_EditPanel& panel, uint32_t textColor, uint32_t backgroundColor);
  // The colours and the options' font again (after the options changed).
  void ApplyStyle(uint32_t textColor, uint32_t backgroundColor);
  // The frame's row decides the height (minimum 0).
  QSize minimumSizeHint() const override { return QSize(0, 0); }

  // The view's accelerator command for Enter or Escape; unset: the keys are the editor's.
  std::function<void(unsigned command)> m_fnViewCommand;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CViewCad_EditPanel* m_pPanel = nullptr;
  // The panel's own text is being shown: no change filter.
  bool m_bShowing = false;
};
