// Moving between the wizard's pages through a recording sheet: forward moves commit the pages on
// the way and run their checks, backward moves commit nothing, changed pages make later pages
// stale.
#include <QImage>
#include <array>
#include <sstream>

#include "platform/Image.h"
#include "project/Outlines.h"
#include "project/WizardPages.h"
#include "support/ProjectTestSupport.h"

using platform::MsgButtons;
using platform::MsgIcon;

namespace {

using WizardNavigation = ProjectTest;

constexpr const char* kNoName = "You must insert a name for this Project";
constexpr const char* kTooFewFormers = "You must set al least 2 formers!";
constexpr const char* kFullImageFailed =
    "Internal error: impossible to generate the final background image.\nImage ignored";

class RecordingPage : public IProgettoPage {
 public:
  explicit RecordingPage(int index) : m_nIndex(index) {}
  int GetPageIndex() const override { return m_nIndex; }
  int IsStale() const override { return m_nStale; }
  void SetStale(int stale) override { m_nStale = stale; }
  int IsChanged() const override { return m_nChanged; }
  int IsImagesChanged() const override { return m_nImagesChanged; }
  void SetImagesChanged(int changed) override { m_nImagesChanged = changed; }
  int ApplyToProject() override {
    ++m_nApplied;
    return 1;
  }
  void FocusNameField() override { ++m_nFocused; }

  int m_nIndex;
  int m_nStale = 1;
  int m_nChanged = 0;
  int m_nImagesChanged = 0;
  int m_nApplied = 0;
  int m_nFocused = 0;
};

class RecordingSheet : public IProgettoSheet {
 public:
  RecordingSheet() {
    for (int i = 0; i < 12; ++i) m_pages[i] = std::make_unique<RecordingPage>(i);
  }
  int GetActiveIndex() const override { return m_nActive; }
  void RunActivePageWizardNext() override {}
  int GetPageCount() const override { return 12; }
  IProgettoPage* GetPage(int position) override {
    return position >= 0 && position < 12 ? m_pages[position].get() : nullptr;
  }
  void SetActivePage(int index) override {
    m_nActive = index;
    m_pages[index]->m_nChanged = 0;
    m_activations.push_back(index);
  }
  RecordingPage& Page(int index) { return *m_pages[index]; }
  std::vector<int> StaleFlags() const {
    std::vector<int> out;
    for (const auto& page : m_pages) out.push_back(page->m_nStale);
    return out;
  }

  int m_nActive = 0;
  std::vector<int> m_activations;

 private:
  std::array<std::unique_ptr<RecordingPage>, 12> m_pages;
};

// A named new project on the sheet with formers at the positions. Its plan pictures count as
// changed, so that the outlines page composes the (empty) full picture before it is put behind
// the drawing.
void Prepare(CProgetto& p, RecordingSheet& sheet, std::initializer_list<double> positions) {
  p.name = "Alpha";
  p.m_pSheet = &sheet;
  sheet.Page(kPagePlanImages).m_nImagesChanged = 1;
  p.m_Ordinate.RemoveAll();
  for (double pos : positions) p.m_Ordinate.AddNew()->PosPerc = pos;
}

// Replaces the side outlines by fit splines through the points, ends marked.
void SetSideOutlines(CRBKCurves& d, std::initializer_list<CPoint2D> upper,
                     std::initializer_list<CPoint2D> lower) {
  for (const auto& [layer, points] : {std::pair(kLayerSideUpper, upper), std::pair(kLayerSideLower, lower)}) {
    ClearLayer(d, layer);
    AddSplineOn(d, layer, points);
    AddPointOn(d, layer, points.begin()->x, points.begin()->y);
    AddPointOn(d, layer, (points.end() - 1)->x, (points.end() - 1)->y);
  }
}

const std::vector<int> kFresh(12, 1);

}  // namespace

