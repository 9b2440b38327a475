// The per-kind records of block inserts (kind 25) and attributes (kind 26), and the binding of
// the attribute input dialog that asks an insert's attribute values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "drawing/model/EntityData.h"
#include "drawing/model/Point2D.h"
#include "platform/ReadStatus.h"

class CRBKCurves;
class CBlockDef;
class CTransform2D;
namespace platform {
class CBinaryStream;
}

// A placed occurrence of a block definition. Both lists borrow the tables of the drawing the
// insert belongs to; the definition is looked up in that drawing's block table.
class CBlockInsertData : public CEntityData {
 public:
  // Empty name, factor 1, identity placement, both lists empty.
  explicit CBlockInsertData(CRBKCurves& owner);
  // Name and unit factor from the definition; placement = scale (sx, sy), then rotation by the
  // angle, then translation to the insertion point.
  CBlockInsertData(const CBlockDef& def, CRBKCurves& owner, CPoint2D point, double offsetX, double offsetY,
                   double scaleX, double scaleY, double angle);
  ~CBlockInsertData() override;
  CBlockInsertData(const CBlockInsertData&) = delete;
  // Name, offsets, factor and placement copied; attributes copied with new ids into a list on the
  // source list's tables; the expanded body starts empty on the source body's tables.
  CBlockInsertData& operator=(const CBlockInsertData& source);

  // A record on the tables of this one's expanded body, made by the copy assignment.
  std::unique_ptr<CEntityData> Clone() const override;
  // The owner's path form (of one vertex at the origin without a frame), then the record.
  void Write(platform::CBinaryStream& file, const CCadEntity& owner, std::string_view version) const override;
  // Throws CFileException (invalid file) when the attribute list is refused.
  bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) override;

  // Null when the name is not in the block table.
  CBlockDef* GetBlockDef() const;
  // (offsetX / f + base.x, offsetY / f + base.y); (0, 0) without a definition.
  CPoint2D GetReferencePoint(const CBlockDef* def) const;
  // Translation by minus the reference point, scaling by the unit factor, then the placement;
  // the identity without a definition.
  CTransform2D GetTransform(const CBlockDef* def) const;
  // The placement is followed by the transform; the expanded body is emptied.
  void ApplyTransform(const CTransform2D& transform);
  // A new empty expanded body on the drawing's tables.
  void RebindTables(CRBKCurves& drawing);

  // Name, offsets, unit factor, placement, the attribute list as a drawing stream without
  // tables. File errors propagate as CFileException.
  void Write(platform::CBinaryStream& file) const;
  // The attribute list's status when it is refused.
  platform::EReadStatus Read(platform::CBinaryStream& file);

  std::string m_strBlockName;
  double m_dOffsetX = 0.0;
  double m_dOffsetY = 0.0;
  double m_dUnitFactor = 1.0;
  std::unique_ptr<CTransform2D> m_pPlacement;
  std::unique_ptr<CRBKCurves> m_pAttributes;
  std::unique_ptr<CRBKCurves> m_pExpanded;
};

// A tagged text field of a block. The text part holds the tag (m_strText, shown while no value
// is set), the insertion and layout points, the rotation (m_dAngle), the width along the
// baseline (m_dWidth), the alignment word and the own text style, so that the attribute is laid
// out, drawn and measured as a text.
class CAttributeData : public CTextData {
 public:
  std::string m_strPrompt;
  std::string m_strValue;
  // 1: the value is shown instead of the tag.
  uint8_t m_bHasValue = 0;
  // 1: an insert's expansion shows nothing for it.
  uint8_t m_bInvisible = 0;
  // 1: the input dialog does not ask for it.
  uint8_t m_bConstant = 0;
  uint8_t m_bFlag1 = 0;
  uint8_t m_bFlag2 = 0;
  // 0 text, 1 whole number, 2 decimal number, 3 date (month/day/year).
  int16_t m_nValueType = 0;
  // The longest value the input dialog takes; 0 no limit.
  int16_t m_nValue2 = 0;

  void Write(platform::CBinaryStream& file) const;
  platform::EReadStatus Read(platform::CBinaryStream& file);

  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CAttributeData>(*this); }
  // The owner's path form (of one vertex at the origin without a frame), then the record.
  void Write(platform::CBinaryStream& file, const CCadEntity& owner, std::string_view version) const override;
  // Throws CFileException (invalid file) when the style is refused; the owner's text is laid out
  // again.
  bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) override;
};

// Attribute value types.
inline constexpr int16_t ATTRIBUTE_TEXT = 0;
inline constexpr int16_t ATTRIBUTE_INTEGER = 1;
inline constexpr int16_t ATTRIBUTE_DECIMAL = 2;
inline constexpr int16_t ATTRIBUTE_DATE = 3;

// The attribute input dialog: asks the values of the attributes of a new insert.
class IAttributeInput {
 public:
  virtual ~IAttributeInput() = default;
  // Shows the attributes of the list that are not constant; stores the accepted values into the
  // attribute entities (value and value flag). Called only when there is one to ask.
  virtual void AskValues(const std::string& blockName, CRBKCurves& attributes) = 0;
};

// The program binds the dialog once the CAD dialogs exist; unbound, nothing is asked. Not owned.
void SetAttributeInput(IAttributeInput* input);
IAttributeInput* GetAttributeInput();

// The text an expanded attribute shows: the value when set, else the tag; type 2 without its
// trailing zeros, type 3 as a date in the application's date format (month names from our own
// tables). Empty for an invisible attribute.
std::string AttributeDisplayText(const CAttributeData& attribute);
