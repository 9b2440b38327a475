// Start-up precision for entity tests: kernel resolution 1e-6 with tolerance factor 10000, and
// the drawing tolerance 0.02; the previous values come back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

class EntityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dOldResolution = GkGetResolution();
    m_dOldRatio = GkGetToleranceRatio();
    m_dOldDrawing = g_dDrawingTolerance;
    GkSetResolution(1e-6);
    GkSetToleranceFactor(10000.0);
    g_dDrawingTolerance = 0.02;
  }
  void TearDown() override {
    GkSetResolution(m_dOldResolution);
    GkSetToleranceFactor(m_dOldRatio);
    g_dDrawingTolerance = m_dOldDrawing;
  }

 private:
  double m_dOldResolution = 0.0, m_dOldRatio = 0.0, m_dOldDrawing = 0.0;
};
