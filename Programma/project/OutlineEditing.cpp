// Splitting and joining the fit splines of an outline.
#include "project/OutlineEditing.h"

#include <algorithm>
#include <cmath>

#include "documents/UndoStack.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "project/ProjectLayers.h"

namespace {

// Closed splines and splines without data pass this test, though FitSplineData refuses both, so a
// caller that needs the data has to check it again.
bool IsLiveSplineOn(const CCadEntity& e, int layer) {
  return !e.IsDeleted() && e.GetType() == KIND_SPLINE && e.GetLayer() == layer;
}

// The fit spline at the index with its data, null for anything else.
const CSplineData* FitSplineData(const CCadEntity* e) {
  if (!e || e->IsDeleted() || e->GetType() != KIND_SPLINE) return nullptr;
  const CSplineData* data = e->GetSplineData();
  // A closed spline answers null as well, so neither a split nor a join can start from one.
  return data && !data->m_bClosed ? data : nullptr;
}

// Stamps the entity deleted with the step; the record lists its id: with the step's stamp when
// deleted afresh, with the restamped ones when the drawing itself had undone an earlier deletion.
void StampDeleted(CRBKCurves& drawing, int index, CUndoRecord& undo) {
  const CCadEntity* e = drawing.GetAt(index);
  // Read before MarkDeletedAt changes the mark; afterwards a fresh deletion could not be told from
  // a restamped one, and the id would go into the wrong list.
  const bool fresh = e && e->m_nDeleted == 0;
  drawing.MarkDeletedAt(index, static_cast<int16_t>(undo.m_nSequence), undo.m_restamped);
  if (fresh) undo.m_stamped.push_back(e->GetId());
}

// Makes piece a fit spline through the points with the style of `style`; with tangents when asked.
bool MakePiece(CCadEntity& piece, const CCadEntity& style, CPointList& points, bool tangents, double sx,
               double sy, double ex, double ey) {
  // The style is copied first and the geometry is set over it. A failed fit answers false while
  // the piece is still a local object, so the callers can give up before they touch the drawing.
  piece.CopyFrom(style);
  return tangents ? piece.SetFitSplineWithTangents(&points, sx, sy, ex, ey) : piece.SetFitSpline(&points);
}

void AppendOnLayer(CRBKCurves& drawing, const CCadEntity& piece, int layer) {
  // AddCopy is told to use the current layer, so the wanted layer is set on the new entity
  // straight afterwards.
  drawing.GetAt(drawing.AddCopy(piece, nullptr, CRBKCurves::kCurrentLayer))
      ->SetLayer(static_cast<int16_t>(layer));
}

}  // namespace

int GetOutlineSplineEnds(const CRBKCurves& drawing, int layer, int& firstId, int& firstIndex, int& lastId,
                         int& lastIndex) {
  // The ids also end the two scans: each loop stops once its id is no longer negative. With no
  // live spline on the layer the index outputs are not written. A single spline with five fit
  // points answers its id twice, with the indexes 0 and 4.
  firstId = lastId = -1;
  for (int i = 0; i < drawing.GetSize() && firstId < 0; ++i) {
    const CCadEntity& e = *drawing.GetAt(i);
    if (!IsLiveSplineOn(e, layer)) continue;
    firstId = e.GetId();
    firstIndex = 0;
  }
  for (int i = drawing.GetSize() - 1; i >= 0 && lastId < 0; --i) {
    const CCadEntity& e = *drawing.GetAt(i);
    if (!IsLiveSplineOn(e, layer)) continue;
    const CSplineData* data = e.GetSplineData();
    lastId = e.GetId();
    lastIndex = data ? data->points.GetSize() - 1 : 0;
  }
  return firstId > -1 && lastId > -1 ? 1 : 0;
}

int GetOutlineSplineEnds(const CRBKCurves& drawing, const std::string& layer, int& firstId, int& firstIndex,
                         int& lastId, int& lastIndex) {
  const int index = FindLayer(drawing, layer);
  // Only the ids are reset here; the index outputs keep whatever the caller had in them.
  if (index < 0) {
    firstId = lastId = -1;
    return 0;
  }
  return GetOutlineSplineEnds(drawing, index, firstId, firstIndex, lastId, lastIndex);
}

