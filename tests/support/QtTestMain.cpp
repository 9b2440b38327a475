// Test main for libraries whose tests need a Qt application object: a QApplication for widgets
// (QM_TEST_WIDGETS), a QGuiApplication for painting, fonts and images. Text is drawn with the
// bundled fonts alone.
#include <gtest/gtest.h>

#include <clocale>

#include "support/TestSupport.h"

#ifdef QM_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  testsupport::UseBundledFontsOnly();
  TestApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
