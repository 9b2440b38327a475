/*
 * Checks that IsNearZero follows the kernel's current tolerance, limits included, and that the
 * text style extension is fixed.
 */
#include <gtest/gtest.h>

#include "kernel/GkPrecision.h"
#include "shell/Globals.h"
#include "support/PrecisionScope.h"

TEST(Globals, NearZeroFollowsTheKernelTolerance) {
  testsupport::PrecisionScope precision(1e-6, 10000);  // tolerance 0.01, as after start-up
  struct Case {
    double value;
    bool nearZero;
  } cases[] = {{0.0, true}, {0.01, true}, {-0.01, true}, {0.0100001, false}, {-0.02, false}};
  for (const auto& c : cases) EXPECT_EQ(IsNearZero(c.value), c.nearZero) << c.value;
  // The tolerance drops to 1e-6 * 10 = 0.00001, so 0.01 no longer counts.
  GkSetToleranceFactor(10);
  EXPECT_FALSE(IsNearZero(0.01));
  EXPECT_EQ(GetTextStyleExtension(), ".tst");
}