TEST_F(WizardNavigation, FreshWizardCommitsTheGeneralPageUpToTheFormers) {
  CProgetto p(1, "");
  RecordingSheet sheet;
  Prepare(p, sheet, {0.3});
  EXPECT_EQ(p.GoToPage(3), 1);
  for (const auto& m : m_messages.messages) ADD_FAILURE() << m.text;
  EXPECT_EQ(sheet.m_nActive, 3);
  std::vector<int> stale = kFresh;
  for (int i = 0; i < 4; ++i) stale[i] = 0;
  EXPECT_EQ(sheet.StaleFlags(), stale);
  EXPECT_EQ(std::tuple(sheet.Page(0).m_nApplied, sheet.Page(0).m_nFocused), std::tuple(1, 0));
  const CRBKCurves& d = *p.GetMainDrawing();
  EXPECT_EQ(LiveOn(d, kLayerFormers, KIND_TEXT).size(), 1u) << "the formers are redrawn";
  EXPECT_GT(p.m_SideUpper.GetSize(), 0) << "the rendered outlines are built";
  EXPECT_GT(p.m_Ordinate.GetAt(0)->m_dTopY, 0.0);

  // Back commits nothing, not even the name check.
  p.name.clear();
  p.PrevPage();
  EXPECT_EQ(sheet.m_nActive, 2);
  p.GoToPage(0);
  EXPECT_EQ(sheet.m_nActive, 0);
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_EQ(sheet.Page(0).m_nApplied, 1);

  // Forward again with the name emptied: 64073, the focus on the name, the wizard stays.
  p.NextPage();
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, kNoName);
  EXPECT_EQ(std::tuple(m_messages.messages[0].icon, m_messages.messages[0].buttons),
            std::tuple(MsgIcon::None, MsgButtons::Ok));
  EXPECT_EQ(sheet.Page(0).m_nFocused, 1);
  EXPECT_EQ(sheet.m_nActive, 0);
  EXPECT_EQ(p.GoToPage(0), 1);
  EXPECT_EQ(m_messages.messages.size(), 1u) << "the active page is no move";
}

TEST_F(WizardNavigation, FormersChecksStopTheWizardOnTheFormersPage) {
  CProgetto p(1, "");
  RecordingSheet sheet;
  Prepare(p, sheet, {0.3});
  p.GoToPage(3);
  ASSERT_EQ(sheet.m_nActive, 3);
  p.NextPage();
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, kTooFewFormers);
  EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(sheet.m_nActive, 3);
  EXPECT_EQ(sheet.Page(4).m_nStale, 1);

  // Errors on the second and fifth formers.
  m_messages.messages.clear();
  Prepare(p, sheet, {0.1, 0.25, 0.4, 0.55, 0.7, 0.85});
  p.m_Ordinate.GetAt(1)->m_bError = 1;
  p.m_Ordinate.GetAt(4)->m_bError = 1;
  p.GoToPage(6);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text,
            "There are severe errors on Formers:\n       #2, #5\n\nPlease fix them before going on....'");
  EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(sheet.m_nActive, 3);

  // Without errors the move goes on and commits the item pages on the way.
  m_messages.messages.clear();
  p.m_Ordinate.GetAt(1)->m_bError = 0;
  p.m_Ordinate.GetAt(4)->m_bError = 0;
  p.GoToPage(6);
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_EQ(sheet.m_nActive, 6);
  EXPECT_EQ(sheet.StaleFlags(), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
}

