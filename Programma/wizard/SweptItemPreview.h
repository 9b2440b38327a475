// The 2D previews of the fairings and slots pages and dialogs: the fuselage outlines of one view,
// the canopy slots (side view), the items as regions with the page's selected row or the dialog's
// record highlighted, the axis, the formers' stations and numbers, over the composed plan image.
#pragma once

#include <memory>

#include "drawing/model/Extents2D.h"
#include "wizard/ItemPreview.h"
#include "wizard/SweptItemFields.h"

class CCadEntity;
class CChildCadViewer;
class CDocCadData;
class CProgetto;
class CSweptItem;

// One view of a host: its own document and what the host keeps of it between builds (the built
// flag is cleared when a page becomes active).
struct CItemPreviewView {
  CItemPreviewView();
  ~CItemPreviewView();
  CItemPreviewView(const CItemPreviewView&) = delete;
  CItemPreviewView& operator=(const CItemPreviewView&) = delete;

  std::unique_ptr<CDocCadData> m_pDocument;
  CPreviewViewState m_state;
};

// What a host draws: its kind and view; a page's selected list index (-1 none); a dialog's record
// and the index of the project record it edits (-1 for a new one), which is left out.
struct SItemPreviewHost {
  ESweptItemKind kind = ESweptItemKind::wingSlot;
  bool topView = false;
  int selected = -1;
  const CSweptItem* record = nullptr;
  int editedIndex = -1;
};

// The item's outline region in the view: the profile region in the item's own view (side for
// wing items, top for rudder items), a fairing's other region in the other view; null when the
// item has no computed outlines.
const CCadEntity* GetItemOutline(const CSweptItem& item, bool wingItem, bool topView);

// Rebuilds the view's drawing; the project's records are never changed. The four slot variants
// and the fairing views differ only by the host's kind, view and page or dialog role.
void BuildItemPreview(CProgetto& project, CItemPreviewView& view, const SItemPreviewHost& host);
// Shows the view in the control: with a plan image the fixed area is the frame moved by the offset
// and grown by 5 percent on each side and the read-out counts from the fuselage origin; without one
// the control fits the whole drawing. Then the control is laid out and redrawn.
void ShowItemPreview(CChildCadViewer& viewer, CItemPreviewView& view);
// Whether the project drawing document holds a raster background image.
bool ProjectHasRaster(const CProgetto& project);
