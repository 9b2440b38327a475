// The project record: a new project's values and drawing, the fixed layers, outline templates and
// the "MainDraw.ts1" file.
#include <QImage>
#include <QPainter>
#include <filesystem>

#include "drawing/model/ColorPalette.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "mesh/Scene3D.h"
#include "project/Outlines.h"
#include "shell/IniFile.h"
#include "support/GoldenImage.h"
#include "support/ProjectTestSupport.h"

namespace {

using Progetto = ProjectTest;

// Names come out in table order, so comparing the result with a list checks the order of the
// layers as well as their presence.
std::vector<std::string> LayerNames(const CRBKCurves& d) {
  std::vector<std::string> names;
  for (int i = 0; i < d.GetLayerTable()->GetCount(); ++i)
    names.push_back(d.GetLayerTable()->GetAt(i)->m_strName);
  return names;
}

// Saves a drawing built by `fill` on a model with the project layers (minus `drop`) as a file.
template <typename Fill>
void WriteDrawing(const std::string& path, const std::string& drop, Fill fill) {
  CDocCadData model;
  model.AttachDrawing(std::string(), nullptr);
  CRBKCurves& d = *model.m_pDrawing;
  // The dropped name is matched against each project layer, which lets a test write a file that
  // lacks exactly one of them. The names come from the same table the program uses, so a new
  // project layer reaches these files without a change here.
  for (const ProjectLayerDef& def : kProjectLayers)
    if (def.name != drop) d.GetLayerTable()->AddCopy(CLayer(def.name), false);
  // The layers are in the table before `fill` runs, because the callbacks put entities on layers
  // by name.
  fill(d);
  // A failed ASSERT leaves only this helper, not the test that called it. The caller goes on and
  // then fails at its own checks.
  ASSERT_EQ(model.Save(path, false), 1);
}

}  // namespace

TEST_F(Progetto, NewRecordHasTheDefaultsAndTheProjectDrawing) {
  // Written before the record is built, since the constructor is what reads the application
  // settings.
  CIniFile(g_strAppDataFolder + CIniFile::kSettingsFileName).WriteInt("Navigazione", "ExpertMode", 1);
  testsupport::WriteText(m_temp.File("stale.txt"), "x");
  CProgetto p(1, "");
  EXPECT_EQ(p.isNew, 1);
  EXPECT_EQ(p.ExpertMode, 1) << "from the application settings";
  EXPECT_FALSE(testsupport::Exists(m_temp.File("stale.txt"))) << "the temporary folder is emptied";
  EXPECT_EQ(p.LunghezzaMM, 1000.0);
  EXPECT_EQ(p.AltezzaApproxMM, 150.0);
  EXPECT_EQ(p.LarghezzaApproxMM, 100.0);
  EXPECT_EQ(std::tuple(p.NumOrdinateTempStl, p.NumAroundStl, p.APPLY_APPROX_BASE_AROUND,
                       p.APPLY_APPROX_BASE_LONG_X),
            std::tuple(150, 100, 1, 1));
  EXPECT_EQ(std::tuple(p.TollStlBaseAroundMM, p.TollStlBaseLongXMM, p.TollStlMM), std::tuple(0.1, 0.5, 0.1));
  EXPECT_EQ(std::tuple(p.STL_DRAW_SPIGOLI, p.STL_APPLY_SMOOTHING, p.savedOnce, p.modified),
            std::tuple(1, 1, 0, 0));
  EXPECT_EQ(std::tuple(p.Punto2ImmagineSidePixel.x, p.yImmagineFullTopPixel, p.ImmagineFullSizePixel.cy),
            std::tuple(900, 500, 800));
  // These are the positions the image fitting gives the outline ends: right end at x 1100, side
  // outlines at y 800, top outlines at y 300.
  EXPECT_EQ(std::tuple(p.x2ImmagineFullMM, p.yImmagineFullSideMM, p.yImmagineFullTopMM),
            std::tuple(1100.0, 800.0, 300.0));

  ASSERT_NE(p.GetMainDrawing(), nullptr);
  CRBKCurves& d = *p.GetMainDrawing();
  const std::vector<std::string> expected = {
      "0",          "SIDE_UPPER",   "SIDE_LOWER",    "TOP_RIGHT",
      "TOP_LEFT",   "FORMERS",      "CONTROL_LINES", "CANOPY_SLOTS",
      "WING_SLOTS", "RUDDER_SLOTS", "WING_FAIRINGS", "RUDDER_FAIRINGS"};
  EXPECT_EQ(LayerNames(d), expected);
  // Starts at 1 because entry 0 is the layer "0", which has no project colour to check, and
  // because the id check below looks back at entry i - 1.
  for (int i = 1; i < 12; ++i) {
    const CLayer& layer = *d.GetLayerTable()->GetAt(i);
    EXPECT_EQ(layer.m_nColor, expected[i] == "FORMERS" ? 1u : 5u) << expected[i];
    EXPECT_EQ(std::tuple(layer.m_bOn, layer.m_bLock, layer.m_nLinetype, layer.m_nLineweight),
              std::tuple(1u, 0u, int16_t(-3), int16_t(0)));
    EXPECT_EQ(layer.m_nId, d.GetLayerTable()->GetAt(i - 1)->m_nId + 1) << "the next id each";
  }
  // One spline and its two end points make three live entities on each outline layer, the count
  // that the reload test further down expects.
  for (const char* layer : kOutlineLayers) {
    EXPECT_EQ(LiveOn(d, layer, KIND_SPLINE).size(), 1u) << layer;
    EXPECT_EQ(LiveOn(d, layer, KIND_POINT).size(), 2u) << layer;
  }

  CProgetto::CreateProjectLayers(&d);
  EXPECT_EQ(LayerNames(d), expected) << "a second call adds nothing";
  // Passes simply by returning: a null drawing has to be accepted without a crash.
  CProgetto::CreateProjectLayers(nullptr);
}

