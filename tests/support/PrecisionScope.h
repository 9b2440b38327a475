// Keeps the geometry kernel's precision for the scope: reading a document or offsetting a curve sets
// it as the model asks, and the next test of the process must find it as it was. The stored values
// come back exactly (setting them through GkSetResolution would round the tolerance).
#pragma once

#include "kernel/GkPrecision.h"

namespace testsupport {

// The precisions the program sets: at start-up (tolerance 0.01, resolution 1e-6, used by the project
// side and everything before a drawing document exists) and once a drawing document exists
// (tolerance 1e-4, resolution 1e-7). Tests of geometry, drawings, documents and projects run there.
enum class ProgramPrecision { Startup, Document };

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
  // Sets the precision the program runs at for the scope.
  explicit PrecisionScope(ProgramPrecision precision) : PrecisionScope() {
    if (precision == ProgramPrecision::Startup) {
      GkSetToleranceFactor(10000);
      GkSetResolution(1e-6);
    } else {
      GkSetToleranceFactor(1000);
      GkSetResolution(1e-7);
    }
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