int CollectOutlineEndHandles(const CRBKCurves& drawing, std::vector<int>& ids, std::vector<int>& indexes) {
  for (const char* name : kOutlineLayers) {
    const int layer = FindLayer(drawing, name);
    if (layer < 0) return 0;
    // The preset values matter for a layer without live splines: it still adds two entries with id
    // -1, so both vectors stay equally long and each layer keeps its two places.
    int firstId = -1, firstIndex = 0, lastId = -1, lastIndex = 0;
    GetOutlineSplineEnds(drawing, layer, firstId, firstIndex, lastId, lastIndex);
    ids.insert(ids.end(), {firstId, lastId});
    indexes.insert(indexes.end(), {0, lastIndex});
  }
  return 1;
}

int IsOutlineEndHandle(const CRBKCurves& drawing, int id, int index) {
  std::vector<int> ids, indexes;
  // The answer is not looked at, so handles collected before a missing layer still count.
  CollectOutlineEndHandles(drawing, ids, indexes);
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id && indexes[i] == index) return 1;
  return 0;
}

void ReappendLayerSplines(CRBKCurves& drawing, int from, int to, int layer, CUndoRecord& undo) {
  // The copies land at the end on this same layer, so `to` has to be a size taken before the first
  // append. A larger bound would reach the new copies and copy them again.
  for (int i = std::max(from, 0); i < to && i < drawing.GetSize(); ++i) {
    const CCadEntity& e = *drawing.GetAt(i);
    if (!IsLiveSplineOn(e, layer)) continue;
    // The copy is taken while the original is still live; the deletion stamp then goes to the
    // original alone.
    AppendOnLayer(drawing, e, layer);
    StampDeleted(drawing, i, undo);
  }
}

void ScaleVectorToLength(double& x, double& y, double length) {
  const double current = std::hypot(x, y);
  // Keeps the division away from zero. Above the limit the direction stays: (3, 4) scaled to
  // length 10 becomes (6, 8).
  if (current <= 1e-7) return;
  x *= length / current;
  y *= length / current;
}

int SplitOutlineSpline(CRBKCurves& drawing, int id, CPoint2D p, CUndoRecord& undo) {
  const int index = drawing.IndexOfId(id);
  if (index < 0) return 0;
  const CCadEntity& spline = *drawing.GetAt(index);
  const CSplineData* data = FitSplineData(&spline);
  if (!data) return 0;
  const int layer = spline.GetLayer();
  // Taken before anything is appended, so that the last re-append below stops short of the new
  // pieces.
  const int n = drawing.GetSize();

  int k = 0;
  double t = -1.0;
  if (!spline.ProjectPoint(&k, &t, p.x, p.y, nullptr)) return 0;
  // Besides values close to 0 and 1 this refuses a negative t, such as the preset -1.
  if (t < 1e-7 || std::fabs(1.0 - t) < 1e-7) return 0;

  // Piece k of a fit spline's path runs from fit point k - 3 to k - 2, so the points below k - 2
  // lie before the cut.
  CPointList first, second;
  // With five fit points and k = 4 the points 0 and 1 go to first and 2, 3 and 4 to second. The
  // cut point then closes first and opens second, giving three and four points.
  for (int i = 0; i < data->points.GetSize(); ++i) (i < k - 2 ? first : second).Add(*data->points.GetAt(i));
  first.Add(p);
  second.InsertAt(0, p);
  if (first.GetSize() < 2 || second.GetSize() < 2) return 0;

  CExtents2D box;
  drawing.GetExtents(box, false);
  // The new tangents at the cut get a thirtieth of the drawing's width as their length, so a
  // drawing 1200 wide gives 40.
  const double handle = box.Width() / 30.0;
  const CPoint2D& a = *first.GetAt(first.GetSize() - 2);
  const CPoint2D& b = *first.GetAt(first.GetSize() - 1);
  // Both new tangents point forward along the spline: this one from the last kept point to the
  // cut, the other from the cut to the next point.
  double endX = b.x - a.x, endY = b.y - a.y;
  const CPoint2D& c = *second.GetAt(0);
  const CPoint2D& d = *second.GetAt(1);
  double startX = d.x - c.x, startY = d.y - c.y;
  ScaleVectorToLength(endX, endY, handle);
  ScaleVectorToLength(startX, startY, handle);

  // Without tangents on the old spline MakePiece ignores the computed vectors. With them the outer
  // ends keep their old tangents and only the cut gets new ones.
  const bool tangents = data->m_bTangents != 0;
  CCadEntity head, tail;
  if (!MakePiece(head, spline, first, tangents, data->m_dStartTanX, data->m_dStartTanY, endX, endY) ||
      !MakePiece(tail, spline, second, tangents, startX, startY, data->m_dEndTanX, data->m_dEndTanY))
    return 0;

  // Nothing has been changed up to here, so each return of 0 above leaves the drawing as it was.
  // The order of the appends keeps the layer's order: splitting B in A, B, C leaves A, head, tail,
  // C live at the end.
  ReappendLayerSplines(drawing, 0, index, layer, undo);
  AppendOnLayer(drawing, head, layer);
  AppendOnLayer(drawing, tail, layer);
  StampDeleted(drawing, index, undo);
  ReappendLayerSplines(drawing, index + 1, n, layer, undo);
  return 1;
}