TEST_F(Progetto, ExistingNameIsNotNew) {
  // A project whose folder is missing loads the settings-file defaults and a new drawing.
  CProgetto p(0, "Glider");
  EXPECT_EQ(p.isNew, 0);
  // A missing settings key gives 150, while a brand-new record starts at 1000. The two sets of
  // defaults differ, so this value shows which path filled the record.
  EXPECT_EQ(p.LunghezzaMM, 150.0);
  EXPECT_EQ(p.savedName, "Glider");
  ASSERT_NE(p.GetMainDrawing(), nullptr);
  EXPECT_EQ(CProgetto::HasOutlineLayers(p.m_pDocCadData.get()), 1);
}

TEST_F(Progetto, EnsureProjectLayersGivesAModelADrawing) {
  CDocCadData model;
  // The drawing is taken away first, so that the call has to create one and not just add layers to
  // it.
  model.m_pDrawing.reset();
  CProgetto::EnsureProjectLayers(&model);
  ASSERT_TRUE(model.m_pDrawing);
  // The layer "0" and the eleven project layers.
  EXPECT_EQ(model.m_pDrawing->GetLayerTable()->GetCount(), 12);
  EXPECT_EQ(CProgetto::HasOutlineLayers(&model), 1);
  EXPECT_EQ(CProgetto::HasOutlineLayers(nullptr), 0);
  CProgetto::EnsureProjectLayers(nullptr);
}

TEST_F(Progetto, ProjectFolderNames) {
  g_strProjectsFolder = "/p/";
  // Outer spaces are trimmed and inner ones kept. Each unusable character, the dot included,
  // becomes one hyphen: the seven after the x give seven hyphens. The two UTF-8 bytes of the
  // accented letter give a single hyphen, so the replacement goes by character and not by byte.
  const std::pair<const char*, const char*> cases[] = {{"a:b", "/p/a-b/"},
                                                       {"a/b", "/p/a-b/"},
                                                       {"a.b", "/p/a-b/"},
                                                       {"My.Plane", "/p/My-Plane/"},
                                                       {"  x*?|<>\"\\ ", "/p/x-------/"},
                                                       {"caf\xc3\xa9", "/p/caf-/"},
                                                       {" Glider 2 ", "/p/Glider 2/"}};
  for (const auto& [name, folder] : cases) EXPECT_EQ(CProgetto::GetProjectFolder(name), folder) << name;
}

