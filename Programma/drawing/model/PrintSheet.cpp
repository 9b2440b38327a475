// Print sheets (kind 28): the record, its stream form, the frame geometry, the page tiles, the
// frame drawing and the current-sheet rules of a drawing.
#include "drawing/model/PrintSheet.h"

#include <algorithm>
#include <cmath>

#include "drawing/model/CadEntity.h"
#include "drawing/model/PrintTiling.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "kernel/GkEdgeEval.h"
#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"

using namespace platform;

namespace {

constexpr unsigned kIdsDefaultSheetName = 63266;
constexpr unsigned kIdsDefaultSheetDescription = 63923;
constexpr unsigned kIdsPrintDriverProblem = 63890;
constexpr double kInchesPerMm = 0.03937007874015748;
// The largest side of a raster image in pixels, a third of the int range.
constexpr double kMaxImageSide = 715827882.0;
constexpr double kZero = 1e-7;
// More page tiles than this are not shown: the grid would only hide the drawing.
constexpr long long kMaxTiles = 10000;
constexpr uint32_t kFrameColour = 0x0000FF;
constexpr uint32_t kFrameDotColour = 0xFFFFFF;

void WriteBool(CBinaryStream& file, uint8_t v) { WriteUInt8(file, v); }

// Rectangle (left, top), (right, top), (right, bottom), (left, bottom), closed.
void AddClosedRectangle(CCadEntity& entity, double left, double top, double right, double bottom) {
  entity.AddPoint(left, top);
  entity.AddPoint(right, top);
  entity.AddPoint(right, bottom);
  entity.AddPoint(left, bottom);
  entity.AddPoint(left, top);
}

}  // namespace

// ---- Record

CPrintSheetData::CPrintSheetData() : m_pTileDrawing(std::make_unique<CRBKCurves>()) {
  GetPrinterService().GetDefaultDevMode(m_DevMode);
}

CPrintSheetData::~CPrintSheetData() { FreeTileDrawing(); }

CPrintSheetData::CPrintSheetData(const CPrintSheetData& source) : CEntityData() { *this = source; }

CPrintSheetData& CPrintSheetData::operator=(const CPrintSheetData& source) {
  if (&source == this) return *this;
  FreeTileDrawing();
  m_strName = source.m_strName;
  m_strDescription = source.m_strDescription;
  m_bDefaultSheet = source.m_bDefaultSheet;
  m_bFitToDrawing = source.m_bFitToDrawing;
  m_bCurrent = source.m_bCurrent;
  m_strPaperFormat = source.m_strPaperFormat;
  m_bFormatRotated = source.m_bFormatRotated;
  m_dAreaWidth = source.m_dAreaWidth;
  m_dAreaHeight = source.m_dAreaHeight;
  m_ptCenter = source.m_ptCenter;
  m_dRotation = source.m_dRotation;
  m_bClipToArea = source.m_bClipToArea;
  m_bCentered = source.m_bCentered;
  m_dLeftMargin = source.m_dLeftMargin;
  m_dBottomMargin = source.m_dBottomMargin;
  m_dScale = source.m_dScale;
  m_dMmPerUnit = source.m_dMmPerUnit;
  m_dOverlapX = source.m_dOverlapX;
  m_dOverlapY = source.m_dOverlapY;
  m_bFanfold = source.m_bFanfold;
  m_bPatchworkMarkers = source.m_bPatchworkMarkers;
  m_bFirstTileTopLeft = source.m_bFirstTileTopLeft;
  m_DevMode = source.m_DevMode;
  m_bPrintToRaster = source.m_bPrintToRaster;
  m_strRasterFile = source.m_strRasterFile;
  m_strRasterType = source.m_strRasterType;
  m_nRasterColors = source.m_nRasterColors;
  m_nRasterResolution = source.m_nRasterResolution;
  m_dRasterMarginX = source.m_dRasterMarginX;
  m_dRasterMarginY = source.m_dRasterMarginY;
  m_bForceBlack = source.m_bForceBlack;
  CRBKCurves& tiles = GetTileDrawing();
  m_bTilesBuilt = source.m_bTilesBuilt;
  if (source.m_pTileDrawing)
    for (int i = 0; i < source.m_pTileDrawing->GetSize(); ++i)
      tiles.AddCopy(*source.m_pTileDrawing->GetAt(i), nullptr, CRBKCurves::kKeepLayer);
  return *this;
}

