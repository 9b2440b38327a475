// The preview drawing of the fairings and slots pages and dialogs.
#include "wizard/SweptItemPreview.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "documents/DocCadData.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/TextStyle.h"
#include "platform/CLocale.h"
#include "platform/UserMessages.h"
#include "project/Fairing.h"
#include "project/Progetto.h"
#include "project/WingSlot.h"
#include "wizard/ItemPreview.h"

namespace {

constexpr int16_t kOutlineColour = 5;
constexpr int16_t kHighlightColour = 1;
constexpr int16_t kAxisColour = 1;
constexpr int16_t kPointColour = 5;
constexpr int kPenDotted = 2;
constexpr int kAlignFormerNumber = 8;
constexpr double kPointSize = 5.0;

void AddPoint(CRBKCurves& drawing, double x, double y) {
  CCadEntity& e = *drawing.AddNew(nullptr);
  e.SetPoint(x, y, 0, 0, kPointSize, std::string(), 0.0);
  e.SetColor(kPointColour);
}

// The pen colour stays as AddNew left it unless the caller sets one on the returned entity, as
// AddAxis does and AddFormers does on request.
CCadEntity& AddDottedLine(CRBKCurves& drawing, CPoint2D p, CPoint2D q) {
  CCadEntity& e = *drawing.AddNew(nullptr);
  MakeLine(e, p, q);
  e.m_nPenStyle = kPenDotted;
  return e;
}

void AddAxis(CRBKCurves& drawing, double length) {
  AddDottedLine(drawing, {0.0, 0.0}, {length, 0.0}).SetColor(kAxisColour);
}

// The first build of a view takes its frame from the drawing as it stands.
void TakeFrame(CItemPreviewView& view, CRBKCurves& drawing) {
  // Later builds keep the stored extents, so the frame holds still while items are edited or
  // selected. Clearing the built flag makes the next build measure again and reload the image.
  if (view.m_state.built) return;
  view.m_pDocument->ClearRaster();
  drawing.InvalidateExtents();
  drawing.GetExtents(view.m_state.extents, false);
}

// A copy of the item's outline (highlighted when asked), then what follows it: a fairing's parts
// in the fairing's own view, a slot page's point at every item, a dialog record's nose point.
void AddItem(CRBKCurves& drawing, const CSweptItem& item, const SItemPreviewHost& host, bool highlight,
             bool dialogRecord) {
  const bool wing = IsWingKind(host.kind);
  const CCadEntity* outline = GetItemOutline(item, wing, host.topView);
  // An item without computed outlines gets no point either, since the return comes before both
  // point branches.
  if (!outline) return;
  const int index = drawing.AddCopy(*outline, nullptr, CRBKCurves::kCurrentLayer);
  if (highlight) drawing.GetAt(index)->SetRegionFillColor(kHighlightColour);
  // True for wing items in the side view and rudder items in the top view, the same test by which
  // GetItemOutline picks the profile region.
  const bool ownView = wing != host.topView;
  const CPoint2D nose = item.m_Profile.PosNasoMM;
  if (IsFairingKind(host.kind)) {
    // The cast is unchecked: with a fairing kind, the host's record must really be a CFairingItem.
    if (ownView) static_cast<const CFairingItem&>(item).DrawPartsOutlines(drawing);
    if (dialogRecord && ownView) AddPoint(drawing, nose.x, wing ? nose.y : 0.0);
  } else if (!host.record || (dialogRecord && wing)) {
    // Rudder items take y = 0 because their nose is marked on the axis. A rudder slot dialog gets
    // its point at the end of BuildItemPreview instead.
    AddPoint(drawing, nose.x, wing ? nose.y : 0.0);
  }
}

void AddFormers(CRBKCurves& drawing, const CProgetto& project, const CExtents2D& frame, bool coloured) {
  const double tick = GetPreviewLabelHeight(frame);
  const double base = frame.bottom - tick;
  double previousX = 0.0, y = base;
  for (int k = 0; k < project.m_Ordinate.GetSize(); ++k) {
    const double x = project.m_Ordinate.GetAt(k)->m_dStationX;
    // A number closer than half a label height to the one before steps down one height, otherwise
    // it returns to the base. With tick 10 and stations 100, 103, 106 and 120, the labels sit at
    // base, base - 10, base - 20 and base again.
    y = k > 0 && std::fabs(x - previousX) < tick / 2.0 ? y - tick : base;
    previousX = x;
    CCadEntity& line = AddDottedLine(drawing, {x, y}, {x, frame.top});
    if (coloured) line.SetColor(kAxisColour);
    CCadEntity& label = *drawing.AddNew(nullptr);
    label.SetText(platform::FormatC("%i", k + 1), CPoint2D(x, y), 0.0, 0.0, tick, kAlignFormerNumber,
                  CTextStyle());
  }
}

}  // namespace

CItemPreviewView::CItemPreviewView() : m_pDocument(std::make_unique<CDocCadData>()) {
  m_pDocument->AttachDrawing(std::string(), nullptr);
}

// Defined here because the header only forward-declares CDocCadData, and unique_ptr needs the
// complete type to delete it.
CItemPreviewView::~CItemPreviewView() = default;

