// What the OpenGL tests share: the skip without a display, and pictures compared with reviewed ones
// under tests/data/render/ (QM_UPDATE_GOLDEN=1 rewrites them).
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <string>

#include "mesh/Scene3D.h"
#include "mesh/gui/3DPreviewWnd.h"
#include "support/GoldenImage.h"
#include "support/TestSupport.h"

namespace gltest {

// True when windows with OpenGL can be made here.
inline bool HasDisplay() {
  const QString platform = QGuiApplication::platformName();
  if (platform == "offscreen" || platform == "minimal") return false;
  CScene3D scene;
  return C3DPreviewWnd(&scene).Init3D() == 0;
}

#define QM_REQUIRE_DISPLAY() \
  if (!::gltest::HasDisplay()) GTEST_SKIP() << "no display with OpenGL"

// Pixels whose red, green or blue differ by more than channelTolerance.
inline int DifferentPixels(const QImage& a, const QImage& b, int channelTolerance) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > channelTolerance ||
          std::abs(qGreen(p) - qGreen(q)) > channelTolerance ||
          std::abs(qBlue(p) - qBlue(q)) > channelTolerance)
        ++count;
    }
  return count;
}

// At most 0.3 per cent of the pixels differ by more than 24 per channel from render/<name>.png; a
// failing picture is kept by KeepActualPicture.
inline void ExpectMatchesGolden(const QImage& picture, const std::string& name) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const std::string golden = testsupport::DataPath("render/" + name + ".png");
  if (std::getenv("QM_UPDATE_GOLDEN")) {
    ASSERT_TRUE(image.save(QString::fromStdString(golden)));
    GTEST_SKIP() << "wrote " << golden;
  }
  QImage expected(QString::fromStdString(golden));
  ASSERT_FALSE(expected.isNull()) << golden;
  expected = expected.convertToFormat(QImage::Format_RGB32);
  // A failure message, and so the kept picture, is made only when its assertion fails.
  ASSERT_EQ(expected.size(), image.size())
      << golden << "; the picture drawn is " << KeepActualPicture(image, name);
  const int allowed = image.width() * image.height() * 3 / 1000;
  const int differences = DifferentPixels(image, expected, 24);
  EXPECT_LE(differences, allowed) << golden << "; the picture drawn is " << KeepActualPicture(image, name);
}

}  // namespace gltest
