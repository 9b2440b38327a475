// Drawing passes of document models: a model draws the current print sheet when the pass asks
// for it, the listed models of a document never do.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "DrawPass.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/MessageRecorder.h"
#include "platform/PrinterService.h"
#include "support/DocTestSupport.h"

namespace {

class DocDraw : public DocTest {
 protected:
  platform::ScopedFakePrinter m_printer;
  platform::ScopedMessageRecorder m_messages;
};

// A model holding a line and its current print sheet; sheetId receives the sheet's id.
std::unique_ptr<CDocCadData> ModelWithSheet(int32_t& sheetId) {
  auto doc = std::make_unique<CDocCadData>();
  doc->AttachDrawing(std::string(), nullptr);
  AddLine(doc->GetDrawing(), 10, 50, 90, 50).m_nColor = 5;
  EXPECT_TRUE(doc->GetDrawing().EnsurePrintSheet(sheetId));
  return doc;
}

bool SheetDrawn(CDocCadData& doc, int32_t id) {
  return (doc.GetDrawing().FindById(id)->m_wFlags & ENTITY_DRAWN) != 0;
}

}  // namespace

TEST_F(DocDraw, ModelDrawsItsSheetListedModelsDoNot) {
  int32_t id = 0;
  std::unique_ptr<CDocCadData> doc = ModelWithSheet(id);
  {
    Pass pass(100, 100, 1.0, 0.0, 100.0, Qt::white);
    pass.ctx.m_bDrawPrintSheet = true;
    pass.ctx.m_nPrintSheetId = id;
    doc->Draw(pass.ctx);
    EXPECT_TRUE(SheetDrawn(*doc, id)) << "the document's own pass draws its sheet";
  }

  CDocCadDataArray models;
  models.push_back(std::move(doc));
  CDocCadData& listed = *models[0];
  QRgb linePixel[2] = {};
  for (bool colourPerModel : {false, true}) {
    SCOPED_TRACE(colourPerModel ? "colour per model" : "own colours");
    models.m_bColorPerModel = colourPerModel;
    Pass pass(100, 100, 1.0, 0.0, 100.0, Qt::white);
    pass.ctx.m_bDrawPrintSheet = true;
    pass.ctx.m_nPrintSheetId = id;
    pass.ctx.m_crForced = 0x123456;
    models.DrawAll(pass.ctx);
    EXPECT_FALSE(SheetDrawn(listed, id));
    EXPECT_TRUE(pass.ctx.m_bDrawPrintSheet) << "the caller's flag comes back";
    EXPECT_EQ(pass.ctx.m_crForced, 0x123456u);
    linePixel[colourPerModel] = pass.image.pixel(50, 50);
    EXPECT_NE(linePixel[colourPerModel], qRgb(255, 255, 255)) << "the line is drawn";
  }
  EXPECT_NE(linePixel[0], linePixel[1]) << "the first model in colour 1 instead of its own";

  // A pass that did not ask for the sheet ends without it.
  Pass plain(100, 100, 1.0, 0.0, 100.0, Qt::white);
  models.DrawAll(plain.ctx);
  EXPECT_FALSE(plain.ctx.m_bDrawPrintSheet);
  CDocCadDataArray none;
  none.DrawAll(plain.ctx);
}
