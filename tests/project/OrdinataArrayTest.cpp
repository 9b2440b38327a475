// The formers list: settings form, former numbers, insertion at a station; the formers undo.
#include <algorithm>
#include <random>
#include <set>

#include "drawing/geometry/EntityConstruct.h"
#include "project/OrdinataArray.h"
#include "shell/IniFile.h"
#include "support/ProjectTestSupport.h"

namespace {

using FormersList = ProjectTest;

// Formers at the given positions on a 1000 mm project; former i is marked by SlantAngle 10 i and
// its interpolation kinds by TipoInterpRaggio0 = 10 + i.
void Place(CProgetto& p, std::initializer_list<double> positions) {
  p.LunghezzaMM = 1000.0;
  p.m_Ordinate.RemoveAll();
  int i = 0;
  for (double pos : positions) {
    COrdinata& f = *p.m_Ordinate.AddNew();
    f.PosPerc = pos;
    f.SlantAngle = 10.0 * i;
    f.TipoInterpRaggio[0] = 10 + i;
    ++i;
  }
}

// One field of every former as Out, in list order.
template <class Out, class T>
std::vector<Out> Each(const COrdinataArray& list, T COrdinata::*field) {
  std::vector<Out> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAt(i)->*field);
  return out;
}
std::vector<double> Positions(const COrdinataArray& list) { return Each<double>(list, &COrdinata::PosPerc); }

}  // namespace

TEST_F(FormersList, InsertAtStationCopiesTheRightNeighbour) {
  CProgetto p(1, "");
  const struct {
    double x;
    int index;
    double pos, slant;  // copied former's marker
    int kinds;          // interpolation kinds of the new former
  } cases[] = {
      {50, 0, 0.05, 0, 10},   // before the first: a copy of the first at index 0
      {100, 1, 0.1, 0, 11},   // at the first: the first with the second's kinds, at index 1
      {950, 5, 0.95, 0, 10},  // behind the last: a copy of the first, appended
      {200, 1, 0.2, 10, 11},  // between the first and the second: the second
      {600, 3, 0.6, 20, 12},  // between 0.5 and 0.7: the former at 0.5
      {900, 4, 0.9, 40, 13},  // at the last: the last with the kinds of the last but one, before it
      {-50, 0, 0.0, 0, 10},   // clamped to the nose
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    Place(p, {0.1, 0.3, 0.5, 0.7, 0.9});
    EXPECT_EQ(p.m_Ordinate.InsertAtStation(c.x), c.index);
    ASSERT_EQ(p.m_Ordinate.GetSize(), 6);
    const COrdinata& f = *p.m_Ordinate.GetAt(c.index);
    EXPECT_DOUBLE_EQ(f.PosPerc, c.pos);
    EXPECT_EQ(f.SlantAngle, c.slant);
    EXPECT_EQ(f.TipoInterpRaggio[0], c.kinds);
    EXPECT_EQ(f.Id, 6);
  }
  Place(p, {0.5});
  EXPECT_EQ(p.m_Ordinate.InsertAtStation(100), -1);
  EXPECT_EQ(Positions(p.m_Ordinate), std::vector<double>{0.5});
}

