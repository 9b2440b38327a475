// Keeps the geometry kernel's precision for the scope: reading a document or offsetting a curve sets
// it as the model asks, and the next test of the process must find it as it was. The stored values
// come back exactly (setting them through GkSetResolution would round the tolerance).
#pragma once

#include "kernel/GkPrecision.h"

namespace testsupport {

class PrecisionScope {
 public:
  PrecisionScope()
      : m_dTolerance(g_dGkTolerance),
        m_dResolution(g_dGkResolution),
        m_dFineResolution(g_dGkFineResolution) {}
  // Also sets the resolution and the tolerance = resolution x factor for the scope.
  PrecisionScope(double resolution, double toleranceFactor) : PrecisionScope() {
    GkSetResolution(resolution);
    GkSetToleranceFactor(toleranceFactor);
  }
  ~PrecisionScope() {
    g_dGkTolerance = m_dTolerance;
    g_dGkResolution = m_dResolution;
    g_dGkFineResolution = m_dFineResolution;
  }
  PrecisionScope(const PrecisionScope&) = delete;
  PrecisionScope& operator=(const PrecisionScope&) = delete;

 private:
  double m_dTolerance, m_dResolution, m_dFineResolution;
};

}  // namespace testsupport
