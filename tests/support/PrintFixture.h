// Helpers of the printing tests: a document with a print sheet (lines through AddLine).
#pragma once

#include <memory>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "support/DocTestSupport.h"

// A drawing document with a manual print sheet of the area (paper mm) centred at (cx, cy), 1 : 1.
struct PrintDocument {
  explicit PrintDocument(double width = 190.0, double height = 277.0, double cx = 0.0, double cy = 0.0) {
    data.AttachDrawing(std::string(), nullptr);
    sheet = data.m_pDrawing->AddNew(nullptr);
    sheet->MakeDefaultPrintSheet(data.m_pDrawing.get());
    CPrintSheetData& r = Record();
    r.m_bFitToDrawing = 0;
    r.m_ptCenter = CPoint2D(cx, cy);
    r.m_dAreaWidth = width;
    r.m_dAreaHeight = height;
    sheet->RegeneratePrintSheet(data.m_pDrawing.get(), nullptr);
  }
  CPrintSheetData& Record() { return *sheet->GetPrintSheet(); }
  CRBKCurves& Drawing() { return *data.m_pDrawing; }

  CDocCadData data;
  CCadEntity* sheet = nullptr;
};
