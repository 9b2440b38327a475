// Picking in the CAM view: the stock is never picked, dialog 319 among several hits, windows and
// polygons, the click test's selection and grip drags with locked layers, the hit-index toggle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QTreeWidget>

#include "cad/view/ViewCad.h"
#include "cam/view/CamCommand.h"
#include "cam/view/CamPickingChooser.h"
#include "cam/view/CamPickingFixture.h"
#include "documents/UndoStack.h"
#include "drawing/geometry/EntityConstruct.h"

using namespace cam_command;

namespace {

using PickFixture = CamPickFixture;

constexpr int32_t kStock = 1;

}  // namespace

TEST(CamPicking, TheStockAloneIsNeverPicked) {
  PickFixture f;
  f.MarkDrawn();
  const CPoint2D inside(150, 100);
  // The drawing itself finds the stock there; the view passes over it.
  std::vector<int32_t> ids;
  f.Drawing().PickAll(inside.x, inside.y, f.view->GetPickTolerance(), ids, nullptr, nullptr, nullptr, false);
  ASSERT_EQ(ids, std::vector<int32_t>{kStock});
  int chooser = 0;
  f.view->m_DialogHooks.m_fnChooseObject = [&](const std::vector<int32_t>&, const std::vector<int>&) {
    return ++chooser, 0;
  };
  int32_t id = 7;
  EXPECT_EQ(f.view->SelezionaEx(inside, false, 1, &id), 0);
  EXPECT_EQ(id, -1);
  EXPECT_FALSE(f.Drawing().FindById(kStock)->IsSelected());

  // A line over the stock is the one candidate: picked without the chooser.
  CCadEntity& line = f.Line(100, 100, 200, 100);
  EXPECT_EQ(f.view->SelezionaEx(inside, false, 1, &id), 1);
  EXPECT_EQ(id, line.GetId());
  EXPECT_TRUE(line.IsSelected());
  EXPECT_EQ(chooser, 0);

  // Selecting everything by a window leaves the stock out as well.
  f.view->Seleziona(CPoint2D(-10, -10), CPoint2D(320, 220), false, 1);
  EXPECT_FALSE(f.Drawing().FindById(kStock)->IsSelected());
  EXPECT_TRUE(line.IsSelected());
}

TEST(CamPicking, TwoHitsOpenDialog319AndCancelKeepsTheSelection) {
  PickFixture f;
  CCadEntity& a = f.Line(100, 100, 200, 100);
  CCadEntity& b = f.Line(150, 50, 150, 150);
  a.SetSelected(true, 0);
  BindSelectObjectChooser(*f.view, nullptr);
  int rows = 0;
  bool shot = false;
  // The dialog runs modally: the timer looks at it, saves its picture and cancels it.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<CSelectObjectDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    rows = dlg->GetList()->topLevelItemCount();
    QDir().mkpath("screenshots");
    shot = dlg->grab().save("screenshots/cam_select_object_319.png");
    dlg->reject();
  });
  int32_t id = 0;
  EXPECT_EQ(f.view->SelezionaEx(CPoint2D(150, 100), false, 1, &id), -1);
  EXPECT_EQ(rows, 2);
  EXPECT_TRUE(shot);
  EXPECT_EQ(id, -1);
  EXPECT_TRUE(a.IsSelected());
  EXPECT_FALSE(b.IsSelected());

  // OK on the second row picks the vertical line.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<CSelectObjectDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    dlg->GetList()->topLevelItem(0)->setSelected(false);
    dlg->GetList()->topLevelItem(1)->setSelected(true);
    dlg->accept();
  });
  EXPECT_EQ(f.view->SelezionaEx(CPoint2D(150, 100), false, 1, &id), 1);
  EXPECT_EQ(id, b.GetId());
  EXPECT_TRUE(b.IsSelected());
}

TEST(CamPicking, WindowsTakeWhatLiesInsideAndRightToLeftWhatTheyCross) {
  struct Case {
    CPoint2D first, second;
    bool inside, crossing;
  } cases[] = {
      {{40, 40}, {120, 120}, true, false},
      {{120, 120}, {40, 40}, true, true},
      {{120, 40}, {40, 120}, true, true},
  };
  for (const Case& c : cases) {
    PickFixture f;
    CCadEntity& inside = f.Line(50, 50, 100, 50);
    CCadEntity& crossing = f.Line(80, 100, 180, 100);
    f.view->Seleziona(c.first, c.second, false, 1);
    EXPECT_EQ(inside.IsSelected(), c.inside) << c.first.x;
    EXPECT_EQ(crossing.IsSelected(), c.crossing) << c.first.x;
  }
}