std::unique_ptr<CEntityData> CPrintSheetData::Clone() const {
  return std::make_unique<CPrintSheetData>(*this);
}

void CPrintSheetData::Write(CBinaryStream& file, const CCadEntity& owner, std::string_view) const {
  owner.WritePath(file);
  Write(file);
}

bool CPrintSheetData::Read(CBinaryStream& file, CCadEntity& owner, const CEntityReadContext&) {
  owner.ReadPath(file);
  Read(file);
  return true;
}

void CPrintSheetData::TransformPoints(const CPlaneStep& step) {
  // In fit-to-drawing mode the area follows the drawing's extents, not its own centre.
  if (m_bFitToDrawing != 1) step(&m_ptCenter);
}

void CPrintSheetData::FreeTileDrawing() {
  m_pTileDrawing.reset();
  m_bTilesBuilt = false;
}

CRBKCurves& CPrintSheetData::GetTileDrawing() {
  if (!m_pTileDrawing) m_pTileDrawing = std::make_unique<CRBKCurves>();
  return *m_pTileDrawing;
}

void CPrintSheetData::Write(CBinaryStream& file) const {
  WriteStringToFile(file, m_strName);
  WriteStringToFile(file, m_strDescription);
  WriteBool(file, m_bDefaultSheet);
  WriteBool(file, m_bFitToDrawing);
  WriteBool(file, m_bCurrent);
  WriteStringToFile(file, m_strPaperFormat);
  WriteBool(file, m_bFormatRotated);
  WriteDouble(file, m_dAreaWidth);
  WriteDouble(file, m_dAreaHeight);
  WriteDouble(file, m_ptCenter.x);
  WriteDouble(file, m_ptCenter.y);
  WriteDouble(file, m_dRotation);
  WriteBool(file, m_bClipToArea);
  WriteBool(file, m_bCentered);
  WriteDouble(file, m_dLeftMargin);
  WriteDouble(file, m_dBottomMargin);
  WriteDouble(file, m_dScale);
  WriteDouble(file, m_dMmPerUnit);
  WriteDouble(file, m_dOverlapX);
  WriteDouble(file, m_dOverlapY);
  WriteBool(file, m_bFanfold);
  WriteBool(file, m_bPatchworkMarkers);
  WriteBool(file, m_bFirstTileTopLeft);
  file.Write(m_DevMode.data(), m_DevMode.size());
  WriteBool(file, m_bPrintToRaster);
  WriteStringToFile(file, m_strRasterFile);
  WriteStringToFile(file, m_strRasterType);
  WriteInt16(file, m_nRasterColors);
  WriteInt16(file, m_nRasterResolution);
  WriteDouble(file, m_dRasterMarginX);
  WriteDouble(file, m_dRasterMarginY);
  WriteBool(file, m_bForceBlack);
}

void CPrintSheetData::Read(CBinaryStream& file) {
  m_strName = ReadStringFromFile(file);
  m_strDescription = ReadStringFromFile(file);
  m_bDefaultSheet = ReadUInt8(file);
  m_bFitToDrawing = ReadUInt8(file);
  m_bCurrent = ReadUInt8(file);
  m_strPaperFormat = ReadStringFromFile(file);
  m_bFormatRotated = ReadUInt8(file);
  m_dAreaWidth = ReadDouble(file);
  m_dAreaHeight = ReadDouble(file);
  m_ptCenter.x = ReadDouble(file);
  m_ptCenter.y = ReadDouble(file);
  m_dRotation = ReadDouble(file);
  m_bClipToArea = ReadUInt8(file);
  m_bCentered = ReadUInt8(file);
  m_dLeftMargin = ReadDouble(file);
  m_dBottomMargin = ReadDouble(file);
  m_dScale = ReadDouble(file);
  m_dMmPerUnit = ReadDouble(file);
  m_dOverlapX = ReadDouble(file);
  m_dOverlapY = ReadDouble(file);
  m_bFanfold = ReadUInt8(file);
  m_bPatchworkMarkers = ReadUInt8(file);
  m_bFirstTileTopLeft = ReadUInt8(file);
  file.ReadExact(m_DevMode.data(), m_DevMode.size());
  m_bPrintToRaster = ReadUInt8(file);
  m_strRasterFile = ReadStringFromFile(file);
  m_strRasterType = ReadStringFromFile(file);
  m_nRasterColors = ReadInt16(file);
  m_nRasterResolution = ReadInt16(file);
  m_dRasterMarginX = ReadDouble(file);
  m_dRasterMarginY = ReadDouble(file);
  m_bForceBlack = ReadUInt8(file);
}

