// The formers list: settings form, former numbers, insertion at a station; the formers undo.
#include "ProjectTestSupport.h"
#include "project/OrdinataArray.h"
#include "shell/IniFile.h"

namespace {

using FormersList = ProjectTest;

// Formers at the given positions on a 1000 mm project; former i is marked by SlantAngle 10 i and
// its interpolation kinds by TipoInterpRaggio0 = 10 + i.
void Place(CProgetto& p, std::initializer_list<double> positions) {
  p.LunghezzaMM = 1000.0;
  p.m_Ordinate.RemoveAll();
  int i = 0;
  for (double pos : positions) {
    COrdinata& f = *p.m_Ordinate.AddNew();
    f.PosPerc = pos;
    f.SlantAngle = 10.0 * i;
    f.TipoInterpRaggio[0] = 10 + i;
    ++i;
  }
}

std::vector<double> Positions(const COrdinataArray& list) {
  std::vector<double> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAt(i)->PosPerc);
  return out;
}

}  // namespace

TEST_F(FormersList, InsertAtStationCopiesTheRightNeighbour) {
  CProgetto p(1, "");
  const struct {
    double x;
    int index;
    double pos, slant;  // copied former's marker
    int kinds;          // interpolation kinds of the new former
  } cases[] = {
      {50, 0, 0.05, 0, 10},    // before the first: a copy of the first at index 0
      {100, 1, 0.1, 0, 11},    // at the first: the first with the second's kinds, at index 1
      {950, 5, 0.95, 0, 10},   // behind the last: a copy of the first, appended
      {200, 1, 0.2, 10, 11},   // between the first and the second: the second
      {600, 3, 0.6, 20, 12},   // between 0.5 and 0.7: the former at 0.5
      {900, 4, 0.9, 40, 13},   // at the last: the last with the kinds of the last but one, before it
      {-50, 0, 0.0, 0, 10},    // clamped to the nose
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    Place(p, {0.1, 0.3, 0.5, 0.7, 0.9});
    EXPECT_EQ(p.m_Ordinate.InsertAtStation(c.x), c.index);
    ASSERT_EQ(p.m_Ordinate.GetSize(), 6);
    const COrdinata& f = *p.m_Ordinate.GetAt(c.index);
    EXPECT_DOUBLE_EQ(f.PosPerc, c.pos);
    EXPECT_EQ(f.SlantAngle, c.slant);
    EXPECT_EQ(f.TipoInterpRaggio[0], c.kinds);
    EXPECT_EQ(f.Id, 6);
  }
  Place(p, {0.5});
  EXPECT_EQ(p.m_Ordinate.InsertAtStation(100), -1);
  EXPECT_EQ(Positions(p.m_Ordinate), std::vector<double>{0.5});
}

TEST_F(FormersList, IdsSettingsFormAndCopies) {
  CProgetto p(1, "");
  COrdinataArray& list = p.m_Ordinate;
  EXPECT_EQ(list.GetMaxId(), 0);
  EXPECT_EQ(list.AddNew()->Id, 1);
  EXPECT_EQ(list.AddNew()->Id, 2);
  list.GetAt(0)->Id = 9;
  EXPECT_EQ(list.AddCopy(*list.GetAt(1)), 2);
  EXPECT_EQ(list.GetAt(2)->Id, 10);
  list.InsertCopyAt(0, *list.GetAt(2));
  EXPECT_EQ(std::tuple(list.GetAt(0)->Id, list.FindIndexById(10), list.FindIndexById(3)), std::tuple(11, 3, -1));
  EXPECT_EQ(list.GetById(9), list.GetAt(1));
  EXPECT_EQ(list.GetById(4), nullptr);
  list.RemoveAt(-1);
  list.RemoveAt(4);
  EXPECT_EQ(list.GetSize(), 4);
  list.RemoveAt(0);
  EXPECT_EQ(list.GetAt(0)->Id, 9);
  EXPECT_EQ(list.GetAt(3), nullptr);

  list.GetAt(1)->PosPerc = 0.25;
  const std::string path = m_temp.File("Settings.ini");
  list.Write(CIniFile(path));
  const std::string text = testsupport::ReadText(path);
  EXPECT_NE(text.find("[Ordinate]\r\nNum=3\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Ordinata_#2]\r\nId=10\r\n"), std::string::npos);
  COrdinataArray back;
  back.Read(CIniFile(path));
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_EQ(std::tuple(back.GetAt(0)->Id, back.GetAt(1)->PosPerc, back.GetAt(2)->Id), std::tuple(9, 0.25, 10));

  COrdinataArray copy;
  copy.Copy(list);
  EXPECT_EQ(copy.m_pProgetto, &p);
  EXPECT_EQ(std::tuple(copy.GetSize(), copy.GetAt(2)->Id), std::tuple(3, 10));

  // Without the "Ordinate" section the list is empty.
  back.Read(CIniFile(m_temp.File("Empty.ini")));
  EXPECT_EQ(back.GetSize(), 0);
}

TEST_F(FormersList, UndoAndRedoRestoreTheFormers) {
  CProgetto p(1, "");
  Place(p, {0.1, 0.5, 0.9});
  p.ResetUndo(100);
  EXPECT_EQ(std::pair(p.CanUndo(), p.CanRedo()), std::pair(0, 0));

  p.PushUndo();
  p.m_Ordinate.GetAt(1)->PosPerc = 0.6;
  p.m_Ordinate.RemoveAt(0);
  p.Undo();
  EXPECT_EQ(Positions(p.m_Ordinate), (std::vector<double>{0.1, 0.5, 0.9}));
  EXPECT_EQ(p.m_Ordinate.GetAt(2)->Id, 3);
  EXPECT_EQ(std::pair(p.CanUndo(), p.CanRedo()), std::pair(0, 1));
  p.Redo();
  EXPECT_EQ(Positions(p.m_Ordinate), (std::vector<double>{0.6, 0.9}));
  EXPECT_EQ(std::pair(p.CanUndo(), p.CanRedo()), std::pair(1, 0));

  // A push after an undo drops the redo steps.
  p.Undo();
  p.PushUndo();
  p.m_Ordinate.AddNew();
  EXPECT_EQ(std::pair(p.CanUndo(), p.CanRedo()), std::pair(1, 0));

  // Limit 2: of three rounds two can be undone, back to the state before the second change.
  p.ResetUndo(2);
  Place(p, {0.5});
  for (double pos : {0.1, 0.2, 0.3}) {
    p.PushUndo();
    p.m_Ordinate.GetAt(0)->PosPerc = pos;
  }
  p.Undo();
  p.Undo();
  EXPECT_EQ(p.CanUndo(), 0);
  p.Undo();
  EXPECT_EQ(Positions(p.m_Ordinate), std::vector<double>{0.1});
  p.Redo();
  p.Redo();
  EXPECT_EQ(Positions(p.m_Ordinate), std::vector<double>{0.3});
}
