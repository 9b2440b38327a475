// Shared fixture of the kernel tests: sets the precision (the previous one comes back afterwards) and
// checks that every live count is back at its start.
#pragma once

#include <gtest/gtest.h>

#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "support/PrecisionScope.h"

class KernelTest : public ::testing::Test {
 protected:
  // Built-in precision unless a test asks for another: resolution 1e-12, tolerance 1e-11.
  void SetPrecision(double resolution, double factor) {
    GkSetResolution(resolution);
    GkSetToleranceFactor(factor);
  }
  void SetUp() override {
    SetPrecision(1e-12, 10.0);
    for (int i = 0; i < kPools; ++i) m_start[i] = Pool(i)->live;
  }
  void TearDown() override {
    static const char* const names[kPools] = {"edge", "line", "arc", "profile", "list", "node"};
    for (int i = 0; i < kPools; ++i) EXPECT_EQ(Pool(i)->live, m_start[i]) << names[i] << " records leaked";
  }

 private:
  testsupport::PrecisionScope m_precision;
  static constexpr int kPools = 6;
  static GkPool* Pool(int i) {
    GkPool* const pools[kPools] = {&g_gkEdgePool,        &g_gkLineRecPool, &g_gkArcRecPool,
                                   &g_gkProfileElemPool, &g_gkListPool,    &g_gkListNodePool};
    return pools[i];
  }
  int m_start[kPools] = {};
};

// Expects two points equal within tol.
#define EXPECT_PT_NEAR(p, ex, ey, tol) \
  do {                                 \
    EXPECT_NEAR((p).x, (ex), (tol));   \
    EXPECT_NEAR((p).y, (ey), (tol));   \
  } while (0)