double CPrintSheetData::PaperToDrawing(double length) const { return length / m_dMmPerUnit * m_dScale; }

double CPrintSheetData::DrawingToPaper(double length) const { return length * m_dMmPerUnit / m_dScale; }

bool CPrintSheetData::GetPrinterPageSize(double* width, double* height, bool* landscape) const {
  if (m_bPrintToRaster == 1) return false;
  IPrinterService& printer = GetPrinterService();
  // A printer that cannot be selected is reported; the page then comes from the application's
  // printer as it stands.
  printer.SelectPrinter(m_DevMode, true);
  double w = 0.0, h = 0.0;
  if (printer.GetPageSizeMm(w, h)) {
    *width = w;
    *height = h;
    *landscape = GetDevModeOrientation(m_DevMode) == kOrientationLandscape;
  } else {
    *width = *height = 100.0;
    *landscape = true;
    MessageBox(kIdsPrintDriverProblem, MsgIcon::Stop);
  }
  return true;
}

void CPrintSheetData::GetImageSizeInPixels(int* width, int* height, int* marginX, int* marginY) const {
  const double k = m_nRasterResolution * kInchesPerMm;
  // Lengths read from a file may be anything: the pixels stay within a range whose sums fit.
  auto pixels = [k](double mm) {
    const double v = k * mm + 0.5;
    return v >= 0.0 ? static_cast<int>(std::min(v, kMaxImageSide)) : 0;
  };
  *width = pixels(m_dAreaWidth);
  *height = pixels(m_dAreaHeight);
  *marginX = pixels(m_dRasterMarginX);
  *marginY = pixels(m_dRasterMarginY);
}

// ---- Entity operations

CPrintSheetData* CCadEntity::GetPrintSheet() { return KindData<CPrintSheetData>({KIND_PRINT_AREA}); }
const CPrintSheetData* CCadEntity::GetPrintSheet() const {
  return KindData<CPrintSheetData>({KIND_PRINT_AREA});
}

int CCadEntity::IsCurrentPrintSheet() const {
  if (m_nKind != KIND_PRINT_AREA) return 0;
  const CPrintSheetData* sheet = GetPrintSheet();
  return sheet && sheet->m_bCurrent == 1 ? 1 : 0;
}

void CCadEntity::SetPrintSheetFlag(bool current) {
  if (CPrintSheetData* sheet = GetPrintSheet()) sheet->m_bCurrent = current ? 1 : 0;
}

void CCadEntity::MakeDefaultPrintSheet(CRBKCurves* drawing) {
  FreeGeometry();
  if (!dynamic_cast<CPrintSheetData*>(m_pData.get())) m_pData = std::make_unique<CPrintSheetData>();
  auto* sheet = static_cast<CPrintSheetData*>(m_pData.get());
  m_nLayer = kPrintSheetLayer;
  sheet->m_strName = LoadString(kIdsDefaultSheetName);
  sheet->m_strDescription = LoadString(kIdsDefaultSheetDescription);
  sheet->m_bDefaultSheet = 1;
  sheet->m_bFitToDrawing = 1;
  sheet->m_bCurrent = 1;
  sheet->m_strPaperFormat.clear();
  sheet->m_bFormatRotated = 0;
  sheet->m_dAreaWidth = sheet->m_dAreaHeight = 0.0;
  sheet->m_dRotation = 0.0;
  sheet->m_bCentered = 1;
  sheet->m_dLeftMargin = sheet->m_dBottomMargin = 0.0;
  sheet->m_dScale = 1.0;
  sheet->m_dMmPerUnit = drawing ? drawing->m_dMmPerUnit : 1.0;
  m_nKind = KIND_PRINT_AREA;
  RegeneratePrintSheet(drawing, nullptr);
  SetModified(true);
  InvalidateCaches();
}