TEST(CamPicking, APolygonOfFewerThanFourPointsSelectsNothing) {
  PickFixture f;
  CCadEntity& line = f.Line(50, 50, 60, 50);
  CCadEntity& across = f.Line(90, 40, 90, 80);
  CPointList& points = f.view->m_PolyPoints;
  for (const CPoint2D p : {CPoint2D(40, 40), CPoint2D(80, 40), CPoint2D(60, 70)}) points.Add(p);
  for (const int window : {1, 0}) {
    f.view->m_bPolygonWindow = window;
    f.view->SelezionaPoligonale();
    EXPECT_FALSE(line.IsSelected());
  }
  // The fourth point closes it: the window polygon takes the line inside only.
  points.Add(CPoint2D(40, 40));
  f.view->m_bPolygonWindow = 1;
  f.view->SelezionaPoligonale();
  EXPECT_TRUE(line.IsSelected());
  EXPECT_FALSE(across.IsSelected());
  // A crossing polygon over the vertical line takes it too.
  points.RemoveAll();
  for (const CPoint2D p : {CPoint2D(70, 30), CPoint2D(100, 30), CPoint2D(100, 60), CPoint2D(70, 30)})
    points.Add(p);
  f.view->m_bPolygonWindow = 0;
  f.view->SelezionaPoligonale();
  EXPECT_TRUE(across.IsSelected());
  EXPECT_FALSE(f.Drawing().FindById(kStock)->IsSelected());
}

// While vertices are picked, a rectangle or polygon takes only what lies inside, whichever way it
// was made, and records the vertices inside of the entities it crosses; picking such an entity
// drops its records.
TEST(CamPicking, WhileVerticesArePickedSelectionsTakeInsideAndRecordCrossedVertices) {
  for (const bool polygon : {false, true}) {
    PickFixture f;
    CCadEntity& inside = f.Line(50, 50, 100, 50);
    CCadEntity& crossing = f.Line(80, 100, 180, 100);
    f.view->m_bHitIndexA = 1;
    if (polygon) {
      for (const CPoint2D p :
           {CPoint2D(120, 120), CPoint2D(40, 120), CPoint2D(40, 40), CPoint2D(120, 40), CPoint2D(120, 120)})
        f.view->m_PolyPoints.Add(p);
      f.view->m_bPolygonWindow = 0;
      f.view->SelezionaPoligonale();
    } else {
      f.view->Seleziona(CPoint2D(120, 120), CPoint2D(40, 40), false, 1);
    }
    EXPECT_TRUE(inside.IsSelected()) << polygon;
    EXPECT_FALSE(crossing.IsSelected()) << polygon;
    ASSERT_EQ(f.view->m_HitIndex.GetSize(), 1) << polygon;
    EXPECT_EQ(f.view->m_HitIndex.GetAt(0)->nEntityId, crossing.GetId());
    EXPECT_DOUBLE_EQ(f.view->m_HitIndex.GetAt(0)->pt.x, 80.0);

    int32_t id = -1;
    EXPECT_EQ(f.view->SelezionaEx(CPoint2D(150, 100), false, 1, &id), 1);
    EXPECT_EQ(id, crossing.GetId());
    EXPECT_TRUE(f.view->m_HitIndex.IsEmpty()) << polygon;
  }
}

TEST(CamPicking, WindowPolygonTypedOnTheCommandLineSelects) {
  PickFixture f;
  CCadEntity& line = f.Line(50, 50, 60, 50);
  f.panel.SetText(f.panel.GetText() + "WPOLYGON");
  f.view->EseguiRigaComando();
  EXPECT_EQ(f.view->m_nInputState, ST_POLYGON_VERTEX);
  for (const CPoint2D p : {CPoint2D(40, 40), CPoint2D(80, 40), CPoint2D(60, 70)}) {
    f.view->m_bPointPending = 1;
    f.view->OnPointEntered(p.x, p.y, -1, -1, 0, false);
  }
  f.view->EseguiRigaComando();
  EXPECT_TRUE(line.IsSelected());
}

