// Reviewed pictures of DXF files written by others, painted at 800 × 600 over their whole extent.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "documents/dxf/DxfDrawingData.h"
#include "documents/dxf/DxfPaint.h"
#include "support/DxfTestSupport.h"
#include "support/GoldenImage.h"

namespace {

// The box of every entity of the ENTITIES list that has one: min x, min y, max x, max y.
void DrawingBox(HDXFDRAWING h, double box[4]) {
  // The box starts inside out, so the first entity with an extent replaces all four values.
  box[0] = box[1] = 1e300;
  box[2] = box[3] = -1e300;
  // The guard must live as long as `d` is used, since it keeps the drawing from being destroyed
  // during the walk.
  DxfLockGuard lock(h);
  DxfDrawingData& d = *lock.get();
  uint64_t pos = 0;
  DxfEntHeader hd;
  DxfEntBody b;
  while (DxfEntListWalk(d.entities, &pos, hd, b)) {
    double e[4];
    if (hd.kind == DXF_ENT_DIMENSION || !DxfEntityExtents(d, hd, b, e)) continue;
    // The extents come in the order top, left, bottom, right, so the indexes differ from those of
    // `box`.
    box[0] = std::min(box[0], e[1]);
    box[1] = std::min(box[1], e[2]);
    box[2] = std::max(box[2], e[3]);
    box[3] = std::max(box[3], e[0]);
  }
}

QImage PaintFile(const std::string& file, bool black) {
  static const int fontId = QFontDatabase::addApplicationFont(
      QString::fromStdString(testsupport::DataPath("fonts/DejaVuSans.ttf")));
  // Replacing the font with the bundled one keeps the pictures independent of the fonts installed
  // on the machine.
  QFont::insertSubstitution("Times New Roman", QFontDatabase::applicationFontFamilies(fontId).at(0));
  dxftest::Drawing d;
  EXPECT_EQ(1, DxfLoadFile(d.h, 0, testsupport::DataPath(file), nullptr));
  double box[4];
  DrawingBox(d.h, box);
  const double w = box[2] - box[0], hgt = box[3] - box[1];
  // This leaves a margin of at least 20 pixels on each side. A drawing of 100 × 50 units gives
  // min(7.6, 11.2) = 7.6.
  const double ppu = std::min(760 / w, 560 / hgt);
  DxfView v;
  v.live = 1;
  v.left = 0, v.top = 0, v.right = 800, v.bottom = 600;
  v.zoom = 1;
  v.pixelsPerUnit = ppu;
  // Half of the spare width goes to the left: at 7.6 the view spans 105.26 units, so it starts
  // 2.63 units, or 20 pixels, before the box.
  v.originX = box[0] - (800 / ppu - w) / 2;
  v.originY = box[1] - (600 / ppu - hgt) / 2;
  v.visMinX = v.originX, v.visMinY = v.originY;
  v.visMaxX = v.originX + 800 / ppu, v.visMaxY = v.originY + 600 / ppu;
  v.blackBackground = black ? 1 : 0;
  v.lineweightDivisor = 1;
  DxfDrawingSetView(d.h, v);
  QImage image(800, 600, QImage::Format_RGB32);
  QPainter painter(&image);
  EXPECT_EQ(1, DxfDrawingPaint(d.h, painter));
  return image;
}

TEST(DxfPaintGolden, CorpusFiles) {
  const struct {
    const char* file;
    const char* picture;
    bool black;
  } cases[] = {{"dxf/ezdxf/text_alignments.dxf", "dxf_text_alignments", false},
               {"dxf/ezdxf/POLI-ALL210_12.DXF", "dxf_poli_all", true},
               {"dxf/ezdxf/uncommon.dxf", "dxf_uncommon", false}};
  for (const auto& c : cases) {
    // Names the file in each failure message, as all cases share one comparison.
    SCOPED_TRACE(c.file);
    ExpectMatchesGolden(PaintFile(c.file, c.black), c.picture);
  }
}

}  // namespace
