// The selected former dialog's roads: roundings, custom splines, copies between formers and the
// former's background picture.
#include <algorithm>
#include <filesystem>

#include "documents/DocCadData.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Ordinata.h"
#include "project/Progetto.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "ui/InputValueDlg.h"
#include "wizard/ChildViewOrdinate.h"
#include "wizard/DialEditOrdinata.h"

namespace {

// Carries out the edits on the former being edited: choosing or copying its upper and lower
// roundings, building custom splines, and attaching, resizing or dropping its background picture.
// Rounding commands check the former's type first, take an undo step before the first change, and
// then recompute everything through FullRefresh. Copying all settings and the picture commands
// take no undo step here; they raise formersChanged on the project instead, and the picture
// commands redraw only the dialog's drawing. The axis ratio measured after a picture is set is the
// one later width changes work from.
constexpr unsigned kMsgOpenFailed = 63908;

// The spline travels only with the custom kind. For other kinds the target keeps its own stored
// spline, which UseCustomSpline can later offer to reuse.
void CopyRounding(COrdinata& to, const COrdinata& from, bool upper) {
  if (upper) {
    to.TipoRound0 = from.TipoRound0;
    if (to.TipoRound0 == kRoundCustom) to.m_UpperSpline.Copy(from.m_UpperSpline);
  } else {
    to.TipoRound1 = from.TipoRound1;
    if (to.TipoRound1 == kRoundCustom) to.m_LowerSpline.Copy(from.m_LowerSpline);
  }
}

}  // namespace

bool CDialEditOrdinata::s_bImageNoteShown = false;

// ---- Roundings and copies ----

void CDialEditOrdinata::SetRounding(bool upper, int kind) {
  COrdinata* f = Edited();
  if (!f || f->TipoOrdinata != kFormerQuadrilateral) return;
  // The undo step must come before the assignment, or it would hold the new rounding instead of
  // the old one.
  m_pProgetto->PushUndo();
  (upper ? f->TipoRound0 : f->TipoRound1) = kind;
  FullRefresh();
  UpdateCommands();
  ResetCanvas();
}

// A set m_askControlPoints replaces the built-in prompt entirely. In the built-in prompt, value
// changes only on OK, so a cancel leaves the caller's number as it was.
bool CDialEditOrdinata::AskControlPoints(int& value) {
  if (m_askControlPoints) return m_askControlPoints(value);
  CInputValueExDlg dlg(this);
  dlg.m_strLabel1446 = platform::LoadString("DLG_EDITORD_COUNT_PROMPT");
  dlg.m_strLabel1443 = platform::LoadString("DLG_EDITORD_COUNT_REMARK");
  dlg.m_nValue = value;
  if (dlg.exec() != QDialog::Accepted) return false;
  value = dlg.m_nValue;
  return true;
}

void CDialEditOrdinata::UseCustomSpline(bool upper) {
  COrdinata* f = Edited();
  if (!f || f->TipoOrdinata != kFormerQuadrilateral) return;
  int32_t& kind = upper ? f->TipoRound0 : f->TipoRound1;
  // A side that is already custom returns before any question, so its spline is not rebuilt and no
  // undo step is added.
  if (kind == kRoundCustom) return;
  const CCustomSpline& spline = upper ? f->m_UpperSpline : f->m_LowerSpline;
  bool make = true;
  // Answering Yes keeps the stored points and skips the count prompt; with no stored points the
  // question is not asked and a new spline is made.
  if (spline.GetSize() > 0 &&
      platform::MessageBox(platform::LoadString("DLG_EDITORD_KEEP_SPLINE"), platform::MsgIcon::Question,
                           platform::MsgButtons::YesNo) == platform::IDYES)
    make = false;
  int n = 0;
  if (make) {
    const char* key = upper ? "NumUpperControlPoints" : "NumLowerControlPoints";
    int value = CIniFile().GetInt(kRoundingSection, key, 3);
    if (!AskControlPoints(value)) return;
    // The number is stored as entered, before clamping: -2 is remembered as -2 and offered next
    // time, while n becomes 0.
    CIniFile().WriteInt(kRoundingSection, key, value);
    // A negative count makes none; a count above the limit is taken as the limit.
    n = std::clamp(value, 0, kMaxControlPoints);
  }
  // Placed after both prompts, so cancelling the count leaves neither an undo step nor a changed
  // former.
  m_pProgetto->PushUndo();
  if (make) {
    if (upper)
      f->MakeUpperSplineFromShape(n);
    else
      f->MakeLowerSplineFromShape(n);
  }
  // Set only after the spline is made, so the former still has its previous rounding kind while
  // the points are derived from its shape.
  kind = kRoundCustom;
  FullRefresh();
  UpdateCommands();
  ResetCanvas();
}

void CDialEditOrdinata::CopyRoundingHere(bool upper) {
  const std::vector<int> rows = GetSelectedRows();
  // The source must be exactly one selected row other than the edited former; the copy runs from
  // that row into the edited one.
  if (rows.size() != 1 || rows[0] == m_nEdited) return;
  COrdinata* f = Edited();
  const COrdinata* from = m_pProgetto->m_Ordinate.GetAt(rows[0]);
  if (!f || !from || f->TipoOrdinata != kFormerQuadrilateral || from->TipoOrdinata != kFormerQuadrilateral)
    return;
  m_pProgetto->PushUndo();
  CopyRounding(*f, *from, upper);
  FullRefresh();
  UpdateCommands();
}