TEST(CamPicking, ADragOfOnlyLockedEntitiesIsCancelledWith63302) {
  PickFixture f;
  const int locked = f.LockedLayer();
  CCadEntity& line = f.Line(50, 50, 100, 50);
  line.SetLayer(static_cast<int16_t>(locked));
  line.SetSelected(true, 0);
  EXPECT_EQ(f.Press(CPoint2D(75, 50)), 0);
  EXPECT_TRUE(f.Shows(63302));
  EXPECT_EQ(f.view->m_nPressKind, 0);
  EXPECT_FALSE(line.IsSelected());
  EXPECT_EQ(f.view->m_TempDrawing[2].GetSize(), 0);
}

TEST(CamPicking, ADragLeavesLockedEntitiesBehindAndCopiesTheRest) {
  PickFixture f;
  const int locked = f.LockedLayer();
  CCadEntity& stuck = f.Line(50, 50, 100, 50);
  CCadEntity& free = f.Line(50, 80, 100, 80);
  stuck.SetLayer(static_cast<int16_t>(locked));
  stuck.SetSelected(true, 0);
  free.SetSelected(true, 0);
  EXPECT_EQ(f.Press(CPoint2D(75, 80)), 1);
  EXPECT_EQ(f.view->m_nPressKind, 1);
  EXPECT_FALSE(stuck.IsSelected());
  EXPECT_TRUE(f.Shows(63303));
  ASSERT_EQ(f.view->m_DraggedIds, std::vector<int32_t>{free.GetId()});
  const CRBKCurves& drag = f.view->m_TempDrawing[2];
  ASSERT_EQ(drag.GetSize(), 1);
  EXPECT_EQ(drag.GetAt(0)->m_nLinetype, -3);
  EXPECT_EQ(drag.GetAt(0)->GetColor(), 0);
  EXPECT_FALSE(drag.GetAt(0)->IsSelected());
  EXPECT_EQ(f.view->m_nGripEntities, 1);
  EXPECT_DOUBLE_EQ(f.view->m_ptDragStart.y, 80.0);
}

TEST(CamPicking, ShiftOnAGripTwiceAddsThenRemovesTheHitIndexRecord) {
  PickFixture f;
  CCadEntity& line = f.Line(50, 50, 100, 50);
  line.SetSelected(true, 1);
  f.view->m_Keys.shift = true;
  EXPECT_EQ(f.Press(CPoint2D(50, 50)), 1);
  EXPECT_EQ(f.view->m_bGripSelect, 1);
  EXPECT_EQ(f.view->m_nPressKind, 2);
  ASSERT_EQ(f.view->m_HitIndex.GetSize(), 1);
  EXPECT_EQ(f.view->m_HitIndex.GetAt(0)->nEntityId, line.GetId());
  EXPECT_EQ(f.Press(CPoint2D(50, 50)), 1);
  EXPECT_EQ(f.view->m_HitIndex.GetSize(), 0);
}

TEST(CamPicking, AGripDragFollowsTheMouseAndTheNextClickPlacesItAsOneUndoStep) {
  PickFixture f;
  CCadEntity& line = f.Line(50, 50, 100, 50);
  line.SetSelected(true, 1);
  f.view->m_bPressArmed = 1;
  EXPECT_EQ(f.Press(CPoint2D(100, 50)), 1);
  EXPECT_EQ(f.view->m_nCommand, CViewCam::CMD_GRIP_PRESSED);
  EXPECT_EQ(f.view->m_nPressKind, 2);
  EXPECT_EQ(f.view->m_bVertexGrabbed, 1);
  ASSERT_EQ(f.view->m_TempDrawing[2].GetSize(), 1);
  EXPECT_EQ(f.view->m_TempDrawing[2].GetAt(0)->GetId(), line.GetId());

  // A drag with the left button moves the copy's end, not the line.
  f.view->m_ptLastDown[0] = f.view->m_ptLastDown[1] = -1000;
  int x = 0, y = 0;
  f.view->WorldToClient(CPoint2D(120, 70), x, y);
  f.view->m_Keys.lbutton = true;
  f.view->OnMouseMove(MK_LBUTTON, x, y);
  CPoint2D end;
  f.view->m_TempDrawing[2].GetAt(0)->GetEndPointPt(1, &end);
  EXPECT_NEAR(end.x, f.view->m_ptMouse.x, 1e-9);
  EXPECT_NEAR(end.y, f.view->m_ptMouse.y, 1e-9);
  line.GetEndPointPt(1, &end);
  EXPECT_DOUBLE_EQ(end.x, 100.0);

  // The release makes the grip hot; the next click puts it on the line.
  f.view->m_bPointPending = 1;
  f.view->OnPointEntered(120, 70, x, y, 0, true);
  EXPECT_EQ(f.view->m_nCommand, CViewCam::CMD_HOT_GRIP);
  f.view->m_bPointPending = 1;
  f.view->OnPointEntered(120, 70, x, y, 0, false);
  line.GetEndPointPt(1, &end);
  EXPECT_DOUBLE_EQ(end.x, 120.0);
  EXPECT_DOUBLE_EQ(end.y, 70.0);
  EXPECT_NE(f.panel.GetText().find(CViewCad::FormatId(62944, 1)), std::string::npos);
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), CViewCad::FormatId(62945, 1));
  EXPECT_EQ(f.view->m_nCommand, 0);
}