void CCadEntity::RegeneratePrintSheet(CRBKCurves* drawing, CRenderContext* context) {
  CPrintSheetData* sheet = GetPrintSheet();
  if (!sheet) return;
  m_nLayer = kPrintSheetLayer;
  FreeGeometry();
  sheet->GetTileDrawing().RemoveAll();
  sheet->m_bTilesBuilt = false;
  if (drawing) sheet->m_dMmPerUnit = drawing->m_dMmPerUnit;

  if (sheet->m_bFitToDrawing == 1) {
    // Fit mode needs the drawing; without one the area is the empty drawing's.
    CExtents2D e;
    if (drawing) drawing->GetExtents(e, false);
    if (context) {
      const CExtents2D& w = context->m_shownExtents;
      if (w.Width() > kZero || w.Height() > kZero) {
        if (e.Width() < kZero && e.Height() < kZero)
          e = w;
        else
          e.Union(e, w);
      }
    }
    if (e.Width() < kZero && e.Height() < kZero) {
      e.left = 0.0;
      e.bottom = 0.0;
      e.right = 10.0;
      e.top = 10.0;
    }
    sheet->m_ptCenter = e.GetCenter();
    const double mmPerUnit = drawing ? drawing->m_dMmPerUnit : sheet->m_dMmPerUnit;
    sheet->m_dAreaWidth = e.Width() * mmPerUnit / sheet->m_dScale;
    sheet->m_dAreaHeight = e.Height() * mmPerUnit / sheet->m_dScale;
    sheet->m_strPaperFormat.clear();
    // The rotation is not applied in this mode.
    AddClosedRectangle(*this, e.left, e.top, e.right, e.bottom);
    return;
  }

  const double hw = sheet->PaperToDrawing(sheet->m_dAreaWidth) * 0.5;
  const double hh = sheet->PaperToDrawing(sheet->m_dAreaHeight) * 0.5;
  const double cx = sheet->m_ptCenter.x, cy = sheet->m_ptCenter.y;
  AddClosedRectangle(*this, cx - hw, cy + hh, cx + hw, cy - hh);
  if (std::fabs(sheet->m_dRotation) > kZero) RotatePath(sheet->m_ptCenter, sheet->m_dRotation);
}

void CCadEntity::RefreshPrintSheet(CRBKCurves* drawing, CRenderContext* context) {
  const CPrintSheetData* sheet = GetPrintSheet();
  if (sheet && (sheet->m_bFitToDrawing == 1 || !m_pPath)) RegeneratePrintSheet(drawing, context);
}

void CCadEntity::BuildPrintSheetTiles(CRenderContext*) {
  CPrintSheetData* sheet = GetPrintSheet();
  if (!sheet) return;
  CRBKCurves& tiles = sheet->GetTileDrawing();
  tiles.RemoveAll();
  sheet->m_bTilesBuilt = true;
  double pageWidth = 0.0, pageHeight = 0.0;
  bool landscape = false;
  // A sheet printing to a raster file has no printer page: no tiles.
  if (!sheet->GetPrinterPageSize(&pageWidth, &pageHeight, &landscape)) return;
  const CPrintTiling tiling(
      sheet->m_ptCenter, sheet->PaperToDrawing(sheet->m_dAreaWidth),
      sheet->PaperToDrawing(sheet->m_dAreaHeight), sheet->PaperToDrawing(pageWidth),
      sheet->PaperToDrawing(pageHeight), landscape, sheet->PaperToDrawing(sheet->m_dOverlapX),
      sheet->PaperToDrawing(sheet->m_dOverlapY), sheet->m_bFanfold != 0, sheet->m_bCentered != 0,
      -sheet->PaperToDrawing(sheet->m_dLeftMargin), -sheet->PaperToDrawing(sheet->m_dBottomMargin));
  const int nx = tiling.GetNumTilesX(), ny = tiling.GetNumTilesY();
  if (static_cast<long long>(nx) * ny > kMaxTiles) return;
  const double x0 = tiling.GetOffsetX(), y0 = tiling.GetOffsetY();
  const double sx = tiling.GetStepX(), sy = tiling.GetStepY();
  const CExtents2D area = tiling.GetArea();
  const double tw = sheet->PaperToDrawing(pageWidth), th = sheet->PaperToDrawing(pageHeight);
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      CCadEntity* tile = tiles.AddNew(nullptr);
      const double left = area.left + x0 + i * sx, bottom = area.bottom + y0 + j * sy;
      tile->m_nKind = KIND_POLYLINE;
      AddClosedRectangle(*tile, left, bottom + th, left + tw, bottom);
      tile->SetColor(1);
      tile->SetSelected(true, 0);
      if (std::fabs(sheet->m_dRotation) > kZero) tile->RotatePath(sheet->m_ptCenter, sheet->m_dRotation);
    }
  }
  tiles.RecalcExtents(false);
}