TEST_F(Progetto, DefaultTemplateSuppliesTheOutlines) {
  // The template's side upper outline is a straight spline between its two end points.
  WriteDrawing(m_templates.File("Default.qvo"), "", [](CRBKCurves& d) {
    // All four layers get the same outline, 500 long where the built-in one is 1000, so the ends
    // checked below can only have come from the template.
    for (const char* layer : kOutlineLayers) {
      AddPointOn(d, layer, 0, 10);
      AddPointOn(d, layer, 500, 10);
      AddSplineOn(d, layer, {{0, 10}, {250, 30}, {500, 10}});
    }
  });
  CProgetto p(1, "");
  EXPECT_TRUE(m_messages.messages.empty());
  CPoint2D s0, s1, t0, t1;
  // Fills the two ends of the side outline into s0 and s1 and those of the top outline into t0 and
  // t1. The answer 1 is required before the points mean anything.
  ASSERT_EQ(FindOutlineCurves(*p.GetMainDrawing(), s0, s1, t0, t1), 1);
  EXPECT_EQ(std::tuple(s0.x, s0.y, s1.x, t1.x), std::tuple(0.0, 10.0, 500.0, 500.0));
  EXPECT_EQ(LiveOn(*p.GetMainDrawing(), kLayerTopLeft, KIND_SPLINE).size(), 1u) << "copied, not mirrored";
}

TEST_F(Progetto, TemplateLackingAnOutlineLayerIsRefusedByBothLoads) {
  const std::string path = m_templates.File("NoLeft.qvo");
  // The file is a valid drawing with every project layer except the top left one. Even the side
  // load, which has no use for that layer, must refuse it.
  WriteDrawing(path, kLayerTopLeft, [](CRBKCurves&) {});
  CProgetto p(1, "");
  CRBKCurves& d = *p.GetMainDrawing();
  const int before = d.GetSize();
  EXPECT_EQ(p.LoadSideOutlinesTemplate(path), 0);
  EXPECT_EQ(p.LoadTopOutlinesTemplate(path), 0);
  // Stops the test here if a message is missing, because the next lines index the list directly.
  ASSERT_EQ(m_messages.messages.size(), 2u);
  EXPECT_EQ(m_messages.messages[0].text, "The file '" + path + "' is not a right outline template");
  EXPECT_EQ(m_messages.messages[1].icon, platform::MsgIcon::Stop);
  EXPECT_EQ(d.GetSize(), before) << "the outlines stay";

  // A missing file and a file that is no drawing fail without a message of the loads.
  EXPECT_EQ(p.LoadSideOutlinesTemplate(m_templates.File("missing.qvo")), 0);
  // Still the two messages from the refusals above, as the list is not cleared in between.
  EXPECT_EQ(m_messages.messages.size(), 2u);
}

TEST_F(Progetto, MainDrawSaveLoadSaveGivesTheSameBytes) {
  CProgetto p(1, "");
  // The argument picks the folder: 1 is the temporary folder, 0 the project's own folder, as the
  // second half of the test uses it.
  ASSERT_EQ(p.SaveMainDraw(1), 1);
  const std::string path = m_temp.File("MainDraw.ts1");
  const std::vector<uint8_t> first = testsupport::ReadBytes(path);
  // Without this check two unreadable files would compare as equal and the test would pass for
  // nothing.
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(p.LoadMainDraw(1), 1);
  ASSERT_EQ(p.SaveMainDraw(1), 1);
  EXPECT_EQ(testsupport::ReadBytes(path), first);

  // Folder of the project's own name in direct mode.
  CProgetto named(0, "Glider.1");
  // Hands the drawing over to the second record and leaves p without one, so p must not be used
  // for drawing work after this line.
  named.m_pDocCadData = std::move(p.m_pDocCadData);
  // The dot in the name becomes a hyphen in the folder name, as in the folder name cases above.
  std::filesystem::create_directories(m_projects.File("Glider-1"));
  ASSERT_EQ(named.SaveMainDraw(0), 1);
  EXPECT_EQ(testsupport::ReadBytes(m_projects.File("Glider-1/MainDraw.ts1")), first);
  ASSERT_EQ(named.LoadMainDraw(0), 1);
}

