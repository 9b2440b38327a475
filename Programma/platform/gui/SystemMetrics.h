// Scroll bar sizes of the system, as the scrolling panels and canvases size their bars.
#pragma once

class CSystemMetrics {
 public:
  CSystemMetrics();
  virtual ~CSystemMetrics() = default;

  // The vertical scroll bar's width, plus 1 with the new shell look.
  int VScrollWidth() const;
  // The horizontal scroll bar's height, plus 1 with the new shell look.
  int HScrollHeight() const;

  bool IsNewShellLook() const { return m_bNewShellLook; }

 private:
  // Always set here: every supported desktop draws the flat, newer style.
  bool m_bNewShellLook;
};

// The one process-wide instance.
extern CSystemMetrics g_SystemMetrics;
