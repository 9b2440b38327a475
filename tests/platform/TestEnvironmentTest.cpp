// The test environment: an output folder for what failed tests leave, outside the sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/TestSupport.h"

namespace {

TEST(TestOutput, FolderIsOutsideTheTestData) {
  const std::string path = testsupport::OutputPath("probe.actual.png");
  EXPECT_NE(path.rfind(testsupport::DataPath(""), 0), 0u) << path;
  EXPECT_EQ(path.substr(path.size() - 17), "/probe.actual.png");
  testsupport::WriteText(path, "x");
  EXPECT_TRUE(testsupport::Exists(path));
}

// Sets an environment variable for the object's life.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : m_name(name) {
    if (const char* before = std::getenv(name)) {
      m_before = before;
      m_bHad = true;
    }
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (m_bHad)
      ::setenv(m_name, m_before.c_str(), 1);
    else
      ::unsetenv(m_name);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* m_name;
  std::string m_before;
  bool m_bHad = false;
};

TEST(TestOutput, EnvironmentChoosesTheFolder) {
  testsupport::ScratchFolder folder;
  ScopedEnvironment output("QM_TEST_OUTPUT_DIR", folder.File("out"));
  EXPECT_EQ(testsupport::OutputPath("picture.actual.png"), folder.File("out/picture.actual.png"));
  EXPECT_TRUE(testsupport::Exists(folder.File("out")));
}

}  // namespace