TEST_F(FormersList, IdsSettingsFormAndCopies) {
  CProgetto p(1, "");
  COrdinataArray& list = p.m_Ordinate;
  EXPECT_EQ(list.GetMaxId(), 0);
  EXPECT_EQ(list.AddNew()->Id, 1);
  EXPECT_EQ(list.AddNew()->Id, 2);
  list.GetAt(0)->Id = 9;
  EXPECT_EQ(list.AddCopy(*list.GetAt(1)), 2);
  EXPECT_EQ(list.GetAt(2)->Id, 10);
  list.InsertCopyAt(0, *list.GetAt(2));
  EXPECT_EQ(std::tuple(list.GetAt(0)->Id, list.FindIndexById(10), list.FindIndexById(3)),
            std::tuple(11, 3, -1));
  EXPECT_EQ(list.GetById(9), list.GetAt(1));
  EXPECT_EQ(list.GetById(4), nullptr);
  list.RemoveAt(-1);
  list.RemoveAt(4);
  EXPECT_EQ(list.GetSize(), 4);
  list.RemoveAt(0);
  EXPECT_EQ(list.GetAt(0)->Id, 9);
  EXPECT_EQ(list.GetAt(3), nullptr);

  list.GetAt(1)->PosPerc = 0.25;
  const std::string path = m_temp.File("Settings.ini");
  list.Write(CIniFile(path));
  const std::string text = testsupport::ReadText(path);
  EXPECT_NE(text.find("[Ordinate]\r\nNum=3\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Ordinata_#2]\r\nId=10\r\n"), std::string::npos);
  COrdinataArray back;
  back.Read(CIniFile(path));
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_EQ(std::tuple(back.GetAt(0)->Id, back.GetAt(1)->PosPerc, back.GetAt(2)->Id),
            std::tuple(9, 0.25, 10));

  COrdinataArray copy;
  copy.Copy(list);
  EXPECT_EQ(copy.m_pProgetto, &p);
  EXPECT_EQ(std::tuple(copy.GetSize(), copy.GetAt(2)->Id), std::tuple(3, 10));

  // Without the "Ordinate" section the list is empty.
  back.Read(CIniFile(m_temp.File("Empty.ini")));
  EXPECT_EQ(back.GetSize(), 0);
}

namespace {

// The numbering rule as a plain scan: the largest Id (0 at least) plus 1.
int NextIdByScan(const std::vector<int>& ids) {
  int id = 0;
  for (int v : ids) id = std::max(id, v);
  return id + 1;
}

}  // namespace

// Seeded runs of additions, insertions, removals, Ids set from outside (raised, lowered, repeated,
// negative), copies and settings round trips: every former gets the Id that a scan of the list
// would give it, and GetMaxId agrees with the scan.
TEST_F(FormersList, NewIdsFollowTheLargestIdWhateverChangedIt) {
  CProgetto p(1, "");
  p.LunghezzaMM = 1000.0;
  COrdinataArray other;
  COrdinataArray* lists[] = {&p.m_Ordinate, &other};
  const std::string path = m_temp.File("Ids.ini");
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    p.m_Ordinate.RemoveAll();
    std::vector<int> ref;
    int cur = 0;
    for (int step = 0; step < 600; ++step) {
      COrdinataArray& list = *lists[cur];
      const int n = list.GetSize();
      // Lists of a few dozen formers: past that, a removal.
      const int op = n > 30 ? 4 : pick(0, 9);
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " op " << op);
      COrdinata outside;
      outside.Id = pick(-2, 40);
      if (op <= 1 || n == 0) {
        const int id = NextIdByScan(ref);
        if (op == 0 || n == 0)
          list.AddNew();
        else
          EXPECT_EQ(list.AddCopy(*list.GetAt(pick(0, n - 1))), n);
        ref.push_back(id);
      } else if (op == 2) {
        const int index = pick(-1, n + 1);
        ref.insert(ref.begin() + std::clamp(index, 0, n), NextIdByScan(ref));
        list.InsertCopyAt(index, pick(0, 1) ? outside : *list.GetAt(pick(0, n - 1)));
      } else if (op == 3) {
        for (int i = 0; i < n; ++i) list.GetAt(i)->PosPerc = (i + 1.0) / (n + 1);
        const int id = NextIdByScan(ref);
        const int index = list.InsertAtStation(pick(-100, 1100));
        if (n >= 2) ref.insert(ref.begin() + index, id);
      } else if (op == 4) {
        const int index = pick(-1, n);
        list.RemoveAt(index);
        if (index >= 0 && index < n) ref.erase(ref.begin() + index);
      } else if (op == 5) {
        const int index = pick(0, n - 1);
        ref[index] = pick(-3, NextIdByScan(ref) + 3);
        list.GetAt(index)->Id = ref[index];
      } else if (op == 6) {
        const int index = pick(0, n - 1);
        list.GetAt(index)->CopyFrom(outside);
        ref[index] = outside.Id;
      } else if (op == 7) {
        lists[1 - cur]->Copy(list);
        cur = 1 - cur;
      } else if (op == 8 && pick(0, 39) == 0) {
        // Read gives a repeated Id the next free one, in file order.
        list.Write(CIniFile(path));
        lists[1 - cur]->Read(CIniFile(path));
        cur = 1 - cur;
        std::set<int> seen;
        std::vector<size_t> repeated;
        for (size_t i = 0; i < ref.size(); ++i)
          if (!seen.insert(ref[i]).second) repeated.push_back(i);
        for (size_t i : repeated) ref[i] = NextIdByScan(ref);
      } else if (op == 9 && pick(0, 49) == 0) {
        list.RemoveAll();
        ref.clear();
      }
      ASSERT_EQ(Each<int>(*lists[cur], &COrdinata::Id), ref);
      ASSERT_EQ(lists[cur]->GetMaxId(), NextIdByScan(ref) - 1);
    }
  }
}

