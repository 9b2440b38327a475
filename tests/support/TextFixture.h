// Texts in tests: "Arial" drawn and measured with the shipped DejaVu Sans, and the start-up
// precision of entity tests.
#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include "support/EntityFixture.h"
#include "support/TestSupport.h"

inline void UseTestFonts() {
  static const bool done = [] {
    const int id = QFontDatabase::addApplicationFont(
        QString::fromStdString(testsupport::DataPath("fonts/DejaVuSans.ttf")));
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    QFont::removeSubstitutions("Arial");
    QFont::insertSubstitution("Arial", family);
    return !family.isEmpty();
  }();
  EXPECT_TRUE(done);
}

class TextTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    UseTestFonts();
  }
};