TEST_F(Progetto, GeneratedLayersAreNeverTrustedFromTheFile) {
  CProgetto p(1, "");
  CRBKCurves& d = *p.GetMainDrawing();
  for (const char* layer :
       {kLayerFormers, kLayerControlLines, kLayerWingSlots, kLayerCanopySlots, kLayerRudderFairings})
    AddPointOn(d, layer, 5, 5);
  ASSERT_EQ(p.SaveMainDraw(1), 1);
  // The save empties the formers and control lines in the open drawing itself, not just in what it
  // writes. Code that still needs those entities must read them before saving or generate them
  // again.
  EXPECT_TRUE(LiveOn(d, kLayerFormers).empty()) << "emptied before the save";
  EXPECT_TRUE(LiveOn(d, kLayerControlLines).empty());
  EXPECT_EQ(LiveOn(d, kLayerWingSlots).size(), 1u) << "item layers are saved";

  CDocCadData file;
  // Opened as a plain drawing to see what the file really holds. LoadMainDraw would empty the item
  // layers and hide that they were saved.
  ASSERT_EQ(file.Open(m_temp.File("MainDraw.ts1"), true, false), 1);
  EXPECT_TRUE(LiveOn(*file.m_pDrawing, kLayerFormers).empty());
  EXPECT_TRUE(LiveOn(*file.m_pDrawing, kLayerControlLines).empty());
  EXPECT_EQ(LiveOn(*file.m_pDrawing, kLayerCanopySlots).size(), 1u);

  ASSERT_EQ(p.LoadMainDraw(1), 1);
  // Fetched again after the load instead of reusing d, so the checks look at the drawing the
  // record holds now.
  CRBKCurves& loaded = *p.GetMainDrawing();
  for (const char* layer : kItemLayers) EXPECT_TRUE(LiveOn(loaded, layer).empty()) << layer;
  for (const char* layer : kOutlineLayers) EXPECT_EQ(LiveOn(loaded, layer).size(), 3u) << layer;

  CProgetto none(0, "Old");
  none.m_pDocCadData.reset();
  EXPECT_EQ(none.SaveMainDraw(1), 0);
  EXPECT_EQ(none.LoadMainDraw(0), 0) << "no such folder";
}

TEST_F(Progetto, MainDrawWithoutOutlineLayersLoadsButAnswersZero) {
  WriteDrawing(m_temp.File("MainDraw.ts1"), kLayerSideLower,
               [](CRBKCurves& d) { AddPointOn(d, kLayerWingSlots, 1, 1); });
  CProgetto p(1, "");
  // Building a new record empties the temporary folder, so the file has to be written again after
  // the constructor for the load to find it.
  WriteDrawing(m_temp.File("MainDraw.ts1"), kLayerSideLower,
               [](CRBKCurves& d) { AddPointOn(d, kLayerWingSlots, 1, 1); });
  // The 0 reports the missing outline layer only. The record still has a drawing, and its item
  // layers are emptied as in a successful load.
  EXPECT_EQ(p.LoadMainDraw(1), 0);
  ASSERT_NE(p.GetMainDrawing(), nullptr);
  EXPECT_TRUE(LiveOn(*p.GetMainDrawing(), kLayerWingSlots).empty());
}

