// CDrawAidsBar: the status-bar row of six toggle buttons (SNAP, GRID, ORTHO, POLAR, OSNAP, SMART)
// that shows and switches the drawing aids of a view through IDrawAidsView; the CAD and CAM views
// each answer for their own switches.
#pragma once

#include <QWidget>
#include <array>
#include <span>

class CGradientButton;
class CPaneStatusBar;

// The drawing aids of a view, keyed by the command that toggles each.
class IDrawAidsView {
 public:
  virtual ~IDrawAidsView() = default;
  // Non-zero when the aid of the command is on.
  virtual int GetDrawAid(unsigned commandId) const = 0;
  // Runs the view's command for the aid (which also clears the aids it excludes).
  virtual void RunDrawAidCommand(unsigned commandId) = 0;
  // Gives the keyboard focus back to the view.
  virtual void FocusView() = 0;
};

class CDrawAidsBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 352;
  static constexpr uint32_t kOnColor = 0xFF0000;
  static constexpr uint32_t kOffColor = 0x000000;

  // One button: control id, caption, bitmap id and the command it shows and runs.
  struct SButton {
    int nId;
    const char* caption;
    unsigned nBitmap;
    unsigned nCommand;
  };
  // In the order the buttons are set up and updated: SMART, SNAP, GRID, ORTHO, POLAR, OSNAP.
  static std::span<const SButton, 6> Buttons();

  // templateId: 352 for the CAD frame's bar; the view is set before the bar is shown.
  explicit CDrawAidsBar(QWidget* parent, unsigned templateId = IDD);

  void SetView(IDrawAidsView* view) { m_pView = view; }
  IDrawAidsView* GetView() const { return m_pView; }
  unsigned GetTemplateId() const { return m_nTemplateId; }

  // Checked with the blue caption for an aid on, unchecked and black for one off.
  void UpdateButtons();
  // Checked states only, where they differ from the aids (captions keep their colours).
  void SyncButtons();
  // The click of button id: the view's command, the buttons, the focus back to the view.
  void OnButton(int id);

  // Null for an id the bar lacks.
  CGradientButton* GetButton(int id) const;

 protected:
  // Every event reaching the bar or a button first brings the checked states up to date.
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  IDrawAidsView* m_pView = nullptr;
  unsigned m_nTemplateId;
  std::array<CGradientButton*, 6> m_pButtons{};
  bool m_bSyncing = false;
};

// Puts the bar into the status bar: every pane but the first removed, pane 0 paneZeroWidth wide,
// the buttons brought up to date, and a pane of the bar's template id (720 pixels, no borders)
// holding it. When the pane cannot be made the bar is deleted and false answered.
bool PlaceDrawAidsBar(CDrawAidsBar* bar, CPaneStatusBar* statusBar, int paneZeroWidth);
