// Start-up precision for entity tests: kernel resolution 1e-6 with tolerance factor 10000, and
// the drawing tolerance 0.02; the previous values come back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "kernel/GkPrecision.h"
#include "shell/Globals.h"
#include "support/PrecisionScope.h"
#include "support/ScopedValue.h"

class EntityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GkSetResolution(1e-6);
    GkSetToleranceFactor(10000.0);
    g_dDrawingTolerance = 0.02;
  }

 private:
  testsupport::PrecisionScope m_precision;
  testsupport::ScopedValue<double> m_drawingTolerance{g_dDrawingTolerance};
};