TEST_F(FormersList, UndoAndRedoRestoreTheFormers) {
  CProgetto p(1, "");
  Place(p, {0.1, 0.5, 0.9});
  p.ResetUndo(100);
  EXPECT_EQ(std::pair(p.CanUndo(), p.CanRedo()), std::pair(0, 0));

  p.PushUndo();
  p.m_Ordinate.GetAt(1)->PosPerc = 0.6;
  p.m_Ordinate.RemoveAt(0);
  p.Undo();
  EXPECT_EQ(Positions(p.m_Ordinate), (std::vector<double>{0.1, 0.5, 0.9}));
  EXPECT_EQ(p.m_Ordinate.GetAt(2)->Id, 3);
  EXPECT_EQ(std::pair(p.CanUndo(), p.CanRedo()), std::pair(0, 1));
  p.Redo();
  EXPECT_EQ(Positions(p.m_Ordinate), (std::vector<double>{0.6, 0.9}));
  EXPECT_EQ(std::pair(p.CanUndo(), p.CanRedo()), std::pair(1, 0));

  // A push after an undo drops the redo steps.
  p.Undo();
  p.PushUndo();
  p.m_Ordinate.AddNew();
  EXPECT_EQ(std::pair(p.CanUndo(), p.CanRedo()), std::pair(1, 0));

  // Limit 2: of three rounds two can be undone, back to the state before the second change.
  p.ResetUndo(2);
  Place(p, {0.5});
  for (double pos : {0.1, 0.2, 0.3}) {
    p.PushUndo();
    p.m_Ordinate.GetAt(0)->PosPerc = pos;
  }
  p.Undo();
  p.Undo();
  EXPECT_EQ(p.CanUndo(), 0);
  p.Undo();
  EXPECT_EQ(Positions(p.m_Ordinate), std::vector<double>{0.1});
  p.Redo();
  p.Redo();
  EXPECT_EQ(Positions(p.m_Ordinate), std::vector<double>{0.3});
}