TEST_F(WizardNavigation, CrossingSideOutlinesStopTheWizardOnTheOutlinesPage) {
  CProgetto p(1, "");
  RecordingSheet sheet;
  Prepare(p, sheet, {0.3, 0.6});
  // Lower and upper meet at the nose and the tail only.
  SetSideOutlines(*p.GetMainDrawing(), {{0, 0}, {300, 60}, {700, 50}, {1000, 0}},
                  {{0, 0}, {300, -60}, {700, -40}, {1000, 0}});
  p.GoToPage(3);
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_EQ(p.CountSideOutlineCrossings(), 0);
  EXPECT_EQ(sheet.m_nActive, 3);

  // The lower outline rises through the upper one once and meets it again at the tail.
  p.GoToPage(0);
  sheet.Page(0).m_nChanged = 1;
  SetSideOutlines(*p.GetMainDrawing(), {{0, 0}, {300, 60}, {700, 50}, {1000, 0}},
                  {{0, 0}, {300, -60}, {700, 90}, {1000, 0}});
  p.GoToPage(3);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text,
            "The Upper and Lower contours of the side view are intersecting in 1 point(s).\nPlease fix this "
            "problem by the 'Edit actual outlines graphically'....");
  EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(sheet.m_nActive, 2) << "the page at fault";
  EXPECT_EQ(sheet.StaleFlags(), (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

  // Moving on from the outlines page itself checks again and stays.
  p.NextPage();
  EXPECT_EQ(m_messages.messages.size(), 2u);
  EXPECT_EQ(sheet.m_nActive, 2);
}

TEST_F(WizardNavigation, OnlyAChangedPageMakesLaterPagesStale) {
  CProgetto p(1, "");
  RecordingSheet sheet;
  Prepare(p, sheet, {0.3, 0.6});
  p.GoToPage(3);
  CRBKCurves& d = *p.GetMainDrawing();
  // A marker on "FORMERS" survives as long as the formers page is not committed again.
  AddPointOn(d, kLayerFormers, 1, 1).m_nTagOwner = 99;
  const auto marked = [&] {
    for (const CCadEntity* e : LiveOn(d, kLayerFormers))
      if (e->m_nTagOwner == 99) return true;
    return false;
  };
  const std::vector<int> after = sheet.StaleFlags();

  p.GoToPage(0);
  p.GoToPage(3);
  EXPECT_EQ(sheet.StaleFlags(), after);
  EXPECT_TRUE(marked());

  // A change on the plan-images page: the pages after it are stale again and rebuilt.
  p.GoToPage(1);
  sheet.Page(1).m_nChanged = 1;
  p.GoToPage(3);
  EXPECT_FALSE(marked());
  EXPECT_EQ(sheet.StaleFlags(), after);
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_EQ(sheet.m_activations, (std::vector<int>{3, 0, 3, 1, 3}));
}

// The outlines are fitted at the first commit of their page and again only when the length or
// the full picture's calibration moved: a change of name keeps the user's edits.
TEST_F(WizardNavigation, OutlinesAreRefittedOnlyWhenWhatTheyFitMoved) {
  CProgetto p(1, "");
  RecordingSheet sheet;
  Prepare(p, sheet, {0.3, 0.6});
  ASSERT_EQ(p.GoToPage(3), 1);
  CRBKCurves& d = *p.GetMainDrawing();
  const double length = p.LunghezzaMM;
  SetSideOutlines(d, {{0, 10}, {0.4 * length, 70}, {0.8 * length, 20}},
                  {{0, -10}, {0.4 * length, -70}, {0.8 * length, -20}});
  const auto sideEnd = [&] {
    CPoint2D s0, s1, t0, t1;
    EXPECT_EQ(FindOutlineCurves(d, s0, s1, t0, t1), 1);
    return s1;
  };

  p.GoToPage(0);
  sheet.Page(0).m_nChanged = 1;
  ASSERT_EQ(p.GoToPage(3), 1);
  EXPECT_EQ(sheet.m_nActive, 3);
  EXPECT_EQ(std::tuple(sideEnd().x, sideEnd().y), std::tuple(0.8 * length, 20.0)) << "the edit is kept";

  p.GoToPage(0);
  p.LunghezzaMM = length + 100.0;
  sheet.Page(0).m_nChanged = 1;
  ASSERT_EQ(p.GoToPage(3), 1);
  EXPECT_NEAR(sideEnd().x, length + 100.0, 1e-6) << "refitted to the new length";
  for (const auto& m : m_messages.messages) ADD_FAILURE() << m.text;
}

TEST_F(WizardNavigation, AFullImageThatCannotBeComposedIsReportedAndIgnored) {
  CProgetto p(1, "");
  RecordingSheet sheet;
  Prepare(p, sheet, {0.3, 0.6});
  // A side view whose two reference columns coincide gives no scale.
  QImage side(200, 40, QImage::Format_Indexed8);
  side.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  side.fill(1);
  platform::CImage kit;
  kit.SetImage(side, 0, 0);
  ASSERT_TRUE(kit.Save(m_temp.File("SideView.gif"), platform::IMAGE_FORMAT_GIF));
  p.Punto1ImmagineSidePixel = {10, 20};
  p.Punto2ImmagineSidePixel = {10, 20};
  sheet.Page(1).m_nImagesChanged = 1;
  p.GoToPage(3);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, kFullImageFailed);
  EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(sheet.Page(1).m_nImagesChanged, 0);
  EXPECT_EQ(sheet.m_nActive, 3) << "the move goes on";

  // Composed only when the flag is set.
  m_messages.messages.clear();
  p.GoToPage(1);
  sheet.Page(1).m_nChanged = 1;
  p.GoToPage(3);
  EXPECT_TRUE(m_messages.messages.empty());
}