TEST_F(Progetto, UpdateApproxSizesTruncatesToHundredths) {
  CProgetto p(1, "");
  CRBKCurves& d = *p.GetMainDrawing();
  for (const char* layer : kOutlineLayers) ClearLayer(d, layer);
  AddPointOn(d, kLayerSideUpper, 0, 0);
  // The side layers span y from 0 to 123.456789. Cut to hundredths this is 12345 / 100 = 123.45,
  // where rounding would give 123.46.
  AddPointOn(d, kLayerSideLower, 10, 123.456789);
  AddPointOn(d, kLayerTopRight, 0, 0);
  // The left outline lies below zero, so the width is the span from -20.999 to 0. It is cut to
  // 20.99, where rounding would give 21.00.
  AddPointOn(d, kLayerTopLeft, 10, -20.999);
  p.UpdateApproxSizes();
  EXPECT_NEAR(p.AltezzaApproxMM, 123.45, 1e-9);
  EXPECT_NEAR(p.LarghezzaApproxMM, 20.99, 1e-9);

  CProgetto q(0, "Old");
  q.m_pDocCadData.reset();
  q.AltezzaApproxMM = 7.0;
  q.UpdateApproxSizes();
  EXPECT_EQ(q.AltezzaApproxMM, 7.0) << "nothing without a drawing";
}

TEST_F(Progetto, ImageFittingMovesTheOutlinesAndRestoresTheTolerance) {
  CProgetto p(1, "");
  // An unusual value, so that the check after both fits can tell a restored tolerance from one
  // that was reset to some default.
  g_dDrawingTolerance = 0.03;
  ASSERT_EQ(p.FitSideOutlinesToImages(0), 1);
  ASSERT_EQ(p.FitTopOutlinesToImages(0), 1);
  EXPECT_EQ(g_dDrawingTolerance, 0.03);
  CRBKCurves& d = *p.GetMainDrawing();
  CPoint2D s0, s1, t0, t1;
  ASSERT_EQ(FindOutlineCurves(d, s0, s1, t0, t1), 1);
  EXPECT_EQ(std::tuple(s0.x, s0.y, s1.x, s1.y), std::tuple(100.0, 800.0, 1100.0, 800.0));
  EXPECT_EQ(std::tuple(t0.x, t0.y, t1.x, t1.y), std::tuple(100.0, 300.0, 1100.0, 300.0));
  p.UpdateApproxSizes();
  // Cutting to hundredths can lose almost 0.01, so the margin is set just above that.
  EXPECT_NEAR(p.AltezzaApproxMM, 150.0, 0.011);
  EXPECT_NEAR(p.LarghezzaApproxMM, 100.0, 0.011);
}

TEST_F(Progetto, DefaultProjectDrawingPicture) {
  CProgetto p(1, "");
  CRBKCurves& d = *p.GetMainDrawing();
  class Palette : public IColorPalette {
   public:
    // Index 1 is the colour of the formers layer and 5 that of the other project layers. Any other
    // index gives 0.
    uint32_t GetColor(int index) const override { return index == 1 ? 0x0000FF : index == 5 ? 0xFF0000 : 0; }
    void SetBackgroundWhite(bool) override {}
  } palette;
  QImage image(280, 160, QImage::Format_RGB32);
  // A QImage made from a size starts with undefined pixels, so it must be filled before drawing.
  image.fill(Qt::white);
  CWorldToPixel map;
  map.scaleX = 0.25;
  map.scaleY = -0.25;
  map.originX = -40.0;
  map.originY = 520.0;
  CExtents2D window;
  // The window is the part of the drawing the picture covers at a quarter pixel per unit: (1080 +
  // 40) * 0.25 = 280 wide and (520 + 120) * 0.25 = 160 high. The y scale is negative because
  // picture rows count downwards. Change the image size, the scale, the origin and this window
  // together.
  window.Set(-40, -120, 1080, 520);
  QPainter painter(&image);
  CRenderContext ctx;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &map;
  ctx.m_pPalette = &palette;
  ctx.m_pVisibleExtents = &window;
  ctx.m_pHatchStyles = d.GetHatchStyleTable();
  ctx.m_pLinetypes = d.GetLinetypeTable();
  ASSERT_EQ(ctx.BeginDraw(), 1);
  ctx.m_pLayers = d.GetLayerTable();
  for (int i = 0; i < d.GetSize(); ++i) d.GetAt(i)->Draw(ctx);
  ctx.EndDraw();
  // The painter must let go of the image before it is saved or compared.
  painter.end();
  const std::string golden = testsupport::DataPath("render/project_default.png");
  // With this variable set, the run stores its own picture as the new reference and skips the
  // comparison.
  if (std::getenv("QM_UPDATE_GOLDEN")) {
    ASSERT_TRUE(image.save(QString::fromStdString(golden)));
    GTEST_SKIP() << "wrote " << golden;
  }
  QImage expected(QString::fromStdString(golden));
  ASSERT_FALSE(expected.isNull()) << golden;
  // Brings the loaded picture to the format of the drawn one, so that equal colours give equal
  // pixel values.
  expected = expected.convertToFormat(QImage::Format_RGB32);
  // A failure message, and so the kept picture, is made only when its assertion fails.
  ASSERT_EQ(expected.size(), image.size())
      << golden << "; the picture drawn is " << KeepActualPicture(image, "project_default");
  int differences = 0;
  // The sizes were asserted equal above, so the same x and y are valid in both pictures.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) differences += image.pixel(x, y) != expected.pixel(x, y);
  // Up to 20 of the 44,800 pixels may differ.
  EXPECT_LE(differences, 20) << golden << "; the picture drawn is "
                             << KeepActualPicture(image, "project_default");
}