void CDialEditOrdinata::MultipleCopyRounding(bool upper) {
  const std::vector<int> rows = GetSelectedRows();
  // Two or more selected rows always include one besides the edited former, so only a single
  // selection needs comparing with m_nEdited.
  const bool others = (rows.size() == 1 && rows[0] != m_nEdited) || rows.size() >= 2;
  const COrdinata* f = Edited();
  if (!others || !f || f->TipoOrdinata != kFormerQuadrilateral) return;
  m_pProgetto->PushUndo();
  for (const int r : rows) {
    COrdinata* to = m_pProgetto->m_Ordinate.GetAt(r);
    if (r == m_nEdited || !to || to->TipoOrdinata != kFormerQuadrilateral) continue;
    CopyRounding(*to, *f, upper);
  }
  FullRefresh();
  UpdateCommands();
}

void CDialEditOrdinata::CopyAllSettings() {
  const COrdinata* f = Edited();
  if (!f) return;
  const int last = m_pProgetto->m_Ordinate.GetSize() - 1;
  bool copied = false;
  for (const int r : GetSelectedRows()) {
    COrdinata* to = m_pProgetto->m_Ordinate.GetAt(r);
    if (r == m_nEdited || !to) continue;
    // The first and last formers receive the shape values but keep their own interpolation
    // settings. With five formers, rows 0 and 4 are the ends.
    const bool end = r == 0 || r == last;
    to->TipoOrdinata = f->TipoOrdinata;
    if (f->TipoOrdinata == kFormerQuadrilateral) {
      to->TipoRound0 = f->TipoRound0;
      to->TipoRound1 = f->TipoRound1;
      // Unlike CopyRounding, both splines are copied whatever the rounding kinds, replacing any
      // the target had stored.
      to->m_UpperSpline.Copy(f->m_UpperSpline);
      to->m_LowerSpline.Copy(f->m_LowerSpline);
      for (int k = 0; k < 4; ++k) to->m_RaggioPerc[k] = f->m_RaggioPerc[k];
      to->SlantAngle = f->SlantAngle;
      if (!end) {
        for (int k = 0; k < 4; ++k) to->TipoInterpRaggio[k] = f->TipoInterpRaggio[k];
        to->InterpSlantAngle = f->InterpSlantAngle;
      }
    } else {
      to->OffsetYPuntoRaccordoPerc = f->OffsetYPuntoRaccordoPerc;
      if (!end) to->TipoInterpOffsetYPuntoRaccordo = f->TipoInterpOffsetYPuntoRaccordo;
    }
    copied = true;
  }
  // No undo step holds this copy: the formers dialog must ask before its Cancel drops it.
  if (copied) m_pProgetto->formersChanged = 1;
  FullRefresh();
  UpdateCommands();
}

// ---- Background picture ----

void CDialEditOrdinata::ComputeAxisRatio() {
  // The ratio is the upper axis point's x as a fraction of the picture width: x = 300 in a 1200
  // pixel picture gives 0.25. Without a picture width the previous ratio stays, which also avoids
  // dividing by zero.
  const COrdinata* f = Edited();
  if (f && (f->ImageWidth >= 1 || f->ImageHeight >= 1) && f->ImageWidth != 0)
    m_dAxisRatio = static_cast<double>(f->PuntoUpperImmaginePixel.x) / f->ImageWidth;
}

void CDialEditOrdinata::SetBackgroundImage() {
  COrdinata* f = Edited();
  if (!f || !m_runFormerImageDlg) return;
  std::string path;
  if (!platform::GetUserInterface().PromptOpenFile(g_strImagesFolder + "*.gif", "*.gif",
                                                   platform::LoadString("DLG_EDITORD_IMAGE_FILTER"), &path))
    return;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    platform::MessageBox(platform::LoadString(kMsgOpenFailed) + " '" + path + "'", platform::MsgIcon::Stop);
    return;
  }
  const std::string working = f->GetBackgroundImagePath(*m_pProgetto, true, true);
  CIntPoint upper, lower;
  if (!m_runFormerImageDlg(path, working, upper, lower)) return;
  int width = 0, height = 0;
  // The size is read from the working picture the dialog wrote, not from the chosen file. If that
  // fails, the former's picture fields remain unchanged.
  if (!CProgetto::GetImageSize(working, width, height)) return;
  m_pProgetto->formersChanged = 1;
  f->PuntoUpperImmaginePixel = upper;
  f->PuntoLowerImmaginePixel = lower;
  f->ImageWidth = width;
  f->ImageHeight = height;
  RefreshDrawing();
  m_pCanvas->ZoomCanvasExtents();
  // Must follow the assignments above, since it reads the new axis point and width from the
  // former.
  ComputeAxisRatio();
  UpdateCommands();
  if (!s_bImageNoteShown) {
    s_bImageNoteShown = true;
    platform::MessageBox(platform::LoadString("DLG_EDITORD_IMAGE_NOTE"), platform::MsgIcon::Information);
  }
}

void CDialEditOrdinata::DeleteBackgroundImage() {
  COrdinata* f = Edited();
  if (!f || !m_pDocument) return;
  m_pDocument->ClearRaster();
  // Zero sizes mark the former as having no picture; ComputeAxisRatio then leaves its ratio alone.
  f->PuntoUpperImmaginePixel = CIntPoint();
  f->PuntoLowerImmaginePixel = CIntPoint();
  f->ImageWidth = f->ImageHeight = 0;
  RefreshDrawing();
  m_pCanvas->ZoomCanvasExtents();
  UpdateCommands();
  m_pProgetto->formersChanged = 1;
}

void CDialEditOrdinata::ChangeImageWidth(double percent) {
  COrdinata* f = Edited();
  // A false result means no redraw and no changed flag. On success the canvas is redrawn without
  // fitting the view again, unlike after setting or deleting a picture.
  if (!f || !f->AdjustBackgroundImageWidth(*m_pProgetto, m_dAxisRatio, percent)) return;
  RefreshDrawing();
  m_pCanvas->RedrawCanvas();
  m_pProgetto->formersChanged = 1;
}
