/*
 * Compares the reported scroll bar sizes with the Qt style's extent: an extent of 16 must be
 * reported as 17, while QScrollBar itself stays at 16.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

#include "platform/gui/SystemMetrics.h"

TEST(SystemMetrics, ScrollBarSizesAddOneForTheNewLook) {
  const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  ASSERT_GT(extent, 0);
  EXPECT_TRUE(g_SystemMetrics.IsNewShellLook());
  EXPECT_EQ(g_SystemMetrics.VScrollWidth(), extent + 1);
  EXPECT_EQ(g_SystemMetrics.HScrollHeight(), extent + 1);
  QScrollBar bar(Qt::Vertical);
  EXPECT_EQ(bar.sizeHint().width(), extent);
}
