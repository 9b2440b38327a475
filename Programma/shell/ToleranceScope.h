// ToleranceScope: the process-wide point and flattening tolerance set for a scope.
#pragma once

#include "shell/Globals.h"

// Sets the process-wide point tolerance for its lifetime.
class ToleranceScope {
 public:
  explicit ToleranceScope(double value) : m_dSaved(g_dDrawingTolerance) { g_dDrawingTolerance = value; }
  ~ToleranceScope() { g_dDrawingTolerance = m_dSaved; }
  ToleranceScope(const ToleranceScope&) = delete;
  ToleranceScope& operator=(const ToleranceScope&) = delete;

 private:
  double m_dSaved;
};
