// Canopy slots: the settings-file section, the side-view outline with its clamped roundings, the
// list's reading and drawing.
#include <cmath>
#include <numbers>
#include <string>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/Segment2D.h"
#include "project/CanopySlot.h"
#include "shell/IniFile.h"
#include "support/ProjectTestSupport.h"

namespace {

using CanopySlot = ProjectTest;

// A project whose upper side outline is the straight line y = height from x = 0 to 1000.
void FlatTop(CProgetto& p, double height) {
  // The outline is emptied first, so that a slot's edges can meet nothing but this line and their
  // upper ends lie exactly at the given height.
  p.m_SideUpper.RemoveAll();
  CCadEntity* line = p.m_SideUpper.AddNew(nullptr);
  MakeLine(*line, CPoint2D(0, height), CPoint2D(1000, height), KIND_LINE);
}

// Returns the file's bytes unchanged, so that a comparison also covers the \r\n line ends.
std::string Text(const std::string& path) {
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Gives -1 when the entity yields no segments, which keeps a failed outline apart from a sharp one
// with 0 arcs.
int CountArcs(const CCadEntity& e) {
  CSegment2DArray segments;
  if (!e.GetSegments(segments, false)) return -1;
  int arcs = 0;
  for (int i = 0; i < segments.GetSize(); ++i)
    if (segments.GetAt(i)->IsArc()) ++arcs;
  return arcs;
}

}  // namespace

// Compares the whole section as text, so key order, line ends and the eight decimals are all fixed
// here. The angles are in radians: 0.78539816 is 45 degrees and -0.52359878 is -30.
TEST_F(CanopySlot, NewSlotWritesTheDefaultsInOrder) {
  CCanopySlot slot;
  slot.Nome = "Canopy";
  const std::string path = m_appData.File("Settings.ini");
  slot.Write(CIniFile(path), 0);
  EXPECT_EQ(
      Text(path),
      "[CanopySlot_#0]\r\nNome=Canopy\r\nPFrontMM.x=0.00000000\r\nPFrontMM.y=0.00000000\r\n"
      "PRearMM.x=0.00000000\r\nPRearMM.y=0.00000000\r\nAngleFront=0.78539816\r\nAngleRear=-0.52359878\r\n"
      "RaggioFrontMM=8.00000000\r\nRaggioRearMM=16.00000000\r\nAPPLY_THICKENSS=0\r\n"
      "ThicknessMM=1.50000000\r\nAPPLY_BORDER=0\r\nBorderSizeMM=5.00000000\r\n");
}

// The count in the file decides how many slots are read, not the sections present: Num is 2 but
// just section 0 is written, so the second slot comes out with the defaults.
TEST_F(CanopySlot, ListReadsEverySlotItCountsWithDefaultsForMissingSections) {
  const std::string path = m_appData.File("Settings.ini");
  {
    CIniFile ini(path);
    ini.WriteInt("CanopySlots", "Num", 2);
    ini.WriteString("CanopySlot_#0", "Nome", "Front");
    ini.WriteDouble("CanopySlot_#0", "PRearMM.x", 120.0);
    ini.WriteDouble("CanopySlot_#0", "AngleRear", 0.25);
    ini.WriteInt("CanopySlot_#0", "APPLY_THICKENSS", 1);
  }
  CProgetto p(1, "");
  // Reading replaces the list instead of adding to it; if this slot survived, the size below would
  // be 3.
  p.m_CanopySlots.AddNew().Nome = "dropped on reading";
  p.m_CanopySlots.Read(CIniFile(path));
  ASSERT_EQ(p.m_CanopySlots.GetSize(), 2);
  const CCanopySlot& first = *p.m_CanopySlots.GetAt(0);
  EXPECT_EQ(first.Nome, "Front");
  EXPECT_EQ(first.PRearMM.x, 120.0);
  EXPECT_EQ(first.AngleRear, 0.25);
  EXPECT_EQ(first.APPLY_THICKENSS, 1);
  EXPECT_EQ(first.RaggioRearMM, 16.0) << "a missing key keeps the default";
  const CCanopySlot& second = *p.m_CanopySlots.GetAt(1);
  EXPECT_EQ(second.Nome, "");
  EXPECT_NEAR(second.AngleFront, std::numbers::pi / 4.0, 1e-8);
  EXPECT_EQ(second.BorderSizeMM, 5.0);
  EXPECT_EQ(p.m_CanopySlots.GetAt(2), nullptr);

  // A count far beyond what the file could describe is held to its size.
  const std::string hostile = m_appData.File("Hostile.ini");
  CIniFile(hostile).WriteInt("CanopySlots", "Num", 1000000000);
  p.m_CanopySlots.Read(CIniFile(hostile));
  EXPECT_LE(p.m_CanopySlots.GetSize(), 2);
  // The oversized count has just replaced the list, so the two slots are loaded again before they
  // are written out.
  p.m_CanopySlots.Read(CIniFile(path));

  // Written back through the project's settings, both slots come round unchanged.
  const std::string again = m_appData.File("Again.ini");
  p.WriteSettings(CIniFile(again));
  CProgetto q(1, "");
  q.ReadSettings(CIniFile(again));
  ASSERT_EQ(q.m_CanopySlots.GetSize(), 2);
  EXPECT_EQ(q.m_CanopySlots.GetAt(0)->Nome, "Front");
  // Values are stored with eight decimals, and 0.25 survives that exactly, so plain equality
  // holds; an angle such as pi / 4 would need a tolerance.
  EXPECT_EQ(q.m_CanopySlots.GetAt(0)->AngleRear, 0.25);
}

// Compute writes the reduced radii back into the slot. In "floor-shares" the floor is 10 mm long
// and radii of 8 and 16 do not fit, so both shrink by 0.4 to 3.2 and 6.4, keeping their ratio. In
// "short-edges" the 5 mm edges bring both down to 4, and edges of 0.5 mm leave no rounding at all.
TEST_F(CanopySlot, RadiiAreClampedToTheEdgesAndTheFloor) {
  const struct {
    const char* name;
    double top, frontX, rearX, front, rear;  // outline height, floor corners at y = 0, radii
    double storedFront, storedRear;
    int arcs;
  } cases[] = {
      {"floor-shares", 100, 100, 110, 8, 16, 3.2, 6.4, 2}, {"short-edges", 5, 100, 300, 8, 16, 4, 4, 2},
      {"edges-under-1mm", 0.5, 100, 300, 8, 16, 0, 0, 0},  {"sharp", 100, 100, 300, 0, 0, 0, 0, 0},
      {"front-only", 100, 100, 300, 8, 0, 8, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CProgetto p(1, "");
    FlatTop(p, c.top);
    CCanopySlot slot;
    slot.PFrontMM = CPoint2D(c.frontX, 0);
    slot.PRearMM = CPoint2D(c.rearX, 0);
    // Zero angles make both edges vertical, so the upper ends keep the x of the floor corners and
    // each edge is as long as the outline is high.
    slot.AngleFront = 0.0;
    slot.AngleRear = 0.0;
    slot.RaggioFrontMM = c.front;
    slot.RaggioRearMM = c.rear;
    ASSERT_EQ(slot.Compute(p), 1);
    EXPECT_EQ(slot.isValid, 1);
    EXPECT_NEAR(slot.RaggioFrontMM, c.storedFront, 1e-12);
    EXPECT_NEAR(slot.RaggioRearMM, c.storedRear, 1e-12);
    ASSERT_EQ(slot.m_Outline.GetType(), KIND_POLYLINE);
    EXPECT_EQ(CountArcs(slot.m_Outline), c.arcs);
    CPoint2D start, end;
    ASSERT_TRUE(slot.m_Outline.GetEndPointPt(0, &start));
    ASSERT_TRUE(slot.m_Outline.GetEndPointPt(1, &end));
    // The outline is open: it starts where the front edge meets the upper outline and ends where
    // the rear edge does.
    EXPECT_EQ(std::tuple(start.x, start.y, end.x, end.y), std::tuple(c.frontX, c.top, c.rearX, c.top));
    if (c.arcs == 0) {
      CPointList vertices;
      // Without arcs four vertices remain: upper front, floor front, floor rear and upper rear.
      ASSERT_TRUE(slot.m_Outline.GetVertices(vertices));
      EXPECT_EQ(vertices.GetSize(), 4);
    }
  }
}

// A radius the user asked for that does not fit its corner (an acute one, whose rounding would
// reach past both sides) leaves the corner sharp and says so; the radius that fits says nothing.
TEST_F(CanopySlot, ARadiusThatDoesNotFitItsCornerIsReported) {
  // At -1 radian the front edge leans over the floor and leaves a corner of about 32.7 degrees. A
  // 30 mm rounding there needs about 102 mm along each side, but the edge is only 40 / cos(1),
  // about 74 mm, long. At angle 0 the corner is square, 30 mm is enough and the 40 mm edge has
  // room.
  for (const double angle : {-1.0, 0.0}) {
    SCOPED_TRACE(angle);
    CProgetto p(1, "");
    FlatTop(p, 40);
    CCanopySlot slot;
    slot.PFrontMM = CPoint2D(100, 0);
    slot.PRearMM = CPoint2D(300, 0);
    slot.AngleFront = angle;
    slot.AngleRear = 0.0;
    slot.RaggioFrontMM = 30.0;
    slot.RaggioRearMM = 0.0;
    // The recorder outlives one pass of the loop, so it is cleared to count the messages of this
    // Compute alone.
    m_messages.messages.clear();
    ASSERT_EQ(slot.Compute(p), 1);
    EXPECT_EQ(CountArcs(slot.m_Outline), angle == 0.0 ? 1 : 0);
    ASSERT_EQ(m_messages.messages.size(), angle == 0.0 ? 0u : 1u);
    // The message quotes the radius that was asked for, with two decimals.
    if (angle != 0.0) EXPECT_NE(m_messages.messages[0].text.find("30.00"), std::string::npos);
  }
}

TEST_F(CanopySlot, SlantedEdgesAndSwappedCorners) {
  CProgetto p(1, "");
  FlatTop(p, 40);
  CCanopySlot slot;
  // Given the wrong way round: the rear corner before the front one.
  slot.PFrontMM = CPoint2D(300, 10);
  slot.PRearMM = CPoint2D(200, 10);
  slot.RaggioFrontMM = 0.0;
  slot.RaggioRearMM = 0.0;
  // Compute puts the corners in order within the slot itself, so the fields read afterwards are
  // the exchanged ones.
  ASSERT_EQ(slot.Compute(p), 1);
  EXPECT_EQ(std::tuple(slot.PFrontMM.x, slot.PRearMM.x), std::tuple(200.0, 300.0));
  // The front edge leans its upper end toward the nose by 45 degrees, the rear one away by 30.
  CPointList v;
  ASSERT_TRUE(slot.m_Outline.GetVertices(v));
  ASSERT_EQ(v.GetSize(), 4);
  // The floor is at 10 and the outline at 40, so the edges rise 30 mm. With the default angles the
  // front one ends at 200 - 30 = 170 and the rear one at about 300 + 17.32 = 317.32.
  EXPECT_NEAR(v.GetAt(0)->x, 200.0 - 30.0, 1e-9);
  EXPECT_NEAR(v.GetAt(3)->x, 300.0 + 30.0 * std::tan(std::numbers::pi / 6.0), 1e-9);
  const std::string path = m_appData.File("Settings.ini");
  // The exchanged corners are also what gets saved. The index selects the section, so a single
  // slot can be stored as number 3 with no lower ones present.
  slot.Write(CIniFile(path), 3);
  CCanopySlot back;
  back.Read(CIniFile(path), 3);
  EXPECT_EQ(std::tuple(back.PFrontMM.x, back.PRearMM.x), std::tuple(200.0, 300.0));
}

TEST_F(CanopySlot, EdgeMissingTheOutlineFailsAndStopsTheDrawing) {
  CProgetto p(1, "");
  FlatTop(p, 40);
  // The references are read after further AddNew calls, so this test relies on the list keeping
  // its slots at fixed addresses while it grows.
  CCanopySlot& good = p.m_CanopySlots.AddNew();
  good.PFrontMM = CPoint2D(100, 0);
  good.PRearMM = CPoint2D(200, 0);
  CCanopySlot& bad = p.m_CanopySlots.AddNew();
  bad.PFrontMM = CPoint2D(1200, 0);  // past the outline's end: the vertical edge meets nothing
  bad.PRearMM = CPoint2D(1300, 0);
  bad.AngleFront = 0.0;
  CCanopySlot& after = p.m_CanopySlots.AddNew();
  after.PFrontMM = CPoint2D(400, 0);
  after.PRearMM = CPoint2D(500, 0);
  // A result of 0 does not mean that nothing was drawn: the slot before the failing one is on the
  // layer, while the one after it is valid but left out.
  EXPECT_EQ(p.m_CanopySlots.ComputeAndDraw(p, 0), 0);
  EXPECT_EQ(std::tuple(good.isValid, bad.isValid, after.isValid), std::tuple(1, 0, 1));
  EXPECT_EQ(bad.m_Outline.GetType(), KIND_EMPTY);
  const std::vector<CCadEntity*> drawn = LiveOn(*p.GetMainDrawing(), "CANOPY_SLOTS");
  ASSERT_EQ(drawn.size(), 1u);
  CPoint2D start;
  ASSERT_TRUE(drawn[0]->GetEndPointPt(0, &start));
  CPoint2D own;
  ASSERT_TRUE(good.m_Outline.GetEndPointPt(0, &own));
  // The slot keeps its outline in side-view coordinates; the drawn entity is moved by the
  // project's offsets for that view, and the slot's own outline stays where it was.
  EXPECT_NEAR(start.x, own.x + p.x1ImmagineFullMM, 1e-9);
  EXPECT_NEAR(start.y, own.y + p.yImmagineFullSideMM, 1e-9);

  // Drawing again replaces the layer's content.
  p.m_CanopySlots.RemoveAt(1);
  // With the failing slot gone both others are drawn. If the entity from the first call had stayed
  // on the layer, there would be 3 here.
  EXPECT_EQ(p.m_CanopySlots.ComputeAndDraw(p, 1), 1);
  EXPECT_EQ(LiveOn(*p.GetMainDrawing(), "CANOPY_SLOTS").size(), 2u);
}