TEST_F(FormersList, PlacementsSpreadControlAndInterpolatedFormers) {
  CProgetto p(1, "");
  p.LunghezzaMM = 1000.0;
  COrdinataArray& list = p.m_Ordinate;
  list.SpaceEvenly(5, 100, 50, 1);
  const std::vector<double> evenly{0.1, 0.3125, 0.525, 0.7375, 0.95};
  ASSERT_EQ(list.GetSize(), 5);
  for (int i = 0; i < 5; ++i) {
    const COrdinata& f = *list.GetAt(i);
    EXPECT_NEAR(f.PosPerc, evenly[i], 1e-12);
    const bool control = i == 0 || i == 4;
    EXPECT_EQ(std::tuple(f.TipoInterpRaggio[1], f.InterpSlantAngle, f.TipoInterpOffsetYPuntoRaccordo),
              control ? std::tuple(0, 0, 0) : std::tuple(2, 1, 2));
    EXPECT_EQ(std::tuple(f.m_RaggioPerc[0], f.m_RaggioPerc[1], f.m_RaggioPerc[2]),
              std::tuple(0.5, 0.25, 0.0));
    EXPECT_EQ(f.Id, i + 1);
  }

  const struct {
    double pitch;
    int front, preset;
    std::vector<double> positions;
  } cases[] = {
      {300, 0, 0, {0, 0.3, 0.6, 1.0}},
      {300, 1, 4, {0, 0.4, 0.7, 1.0}},
      {100, 0, 5, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pitch + c.front);
    list.SpaceByPitch(c.pitch, c.front, 0, 0, c.preset);
    ASSERT_EQ(list.GetSize(), static_cast<int>(c.positions.size()));
    for (int i = 0; i < list.GetSize(); ++i) EXPECT_NEAR(list.GetAt(i)->PosPerc, c.positions[i], 1e-12);
    EXPECT_EQ(list.GetAt(1)->InterpSlantAngle, c.preset == 5 ? 0 : 1);
    EXPECT_EQ(list.GetAt(1)->TipoOrdinata, c.preset == 4 ? kFormerElliptic : kFormerQuadrilateral);
  }
}

TEST_F(FormersList, IntermediateFormersAndEndCopies) {
  CProgetto p(1, "");
  Place(p, {0.5, 0.75, 1.0});
  COrdinataArray& list = p.m_Ordinate;
  list.GetAt(0)->MakeControlFormer();
  list.GetAt(1)->TipoInterpRaggio[0] = 0;
  list.GetAt(1)->TipoInterpRaggio[1] = 3;
  list.GetAt(0)->TipoCoperturaParte[1] = 2;
  list.GetAt(0)->TimeStampSpessoreCoperturaParteDietro[0] = 5;
  list.GetAt(1)->TimeStampSpessoreCoperturaParteAvanti[0] = 6;
  list.InsertIntermediate(0.01);
  ASSERT_EQ(list.GetSize(), 53);
  EXPECT_EQ(list.GetAt(26)->PosPerc, 0.75);
  const COrdinata& n = *list.GetAt(1);
  EXPECT_NEAR(n.PosPerc, 0.5 + 0.25 / 26, 1e-12);
  EXPECT_EQ(std::tuple(n.m_bIntermedia, n.TipoInterpRaggio[0], n.TipoInterpRaggio[1], n.InterpSlantAngle),
            std::tuple(1, 1, 3, 1));
  EXPECT_EQ(std::tuple(n.TipoCoperturaParte[1], n.SpessoreCoperturaParteMM[1], n.SpessoreCoperturaParteMM[0]),
            std::tuple(0, 0.0, 3.0));
  EXPECT_EQ(std::pair(n.TimeStampSpessoreCoperturaParteAvanti[0], n.TimeStampSpessoreCoperturaParteDietro[0]),
            std::pair(5, 6));
  EXPECT_EQ(list.GetAt(0)->m_bIntermedia, 0);

  // Near the nose four times as many; closer than 0.01 none.
  Place(p, {0.0, 0.05, 0.055, 1.0});
  list.InsertIntermediate(0.01);
  EXPECT_EQ(list.GetAt(21)->PosPerc, 0.05);
  EXPECT_EQ(list.GetAt(22)->PosPerc, 0.055);

  Place(p, {0.05, 1.0});
  list.FillEnds(0.0025);
  ASSERT_EQ(list.GetSize(), 24);
  const double d = 0.05 / 21;
  EXPECT_EQ(list.GetAt(0)->PosPerc, 0.0);
  EXPECT_NEAR(list.GetAt(1)->PosPerc, d / 2, 1e-15);
  EXPECT_NEAR(list.GetAt(21)->PosPerc, 20 * d, 1e-15);
  EXPECT_EQ(list.GetAt(22)->PosPerc, 0.05);
  EXPECT_EQ(list.GetAt(21)->SlantAngle, 0.0);

  Place(p, {0.0, 0.9});
  list.FillEnds(0.04);
  // Back: m = 3, d = 1/30: 0.9, 0.9 + d, 0.9 + 2d, 1 - d/2, 1.
  EXPECT_EQ(list.GetSize(), 6);
  EXPECT_NEAR(list.GetAt(4)->PosPerc, 1.0 - 1.0 / 60, 1e-12);
  EXPECT_NEAR(list.GetAt(5)->PosPerc, 1.0, 1e-12);
  EXPECT_EQ(list.GetAt(5)->SlantAngle, 10.0);
}

