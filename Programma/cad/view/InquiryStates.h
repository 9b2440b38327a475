// The input states of the selection, view and inquiry commands (polygon selection, SNAP's base
// point, ZOOM's window, centre and dynamic box, ID, DIST, AREA): their numbers, the command starts
// the command table calls and the steps each state file gives to the rows of InquiryStates.cpp.
#pragma once

#include <string>

#include "drawing/model/Point2D.h"

class CViewCad;
enum class EAnswer;

enum EInquiryState {
  kStatePolygon = 194,
  kStateGridBase = 203,
  kStateZoom = 208,
  kStateZoomCenter = 209,
  kStateZoomHeight = 210,
  kStateDynZoomMove = 211,
  kStateDynZoomSize = 212,
  kStateIdPoint = 318,
  kStateDistFirst = 319,
  kStateDistSecond = 320,
  kStateAreaFirst = 321,
  kStateAreaObject = 322,
  kStateAreaNext = 323,
};

// WPOLYGON (window: entities inside) and CPOLYGON: the running command is saved, state 194.
void StartPolygonSelection(CViewCad& view, bool window);
// AREA: the vertex list, total and mode cleared, state 321.
void StartArea(CViewCad& view);
// ZOOM Dynamic: the visible area becomes the box, the view shows the extents, state 211.
void StartDynamicZoom(CViewCad& view);

// ZOOM (InquiryStateZoom.cpp).
void ClickZoomCorner(CViewCad& view, CPoint2D point);
void ClickZoomCenter(CViewCad& view, CPoint2D point);
// The click of both ZOOM Dynamic states.
void ClickDynZoom(CViewCad& view, CPoint2D point);
void PreviewDynZoomMove(CViewCad& view);
void PreviewDynZoomSize(CViewCad& view);
// Zooms onto the dynamic box and ends the command.
void ConfirmDynamicZoom(CViewCad& view);

// AREA (InquiryStateArea.cpp).
void ClickAreaVertex(CViewCad& view, CPoint2D point);
void ClickAreaObject(CViewCad& view, CPoint2D point);
void PreviewAreaPolygon(CViewCad& view);
EAnswer AnswerAreaState(CViewCad& view, const std::string& word);
