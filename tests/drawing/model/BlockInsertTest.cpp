/*
 * Checks how an insert expands its block definition into a body of placed entities, and how
 * definitions, layers and linetypes travel when drawings are appended, assigned or copied. The
 * helpers put a definition into a drawing's block table and create an insert of it, which expands
 * at once. That body is a snapshot: a definition or attribute value changed later shows only after
 * a regeneration, so the order of filling, inserting and regenerating matters. Drawings are local
 * to a test, but the date format, string language and default text height are globals, and a test
 * that changes one puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/model/BlockInsert.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/StyleTables.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/Transform2D.h"
#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "support/DrawingFixture.h"
#include "support/TextFixture.h"

namespace {

class BlockInsert : public TextTest {};

// The returned pointer is borrowed from the drawing's block table. The base point has to be set
// before the first insert is made, since creating an insert already expands the definition.
CBlockDef* AddDef(CRBKCurves& drawing, const std::string& name, CPoint2D base = CPoint2D(0.0, 0.0)) {
  CBlockDef* def = drawing.GetBlockTable()->AddSorted(drawing, name);
  def->m_ptBase = base;
  return def;
}

// The new entity goes into list, while owner is the drawing or block list handed on for the
// expansion; the tests pass the same list for both. One scale serves x and y, so unequal scales
// need a direct call of CreateBlockInsert.
CCadEntity* AddInsert(CRBKCurves& list, const CBlockDef& def, CRBKCurves& owner, CPoint2D at,
                      double scale = 1.0, double angle = 0.0) {
  CCadEntity* e = list.AddNew(nullptr);
  e->CreateBlockInsert(def, false, owner, at, 0.0, 0.0, scale, scale, angle, false);
  return e;
}

// Call this before making the insert: the insert gets its own attributes from the definition's
// when it is created, and the tests then look them up by index.
CCadEntity* AddAttributeDef(CBlockDef& def, const std::string& tag, const std::string& value, int16_t type,
                            bool invisible = false) {
  CCadEntity* a = def.m_pAttribDefs->AddNew(nullptr);
  // Alignment 3 measures the width from the text (0 would fit the height to the width).
  a->SetAttribute(tag, tag + "?", value, invisible, false, 0, type, 0, CPoint2D(1.0, 2.0), 0.0, 0.0, 2.5, 3,
                  CTextStyle());
  return a;
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and do not compile in a
// function returning a point. If the entity has no end point the test fails but goes on with the
// point as it stands.
CPoint2D Start(const CCadEntity& e) {
  CPoint2D p;
  EXPECT_TRUE(e.GetEndPointPt(0, &p));
  return p;
}

int CountKind(const CRBKCurves& list, int kind) {
  int n = 0;
  for (int i = 0; i < list.GetSize(); ++i) n += list.GetAt(i)->GetType() == kind;
  return n;
}

// The base point is taken off first, then scale and position apply: (11, 0) less (10, 0) is (1,
// 0), doubled (2, 0), moved to (102, 100).
TEST_F(BlockInsert, PlacementMapsBlockPointsAndReportsTheInsertionPoint) {
  CRBKCurves drawing;
  CBlockDef* def = AddDef(drawing, "Frame", CPoint2D(10.0, 0.0));
  AddLine(*def->m_pEntities, 11.0, 0.0, 12.0, 1.0);
  CCadEntity* insert = AddInsert(drawing, *def, drawing, CPoint2D(100.0, 100.0), 2.0);
  CRBKCurves* body = insert->GetBlockInsertBody();
  ASSERT_EQ(body->GetSize(), 1);
  const CPoint2D p = Start(*body->GetAt(0));
  EXPECT_NEAR(p.x, 102.0, 1e-9);
  EXPECT_NEAR(p.y, 100.0, 1e-9);
  const CPoint2D at = insert->GetBlockInsertPoint();
  EXPECT_NEAR(at.x, 100.0, 1e-9);
  EXPECT_NEAR(at.y, 100.0, 1e-9);
  // The frame is the box of the expanded body.
  const CExtents2D e = insert->GetExtents();
  // The line's other end (12, 1) becomes (2, 1), then (4, 2), then (104, 102). Top is the larger
  // y, as y runs upwards.
  EXPECT_NEAR(e.left, 102.0, 1e-9);
  EXPECT_NEAR(e.right, 104.0, 1e-9);
  EXPECT_NEAR(e.top, 102.0, 1e-9);
}

TEST_F(BlockInsert, UnitFactorScalesBeforeThePlacement) {
  CRBKCurves drawing;
  CBlockDef* def = AddDef(drawing, "Inch");
  def->m_dUnitFactor = 25.4;
  AddLine(*def->m_pEntities, 1.0, 0.0, 2.0, 0.0);
  CCadEntity* insert = drawing.AddNew(nullptr);
  // Unequal scales of 2 and 3 let the check below tell the two axes apart.
  insert->CreateBlockInsert(*def, false, drawing, CPoint2D(5.0, 0.0), 0.0, 0.0, 2.0, 3.0, 1.570796326794897,
                            false);
  const CPoint2D p = Start(*insert->GetBlockInsertBody()->GetAt(0));
  // (1, 0) -> 25.4 -> scaled (50.8, 0) -> turned (0, 50.8) -> moved.
  EXPECT_NEAR(p.x, 5.0, 1e-9);
  EXPECT_NEAR(p.y, 50.8, 1e-9);
  double sx = 0.0, sy = 0.0;
  insert->GetBlockInsertScale(&sx, &sy);
  // The reported scale includes the unit factor, giving 50.8 and 76.2 rather than the 2 and 3
  // passed in.
  EXPECT_NEAR(sx, 25.4 * 2.0, 1e-9);
  EXPECT_NEAR(sy, 25.4 * 3.0, 1e-9);
  EXPECT_NEAR(insert->GetBlockInsertRotation(), 1.570796326794897, 1e-12);
}

TEST_F(BlockInsert, SelfInsertExpandsFortyNineNestedLevels) {
  CRBKCurves drawing;
  CBlockDef* def = AddDef(drawing, "Self");
  AddLine(*def->m_pEntities, 0.0, 0.0, 1.0, 0.0);
  // The definition now contains itself, so only the nesting bound ends the expansion. The owner is
  // the definition's own entity list.
  AddInsert(*def->m_pEntities, *def, *def->m_pEntities, CPoint2D(1.0, 0.0));
  CCadEntity* insert = AddInsert(drawing, *def, drawing, CPoint2D(0.0, 0.0));
  const CRBKCurves* body = insert->GetBlockInsertBody();
  // The outermost insert's line and one per nested level.
  EXPECT_EQ(body->GetSize(), CCadEntity::kMaxBlockNesting);
  // Nested inserts are dissolved into their entities, so none is left as an insert in the body.
  EXPECT_EQ(CountKind(*body, KIND_BLOCK_INSERT), 0);
  // Each level moves one unit on.
  EXPECT_NEAR(Start(*body->GetAt(body->GetSize() - 1)).x, CCadEntity::kMaxBlockNesting - 1, 1e-9);
}

// Two self-inserts double the branches at each level, so a bound on depth alone would still allow
// exponential growth. The number of expanded items needs a bound of its own.
TEST_F(BlockInsert, TwoSelfInsertsEndWithinTheExpansionBound) {
  CRBKCurves drawing;
  CBlockDef* def = AddDef(drawing, "Twice");
  AddLine(*def->m_pEntities, 0.0, 0.0, 1.0, 0.0);
  AddInsert(*def->m_pEntities, *def, *def->m_pEntities, CPoint2D(1.0, 0.0));
  AddInsert(*def->m_pEntities, *def, *def->m_pEntities, CPoint2D(0.0, 1.0));
  CCadEntity* insert = AddInsert(drawing, *def, drawing, CPoint2D(0.0, 0.0));
  const int size = insert->GetBlockInsertBody()->GetSize();
  // More items than nesting levels shows that more than a single branch was followed.
  EXPECT_GT(size, CCadEntity::kMaxBlockNesting);
  EXPECT_LE(size, CCadEntity::kMaxExpandedItems);
}

TEST_F(BlockInsert, MissingDefinitionGivesAnEmptyBodyAndNoFrame) {
  CRBKCurves drawing;
  CBlockDef* def = AddDef(drawing, "Gone");
  AddLine(*def->m_pEntities, 0.0, 0.0, 1.0, 0.0);
  CCadEntity* insert = AddInsert(drawing, *def, drawing, CPoint2D(0.0, 0.0));
  // The frame must exist at first, otherwise its absence after the regeneration would prove
  // nothing.
  ASSERT_NE(insert->GetPath(1), nullptr);
  drawing.GetBlockTable()->RemoveByName("Gone");
  // A null target with 0 rebuilds the insert's own body; the exploding test passes a list and -1
  // instead. The definition is no longer in the table, so the body comes out empty.
  insert->RegenerateBlockInsert(nullptr, 0, -1, -1, -1, nullptr);
  EXPECT_TRUE(insert->GetBlockInsertBody()->IsEmpty());
  EXPECT_EQ(insert->GetPath(1), nullptr);
  const CPoint2D at = insert->GetBlockInsertPoint();
  EXPECT_EQ(at.x, 0.0);
  EXPECT_EQ(at.y, 0.0);
}

TEST_F(BlockInsert, AttributeTextsShowValuesByType) {
  struct Case {
    const char* value;
    int16_t type;
    bool invisible;
    const char* shown;
  };
  // Decimal values lose their trailing zeros but keep the point, so "12.000" becomes "12.", while
  // the text type leaves the same string alone. An invisible attribute adds no text even when it
  // has a value.
  const Case cases[] = {
      {"12.500", ATTRIBUTE_DECIMAL, false, "12.5"},
      {"12.000", ATTRIBUTE_DECIMAL, false, "12."},
      {"12.000", ATTRIBUTE_TEXT, false, "12.000"},
      {"7", ATTRIBUTE_TEXT, true, ""},
  };
  for (const Case& c : cases) {
    CRBKCurves drawing;
    CBlockDef* def = AddDef(drawing, "Tagged");
    AddLine(*def->m_pEntities, 0.0, 0.0, 1.0, 0.0);
    AddAttributeDef(*def, "WEIGHT", "0", c.type, c.invisible);
    CCadEntity* insert = AddInsert(drawing, *def, drawing, CPoint2D(10.0, 0.0));
    // The value is set on the insert's own attribute, not on the definition, whose default "0"
    // must not appear. The text in the body is made by the regeneration below.
    CCadEntity* attribute = insert->GetBlockInsertData()->m_pAttributes->GetAt(0);
    attribute->GetAttributeData()->m_strValue = c.value;
    // Without this flag the tag would be shown instead of the value.
    attribute->GetAttributeData()->m_bHasValue = 1;
    insert->RegenerateBlockInsert(nullptr, 0, -1, -1, -1, nullptr);
    const CRBKCurves* body = insert->GetBlockInsertBody();
    const bool shown = *c.shown != 0;
    // The body holds the block's line and, if something is shown, the attribute text after it.
    ASSERT_EQ(body->GetSize(), shown ? 2 : 1) << c.value;
    // With nothing shown there is no second entity to read.
    if (!shown) continue;
    const CCadEntity* text = body->GetAt(1);
    EXPECT_EQ(text->GetType(), KIND_TEXT);
    EXPECT_EQ(text->GetText(), c.shown);
    // The attribute's point (1, 2) placed by the insert.
    EXPECT_NEAR(text->GetTextData()->m_ptInsert.x, 11.0, 1e-9);
    EXPECT_NEAR(text->GetTextData()->m_ptInsert.y, 2.0, 1e-9);
  }
}

TEST_F(BlockInsert, AttributeWithoutValueShowsItsTagAndDatesUseOurMonthNames) {
  CAttributeData a;
  a.m_strText = "DATE";
  // Stored month first: this is the 7th of March, not the 3rd of July.
  a.m_strValue = "3/7/2024";
  a.m_nValueType = ATTRIBUTE_DATE;
  // The value string is already filled in; the flag alone decides between tag and value.
  EXPECT_EQ(AttributeDisplayText(a), "DATE");
  a.m_bHasValue = 1;
  // From here on only EXPECT checks are used, which do not leave the function, so both globals are
  // restored even when a check fails.
  const std::string oldFormat = g_strDateFormat;
  const platform::Language oldLanguage = platform::GetStringLanguage();
  // The space at the end of the format must survive in the result.
  g_strDateFormat = "%B %d, %Y ";
  platform::SetStringLanguage(platform::Language::English);
  EXPECT_EQ(AttributeDisplayText(a), "March 07, 2024 ");
  g_strDateFormat = "%d %B %Y";
  platform::SetStringLanguage(platform::Language::Italian);
  EXPECT_EQ(AttributeDisplayText(a), "07 marzo 2024");
  // The 30th of February is no date, so the stored string comes back unchanged instead of being
  // formatted.
  a.m_strValue = "2/30/2024";
  EXPECT_EQ(AttributeDisplayText(a), "2/30/2024");
  platform::SetStringLanguage(oldLanguage);
  g_strDateFormat = oldFormat;
}

TEST_F(BlockInsert, ExplodingResolvesByBlockValuesAndTurnsAttributesIntoDefinitions) {
  CRBKCurves drawing;
  CBlockDef* def = AddDef(drawing, "Parts");
  CCadEntity* line = AddLine(*def->m_pEntities, 0.0, 0.0, 1.0, 0.0);
  // -2 stands for "by block" in all three properties: the piece is to take its value from the
  // insert when exploded.
  line->m_nColor = -2;
  line->m_nLinetype = -2;
  line->m_nLineweight = -2;
  AddAttributeDef(*def, "NAME", "rib", ATTRIBUTE_TEXT);
  CCadEntity* insert = AddInsert(drawing, *def, drawing, CPoint2D(3.0, 0.0));
  // The insert's colour is by block too and nothing encloses it, so the piece ends up with colour
  // 7 instead of keeping -2.
  insert->m_nColor = -2;
  // Set so that the check below can show exploding clear it: the resulting attribute is a
  // definition again and displays its tag.
  insert->GetBlockInsertData()->m_pAttributes->GetAt(0)->GetAttributeData()->m_bHasValue = 1;
  CRBKCurves target(CRBKCurves::SharingTables{drawing});
  // With a target list the pieces are written there, resolved, instead of into the insert's body.
  insert->RegenerateBlockInsert(&target, -1, -1, -1, -1, nullptr);
  ASSERT_EQ(target.GetSize(), 2);
  const CCadEntity* piece = target.GetAt(0);
  EXPECT_EQ(piece->GetType(), KIND_LINE);
  EXPECT_EQ(piece->GetColor(), 7);
  EXPECT_EQ(piece->m_nLinetype, -3);
  EXPECT_EQ(piece->m_nLineweight, 0);
  EXPECT_NEAR(Start(*piece).x, 3.0, 1e-9);
  const CCadEntity* attribute = target.GetAt(1);
  ASSERT_EQ(attribute->GetType(), KIND_ATTRIBUTE);
  EXPECT_EQ(attribute->GetAttributeData()->m_bHasValue, 0);
  EXPECT_EQ(attribute->GetText(), "NAME");
  // The attribute's x of 1 plus the insert's 3.
  EXPECT_NEAR(attribute->GetAttributeData()->m_ptInsert.x, 4.0, 1e-9);
  // The expanded body is emptied in every mode; the next drawing rebuilds it.
  EXPECT_TRUE(insert->GetBlockInsertBody()->IsEmpty());
}

TEST_F(BlockInsert, AttributeSetterDefaultsAndAccessors) {
  const double oldHeight = g_Options.m_dDefaultTextHeight;
  // Must be set before SetAttribute, which takes the default height when it is given a height of
  // 0.
  g_Options.m_dDefaultTextHeight = 3.5;
  CCadEntity a;
  a.SetAttribute("TAG", "Prompt", "v", false, true, 4, ATTRIBUTE_TEXT, 9, CPoint2D(0, 0), 0.0, 0.0, 0.0, 3,
                 CTextStyle());
  EXPECT_EQ(a.GetType(), KIND_ATTRIBUTE);
  EXPECT_FLOAT_EQ(a.GetAttributeData()->m_Style.m_fHeight, 3.5f);
  EXPECT_TRUE(a.IsConstantAttribute());
  EXPECT_EQ(a.GetText(), "TAG");
  EXPECT_EQ(a.GetAttributeData()->m_bFlag1, 0);
  CCadEntity text;
  text.SetText("x", CPoint2D(0, 0), 0.0, 0.0, 1.0, 0, CTextStyle());
  // A plain text answers false, so callers may ask without checking the kind first.
  EXPECT_FALSE(text.IsConstantAttribute());
  g_Options.m_dDefaultTextHeight = oldHeight;
}

// ---- Appending drawings

TEST_F(BlockInsert, AppendFindsLayersByNameWithoutCaseAndImportsNewOnesOnce) {
  // A new drawing already has layer 0, so "Walls" becomes layer 1 and "Doors" layer 2 in the
  // source.
  CRBKCurves source, target;
  source.GetLinetypeTable()->Add(CLinetypeDef("Dashed"));
  auto walls = std::make_unique<CLayer>("Walls");
  source.GetLayerTable()->Add(std::move(walls));
  auto doors = std::make_unique<CLayer>("Doors");
  doors->m_nLinetype = 0;
  source.GetLayerTable()->Add(std::move(doors));
  // Differs from the source's "Walls" only in case, so it must be reused and not doubled.
  target.GetLayerTable()->Add(std::make_unique<CLayer>("WALLS"));
  AddLine(source, 0, 0, 1, 0)->SetLayer(1);
  AddLine(source, 0, 0, 1, 1)->SetLayer(2);
  // Beyond the table: the copy of the source's last layer.
  AddLine(source, 0, 0, 2, 1)->SetLayer(9);
  EXPECT_EQ(target.Append(source, false, nullptr, false), 3);
  // Layer 0, the existing "WALLS" and the imported "Doors".
  ASSERT_EQ(target.GetLayerTable()->GetCount(), 3);
  EXPECT_EQ(target.GetAt(0)->GetLayer(), 1);
  EXPECT_EQ(target.GetLayerName(2), "Doors");
  EXPECT_EQ(target.GetAt(1)->GetLayer(), 2);
  EXPECT_EQ(target.GetAt(2)->GetLayer(), 2);
  ASSERT_EQ(target.GetLinetypeTable()->GetCount(), 1);
  // The layer's linetype index must point into the receiving table, where "Dashed" has been
  // imported at 0.
  EXPECT_EQ(target.GetLayerAt(2)->m_nLinetype, 0);
  // The second pass finds the names from the first: entities grow from 3 to 6 while both tables
  // keep their size.
  target.Append(source, false, nullptr, false);
  EXPECT_EQ(target.GetLayerTable()->GetCount(), 3);
  EXPECT_EQ(target.GetLinetypeTable()->GetCount(), 1);
  EXPECT_EQ(target.GetSize(), 6);
}

TEST_F(BlockInsert, AppendingADrawingToItselfDoublesIt) {
  CRBKCurves drawing;
  AddLine(drawing, 0, 0, 1, 0);
  AddLine(drawing, 0, 0, 2, 0);
  // Only the entities present at the start may be copied; a loop following the list's growing end
  // would never finish.
  EXPECT_EQ(drawing.Append(drawing, false, nullptr, false), 2);
  EXPECT_EQ(drawing.GetSize(), 4);
}

TEST_F(BlockInsert, AppendRefusesEntitiesOnLayersClosedToAdditions) {
  // Has to be alive before Append, so that the message is recorded and can be examined.
  platform::ScopedMessageRecorder recorder;
  CRBKCurves source, target;
  auto closed = std::make_unique<CLayer>("Closed");
  closed->m_bAdd = 0;
  source.GetLayerTable()->Add(std::move(closed));
  // Entities 0 and 1 go on the closed layer and are refused, while 2 to 4 stay on layer 0 and are
  // copied.
  for (int i = 0; i < 5; ++i) AddLine(source, i, 0, i + 1, 0)->SetLayer(i < 2 ? 1 : 0);
  EXPECT_EQ(target.Append(source, false, nullptr, true), 3);
  EXPECT_EQ(target.GetSize(), 3);
  // One message sums up all the refused entities.
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, "2 objects of 5 not copied cause Layer status");
  EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Information);
}

TEST_F(BlockInsert, AssignCopiesDeletedEntitiesLiveAndTakesTheUnits) {
  CRBKCurves source, target;
  AddLine(source, 0, 0, 1, 0);
  // A non-zero value marks the entity as deleted; it is still copied, and the copy starts out
  // live.
  AddLine(source, 0, 0, 2, 0)->m_nDeleted = 3;
  source.SetUnits("inch", "in", 25.4);
  // Assign replaces the contents, so this line must be gone: the size afterwards is 2, not 3.
  AddLine(target, 5, 5, 6, 6);
  target.Assign(source);
  ASSERT_EQ(target.GetSize(), 2);
  EXPECT_FALSE(target.GetAt(1)->IsDeleted());
  EXPECT_TRUE(target.IsInch());
  EXPECT_EQ(target.m_strUnitAbbrev, "in");
}

TEST_F(BlockInsert, AppendBringsDefinitionsAlongAndKeepsExistingOnes) {
  CRBKCurves source, target;
  CBlockDef* def = AddDef(source, "Rib");
  AddLine(*def->m_pEntities, 0, 0, 5, 0);
  AddInsert(source, *def, source, CPoint2D(1, 1));
  // Same name in another case, with different geometry, so that the end point checked below tells
  // which definition was used.
  CBlockDef* existing = AddDef(target, "RIB");
  AddLine(*existing->m_pEntities, 0, 0, 0, 9);
  AddInsert(source, *AddDef(source, "Spar"), source, CPoint2D(0, 0));
  // Added after the insert was made. The entity is on the definition, not in the body the insert
  // already has.
  AddLine(*source.GetBlockTable()->Find("Spar")->m_pEntities, 0, 0, 1, 1);
  EXPECT_EQ(target.Append(source, false, nullptr, false), 2);
  EXPECT_EQ(target.GetBlockTable()->GetCount(), 2);
  CCadEntity* rib = target.GetAt(0);
  EXPECT_EQ(rib->GetBlockInsertDef(), existing);
  rib->RegenerateBlockInsert(nullptr, 0, -1, -1, -1, nullptr);
  // The receiving drawing's definition: a vertical line from (1, 1).
  CPoint2D end;
  ASSERT_TRUE(rib->GetBlockInsertBody()->GetAt(0)->GetEndPointPt(1, &end));
  // The existing line ends at (0, 9), which the insert at (1, 1) moves to (1, 10). The source's
  // definition would have given (6, 1).
  EXPECT_NEAR(end.y, 10.0, 1e-9);
  EXPECT_EQ(target.GetAt(1)->GetBlockInsertDef(), target.GetBlockTable()->Find("Spar"));
}

TEST_F(BlockInsert, NestedDefinitionsImportDownToDepthFifty) {
  CRBKCurves source, target;
  // D0 holds an insert of D1, ..., D51 holds a line.
  const int chain = CRBKCurves::kMaxBlockImportDepth + 2;
  std::vector<CBlockDef*> defs;
  for (int i = 0; i < chain; ++i) defs.push_back(AddDef(source, "D" + std::to_string(i)));
  AddLine(*defs.back()->m_pEntities, 0, 0, 1, 0);
  for (int i = chain - 2; i >= 0; --i) {
    CCadEntity* nested = defs[i]->m_pEntities->AddNew(nullptr);
    // Made without expanding: the chain is checked by the import, not by drawing.
    nested->m_nKind = KIND_BLOCK_INSERT;
    nested->m_pData = std::make_unique<CBlockInsertData>(*defs[i]->m_pEntities);
    // The link to the next definition is by name, which the import has to look up in the source's
    // table.
    nested->GetBlockInsertData()->m_strBlockName = defs[i + 1]->m_strName;
  }
  // The result 0 reports that the chain was cut. Depth counts from 0 for D0, so depths 0 to 50
  // give 51 definitions and D51 is left out.
  EXPECT_EQ(target.ImportBlockDef(*defs[0], 0), 0);
  EXPECT_EQ(target.GetBlockTable()->GetCount(), CRBKCurves::kMaxBlockImportDepth + 1);
  EXPECT_EQ(target.GetBlockTable()->Find("D51"), nullptr);
  // A short chain imports whole and reports 1; a missing definition drops its insert.
  CRBKCurves small;
  CBlockDef* top = AddDef(source, "Top");
  CCadEntity* toMissing = top->m_pEntities->AddNew(nullptr);
  toMissing->m_nKind = KIND_BLOCK_INSERT;
  toMissing->m_pData = std::make_unique<CBlockInsertData>(*top->m_pEntities);
  toMissing->GetBlockInsertData()->m_strBlockName = "Nowhere";
  AddLine(*top->m_pEntities, 0, 0, 1, 0);
  EXPECT_EQ(small.ImportBlockDef(*top, 0), 1);
  // Only the insert without a definition is dropped; the line after it is still imported.
  ASSERT_EQ(small.GetBlockTable()->Find("Top")->m_pEntities->GetSize(), 1);
  EXPECT_EQ(small.GetBlockTable()->Find("Top")->m_pEntities->GetAt(0)->GetType(), KIND_LINE);
}

TEST_F(BlockInsert, CountLayerUseMovesEntitiesOffUnknownLayers) {
  CRBKCurves drawing;
  drawing.GetLayerTable()->Add(std::make_unique<CLayer>("Ribs"));
  // Both -1 and 7 lie outside the table, which holds layers 0 and 1.
  AddLine(drawing, 0, 0, 1, 0)->SetLayer(-1);
  AddLine(drawing, 0, 0, 1, 0)->SetLayer(1);
  AddLine(drawing, 0, 0, 1, 0)->SetLayer(7);
  AddLine(drawing, 0, 0, 1, 0)->SetLayer(1);
  CBlockDef* def = AddDef(drawing, "B");
  AddLine(*def->m_pEntities, 0, 0, 1, 0)->SetLayer(1);
  drawing.CountLayerUse(true);
  EXPECT_EQ(drawing.GetAt(0)->GetLayer(), 0);
  EXPECT_EQ(drawing.GetAt(2)->GetLayer(), 0);
  // Two entities of the drawing and one inside the block definition: entities in definitions count
  // as use too.
  EXPECT_EQ(drawing.GetLayerAt(1)->m_nUseCount, 3);
  // Moved entities are not counted on layer 0.
  EXPECT_EQ(drawing.GetLayerAt(0)->m_nUseCount, 0);
}

TEST_F(BlockInsert, RegenerateAllRebuildsInsertBodies) {
  CRBKCurves drawing;
  CBlockDef* def = AddDef(drawing, "R");
  AddLine(*def->m_pEntities, 0, 0, 1, 0);
  CCadEntity* insert = AddInsert(drawing, *def, drawing, CPoint2D(0, 0));
  // Added after the insert was expanded, so the body still has one entity until RegenerateAll
  // rebuilds it.
  AddLine(*def->m_pEntities, 0, 0, 0, 1);
  EXPECT_EQ(insert->GetBlockInsertBody()->GetSize(), 1);
  drawing.RegenerateAll();
  EXPECT_EQ(insert->GetBlockInsertBody()->GetSize(), 2);
}

TEST_F(BlockInsert, AddCopyImportsTheDefinitionAndRelinksTheInsert) {
  CRBKCurves source, target;
  CBlockDef* def = AddDef(source, "Wing");
  AddLine(*def->m_pEntities, 0, 0, 4, 0);
  CCadEntity* insert = AddInsert(source, *def, source, CPoint2D(0, 0));
  // AddCopy returns the index of the copy in the target, not a pointer.
  CCadEntity* copy = target.GetAt(target.AddCopy(*insert, nullptr, CRBKCurves::kKeepLayer));
  ASSERT_NE(target.GetBlockTable()->Find("Wing"), nullptr);
  // The copy must be linked to the target's own definition; a link to the source's would tie it to
  // another drawing.
  EXPECT_EQ(copy->GetBlockInsertDef(), target.GetBlockTable()->Find("Wing"));
  // The body has to use the target's block table as well, so that later lookups from it stay
  // within the receiving drawing.
  EXPECT_EQ(copy->GetBlockInsertBody()->GetBlockTable(), target.GetBlockTable());
}

TEST_F(BlockInsert, MovingAnInsertMovesItsPlacementAndBody) {
  CRBKCurves drawing;
  CBlockDef* def = AddDef(drawing, "M");
  AddLine(*def->m_pEntities, 0, 0, 1, 0);
  CCadEntity* insert = AddInsert(drawing, *def, drawing, CPoint2D(0, 0));
  insert->Move(5.0, 6.0);
  // Turned about the point the insert was just moved to, so the insertion point stays at (5, 6)
  // while the line's end goes from (6, 6) to (5, 7).
  insert->Rotate(CPoint2D(5.0, 6.0), 1.570796326794897);
  const CPoint2D at = insert->GetBlockInsertPoint();
  EXPECT_NEAR(at.x, 5.0, 1e-9);
  EXPECT_NEAR(at.y, 6.0, 1e-9);
  CPoint2D end;
  ASSERT_TRUE(insert->GetBlockInsertBody()->GetAt(0)->GetEndPointPt(1, &end));
  EXPECT_NEAR(end.x, 5.0, 1e-9);
  EXPECT_NEAR(end.y, 7.0, 1e-9);
}

TEST_F(BlockInsert, InsertIsHitOnlyOnItsBodyEntities) {
  CRBKCurves drawing;
  CBlockDef* def = AddDef(drawing, "L");
  AddLine(*def->m_pEntities, 0, 0, 10, 0);
  AddLine(*def->m_pEntities, 10, 0, 10, 10);
  CCadEntity* insert = AddInsert(drawing, *def, drawing, CPoint2D(0, 0));
  // 0.05 off the horizontal line, within the tolerance of 0.1; the next point is as close to the
  // vertical line.
  EXPECT_EQ(insert->HitTest(5.0, 0.05, 0.1, 0), 1);
  EXPECT_EQ(insert->HitTest(10.05, 5.0, 0.1, 0), 1);
  // Inside the frame, away from the lines.
  EXPECT_EQ(insert->HitTest(5.0, 5.0, 0.1, 0), 0);
}

// The body of an insert is the block through its placement: each body entity's grips are those
// of a copy of the block's entity scaled, turned and moved by the dedicated steps, placed labels
// and fixed text angles included.
TEST_F(BlockInsert, RadialDimensionsInBodiesMatchTheTurnAndMoveOfTheBlock) {
  CRBKCurves drawing;
  CBlockDef* def = AddDef(drawing, "Radii");
  CDimStyle style;
  // The first dimension has a label placed by hand and no fixed text angle; the second adds a
  // fixed angle of 0.4, which has to turn with the insert.
  def->m_pEntities->AddNew(nullptr)->CreateRadialDim(CPoint2D(0, 0), CPoint2D(3, 4), CPoint2D(20, 5), 0.0, 0,
                                                     "", style, 0);
  def->m_pEntities->AddNew(nullptr)->CreateRadialDim(CPoint2D(2, 1), CPoint2D(-4, 7), CPoint2D(-12, 9), 0.4,
                                                     1, "", style, 1);
  const struct {
    double scale, angle;
    CPoint2D at;
  } cases[] = {
      {1.0, 0.0, CPoint2D(100, 0)}, {1.0, 0.7, CPoint2D(100, 0)}, {2.5, -1.9, CPoint2D(-30.5, 12.25)}};
  // The inserts of all cases stay in the drawing, in this order, which the check after the loop
  // relies on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    CCadEntity* insert = AddInsert(drawing, *def, drawing, c.at, c.scale, c.angle);
    const CRBKCurves* body = insert->GetBlockInsertBody();
    ASSERT_EQ(body->GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
      CCadEntity oracle;
      oracle.CopyFrom(*def->m_pEntities->GetAt(i));
      // Scaling and turning come before the move because both are about the origin: after the move
      // they would also scale and swing the offset. The block's base point is (0, 0), so no
      // further step is needed.
      oracle.Scale(CPoint2D(0, 0), c.scale);
      oracle.Rotate(CPoint2D(0, 0), c.angle);
      oracle.Move(c.at.x, c.at.y);
      const CCadEntity& shown = *body->GetAt(i);
      CPointList want, got;
      oracle.GetGrips(want, 1);
      shown.GetGrips(got, 1);
      // Must stop the test on a mismatch, as the loop below reads both lists by the same index.
      ASSERT_EQ(got.GetSize(), want.GetSize());
      for (int k = 0; k < want.GetSize(); ++k) {
        EXPECT_NEAR(got.GetAt(k)->x, want.GetAt(k)->x, 1e-9) << i << " grip " << k;
        EXPECT_NEAR(got.GetAt(k)->y, want.GetAt(k)->y, 1e-9) << i << " grip " << k;
      }
      const CRadialDimData& a = *shown.GetRadialDimData();
      const CRadialDimData& b = *oracle.GetRadialDimData();
      EXPECT_NEAR(a.m_ptTextPos.x, b.m_ptTextPos.x, 1e-9);
      EXPECT_NEAR(a.m_ptTextPos.y, b.m_ptTextPos.y, 1e-9);
      // The remainder brings the difference into -pi to pi, so angles a full turn apart count as
      // equal.
      EXPECT_NEAR(std::remainder(a.m_dTextAngle - b.m_dTextAngle, 2.0 * std::numbers::pi), 0.0, 1e-9);
    }
  }
  // The label placed at (20, 5) goes with an insert at (100, 0).
  const CCadEntity& moved = *drawing.GetAt(0)->GetBlockInsertBody()->GetAt(0);
  EXPECT_NEAR(moved.GetRadialDimData()->m_ptTextPos.x, 120.0, 1e-9);
  EXPECT_NEAR(moved.GetRadialDimData()->m_ptTextPos.y, 5.0, 1e-9);
}

}  // namespace