namespace {

// An open polyline through the points, selected with grips and counted as drawn.
CCadEntity& GrippedPolyline(PickFixture& f, std::initializer_list<CPoint2D> points) {
  CCadEntity& e = *f.Drawing().AddNew(nullptr);
  StartPolyline(e, points.begin()->x, points.begin()->y);
  for (auto it = points.begin() + 1; it != points.end(); ++it) e.AddPoint(it->x, it->y);
  f.MarkDrawn();
  e.SetSelected(true, 1);
  return e;
}

std::vector<CPoint2D> Vertices(const CCadEntity& e) {
  CPointList grips;
  e.GetGrips(grips, 1);
  std::vector<CPoint2D> points;
  for (int i = 0; i < grips.GetSize(); ++i) points.push_back(*grips.GetAt(i));
  return points;
}

void ExpectVertices(const CCadEntity& e, const std::vector<CPoint2D>& expected) {
  const std::vector<CPoint2D> got = Vertices(e);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << i;
  }
}

void ClickAt(PickFixture& f, CPoint2D p, bool dragged = false) {
  f.view->m_bPointPending = 1;
  f.view->OnPointEntered(p.x, p.y, -1, -1, 0, dragged);
}

}  // namespace

// Shift on two grips puts their vertices into the hit index; a press on one of them starts the
// stretch (state 316) and the next click moves both by the press-to-click distance, one step.
TEST(CamPicking, AClickInTheStretchStateMovesTheHitIndexVerticesAsOneUndoStep) {
  PickFixture f;
  CCadEntity& e = GrippedPolyline(f, {{50, 50}, {100, 50}, {100, 100}});
  f.view->m_Keys.shift = true;
  f.Press(CPoint2D(100, 100));
  f.Press(CPoint2D(100, 50));
  f.view->m_Keys.shift = false;
  ASSERT_EQ(f.view->m_HitIndex.GetSize(), 2);
  EXPECT_EQ(f.Press(CPoint2D(100, 100)), 0);
  EXPECT_EQ(f.view->m_nInputState, ST_GRIP_FINAL_POINT);
  EXPECT_EQ(f.view->m_nCommand, CODE_HIT_INDEX_STRETCH);

  f.Press(CPoint2D(110, 120));
  ClickAt(f, CPoint2D(110, 120));
  ExpectVertices(e, {{50, 50}, {110, 70}, {110, 120}});
  EXPECT_NE(f.panel.GetText().find(CViewCad::FormatId(62944, 2)), std::string::npos);
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), CViewCad::FormatId(62945, 2));
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(f.view->m_nInputState, 0);
  EXPECT_EQ(f.view->m_TempDrawing[3].GetSize(), 0);
  f.view->InterpretaComandoUtente("U");
  ExpectVertices(*f.Drawing().FindById(e.GetId()), {{50, 50}, {100, 50}, {100, 100}});
}

// The option Base point: the next point is the base, the one after it the final point.
TEST(CamPicking, TheStretchsBasePointOptionMovesByTheNewBase) {
  PickFixture f;
  CCadEntity& e = GrippedPolyline(f, {{50, 50}, {100, 50}, {100, 100}});
  f.view->m_Keys.shift = true;
  f.Press(CPoint2D(100, 100));
  f.view->m_Keys.shift = false;
  ASSERT_EQ(f.Press(CPoint2D(100, 100)), 0);
  f.view->InterpretaComandoUtente("B");
  EXPECT_EQ(f.view->m_strPrompt, platform::LoadString(63479));
  f.view->InterpretaComandoUtente("0,0");
  EXPECT_EQ(f.view->m_nInputState, ST_GRIP_FINAL_POINT);
  EXPECT_EQ(f.view->m_strPrompt, platform::LoadString(63601));
  f.view->InterpretaComandoUtente("5,-10");
  ExpectVertices(e, {{50, 50}, {100, 50}, {105, 90}});
  EXPECT_EQ(f.view->m_nCommand, 0);
}