int JoinOutlineSplines(CRBKCurves& drawing, int id, int direction, CUndoRecord& undo) {
  const int index = drawing.IndexOfId(id);
  if (index < 0 || !FitSplineData(drawing.GetAt(index))) return 0;
  const int layer = drawing.GetAt(index)->GetLayer();
  int other = -1;
  if (direction < 1) {
    for (int i = index - 1; i >= 0 && other < 0; --i)
      if (IsLiveSplineOn(*drawing.GetAt(i), layer)) other = i;
  } else {
    for (int i = index + 1; i < drawing.GetSize() && other < 0; ++i)
      if (IsLiveSplineOn(*drawing.GetAt(i), layer)) other = i;
  }
  if (other < 0) return 0;
  // Put in drawing order whichever way the search went, so the joined points run from the earlier
  // piece to the later one.
  const int firstIndex = std::min(index, other), secondIndex = std::max(index, other);
  const CCadEntity& first = *drawing.GetAt(firstIndex);
  const CCadEntity& second = *drawing.GetAt(secondIndex);
  const CSplineData* a = first.GetSplineData();
  const CSplineData* b = second.GetSplineData();
  if (!a || !b) return 0;

  CPointList points;
  points.CopyPoints(a->points, false);
  // Starts at 1 because the second piece's first point stands for the join, which the first
  // piece's last point already holds. Four and three points make six.
  for (int i = 1; i < b->points.GetSize(); ++i) points.Add(*b->points.GetAt(i));
  const bool tangents = a->m_bTangents || b->m_bTangents;
  CCadEntity joined;
  if (!MakePiece(joined, first, points, tangents, a->m_dStartTanX, a->m_dStartTanY, b->m_dEndTanX,
                 b->m_dEndTanY))
    return 0;

  // Taken before the first append, as in SplitOutlineSpline, so that the last call does not reach
  // the copies.
  const int n = drawing.GetSize();
  const int firstLayer = first.GetLayer();
  ReappendLayerSplines(drawing, 0, firstIndex, firstLayer, undo);
  StampDeleted(drawing, firstIndex, undo);
  // Both pieces are stamped before the last re-append; a second piece still live there would be
  // copied next to the joined spline.
  StampDeleted(drawing, secondIndex, undo);
  AppendOnLayer(drawing, joined, firstLayer);
  ReappendLayerSplines(drawing, firstIndex + 1, n, firstLayer, undo);
  return 1;
}