TEST_F(FormersList, IntermediateFormersBlendTheCustomSplinesAroundThem) {
  CProgetto p(1, "");
  Place(p, {0.5, 0.55});
  COrdinataArray& list = p.m_Ordinate;
  // Two custom upper roundings of the same structure: a straight one and one bowed upwards.
  for (int i = 0; i < 2; ++i) {
    COrdinata& f = *list.GetAt(i);
    f.TipoRound0 = kRoundCustom;
    for (const double x : {0.0, 0.5, 1.0}) {
      CSplinePoint& q = *f.m_UpperSpline.AddNew();
      q.m_nTipoPunto = x == 0.5 ? kSplinePointPlain : kSplinePointTangent;
      q.m_ptNorm = CPoint2D(x, x == 0.5 ? 0.5 + 0.4 * i : x);
    }
  }
  list.InsertIntermediate(0.01);
  ASSERT_EQ(list.GetSize(), 2 + 5);
  // Former j of the five between them stands at j / 6 of the way.
  for (const int j : {1, 3, 5}) {
    const COrdinata& n = *list.GetAt(j);
    EXPECT_EQ(n.TipoRound0, kRoundCustom);
    ASSERT_EQ(n.m_UpperSpline.GetSize(), 3);
    EXPECT_NEAR(n.m_UpperSpline.GetAt(1)->m_ptNorm.y, 0.5 + 0.4 * j / 6.0, 1e-9) << j;
  }
}

TEST_F(FormersList, RecomputeInterpolatesBetweenControlFormers) {
  CProgetto p(1, "");
  Place(p, {0.1, 0.3, 0.5, 0.7, 0.9});
  COrdinataArray& list = p.m_Ordinate;
  for (int i = 0; i < 5; ++i) list.GetAt(i)->TipoInterpRaggio[0] = kInterpMillimetres;
  list.GetAt(0)->TipoInterpRaggio[2] = kInterpFraction;
  list.GetAt(0)->m_RaggioPerc[2] = 0.2;
  list.GetAt(4)->m_RaggioPerc[2] = 0.6;
  list.GetAt(1)->TipoInterpRaggio[2] = kInterpFraction;
  list.GetAt(2)->m_RaggioPerc[2] = 0.9;
  list.GetAt(0)->SlantAngle = 10;
  list.GetAt(4)->SlantAngle = 30;
  list.GetAt(2)->InterpSlantAngle = 1;
  list.GetAt(3)->PosPerc = 0.95;
  EXPECT_EQ(list.RecomputeAll(3), 1);
  EXPECT_EQ(list.GetAt(3)->PosPerc, 0.9);
  EXPECT_EQ(list.GetAt(0)->TipoInterpRaggio[2], 0);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(list.GetAt(i)->m_RaggioPerc[2], 0.2 + 0.1 * i) << i;
    EXPECT_EQ(list.GetAt(i)->TipoInterpRaggio[2], kInterpFraction) << i;
  }
  EXPECT_EQ(list.GetAt(4)->TipoInterpRaggio[0], 0);
  // The first and the last give the slant (10 and 30); the three between are interpolated.
  EXPECT_EQ(std::tuple(list.GetAt(1)->SlantAngle, list.GetAt(2)->SlantAngle, list.GetAt(3)->SlantAngle),
            std::tuple(15.0, 20.0, 25.0));
  // No outlines: every former has a null size, the moved one also its position message.
  EXPECT_EQ(list.GetAt(3)->m_strMessages,
            "Position out of range - Corrected Former has null Width Former has null Height ");
  EXPECT_EQ(list.GetAt(0)->m_bError, 1);
}

