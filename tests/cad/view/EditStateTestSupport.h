// A CAD view with two selected lines, (100,100)-(200,100) and (100,100)-(100,150), for the tests of
// the editing commands' input states: typed lines, clicks and mouse moves, the undo steps they
// leave and the drag copy their previews move.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ClickTestSupport.h"
#include "documents/UndoStack.h"

inline CPoint2D End(const CCadEntity& e, int end) {
  CPoint2D p;
  EXPECT_TRUE(e.GetEndPointPt(end, &p));
  return p;
}

inline void ExpectPoint(CPoint2D actual, double x, double y, double eps = 1e-9) {
  EXPECT_NEAR(actual.x, x, eps);
  EXPECT_NEAR(actual.y, y, eps);
}

struct EditFixture : ClickFixture {
  EditFixture() : a(Line(100, 100, 200, 100)), b(Line(100, 100, 100, 150)) {
    // The lines belong to the base step: a step that appends records what comes after them.
    Data().DiscardPendingUndo();
    a.SetSelected(true, 0);
    b.SetSelected(true, 0);
  }
  CDocCadData& Data() { return *doc.GetData(); }
  int Steps() { return Data().m_UndoStack.GetUndoCount(); }
  CUndoRecord& Newest() { return *Data().m_UndoStack.GetUndoRecord(0); }
  std::string UndoName() { return Data().m_UndoStack.GetUndoName(); }
  bool Shows(const std::string& text) const { return panel.GetPanelText().find(text) != std::string::npos; }
  std::string LastLine() const { return panel.GetLastLine(); }
  // The mouse moved onto the world point's pixel; the cursor point it gave.
  CPoint2D MoveTo(CPoint2D world) {
    int x = 0, y = 0;
    Pixel(world, x, y);
    clock.Advance(20);
    view->OnMouseMove(At(x, y));
    return view->m_ptCursor;
  }
  // A left click on the world point's pixel; the point the click entered.
  CPoint2D ClickAt(CPoint2D world, bool shift = false) {
    int x = 0, y = 0;
    Pixel(world, x, y);
    Click(x, y, 1000, shift);
    return view->m_ptLast;
  }
  // The drag copy's entity at the index.
  const CCadEntity& Drag(int index) { return *view->m_TempDrawing[2].GetAt(index); }

  CCadEntity& a;
  CCadEntity& b;
};
