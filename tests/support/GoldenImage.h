// Comparing a picture with a reviewed picture under tests/data/render/ (QM_UPDATE_GOLDEN=1 rewrites it).
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/TestSupport.h"

// Pixels whose channels differ by more than 64, counting a difference that a neighbour of the
// other image matches as none (one-pixel shifts of edges).
inline int DifferentPixels(const QImage& a, const QImage& b) {
  int count = 0;
  auto near = [](QRgb p, QRgb q) {
    return std::abs(qRed(p) - qRed(q)) <= 64 && std::abs(qGreen(p) - qGreen(q)) <= 64 &&
           std::abs(qBlue(p) - qBlue(q)) <= 64;
  };
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (near(a.pixel(x, y), b.pixel(x, y))) continue;
      bool matched = false;
      for (int dy = -1; dy <= 1 && !matched; ++dy)
        for (int dx = -1; dx <= 1 && !matched; ++dx)
          matched = b.valid(x + dx, y + dy) && near(a.pixel(x, y), b.pixel(x + dx, y + dy));
      count += !matched;
    }
  return count;
}

// Keeps a picture that failed its comparison as <name>.actual.png in the tests' output folder
// (testsupport::OutputPath); answers the path for the failure message.
inline std::string KeepActualPicture(const QImage& image, const std::string& name) {
  const std::string path = testsupport::OutputPath(name + ".actual.png");
  return image.save(QString::fromStdString(path)) ? path : "(not saved: " + path + ")";
}

// At most 20 pixels differ from render/<name>.png; a failing picture is kept by KeepActualPicture.
inline void ExpectMatchesGolden(const QImage& image, const std::string& name) {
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
  const int differences = std::max(DifferentPixels(image, expected), DifferentPixels(expected, image));
  EXPECT_LE(differences, 20) << golden << "; the picture drawn is " << KeepActualPicture(image, name);
}
