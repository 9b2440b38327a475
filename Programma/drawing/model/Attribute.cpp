// Attributes (kind 26): the record, the setter, the text an insert shows for each attribute and
// the binding of the attribute input dialog.
#include <cmath>

#include "drawing/model/BlockInsert.h"
#include "drawing/model/CadEntity.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/FileUtils.h"
#include "shell/FolderFunctions.h"
#include "shell/Globals.h"

using namespace platform;

namespace {

IAttributeInput* g_pAttributeInput = nullptr;

constexpr const char* kMonthsEnglish[12] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
constexpr const char* kMonthsItalian[12] = {"gennaio",   "febbraio", "marzo",    "aprile",
                                            "maggio",    "giugno",   "luglio",   "agosto",
                                            "settembre", "ottobre",  "novembre", "dicembre"};

// The date in the strftime-like form (%d, %m, %B, %Y, %%), month names from the tables of the
// program's language.
std::string FormatDate(const SimpleDate& date, const std::string& format) {
  const char* const* months = GetStringLanguage() == Language::Italian ? kMonthsItalian : kMonthsEnglish;
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // A percent sign that ends the format is copied as it stands, because no letter follows for
    // the switch to read. Every other one is consumed together with the character behind it.
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    switch (format[++i]) {
      case 'd':
        out += FormatC("%02i", date.day);
        break;
      case 'm':
        out += FormatC("%02i", date.month);
        break;
      case 'B':
        // The month must lie in 1 to 12 to index the twelve names. AttributeDisplayText formats
        // only a date whose valid flag is set.
        out += months[date.month - 1];
        break;
      case 'Y':
        out += FormatC("%i", date.year);
        break;
      // An unlisted letter loses its percent sign and is kept: "%%" gives "%" and "%H" gives "H".
      default:
        out += format[i];
        break;
    }
  }
  return out;
}

}  // namespace

void SetAttributeInput(IAttributeInput* input) { g_pAttributeInput = input; }
IAttributeInput* GetAttributeInput() { return g_pAttributeInput; }

// An empty result has a meaning for ExpandBlockInsert: it then adds no text entity for the
// attribute.
std::string AttributeDisplayText(const CAttributeData& attribute) {
  if (attribute.m_bInvisible) return std::string();
  std::string text = attribute.m_bHasValue ? attribute.m_strValue : attribute.m_strText;
  if (attribute.m_nValueType == ATTRIBUTE_DECIMAL) {
    // Only the zeros go: "12.000" shows "12.".
    while (!text.empty() && text.back() == '0') text.pop_back();
  } else if (attribute.m_nValueType == ATTRIBUTE_DATE) {
    // A text that does not parse as a date is shown as it was entered. In English, month 3, day 5,
    // year 2024 gives "March 05, 2024 " in the fallback form, its trailing space included.
    const SimpleDate date = ParseDateEnglish(text);
    if (date.valid) text = FormatDate(date, g_strDateFormat.empty() ? "%B %d, %Y " : g_strDateFormat);
  }
  return text;
}

// ---- CAttributeData

void CAttributeData::Write(CBinaryStream& file) const {
  // The fields carry no tags, so their order and widths here must stay those of Read; the layout
  // part comes last in both.
  WriteStringToFile(file, m_strText);
  WriteStringToFile(file, m_strPrompt);
  WriteStringToFile(file, m_strValue);
  WriteUInt8(file, m_bHasValue);
  WriteUInt8(file, m_bInvisible);
  WriteUInt8(file, m_bConstant);
  WriteUInt8(file, m_bFlag1);
  WriteUInt8(file, m_bFlag2);
  WriteInt16(file, m_nValueType);
  WriteInt16(file, m_nValue2);
  WriteLayout(file);
}

// Only the layout part can refuse the record. By then the fields above have already been
// overwritten, so after another status than ok the object holds a mixture and should not be used.
EReadStatus CAttributeData::Read(CBinaryStream& file) {
  m_strText = ReadStringFromFile(file);
  m_strPrompt = ReadStringFromFile(file);
  m_strValue = ReadStringFromFile(file);
  m_bHasValue = ReadUInt8(file);
  m_bInvisible = ReadUInt8(file);
  m_bConstant = ReadUInt8(file);
  m_bFlag1 = ReadUInt8(file);
  m_bFlag2 = ReadUInt8(file);
  m_nValueType = ReadInt16(file);
  m_nValue2 = ReadInt16(file);
  return ReadLayout(file);
}

void CAttributeData::Write(CBinaryStream& file, const CCadEntity& owner, std::string_view) const {
  owner.WritePathOrOrigin(file);
  Write(file);
}

bool CAttributeData::Read(CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) {
  owner.ReadPath(file);
  // A refused style ends the read: the rest of the stream cannot be followed. The user has been told
  // when the reader says so; otherwise the record is invalid.
  if (const EReadStatus status = Read(file); status != EReadStatus::ok) {
    if (!context.status) ThrowInvalidRecord(file);
    *context.status = status;
    return false;
  }
  // The layout needs the complete record, and the finite check comes last so that it judges the
  // path that will be kept.
  owner.RegenerateText();
  owner.RequireFinitePath(file);
  return true;
}

// ---- The entity

CAttributeData* CCadEntity::GetAttributeData() { return KindData<CAttributeData>({KIND_ATTRIBUTE}); }
const CAttributeData* CCadEntity::GetAttributeData() const {
  return KindData<CAttributeData>({KIND_ATTRIBUTE});
}

// Only the exact byte 1 counts as constant; any other value, like an entity of another kind, gives
// false.
bool CCadEntity::IsConstantAttribute() const {
  const CAttributeData* data = GetAttributeData();
  return data && data->m_bConstant == 1;
}

void CCadEntity::SetAttribute(const std::string& tag, const std::string& prompt, const std::string& value,
                              bool invisible, bool constant, uint8_t flag2, int16_t valueType, int16_t value2,
                              CPoint2D insert, double angle, double width, double height, int align,
                              const CTextStyle& style) {
  FreeGeometry();
  // An existing attribute record is reused, so m_bHasValue and m_bFlag1, which are not assigned
  // below, keep their earlier values. A new record starts with both at 0 and therefore shows its
  // tag, not the value stored here.
  if (!dynamic_cast<CAttributeData*>(m_pData.get())) m_pData = std::make_unique<CAttributeData>();
  auto* data = static_cast<CAttributeData*>(m_pData.get());
  data->m_strText = tag;
  data->m_strPrompt = prompt;
  data->m_strValue = value;
  data->m_bInvisible = invisible ? 1 : 0;
  data->m_bConstant = constant ? 1 : 0;
  data->m_bFlag2 = flag2;
  data->m_nValueType = valueType;
  data->m_nValue2 = value2;
  data->m_ptInsert = insert;
  data->m_dAngle = angle;
  data->m_dWidth = width;
  data->m_nAlign = align;
  data->m_Style = style;
  // This must follow the copy of the style, whose own height it replaces. A height of 2.5 is taken
  // as given, while 0 or anything smaller than 1e-7 in size gives way to the default text height
  // of the options.
  data->m_Style.m_fHeight =
      static_cast<float>(std::fabs(height) >= 1e-7 ? height : g_Options.m_dDefaultTextHeight);
  // The kind is set before the layout runs, so that accessors that go by kind, such as
  // GetAttributeData, already find the new record.
  m_nKind = KIND_ATTRIBUTE;
  RegenerateText();
  SetModified(true);
  InvalidateCaches();
}