// A final point that would carry a far vertex of the hit index beyond the largest coordinate is
// refused: the step and its prompt stay, nothing moved, no undo step.
TEST(CamPicking, AStretchBeyondTheLargestCoordinateIsRefused) {
  PickFixture f;
  CCadEntity& e = GrippedPolyline(f, {{50, 50}, {100, 50}, {1.5e308, 100}});
  f.view->m_Keys.shift = true;
  f.Press(CPoint2D(100, 50));
  f.view->m_Keys.shift = false;
  f.view->m_HitIndex.Add(e.GetId(), 2, CPoint2D(1.5e308, 100));
  ASSERT_EQ(f.Press(CPoint2D(100, 50)), 0);
  ASSERT_EQ(f.view->m_nInputState, ST_GRIP_FINAL_POINT);
  f.view->InterpretaComandoUtente("1.5*10^308,50");
  EXPECT_EQ(f.view->m_nInputState, ST_GRIP_FINAL_POINT);
  EXPECT_NE(f.panel.GetText().find(platform::LoadString(std::string_view("IDS_TRANSFORM_NOT_FINITE"))),
            std::string::npos);
  EXPECT_EQ(f.panel.GetLastLine(), f.view->m_strPrompt);
  ExpectVertices(e, {{50, 50}, {100, 50}, {1.5e308, 100}});
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "");
}

// A grip placed on its neighbour merges the two vertices; a polyline left with one vertex becomes
// a point there.
TEST(CamPicking, APlacedGripOnItsNeighbourMergesTheVertices) {
  struct Case {
    const char* name;
    std::initializer_list<CPoint2D> points;
    CPoint2D grip, to;
    int kind;
    std::vector<CPoint2D> after;
  } cases[] = {
      {"corner onto corner",
       {{50, 50}, {100, 50}, {100, 100}},
       {100, 100},
       {100, 50},
       KIND_POLYLINE,
       {{50, 50}, {100, 50}}},
      {"middle onto start",
       {{50, 50}, {100, 50}, {100, 100}},
       {100, 50},
       {50, 50},
       KIND_POLYLINE,
       {{50, 50}, {100, 100}}},
      {"end onto start", {{50, 50}, {100, 50}}, {100, 50}, {50, 50}, KIND_POINT, {}},
      {"apart",
       {{50, 50}, {100, 50}, {100, 100}},
       {100, 100},
       {120, 100},
       KIND_POLYLINE,
       {{50, 50}, {100, 50}, {120, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickFixture f;
    CCadEntity& e = GrippedPolyline(f, c.points);
    f.view->m_bPressArmed = 1;
    ASSERT_EQ(f.Press(c.grip), 1);
    ClickAt(f, c.to, true);
    ASSERT_EQ(f.view->m_nCommand, CViewCam::CMD_HOT_GRIP);
    ClickAt(f, c.to);
    EXPECT_EQ(e.GetType(), c.kind);
    if (c.kind == KIND_POLYLINE) ExpectVertices(e, c.after);
    CPoint2D start;
    e.GetEndPointPt(0, &start);
    EXPECT_DOUBLE_EQ(start.x, 50.0);
    EXPECT_EQ(f.Data().m_Undo.GetUndoName(), CViewCad::FormatId(62945, 1));
  }
}

TEST(CamPicking, SelectionFilterAndRefresh) {
  PickFixture f;
  f.Drawing().m_nKindFilter = 2048;
  EXPECT_EQ(f.view->UpdateSelectionFilter(), 2048);
  EXPECT_EQ(f.view->m_ScreenContext.m_nSelectionKindMask, 2048);
  CCadEntity& line = f.Line(50, 50, 100, 50);
  line.SetSelected(true, 1);
  f.Drawing().FindById(kStock)->SetSelected(true, 0);
  f.view->RefreshSelection();
  EXPECT_TRUE(line.IsSelected());
  EXPECT_FALSE(line.IsGripSelected());
  EXPECT_FALSE(f.Drawing().FindById(kStock)->IsSelected());
}
