#include "platform/gui/SystemMetrics.h"

#include <QApplication>
#include <QStyle>

CSystemMetrics g_SystemMetrics;

CSystemMetrics::CSystemMetrics() : m_bNewShellLook(true) {}

int CSystemMetrics::VScrollWidth() const {
  int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return extent + (m_bNewShellLook ? 1 : 0);
}

int CSystemMetrics::HScrollHeight() const {
  // Qt styles draw both bars with the same extent.
  return VScrollWidth();
}