TEST_F(Progetto, DrawingCopyServesAsOutlineTemplate) {
  CProgetto p(1, "");
  CRBKCurves& d = *p.GetMainDrawing();
  // SaveMainDraw would empty this layer. The point shows that SaveDrawingCopy leaves the open
  // drawing alone and writes the formers out too.
  AddPointOn(d, kLayerFormers, 3, 3);
  const std::string path = m_templates.File("Mine" + CProgetto::GetOutlineFileExtension());
  ASSERT_EQ(p.SaveDrawingCopy(path), 1);
  EXPECT_EQ(LiveOn(d, kLayerFormers).size(), 1u) << "the project drawing is left as it was";

  // Both outlines are moved away from where the copy has them. Without this, a load that did
  // nothing would look the same as one that worked.
  ASSERT_EQ(p.FitSideOutlinesToImages(0), 1);
  ASSERT_EQ(p.FitTopOutlinesToImages(0), 1);
  ASSERT_EQ(p.LoadSideOutlinesTemplate(path), 1);
  CPoint2D s0, s1, t0, t1;
  ASSERT_EQ(FindOutlineCurves(d, s0, s1, t0, t1), 1);
  // The fitted side outline started at (100, 800) and ended at x 1100, so these values show that
  // the load brought back the saved one.
  EXPECT_EQ(std::tuple(s0.x, s0.y, s1.x), std::tuple(0.0, 400.0, 1000.0)) << "side outlines from the copy";
  EXPECT_EQ(std::tuple(t0.x, t0.y), std::tuple(100.0, 300.0)) << "top outlines stay fitted";
  // The loaded spline takes the place of the old one and is not added beside it.
  EXPECT_EQ(LiveOn(d, kLayerSideUpper, KIND_SPLINE).size(), 1u);

  CDocCadData copy;
  ASSERT_EQ(copy.Open(path, true, false), 1);
  EXPECT_EQ(LiveOn(*copy.m_pDrawing, kLayerFormers).size(), 1u) << "a copy of the whole drawing";
  EXPECT_EQ(copy.m_pDrawing->GetLayerTable()->GetCount(), 12);
  EXPECT_TRUE(m_messages.messages.empty());

  CProgetto none(0, "Old");
  none.m_pDocCadData.reset();
  EXPECT_EQ(none.SaveDrawingCopy(m_templates.File("none.qvo")), 0);
  EXPECT_FALSE(testsupport::Exists(m_templates.File("none.qvo")));
  // Must return quietly on a record without a drawing.
  none.SetFormersLayerFlags(0, 0);
  p.SetFormersLayerFlags(0, 0);
  EXPECT_EQ(d.GetLayerAt(static_cast<int16_t>(FindLayer(d, kLayerFormers)))->m_bOn, 0u);
}

