// The composed plan picture: its layout and pixels against a picture assembled here, its depth,
// the resampling of the coarser view, a missing view, failures, and the millimetre calibration.
#include <QImage>
#include <filesystem>

#include "platform/Image.h"
#include "support/ProjectTestSupport.h"

namespace {

using PlanImages = ProjectTest;

// A two-colour picture (black, white) with a pattern of its own per seed.
QImage MonoPicture(int w, int h, int seed) {
  QImage image(w, h, QImage::Format_Mono);
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, ((x / 3 + y / 5 + seed) % 4) != 0 ? 1 : 0);
  return image;
}

// An 8-bit grey picture (palette (i, i, i)) of index (x + 3y + seed) % 256.
QImage GreyPicture(int w, int h, int seed) {
  QImage image(w, h, QImage::Format_Indexed8);
  QList<QRgb> grey;
  for (int i = 0; i < 256; ++i) grey.push_back(qRgb(i, i, i));
  image.setColorTable(grey);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, uint((x + 3 * y + seed) % 256));
  return image;
}

// Every pixel as a 2 x 2 block.
QImage Doubled(const QImage& image) {
  QImage out(image.width() * 2, image.height() * 2, image.format());
  out.setColorTable(image.colorTable());
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) out.setPixel(x, y, uint(image.pixelIndex(x / 2, y / 2)));
  return out;
}

void WriteGif(const QImage& image, const std::string& path) {
  platform::CImage kit;
  kit.SetImage(image, 0, 0);
  ASSERT_TRUE(kit.Save(path, platform::IMAGE_FORMAT_GIF)) << kit.GetLastError();
}

// The kit's brightness of a colour.
int Brightness(QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) + 500) / 1000; }

// The composed picture assembled by hand: white, the side picture at (sx, 0), the top one at
// (tx, ty), colours as grey levels.
std::vector<int> Assemble(int w, int h, const QImage& side, int sx, const QImage& top, int tx, int ty) {
  std::vector<int> grey(size_t(w) * h, 255);
  const auto put = [&](const QImage& image, int ox, int oy) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (ox + x >= 0 && ox + x < w && oy + y >= 0 && oy + y < h)
          grey[size_t(oy + y) * w + ox + x] = Brightness(image.pixel(x, y));
  };
  if (!side.isNull()) put(side, sx, 0);
  if (!top.isNull()) put(top, tx, ty);
  return grey;
}

std::vector<int> GreyLevels(const QImage& image) {
  std::vector<int> grey;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) grey.push_back(Brightness(image.pixel(x, y)));
  return grey;
}

// The record calibrated as the worked example: side P1 (100, 200), P2 (900, 200), top P1 (50, 150),
// P2 (850, 150), length 800.
void CalibrateExample(CProgetto& p) {
  p.LunghezzaMM = 800.0;
  p.Punto1ImmagineSidePixel = {100, 200};
  p.Punto2ImmagineSidePixel = {900, 200};
  p.Punto1ImmagineTopPixel = {50, 150};
  p.Punto2ImmagineTopPixel = {850, 150};
}

}  // namespace