int CCadEntity::DrawPrintSheetFrame(CRenderContext& context) {
  CPrintSheetData* sheet = GetPrintSheet();
  if (!sheet) return 0;
  m_wFlags &= ~ENTITY_DRAWN;
  SetSelected(false, 1);
  if (!context.m_bDrawPrintSheet) {
    // The ordinary pass paints nothing; it keeps the first current sheet in array order current.
    if (context.m_nPrintSheetId == 0) {
      if (sheet->m_bCurrent == 1)
        context.m_nPrintSheetId = m_nId;
      else
        sheet->m_bCurrent = 0;
    } else if (sheet->m_bCurrent == 1 && m_nId != context.m_nPrintSheetId) {
      sheet->m_bCurrent = 0;
    }
    return 0;
  }
  CRBKCurves& tiles = sheet->GetTileDrawing();
  if (context.m_bDrawSheetContents) {
    if (!sheet->m_bTilesBuilt) BuildPrintSheetTiles(&context);
    for (int i = 0; i < tiles.GetSize(); ++i) tiles.GetAt(i)->Draw(context);
  } else {
    tiles.RemoveAll();
    sheet->m_bTilesBuilt = false;
  }
  if (!m_pPath || !context.m_pMapping || !context.m_pDC) return 0;
  context.SelectPen(PS_SOLID, 4, kFrameColour);
  DrawPathDirect(context, *context.m_pMapping);
  context.SelectPen(PS_DOT, 0, kFrameDotColour);
  DrawPathDirect(context, *context.m_pMapping);
  m_wFlags |= ENTITY_DRAWN;
  if (context.m_bSelectPrintSheet) SetSelected(true, 1);
  return 1;
}

// ---- Drawing operations

void CRBKCurves::SetCurrentPrintSheet(int32_t id) {
  for (int i = 0; i < GetSize(); ++i) {
    CCadEntity* e = GetAt(i);
    if (e->GetType() != KIND_PRINT_AREA) continue;
    if (e->IsCurrentPrintSheet()) e->SetPrintSheetFlag(false);
    if (e->GetId() == id) e->SetPrintSheetFlag(true);
  }
}

void CRBKCurves::NormalizePrintSheets(CRenderContext* context) {
  bool any = false, anyCurrent = false;
  int32_t firstId = 0, currentId = 0;
  for (int i = 0; i < GetSize(); ++i) {
    CCadEntity* e = GetAt(i);
    if (e->GetType() != KIND_PRINT_AREA) continue;
    e->RegeneratePrintSheet(this, context);
    if (!any) {
      any = true;
      firstId = e->GetId();
    }
    if (!e->IsCurrentPrintSheet()) continue;
    if (!anyCurrent) {
      anyCurrent = true;
      currentId = e->GetId();
    } else if (e->GetId() != currentId) {
      e->SetPrintSheetFlag(false);
    }
  }
  if (any && !anyCurrent) SetCurrentPrintSheet(firstId);
}

bool CRBKCurves::EnsurePrintSheet(int32_t& id) {
  id = 0;
  bool found = false;
  int32_t firstId = 0;
  for (int i = 0; i < GetSize(); ++i) {
    CCadEntity* e = GetAt(i);
    if (e->GetType() != KIND_PRINT_AREA) continue;
    if (!found) {
      found = true;
      firstId = e->GetId();
    }
    if (e->IsCurrentPrintSheet()) id = e->GetId();
  }
  if (!found) {
    CCadEntity* sheet = AddNew(nullptr);
    sheet->MakeDefaultPrintSheet(this);
    id = sheet->GetId();
    return true;
  }
  if (id == 0) id = firstId;
  return false;
}