TEST_F(Progetto, FullViewBackgroundAtTheFullImageScale) {
  CProgetto p(1, "");
  // The length of 1000 mm is spread over the pixels between the image's two reference points, from
  // 100 to 900.
  EXPECT_DOUBLE_EQ(p.GetFullImageScale(), 1.25) << "1000 mm over 800 pixels";
  // Copied after the constructor, which would otherwise have emptied it out of the temporary
  // folder.
  std::filesystem::copy_file(testsupport::DataPath("images/transparent.gif"), m_temp.File("FullView.gif"));
  ASSERT_EQ(p.SetFullViewBackground(), 1);
  const CRasterBackground& raster = p.m_pDocCadData->m_Raster;
  ASSERT_TRUE(raster.HasImage());
  EXPECT_EQ(raster.m_strRasterFile, m_temp.File("FullView.gif"));
  EXPECT_DOUBLE_EQ(raster.m_rcRaster.left, 0.0);
  EXPECT_DOUBLE_EQ(raster.m_rcRaster.bottom, 0.0);
  // One corner of the picture sits at the origin, and its 200 by 150 pixels become 250 by 187.5
  // mm.
  EXPECT_DOUBLE_EQ(raster.m_rcRaster.right, 200 * 1.25);
  EXPECT_DOUBLE_EQ(raster.m_rcRaster.top, 150 * 1.25);

  // Without a size or a usable scale the previous picture goes and none comes.
  const std::pair<CPixelSize, int> cases[] = {{{0, 800}, 900}, {{1000, 800}, 100}, {{1000, 800}, 50}};
  // The cases are an image without width, then a right reference point equal to the left one at
  // 100, then one to the left of it. The last two leave a zero or negative pixel span and so no
  // scale.
  for (const auto& [size, x2] : cases) {
    // A good picture is set at the start of each round, so that its removal can be seen.
    ASSERT_EQ(p.SetFullViewBackground(), 1);
    ASSERT_TRUE(p.m_pDocCadData->m_Raster.HasImage());
    p.ImmagineFullSizePixel = size;
    p.x2ImmagineFullPixel = x2;
    // Having no picture to show still counts as success. Only the missing drawing data at the end
    // of the test gives 0.
    ASSERT_EQ(p.SetFullViewBackground(), 1) << x2;
    EXPECT_FALSE(p.m_pDocCadData->m_Raster.HasImage()) << x2;
    EXPECT_TRUE(p.m_pDocCadData->m_Raster.m_strRasterFile.empty()) << x2;
    // Puts the good values back, as the next round begins by setting a picture that must succeed.
    p.ImmagineFullSizePixel = {1000, 800};
    p.x2ImmagineFullPixel = 900;
  }
  EXPECT_TRUE(m_messages.messages.empty());

  // A new project keeps the default size before any picture is composed: no picture and no
  // message about the missing file.
  std::filesystem::remove(m_temp.File("FullView.gif"));
  ASSERT_EQ(p.SetFullViewBackground(), 1);
  EXPECT_FALSE(p.m_pDocCadData->m_Raster.HasImage());
  EXPECT_TRUE(m_messages.messages.empty());

  CProgetto none(0, "Old");
  none.m_pDocCadData.reset();
  EXPECT_EQ(none.SetFullViewBackground(), 0);
}

// A project opened directly (not through the wizard's temporary folder) shows its own pictures.
TEST_F(Progetto, AProjectOpenedDirectlyShowsItsOwnPlanPictures) {
  const std::string name = UnpackSampleProject();
  // Mode 0 reads the project in place, so the picture path checked below lies in the project
  // folder and not in the temporary one.
  CProgetto p(0, name);
  ASSERT_EQ(p.SetFullViewBackground(), 1);
  EXPECT_TRUE(p.m_pDocCadData->m_Raster.HasImage());
  EXPECT_EQ(p.m_pDocCadData->m_Raster.m_strRasterFile, CProgetto::GetProjectFolder(name) + "FullView.gif");
  CSceneGroup& group = *p.GetScene(0).groups.FindOrAdd("Plan");
  EXPECT_EQ(p.AddPlanImageToScene(group, 1), 1);
  EXPECT_EQ(p.AddPlanImageToScene(group, 0), 1);
  // Each of the two plan pictures forms a raster group of its own, and the second does not replace
  // the first.
  EXPECT_EQ(group.rasterGroups.size(), 2u);
}