TEST_F(WizardNavigation, WithoutASheetOrPastTheLastPageNothingMoves) {
  CProgetto p(1, "");
  EXPECT_EQ(p.GoToPage(3), 1);
  p.NextPage();
  RecordingSheet sheet;
  Prepare(p, sheet, {0.3, 0.6});
  sheet.SetActivePage(11);
  sheet.m_activations.clear();
  p.NextPage();
  EXPECT_EQ(sheet.m_nActive, 11);
  EXPECT_TRUE(sheet.m_activations.empty());
  int last = -1;
  EXPECT_EQ(p.CommitPages(5, 4, last), 1);
  EXPECT_EQ(last, -1);
  EXPECT_EQ(p.CommitPages(11, 12, last), 0);
  EXPECT_EQ(last, 12);
}

TEST_F(WizardNavigation, SampleProjectPassesEveryCheckUpToTheLastPage) {
  // In wizard mode, as the wizard opens it: its files are worked on in the temporary folder.
  CProgetto p(1, UnpackSampleProject());
  RecordingSheet sheet;
  p.m_pSheet = &sheet;
  p.GoToPage(kPageLast);
  for (const auto& m : m_messages.messages) ADD_FAILURE() << m.text;
  EXPECT_EQ(sheet.m_nActive, kPageLast);
  EXPECT_EQ(p.CountSideOutlineCrossings(), 0);
  EXPECT_EQ(sheet.StaleFlags(), std::vector<int>(12, 0));
  EXPECT_EQ(static_cast<int>(LiveOn(*p.GetMainDrawing(), kLayerFormers, KIND_TEXT).size()),
            p.m_Ordinate.GetSize());
}

namespace {

// The sample opened as the wizard opens it, walked with no edit from the first page to the last
// when asked (each page committed on the way), then saved; the saved settings file and the mold
// of the last stage as written.
struct SavedWalk {
  std::string settings;
  std::string mold;
};

SavedWalk OpenWalkAndSave(const std::string& name, bool walk, const std::string& moldPath) {
  SavedWalk out;
  CProgetto p(1, name);
  RecordingSheet sheet;
  p.m_pSheet = &sheet;
  if (walk) {
    for (int page = kPageGeneral + 1; page <= kPageLast; ++page) p.NextPage();
    EXPECT_EQ(sheet.m_nActive, kPageLast);
  }
  EXPECT_EQ(p.SaveSettings(), 1);
  out.settings = testsupport::ReadText(CProgetto::GetSettingsPath(name, 0));
  EXPECT_EQ(p.BuildModelUpToStage(kStageStlB), 1);
  EXPECT_EQ(p.SaveStl(*p.GetStageMesh(kStageStlB), moldPath), 1);
  out.mold = testsupport::ReadText(moldPath);
  return out;
}

// The lines of b that differ from those of a at the same place ("line: text").
std::vector<std::string> ChangedLines(const std::string& a, const std::string& b) {
  std::vector<std::string> changed;
  std::istringstream in(a), out(b);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool inA = static_cast<bool>(std::getline(in, x));
    const bool inB = static_cast<bool>(std::getline(out, y));
    if (!inA && !inB) break;
    if (!inA) x.clear();
    if (!inB) y.clear();
    if (x != y) changed.push_back(std::to_string(line) + ": " + x + " -> " + y);
  }
  return changed;
}

}  // namespace

// Opening the sample and walking every page without an edit, then saving, keeps every value of
// its settings file; a second walk over what the first saved gives the same file, and both give
// the mold of the project as opened, byte for byte.
TEST_F(WizardNavigation, AWalkWithoutEditsKeepsTheSettingsAndTheMold) {
  const std::string name = UnpackSampleProject();
  const SavedWalk opened = OpenWalkAndSave(name, false, m_appData.File("opened.stl"));
  const SavedWalk first = OpenWalkAndSave(name, true, m_appData.File("first.stl"));
  const SavedWalk second = OpenWalkAndSave(name, true, m_appData.File("second.stl"));
  for (const auto& m : m_messages.messages) ADD_FAILURE() << m.text;
  EXPECT_EQ(ChangedLines(opened.settings, first.settings), std::vector<std::string>());
  EXPECT_EQ(ChangedLines(opened.settings, second.settings), std::vector<std::string>());
  EXPECT_FALSE(first.mold.empty());
  EXPECT_TRUE(first.mold == second.mold) << "the two walks' molds differ";
  EXPECT_TRUE(first.mold == opened.mold) << "the walk's mold differs from the opened project's";
}
