// The environment every test main sets up: text drawn with the bundled fonts alone, whatever the
// machine has installed, and an output folder for what failed tests leave, outside the sources.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>
#include <cstdlib>
#include <string>

#include "support/TestSupport.h"

namespace {

// QFont keeps the family that was asked for; QFontInfo tells which one is really used, and that is
// what these tests compare.
std::string Resolved(const QFont& font) { return QFontInfo(font).family().toStdString(); }

TEST(BundledFonts, OnlyTheBundledFamiliesAreSeen) {
  QStringList families = QFontDatabase::families();
  // Qt's names for the generic families stand beside the real ones.
  for (const char* generic : {"Monospace", "Sans Serif", "Serif"}) families.removeAll(generic);
  // The exact list makes the test fail if a font of the machine is visible, or if a bundled one
  // did not load.
  EXPECT_EQ(families.join(", ").toStdString(), "DejaVu Sans, DejaVu Sans Mono");
}

TEST(BundledFonts, FamiliesAskedForByNameFallBackToTheBundledOnes) {
  for (const char* family : {"Arial", "Verdana", "Times New Roman", "Times", "MS Sans Serif",
                             "Lucida Console", "Tahoma", "txt", "romans", "No Such Family"}) {
    QFont font(family);
    // Families that are not bundled, even serif ones such as Times, end at the proportional font,
    // while the fixed-width names in the next loop go to the mono font. Text widths are then the
    // same on each machine.
    EXPECT_EQ(Resolved(font), "DejaVu Sans") << family;
    font.setBold(true);
    EXPECT_EQ(Resolved(font), "DejaVu Sans") << family << " bold";
  }
  for (const char* family : {"Courier New", "Courier", "Consolas", "monospace"})
    EXPECT_EQ(Resolved(QFont(family)), "DejaVu Sans Mono") << family;
  // An unknown name goes to the mono font when the style hint asks for one; the name alone gave
  // DejaVu Sans above.
  QFont hinted("No Such Family");
  hinted.setStyleHint(QFont::Monospace);
  EXPECT_EQ(Resolved(hinted), "DejaVu Sans Mono");
  EXPECT_EQ(Resolved(QFontDatabase::systemFont(QFontDatabase::FixedFont)), "DejaVu Sans Mono");
  EXPECT_EQ(Resolved(QGuiApplication::font()), "DejaVu Sans");
}

TEST(BundledFonts, BoldAndItalicHaveTheirOwnFaces) {
  QFont font("Arial");
  font.setBold(true);
  // The style name comes from the face that was matched, so it shows that a real bold or oblique
  // face is found and not the regular one.
  EXPECT_EQ(QFontInfo(font).styleName().toStdString(), "Bold");
  font.setItalic(true);
  EXPECT_EQ(QFontInfo(font).styleName().toStdString(), "Bold Oblique");
  font.setBold(false);
  EXPECT_EQ(QFontInfo(font).styleName().toStdString(), "Oblique");
}

TEST(TestOutput, FolderIsOutsideTheTestData) {
  const std::string path = testsupport::OutputPath("probe.actual.png");
  // rfind with position 0 looks for a match at the very start, so this says that the path does not
  // begin with the test data folder.
  EXPECT_NE(path.rfind(testsupport::DataPath(""), 0), 0u) << path;
  // 17 is the length of "/probe.actual.png", slash included.
  EXPECT_EQ(path.substr(path.size() - 17), "/probe.actual.png");
  testsupport::WriteText(path, "x");
  EXPECT_TRUE(testsupport::Exists(path));
}

// Sets an environment variable for the object's life.
class ScopedEnvironment {
 public:
  // Copies the old value before setenv, which may make the pointer from getenv invalid. The name
  // is kept as a pointer, so it must outlive the object, as a string literal does.
  ScopedEnvironment(const char* name, const std::string& value) : m_name(name) {
    if (const char* before = std::getenv(name)) {
      m_before = before;
      m_bHad = true;
    }
    ::setenv(name, value.c_str(), 1);
  }
  // A variable that was not set is removed again and not left empty, since getenv tells the two
  // apart.
  ~ScopedEnvironment() {
    if (m_bHad)
      ::setenv(m_name, m_before.c_str(), 1);
    else
      ::unsetenv(m_name);
  }
  // A copy would restore the variable a second time, and too early.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* m_name;
  std::string m_before;
  bool m_bHad = false;
};

TEST(TestOutput, EnvironmentChoosesTheFolder) {
  testsupport::ScratchFolder folder;
  // Declared after the scratch folder and so destroyed before it: the variable is restored while
  // the folder still exists.
  ScopedEnvironment output("QM_TEST_OUTPUT_DIR", folder.File("out"));
  EXPECT_EQ(testsupport::OutputPath("picture.actual.png"), folder.File("out/picture.actual.png"));
  // Asking for a path is enough to create the folder, so callers can write to it at once.
  EXPECT_TRUE(testsupport::Exists(folder.File("out")));
}

}  // namespace
