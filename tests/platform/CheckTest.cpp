/*
 * Checks that QM_CHECK yields its condition and reports only failures, with file, line and
 * message, to a replaceable sink that writes to standard error by default.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Check.h"

namespace {

struct Failure {
  std::string file;
  int line;
  std::string message;
};

// The value behind p, -1 when there is none; *checkLine is the line of the check.
int Guarded(const int* p, std::vector<Failure>& seen, int* checkLine) {
  // The sink holds a reference to seen, so the previous one must be put back before returning, or
  // a later failure would write to a vector that is gone.
  const auto previous = platform::SetCheckSink([&](const char* file, int line, const char* message) {
    seen.push_back({file, line, message});
  });
  *checkLine = __LINE__ + 1;
  // Must stay directly below the __LINE__ + 1 statement, or the expected line number is wrong.
  const int result = QM_CHECK(p, "no value") ? *p : -1;
  platform::SetCheckSink(previous);
  return result;
}

}  // namespace

TEST(Check, PassingChecksSayNothingAndFailingOnesReportWhereAndWhy) {
  std::vector<Failure> seen;
  const int value = 7;
  int line = 0;
  EXPECT_EQ(Guarded(&value, seen, &line), 7);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(Guarded(nullptr, seen, &line), -1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].file.find("CheckTest.cpp"), std::string::npos);
  EXPECT_EQ(seen[0].line, line);
  EXPECT_EQ(seen[0].message, "no value");
}

TEST(Check, TheDefaultSinkWritesToStandardError) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(QM_CHECK(1 + 1 == 3, "arithmetic"));
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("CheckTest.cpp:"), std::string::npos);
  EXPECT_NE(out.find(": check failed: arithmetic"), std::string::npos);
}