TEST_F(FormersList, WidestPointsFollowTheLineOrTheCurveThroughTheControlFormers) {
  CProgetto p(1, "");
  Place(p, {0.1, 0.3, 0.5, 0.7, 0.9});
  const auto line = [](CRBKCurves& d, double y) {
    MakeLine(*d.AddNew(nullptr), CPoint2D(0, y), CPoint2D(1000, y));
  };
  line(p.m_SideUpper, 80);
  line(p.m_SideLower, -20);
  line(p.m_TopRight, 30);
  COrdinataArray& list = p.m_Ordinate;
  const double offsets[5] = {0.2, 0.0, 0.6, 0.0, 0.2};
  const int kinds[5] = {0, 1, 0, 2, 0};
  for (int i = 0; i < 5; ++i) {
    COrdinata& f = *list.GetAt(i);
    f.TipoOrdinata = kFormerElliptic;
    f.OffsetYPuntoRaccordoPerc = offsets[i];
    f.TipoInterpOffsetYPuntoRaccordo = kinds[i];
  }
  EXPECT_EQ(list.RecomputeAll(-1), 1);
  // Kind 1: the straight line from (100, 20) to (500, 60).
  EXPECT_NEAR(list.GetAt(1)->m_dWidestY, 40.0, 1e-9);
  EXPECT_NEAR(list.GetAt(1)->OffsetYPuntoRaccordoPerc, 0.4, 1e-9);
  // Kind 2: the fit spline through (100, 20), (500, 60) and (900, 20) rises above the chord.
  const double y = list.GetAt(3)->m_dWidestY;
  EXPECT_GT(y, 41.0);
  EXPECT_LT(y, 60.0);
  EXPECT_NEAR(list.GetAt(3)->m_dEllipseUpperRy, 80.0 - y, 1e-9);
  EXPECT_EQ(list.GetAt(1)->m_strMessages, "Offset Y value too large - corrected ");
  EXPECT_EQ(list.GetAt(2)->m_strMessages, "");
}

TEST_F(FormersList, EditorQueries) {
  CProgetto p(1, "");
  Place(p, {0.1, 0.3, 0.5, 0.7});
  COrdinataArray& list = p.m_Ordinate;
  double a = -1, b = -1;
  list.GetNeighbourPositions(4, a, b);
  EXPECT_EQ(std::pair(a, b), std::pair(-1.0, -1.0));
  list.GetNeighbourPositions(0, a, b);
  EXPECT_EQ(std::pair(a, b), std::pair(0.0, 0.3));
  list.GetNeighbourStationsMMById(4, a, b);
  EXPECT_EQ(std::pair(a, b), std::pair(500.0, 1000.0));

  list.GetAt(1)->m_dBottomY = -40;
  list.GetAt(2)->m_dBottomY = 25;
  EXPECT_EQ(list.GetMaxBottomDepth(), 40.0);

  // Former 3's kinds go to the first former after the control before it.
  for (int i = 0; i < 4; ++i) list.GetAt(i)->TipoInterpRaggio[1] = kInterpMillimetres;
  list.GetAt(0)->TipoInterpRaggio[1] = kInterpControl;
  list.GetAt(3)->TipoInterpRaggio[1] = kInterpStraightPart;
  for (int i = 1; i < 3; ++i) list.GetAt(i)->TipoInterpOffsetYPuntoRaccordo = 2;
  list.GetAt(3)->TipoInterpOffsetYPuntoRaccordo = 1;
  list.PropagateInterpolationKinds(3);
  EXPECT_EQ(std::pair(list.GetAt(1)->TipoInterpRaggio[1], list.GetAt(2)->TipoInterpRaggio[1]),
            std::pair(kInterpStraightPart, kInterpMillimetres));
  EXPECT_EQ(
      std::pair(list.GetAt(1)->TipoInterpOffsetYPuntoRaccordo, list.GetAt(2)->TipoInterpOffsetYPuntoRaccordo),
      std::pair(1, 2));
}