const CCadEntity* GetItemOutline(const CSweptItem& item, bool wingItem, bool topView) {
  if (!item.m_Profile.geometryBuilt) return nullptr;
  if (wingItem != topView) return &item.m_Profile.m_Region;
  // A slot has no second region, so the cast yields null and the slot is not drawn in its other
  // view.
  const auto* fairing = dynamic_cast<const CFairingItem*>(&item);
  return fairing ? &fairing->m_Outline : nullptr;
}

bool ProjectHasRaster(const CProgetto& project) {
  return project.m_pDocCadData && !project.m_pDocCadData->m_Raster.m_strRasterFile.empty();
}

// Everything is drawn in fuselage coordinates and shifted onto the plan image in one move at the
// end, so the earlier steps ignore the offset.
void BuildItemPreview(CProgetto& project, CItemPreviewView& view, const SItemPreviewHost& host) {
  platform::WaitCursor wait;
  CRBKCurves& drawing = view.m_pDocument->GetDrawing();
  drawing.RemoveAll();
  drawing.InvalidateExtents();
  const bool fairing = IsFairingKind(host.kind), wing = IsWingKind(host.kind);

  const std::array<const CRBKCurves*, 2> outlines =
      host.topView ? std::array<const CRBKCurves*, 2>{&project.m_TopLeft, &project.m_TopRight}
                   : std::array<const CRBKCurves*, 2>{&project.m_SideUpper, &project.m_SideLower};
  for (const CRBKCurves* outline : outlines) drawing.Append(*outline, false, nullptr, false);
  // The drawing holds only the fuselage outlines at this point; run any later, this loop would
  // recolour the canopy slots and items too.
  for (int i = 0; i < drawing.GetSize(); ++i) drawing.GetAt(i)->SetColor(kOutlineColour);

  if (!host.topView)
    for (int i = 0; i < project.m_CanopySlots.GetSize(); ++i) {
      const CCanopySlot& slot = *project.m_CanopySlots.GetAt(i);
      if (slot.isValid) drawing.AddCopy(slot.m_Outline, nullptr, CRBKCurves::kCurrentLayer);
    }

  // The fairings' top view takes its frame before the fairings are drawn.
  const bool axisFirst = fairing && host.topView;
  if (axisFirst) {
    AddAxis(drawing, project.LunghezzaMM);
    TakeFrame(view, drawing);
  }

  const std::unique_ptr<ISweptItemList> list = GetItemList(project, host.kind);
  const bool dialog = host.record != nullptr;
  for (int i = 0; i < list->GetSize(); ++i) {
    // The dialog's record is drawn in place of the project record it edits; an index of -1 matches
    // nothing, so a new record appears beside all the others.
    if (dialog && i == host.editedIndex) continue;
    AddItem(drawing, *list->GetAt(i), host, !dialog && i == host.selected, false);
  }
  if (dialog) AddItem(drawing, *host.record, host, true, true);

  if (!axisFirst) {
    AddAxis(drawing, project.LunghezzaMM);
    TakeFrame(view, drawing);
  }
  // Needs the frame already taken, for the label height and base. The numbers hang below the
  // frame's bottom and do not enlarge it.
  AddFormers(drawing, project, view.m_state.extents, !fairing || host.topView);
  // The rudder dialogs mark the nose in the view their record is not drawn in by its own region,
  // whether the record is computed or not.
  if (dialog && !wing && (!fairing || !host.topView)) {
    // Read straight from the record, so the point appears even when AddItem returned early. A
    // rudder fairing's side view uses the real nose height, a rudder slot y = 0.
    const CPoint2D nose = host.record->m_Profile.PosNasoMM;
    AddPoint(drawing, nose.x, fairing ? nose.y : 0.0);
  }

  view.m_state.background = 0;
  view.m_state.offsetX = view.m_state.offsetY = 0.0;
  if (ProjectHasRaster(project)) {
    view.m_state.background = 1;
    view.m_state.offsetX = project.x1ImmagineFullMM;
    view.m_state.offsetY = host.topView ? project.yImmagineFullTopMM : project.yImmagineFullSideMM;
    // Loaded once per frame, paired with the ClearRaster in TakeFrame under the same flag.
    if (!view.m_state.built) {
      view.m_pDocument->m_Raster.m_strRasterFile = project.GetFullViewPath(1);
      view.m_pDocument->LoadRasterScaled(project.GetFullImageScale());
    }
    // The stored extents are not shifted: with an x offset of 40, a former at 100 is drawn at 140
    // while the frame keeps its fuselage coordinates. The drawing is refilled from empty each
    // time, so offsets do not add up.
    drawing.MoveAll(view.m_state.offsetX, view.m_state.offsetY);
    drawing.InvalidateExtents();
  }
  // Set last, because both TakeFrame and the image loading above test it during the first build.
  view.m_state.built = 1;
}

void ShowItemPreview(CChildCadViewer& viewer, CItemPreviewView& view) {
  ShowPreviewInViewer(viewer, *view.m_pDocument, view.m_state);
}