TEST_F(PlanImages, WorkedExampleLaysTheViewsOutPixelForPixel) {
  const QImage side = MonoPicture(1000, 400, 0);
  struct Case {
    const char* name;
    QImage top;         // as written to TopView.gif
    QImage topAsDrawn;  // at the common scale
    CPixelPoint p1t, p2t;
    int colours;
  } cases[] = {
      {"two colours", MonoPicture(1000, 300, 1), MonoPicture(1000, 300, 1), {50, 150}, {850, 150}, 2},
      {"grey", GreyPicture(1000, 300, 7), GreyPicture(1000, 300, 7), {50, 150}, {850, 150}, 256},
      // Half the resolution: resampled by nearest pixel to the side picture's scale, which gives the
      // worked example's top picture of doubled pixels.
      {"coarser top", GreyPicture(500, 150, 3), Doubled(GreyPicture(500, 150, 3)), {25, 75}, {425, 75}, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProgetto p(1, "");
    CalibrateExample(p);
    WriteGif(side, m_temp.File("SideView.gif"));
    WriteGif(c.top, m_temp.File("TopView.gif"));
    p.Punto1ImmagineTopPixel = c.p1t;
    p.Punto2ImmagineTopPixel = c.p2t;
    ASSERT_EQ(p.ComposeFullImage(1), 1);
    EXPECT_EQ(std::pair(p.ImmagineFullSizePixel.cx, p.ImmagineFullSizePixel.cy), std::pair(1050, 752));
    EXPECT_EQ(std::tuple(p.x1ImmagineFullPixel, p.x2ImmagineFullPixel, p.yImmagineFullSidePixel,
                         p.yImmagineFullTopPixel),
              std::tuple(100, 900, 200, 602));
    // The stored calibration keeps its values; only working copies were resampled.
    EXPECT_EQ(std::pair(p.Punto1ImmagineTopPixel.x, p.Punto2ImmagineTopPixel.x), std::pair(c.p1t.x, c.p2t.x));

    platform::CImage full;
    ASSERT_TRUE(full.Load(m_temp.File("FullView.gif"), platform::IMAGE_FORMAT_GIF));
    EXPECT_EQ(full.GetNumColors(), c.colours);
    if (c.colours == 256) EXPECT_EQ(full.GetPaletteColor(200), 0xC8C8C8u);
    EXPECT_EQ(GreyLevels(full.GetQImage()), Assemble(1050, 752, side, 0, c.topAsDrawn, 50, 452));

    p.ComputeFullImageMM();
    EXPECT_EQ(std::tuple(p.x1ImmagineFullMM, p.x2ImmagineFullMM, p.yImmagineFullSideMM, p.yImmagineFullTopMM),
              std::tuple(100.0, 900.0, 552.0, 150.0));
    EXPECT_DOUBLE_EQ(p.GetFullImageScale(), 1.0);
  }
  EXPECT_TRUE(m_messages.messages.empty());
}

TEST_F(PlanImages, MissingViewsTakeTheApproximateSizes) {
  CProgetto p(1, "");
  CalibrateExample(p);
  p.AltezzaApproxMM = 150.0;
  p.LarghezzaApproxMM = 100.0;
  testsupport::WriteText(m_temp.File("FullView.gif"), "old");

  // Neither picture: nothing composed, the previous picture gone, the default millimetres.
  ASSERT_EQ(p.ComposeFullImage(1), 1);
  EXPECT_FALSE(testsupport::Exists(m_temp.File("FullView.gif")));
  EXPECT_EQ(std::pair(p.ImmagineFullSizePixel.cx, p.ImmagineFullSizePixel.cy), std::pair(0, 0));
  p.ComputeFullImageMM();
  EXPECT_EQ(std::tuple(p.x1ImmagineFullMM, p.x2ImmagineFullMM, p.yImmagineFullSideMM, p.yImmagineFullTopMM),
            std::tuple(0.0, 800.0, 200.0, 0.0));

  // A size with coinciding columns has no scale either.
  p.ImmagineFullSizePixel = {1000, 800};
  p.x1ImmagineFullPixel = p.x2ImmagineFullPixel = 100;
  p.ComputeFullImageMM();
  EXPECT_EQ(std::tuple(p.x1ImmagineFullMM, p.x2ImmagineFullMM, p.yImmagineFullSideMM, p.yImmagineFullTopMM),
            std::tuple(0.0, 800.0, 200.0, 0.0));

  // A file that is no picture counts as missing: only the top view, a side band 2 * 150 / 1 high.
  testsupport::WriteText(m_temp.File("SideView.gif"), "not a picture");
  const QImage top = MonoPicture(1000, 300, 2);
  WriteGif(top, m_temp.File("TopView.gif"));
  ASSERT_EQ(p.ComposeFullImage(1), 1);
  // N = 50, W = 50 + 800 + 150, G = 50, H = 300 + 50 + 300.
  EXPECT_EQ(std::pair(p.ImmagineFullSizePixel.cx, p.ImmagineFullSizePixel.cy), std::pair(1000, 650));
  EXPECT_EQ(std::tuple(p.x1ImmagineFullPixel, p.x2ImmagineFullPixel, p.yImmagineFullSidePixel,
                       p.yImmagineFullTopPixel),
            std::tuple(50, 850, 150, 500));
  platform::CImage full;
  ASSERT_TRUE(full.Load(m_temp.File("FullView.gif"), platform::IMAGE_FORMAT_GIF));
  EXPECT_EQ(full.GetNumColors(), 2);
  EXPECT_EQ(GreyLevels(full.GetQImage()), Assemble(1000, 650, QImage(), 0, top, 0, 350));

  // Only the side view, at 2 mm per pixel: the top band is 2 * 100 / 2 high.
  std::filesystem::remove(m_temp.File("TopView.gif"));
  WriteGif(GreyPicture(500, 200, 0), m_temp.File("SideView.gif"));
  p.Punto1ImmagineSidePixel = {50, 100};
  p.Punto2ImmagineSidePixel = {450, 100};
  ASSERT_EQ(p.ComposeFullImage(1), 1);
  // N = 50, W = 50 + 400 + 50, G = 25, H = 200 + 25 + 100.
  EXPECT_EQ(std::pair(p.ImmagineFullSizePixel.cx, p.ImmagineFullSizePixel.cy), std::pair(500, 325));
  EXPECT_EQ(std::tuple(p.x1ImmagineFullPixel, p.x2ImmagineFullPixel, p.yImmagineFullSidePixel,
                       p.yImmagineFullTopPixel),
            std::tuple(50, 450, 100, 275));
  p.ComputeFullImageMM();
  EXPECT_EQ(std::tuple(p.x1ImmagineFullMM, p.x2ImmagineFullMM, p.yImmagineFullSideMM, p.yImmagineFullTopMM),
            std::tuple(100.0, 900.0, 450.0, 100.0));
}

TEST_F(PlanImages, RescaleKeepsNearlyEqualScalesAndMovesThePoints) {
  CProgetto p(1, "");
  p.LunghezzaMM = 800.0;
  struct Case {
    double scale;  // target millimetres per pixel; the picture has 1 (800 mm over 800 pixels)
    int width, height;
    CPixelPoint p1, p2;
  } cases[] = {
      {1.0 + 1e-7, 1000, 400, {100, 200}, {900, 200}},   // factor within 1e-6: untouched
      {1.0 / 1.001, 1000, 400, {100, 200}, {900, 200}},  // 1001 wide, 400 high: under 2 pixels
      {0.5, 2000, 800, {200, 400}, {1800, 400}},
      {1.0 / 0.75, 750, 300, {75, 150}, {675, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    platform::CImage image;
    image.SetImage(MonoPicture(1000, 400, 0), 0, 0);
    CPixelPoint p1{100, 200}, p2{900, 200};
    ASSERT_EQ(p.RescalePlanImage(image, c.scale, p1, p2), 1);
    EXPECT_EQ(std::pair(image.GetWidth(), image.GetHeight()), std::pair(c.width, c.height));
    EXPECT_EQ(std::tuple(p1.x, p1.y, p2.x, p2.y), std::tuple(c.p1.x, c.p1.y, c.p2.x, c.p2.y));
    EXPECT_EQ(image.GetNumColors(), 2);
  }
  platform::CImage image;
  image.SetImage(MonoPicture(10, 10, 0), 0, 0);
  CPixelPoint same{5, 5};
  EXPECT_EQ(p.RescalePlanImage(image, 1.0, same, same), 0) << "no span between the reference columns";
}

TEST_F(PlanImages, PicturesWithoutAScaleOrTooLargeFail) {
  struct Case {
    const char* name;
    CPixelPoint p1s, p2s, p1t, p2t;
  } cases[] = {
      {"coinciding columns", {10, 20}, {10, 20}, {0, 15}, {80, 15}},
      {"backward columns", {90, 20}, {10, 20}, {0, 15}, {80, 15}},
      // The top view, one pixel for the whole length, resampled 900 times: 90,000 pixels wide.
      {"beyond a GIF's size", {50, 20}, {950, 20}, {0, 15}, {1, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProgetto p(1, "");
    WriteGif(MonoPicture(1000, 40, 0), m_temp.File("SideView.gif"));
    WriteGif(MonoPicture(100, 30, 1), m_temp.File("TopView.gif"));
    testsupport::WriteText(m_temp.File("FullView.gif"), "old");
    p.LunghezzaMM = 800.0;
    p.Punto1ImmagineSidePixel = c.p1s;
    p.Punto2ImmagineSidePixel = c.p2s;
    p.Punto1ImmagineTopPixel = c.p1t;
    p.Punto2ImmagineTopPixel = c.p2t;
    EXPECT_EQ(p.ComposeFullImage(1), 0);
    EXPECT_EQ(std::pair(p.ImmagineFullSizePixel.cx, p.ImmagineFullSizePixel.cy), std::pair(0, 0));
    EXPECT_FALSE(testsupport::Exists(m_temp.File("FullView.gif")));
  }

  // A missing side view 2 * 30000 mm high under a top view 2000 pixels wide: 2000 x 60400 pixels,
  // within a GIF's sides but beyond the pixels a sheet may take.
  CProgetto p(1, "");
  CalibrateExample(p);
  p.AltezzaApproxMM = 30000.0;
  WriteGif(MonoPicture(2000, 300, 0), m_temp.File("TopView.gif"));
  EXPECT_EQ(p.ComposeFullImage(1), 0);
  EXPECT_EQ(std::pair(p.ImmagineFullSizePixel.cx, p.ImmagineFullSizePixel.cy), std::pair(0, 0));
  EXPECT_FALSE(testsupport::Exists(m_temp.File("FullView.gif")));
  p.AltezzaApproxMM = 3000.0;
  EXPECT_EQ(p.ComposeFullImage(1), 1) << "2000 x 6400 pixels";
  EXPECT_EQ(std::pair(p.ImmagineFullSizePixel.cx, p.ImmagineFullSizePixel.cy), std::pair(2000, 6400));
}

TEST_F(PlanImages, SampleProjectPicturesComposeToItsCalibration) {
  const std::string name = UnpackSampleProject();
  CProgetto p(1, name);
  const auto stored =
      std::tuple(p.ImmagineFullSizePixel.cx, p.ImmagineFullSizePixel.cy, p.x1ImmagineFullPixel,
                 p.x2ImmagineFullPixel, p.yImmagineFullSidePixel, p.yImmagineFullTopPixel);
  EXPECT_EQ(stored, std::tuple(545, 263, 30, 505, 70, 210));
  platform::CImage archived;
  ASSERT_TRUE(archived.Load(m_temp.File("FullView.gif"), platform::IMAGE_FORMAT_GIF));
  ASSERT_EQ(p.ComposeFullImage(1), 1);
  EXPECT_EQ(std::tuple(p.ImmagineFullSizePixel.cx, p.ImmagineFullSizePixel.cy, p.x1ImmagineFullPixel,
                       p.x2ImmagineFullPixel, p.yImmagineFullSidePixel, p.yImmagineFullTopPixel),
            stored);
  platform::CImage composed;
  ASSERT_TRUE(composed.Load(m_temp.File("FullView.gif"), platform::IMAGE_FORMAT_GIF));
  EXPECT_EQ(composed.GetNumColors(), 2);
  EXPECT_EQ(GreyLevels(composed.GetQImage()), GreyLevels(archived.GetQImage()));
  // 950 mm over 475 pixels.
  p.ComputeFullImageMM();
  EXPECT_EQ(std::tuple(p.x1ImmagineFullMM, p.x2ImmagineFullMM, p.yImmagineFullSideMM, p.yImmagineFullTopMM),
            std::tuple(60.0, 1010.0, 386.0, 106.0));
  EXPECT_DOUBLE_EQ(p.GetFullImageScale(), 2.0);
}

TEST_F(PlanImages, AColourPictureOfAnotherProgramMakesTheComposedPictureGrey) {
  CProgetto p(1, "");
  CalibrateExample(p);
  WriteGif(MonoPicture(1000, 400, 0), m_temp.File("SideView.gif"));
  std::filesystem::copy_file(testsupport::DataPath("images/transparent.gif"), m_temp.File("TopView.gif"));
  platform::CImage top;
  ASSERT_TRUE(top.Load(m_temp.File("TopView.gif"), platform::IMAGE_FORMAT_GIF));
  ASSERT_EQ(std::pair(top.GetWidth(), top.GetHeight()), std::pair(200, 150));
  // 4 mm per pixel against the side's 1: the top picture is drawn 800 x 600, its axis row 300.
  p.Punto1ImmagineTopPixel = {0, 75};
  p.Punto2ImmagineTopPixel = {200, 75};
  ASSERT_EQ(p.ComposeFullImage(1), 1);
  EXPECT_EQ(std::pair(p.ImmagineFullSizePixel.cx, p.ImmagineFullSizePixel.cy), std::pair(1000, 1050));
  EXPECT_EQ(std::tuple(p.x1ImmagineFullPixel, p.x2ImmagineFullPixel, p.yImmagineFullSidePixel,
                       p.yImmagineFullTopPixel),
            std::tuple(100, 900, 200, 750));
  platform::CImage full;
  ASSERT_TRUE(full.Load(m_temp.File("FullView.gif"), platform::IMAGE_FORMAT_GIF));
  EXPECT_EQ(full.GetNumColors(), 256);
  const QImage& image = top.GetQImage();
  int transparent = 0;
  bool same = true;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const QRgb c = image.pixel(x / 4, y / 4);
      // Transparent pixels leave the white of the sheet.
      const int want = qAlpha(c) == 0 ? 255 : Brightness(c);
      transparent += qAlpha(c) == 0;
      same = same && full.GetQImage().pixelIndex(100 + x, 450 + y) == want;
    }
  EXPECT_TRUE(same);
  EXPECT_GT(transparent, 0);
}
