// DXF ARC entities whose ends nearly meet, opened through the document at the precisions the program sets:
// each comes in as the whole arc, picked all round, or is left out and counted in the message.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "documents/DocCadData.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "support/DxfTestSupport.h"
#include "support/PrecisionScope.h"
#include "support/TestSupport.h"

namespace {

using testsupport::PrecisionScope;
using testsupport::ProgramPrecision;

struct ArcCase {
  double radius, start, end;
};

class DxfNearFullArc : public ::testing::TestWithParam<ProgramPrecision> {};

TEST_P(DxfNearFullArc, OpensAsTheWholeArcOrIsCounted) {
  const PrecisionScope scope(GetParam());
  const std::vector<ArcCase> cases = {{5, 0, 359.9999}, {5, 0, 359.999}, {5, 0, 359.9},
                                      {5, 0, 359},      {5, 0, 355},     {7, 0, 359},
                                      {5, 90, 89.9999}, {0.004, 0, 90},  {5, 0, 359.99999999}};
  dxftest::Groups entities;
  for (const ArcCase& c : cases)
    entities.insert(entities.end(), {{0, "ARC"},
                                     {8, "0"},
                                     {10, "0"},
                                     {20, "0"},
                                     {40, std::to_string(c.radius)},
                                     {50, std::to_string(c.start)},
                                     {51, std::to_string(c.end)}});
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  const std::string path = folder.File("arcs.dxf");
  testsupport::WriteText(path, dxftest::Text(dxftest::File({}, entities)));
  CDocCadData doc;
  ASSERT_NE(doc.OpenDxf(path, true), 0);
  // The arcs in file order after the print sheet; a refused one leaves a gap the next fills.
  const CRBKCurves& drawing = doc.GetDrawing();
  int at = 1, refused = 0;
  for (const ArcCase& c : cases) {
    const std::string what =
        "ARC r " + std::to_string(c.radius) + " " + std::to_string(c.start) + ".." + std::to_string(c.end);
    const double sweep = std::remainder(c.end - c.start - 180, 360) + 180;
    const double length = c.radius * sweep * std::numbers::pi / 180;
    const CCadEntity* e = at < drawing.GetSize() ? drawing.GetAt(at) : nullptr;
    if (!e || std::fabs(GetLength(*e) - length) > 1e-6 * c.radius) {
      ++refused;
      continue;
    }
    ++at;
    EXPECT_EQ(e->GetType(), KIND_ARC) << what;
    const CExtents2D box = e->GetExtents();
    if (sweep > 350) {
      EXPECT_NEAR(box.left, -c.radius, 1e-6) << what;
      EXPECT_NEAR(box.right, c.radius, 1e-6) << what;
      EXPECT_NEAR(box.bottom, -c.radius, 1e-6) << what;
      EXPECT_NEAR(box.top, c.radius, 1e-6) << what;
      EXPECT_NE(e->HitTest(0, c.radius + 0.004, 0.01, 0), 0) << what;
      EXPECT_NE(e->HitTest(-c.radius, 0.004, 0.01, 0), 0) << what;
      EXPECT_EQ(e->HitTest(0, 0, 0.01, 0), 0) << what;
    }
  }
  EXPECT_EQ(drawing.GetSize(), 1 + static_cast<int>(cases.size()) - refused);
  // Only the arc short of a full turn by under 1e-7 rad may be left out, and then it is counted.
  EXPECT_LE(refused, 1);
  if (refused > 0) {
    std::string all;
    for (const auto& m : rec.messages) all += m.text + "|";
    EXPECT_NE(all.find("1 entities whose geometry could not be built"), std::string::npos) << all;
  } else {
    EXPECT_TRUE(rec.messages.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(ProgramPrecisions, DxfNearFullArc,
                         ::testing::Values(ProgramPrecision::Startup, ProgramPrecision::Document));

}  // namespace
