// The object-properties dialog: reading the rows into the shown kind's summary, keeping
// dependent rows up to date, the questions, and applying the edits to the selected entities.
#include <QComboBox>
#include <QPushButton>
#include <cmath>
#include <numbers>

#include "cad/dialogs/ObjectPropertiesDlg.h"
#include "cad/dialogs/TextStyleDlg.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/Layer.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/TextStyleTable.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "ui/ComboBoxSuper.h"
#include "ui/PropertyItems.h"
#include "ui/PropertyListHost.h"

namespace {

constexpr unsigned kIdsCancelModifications = 63932;
constexpr unsigned kIdsApplyModifications = 63933;
constexpr unsigned kIdsReapplyTextStyle = 63962;
constexpr unsigned kIdsApplyLocalTextStyle = 63964;
constexpr unsigned kIdsApplyDimStyle = 63989;
constexpr unsigned kIdsApplyLocalDimStyle = 63990;
constexpr double kDegToRad = 0.005555555555555556 * 3.141592653589793;
constexpr const char* kIdsRowValueRefused = "IDS_PROPERTY_VALUE_REFUSED";

// Whether a numeric row's value is one the entity's record holds (the limits the stream's reader
// keeps): finite, a linetype scale within a float, the others within the largest entity value.
bool RowValueAllowed(int key, double value) {
  if (!std::isfinite(value)) return false;
  switch (key) {
    case PROP_LTSCALE:
      return IsFloatValueStorable(value);
    // The record holds the radius, so half the typed diameter is what has to fit.
    case PROP_DIAMETER:
      return IsEntityValueStorable(value / 2.0);
    // Angles are typed in degrees and recorded in radians, and the limit applies to the recorded
    // number.
    case PROP_POINT_ROTATION:
    case PROP_HATCH_ANGLE:
    case PROP_RTF_ROTATION:
      return IsEntityValueStorable(value * kDegToRad);
    default:
      return IsEntityValueStorable(value);
  }
}

// The text of an id with its "%1" replaced.
std::string WithArgument(unsigned id, const std::string& argument) {
  std::string text = platform::LoadString(id);
  const size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

bool AskYesNo(unsigned id, const std::string& argument, platform::MsgIcon icon) {
  return platform::MessageBox(WithArgument(id, argument), icon, platform::MsgButtons::YesNo) ==
         platform::IDYES;
}

// Combo texts may carry leading blanks that are not part of a style's name, so they are removed
// before a lookup by name. A text of blanks alone gives an empty string.
std::string TrimLeadingBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// Properties whose modified flag a row button sets rather than a row read.
bool IsButtonProperty(int p) {
  return p == PROP_TEXT_STYLE_LOCAL || p == PROP_RTF_CONTENT || p == PROP_DIM_STYLE_LOCAL ||
         p == PROP_TOLERANCE;
}

}  // namespace

// ---- Reading rows ----

int CObjectPropertiesDlg::DropValue(int key) const {
  // A missing row, a row of another type and a combo without a selection all give kVariesValue,
  // which the readers take as "leave this property alone".
  CPropertyItem* item = m_pList->FindItemById(key);
  auto* drop = dynamic_cast<CPropertyItemDropBase*>(item);
  QComboBox* combo = drop ? drop->GetComboBox() : nullptr;
  if (!combo || combo->currentIndex() < 0) return kVariesValue;
  if (auto* super = qobject_cast<CComboBoxSuper*>(combo)) return super->GetItemValue(combo->currentIndex());
  return combo->currentData().toInt();
}

// The text comes back as shown, leading blanks included; it is empty without a selection.
std::string CObjectPropertiesDlg::DropText(int key) const {
  auto* drop = dynamic_cast<CPropertyItemDropBase*>(m_pList->FindItemById(key));
  QComboBox* combo = drop ? drop->GetComboBox() : nullptr;
  return combo && combo->currentIndex() >= 0 ? combo->currentText().toStdString() : std::string();
}

CPropertyItemEdit* CObjectPropertiesDlg::EditRow(int key) const {
  return dynamic_cast<CPropertyItemEdit*>(m_pList->FindItemById(key));
}

// Compares without case or outer blanks. A true result alone does not prove that the entities
// differ, as a text could really read like this, so most readers also ask IsSame.
bool CObjectPropertiesDlg::ShowsVaries(int key) const {
  CPropertyItemEdit* edit = EditRow(key);
  if (!edit) return false;
  const QString text = QString::fromStdString(edit->GetText()).trimmed();
  return text.compare(QString::fromStdString(m_strVaries).trimmed(), Qt::CaseInsensitive) == 0;
}

namespace {

// The state of one read: whether anything changed, marking the property.
struct RowReader {
  CObjectPropertyItem& summary;
  int changed = 0;
  void Mark(int p) {
    summary.SetModified(p, true);
    ++changed;
  }
};

}  // namespace

// Compares the general rows with the prototype, marks the differing properties and returns their
// number. With store the prototype takes the new values, which ApplyGeneral later copies to the
// entities; without it only the modified flags change.
int CObjectPropertiesDlg::ReadGeneralRows(CObjectPropertyItem& summary, bool store) {
  RowReader r{summary};
  CCadEntity& proto = *summary.m_pPrototype;
  struct Drop {
    int property;
    int current;
  };
  for (const Drop& d : {Drop{PROP_COLOR, proto.GetColor()}, Drop{PROP_LAYER, proto.GetLayer()},
                        Drop{PROP_LINETYPE, proto.m_nLinetype}, Drop{PROP_LINEWEIGHT, proto.m_nLineweight}}) {
    if (!summary.IsShown(d.property)) continue;
    const int value = DropValue(d.property);
    // When the entities differ, a chosen value counts even if it equals the prototype's. With
    // colours 1 and 3 and a prototype of colour 1, choosing 1 is still an edit for the entity with
    // colour 3.
    if (value == kVariesValue || (summary.IsSame(d.property) && value == d.current)) continue;
    r.Mark(d.property);
    if (!store) continue;
    switch (d.property) {
      case PROP_COLOR:
        proto.SetColor(static_cast<int16_t>(value));
        break;
      case PROP_LAYER:
        proto.SetLayer(static_cast<int16_t>(value));
        break;
      case PROP_LINETYPE:
        proto.m_nLinetype = static_cast<int16_t>(value);
        break;
      default:
        proto.m_nLineweight = static_cast<int16_t>(value);
        break;
    }
  }
  if (summary.IsShown(PROP_LTSCALE) && EditRow(PROP_LTSCALE) &&
      !(ShowsVaries(PROP_LTSCALE) && !summary.IsSame(PROP_LTSCALE))) {
    double value = 0.0;
    const bool allowed = !EditRow(PROP_LTSCALE)->GetDouble(&value) || RowValueAllowed(PROP_LTSCALE, value);
    // A scale of zero or below becomes 0.001, the smallest value stored here.
    if (value <= 0.001) value = 0.001;
    // The tolerance keeps display rounding from counting as an edit: a stored 1.23456 shown with
    // three decimals reads back as 1.235, which differs by only 0.00044.
    if (allowed && (!summary.IsSame(PROP_LTSCALE) || std::fabs(value - proto.m_fLinetypeScale) >= 0.001)) {
      r.Mark(PROP_LTSCALE);
      if (store) proto.m_fLinetypeScale = static_cast<float>(value);
    }
  }
  return r.changed;
}

// Does for the rows of one kind what ReadGeneralRows does for the common ones. Some edits are
// already in place before the read, such as a local style or new RTF content; these are counted by
// the flag their button has set.
int CObjectPropertiesDlg::ReadKindRows(CObjectPropertyItem& summary, bool store) {
  RowReader r{summary};
  CCadEntity& proto = *summary.m_pPrototype;
  // An edit row's number: false when it shows the varies text while the entities differ, when the
  // number is one the record cannot hold, or (unless unreadableIsZero) when its text does not convert.
  auto number = [&](int p, bool unreadableIsZero, double* value) {
    CPropertyItemEdit* edit = EditRow(p);
    if (!edit || (ShowsVaries(p) && !summary.IsSame(p))) return false;
    if (!edit->GetDouble(value)) return unreadableIsZero;
    return RowValueAllowed(p, *value);
  };
  double v = 0.0;
  switch (summary.m_nKind) {
    case KIND_POINT: {
      CPointData* data = proto.GetPointData();
      if (!data) break;
      // The new values are collected in locals, so each comparison below still sees the
      // prototype's old record, and a read without store leaves it unchanged.
      int kind = data->m_nKind, subKind = data->m_nSubKind;
      std::string label = data->m_strLabel;
      double size = data->m_dValue, angle = data->m_dAngle;
      bool forcedName = false;
      const int type = DropValue(PROP_POINT_TYPE);
      if (type != kVariesValue && (!summary.IsSame(PROP_POINT_TYPE) || type != data->m_nKind)) {
        r.Mark(PROP_POINT_TYPE);
        kind = type;
        // Type 0 carries no symbol name. Choosing it marks the symbol as well, even if the
        // prototype's label is already empty, so that ApplyKind also clears the labels of the
        // other points.
        forcedName = type == 0;
      }
      if (type != kVariesValue) {
        const std::string name = type == 0 ? std::string() : DropText(PROP_POINT_TYPE);
        if (forcedName || name != data->m_strLabel) {
          r.Mark(PROP_POINT_SYMBOL);
          label = name;
        }
      }
      const int sizeType = DropValue(PROP_POINT_SIZE_TYPE);
      if (sizeType != kVariesValue &&
          (!summary.IsSame(PROP_POINT_SIZE_TYPE) || sizeType != data->m_nSubKind)) {
        r.Mark(PROP_POINT_SIZE_TYPE);
        subKind = sizeType;
      }
      if (number(PROP_POINT_SIZE, true, &v)) {
        // A size of zero or below is raised to 0.0001.
        if (v <= 0.0001) v = 0.0001;
        if (!summary.IsSame(PROP_POINT_SIZE) || std::fabs(v - data->m_dValue) >= 0.0001) {
          r.Mark(PROP_POINT_SIZE);
          size = v;
        }
      }
      if (number(PROP_POINT_ROTATION, true, &v)) {
        v *= kDegToRad;
        // Negative angles are not wrapped: -30 degrees becomes 0, not 330.
        if (v < 0.0) v = 0.0;
        if (!summary.IsSame(PROP_POINT_ROTATION) || std::fabs(v - data->m_dAngle) >= 0.01) {
          r.Mark(PROP_POINT_ROTATION);
          angle = v;
        }
      }
      if (store) {
        proto.SetPointData(kind, subKind, size, label);
        // SetPointData does not take the angle, so it is set afterwards, in the record fetched
        // anew in case the call has replaced it.
        if (CPointData* stored = proto.GetPointData()) stored->m_dAngle = angle;
      }
      break;
    }
    case KIND_TEXT: {
      if (CPropertyItemEdit* edit = EditRow(PROP_TEXT)) {
        const std::string text = edit->GetText();
        // An empty row is never stored as text. The varies text is skipped while the entities
        // differ, but is taken as real text when they agree.
        if ((!ShowsVaries(PROP_TEXT) || summary.IsSame(PROP_TEXT)) && !text.empty() &&
            (text != proto.GetText() || !summary.IsSame(PROP_TEXT))) {
          r.Mark(PROP_TEXT);
          if (store) proto.SetTextString(text);
        }
      }
      const int styleValue = DropValue(PROP_TEXT_STYLE);
      const std::string styleText = DropText(PROP_TEXT_STYLE);
      // The combo puts two blanks before each style name, so the prototype's name gets them too
      // for the comparison.
      bool styleChanged = !(styleValue == kVariesValue && !summary.IsSame(PROP_TEXT_STYLE)) &&
                          !styleText.empty() &&
                          (styleText != "  " + proto.GetTextStyleName() || !summary.IsSame(PROP_TEXT_STYLE));
      if (styleChanged) r.Mark(PROP_TEXT_STYLE);
      if (summary.IsModified(PROP_TEXT_STYLE_LOCAL) && m_pLocalTextStyle) ++r.changed;
      // A trial read ends here, before the questions below, so HasPendingChanges can run after
      // each commit without showing a message.
      if (!store) break;
      const std::string name = TrimLeadingBlanks(styleText);
      bool localEdit = summary.IsShown(PROP_TEXT_STYLE_LOCAL) && summary.IsSame(PROP_TEXT_STYLE_LOCAL) &&
                       summary.IsModified(PROP_TEXT_STYLE_LOCAL) && m_pLocalTextStyle;
      // A style chosen from the list and a local edit exclude each other. With several entities
      // the user decides, and Yes keeps the listed style; with one entity, or after No, the local
      // edit stays.
      if (styleChanged && localEdit) {
        if (summary.m_nCount > 1 && AskYesNo(kIdsReapplyTextStyle, name, platform::MsgIcon::Exclamation))
          localEdit = false;
        else
          styleChanged = false;
      }
      // A local edit for several entities needs its own consent. Answering No to both questions
      // leaves neither change, so the style of the texts stays as it was.
      if (localEdit && summary.m_nCount > 1 &&
          !AskYesNo(kIdsApplyLocalTextStyle, "", platform::MsgIcon::Exclamation))
        localEdit = false;
      // ApplyKind goes by these flags, so they must carry the outcome of the questions and not the
      // marks made while reading. At most one of the two is still set.
      summary.SetModified(PROP_TEXT_STYLE, styleChanged);
      summary.SetModified(PROP_TEXT_STYLE_LOCAL, localEdit);
      // The prototype carries the result on: ApplyKind takes the listed style by the prototype's
      // style name and a local one from the prototype's style itself.
      if (styleChanged)
        if (const CTextStyle* style = m_Drawing.GetTextStyleTable()->FindByName(name))
          proto.ApplyTextStyle(*style);
      if (localEdit) proto.ApplyTextStyle(*m_pLocalTextStyle);
      break;
    }
    case KIND_REGION: {
      const int hatch = DropValue(PROP_HATCH_STYLE);
      if (hatch != kVariesValue &&
          (!summary.IsSame(PROP_HATCH_STYLE) || hatch != proto.GetRegionHatchStyle())) {
        r.Mark(PROP_HATCH_STYLE);
        if (store) proto.SetRegionHatchStyle(static_cast<int16_t>(hatch));
      }
      // Unlike the point rows, a text that does not convert is ignored here and the old scale
      // stays.
      if (number(PROP_HATCH_SCALE, false, &v) &&
          (!summary.IsSame(PROP_HATCH_SCALE) || std::fabs(v - proto.GetRegionHatchScale()) >= 0.0001)) {
        r.Mark(PROP_HATCH_SCALE);
        if (store) proto.SetRegionHatchScale(v);
      }
      if (number(PROP_HATCH_ANGLE, false, &v) &&
          (!summary.IsSame(PROP_HATCH_ANGLE) ||
           std::fabs(v * kDegToRad - proto.GetRegionHatchAngle()) >= 0.01)) {
        r.Mark(PROP_HATCH_ANGLE);
        if (store) proto.SetRegionHatchAngle(v * kDegToRad);
      }
      const int fill = DropValue(PROP_FILL_COLOR);
      if (fill != kVariesValue && (!summary.IsSame(PROP_FILL_COLOR) || fill != proto.GetRegionFillColor())) {
        r.Mark(PROP_FILL_COLOR);
        if (store) proto.SetRegionFillColor(static_cast<int16_t>(fill));
      }
      const int percent = DropValue(PROP_FILL_TRANSPARENCY);
      if (percent != kVariesValue &&
          (!summary.IsSame(PROP_FILL_TRANSPARENCY) || percent != proto.GetRegionTransparency())) {
        r.Mark(PROP_FILL_TRANSPARENCY);
        // Limited to 0 to 100 before the cast, since a byte would wrap a larger number: 300 would
        // turn into 44.
        if (store) proto.SetRegionTransparency(static_cast<uint8_t>(std::clamp(percent, 0, 100)));
      }
      break;
    }
    case KIND_CIRCLE:
      // Reading the radius row is enough, because UpdateCircleRows has already turned a committed
      // diameter into a radius. The result is kept in the summary and not in the prototype.
      if (number(PROP_RADIUS, false, &v) &&
          (!summary.IsSame(PROP_RADIUS) || std::fabs(v - summary.m_dRadius) >= 0.0001)) {
        r.Mark(PROP_RADIUS);
        if (store) summary.m_dRadius = v;
      }
      break;
    case KIND_RTF_TEXT: {
      CRtfTextData* data = proto.GetRtfTextData();
      if (!data) break;
      if (number(PROP_RTF_ROTATION, false, &v) &&
          (!summary.IsSame(PROP_RTF_ROTATION) || std::fabs(v * kDegToRad - data->m_dAngle) >= 0.0001)) {
        r.Mark(PROP_RTF_ROTATION);
        if (store) data->m_dAngle = v * kDegToRad;
      }
      int margin = 0;
      CPropertyItemEdit* marginRow = EditRow(PROP_RTF_MARGIN);
      // The margin is a whole number from 0 to 100. Other input is ignored without a message:
      // after typing 150 the old margin stays in force.
      if (marginRow && !(ShowsVaries(PROP_RTF_MARGIN) && !summary.IsSame(PROP_RTF_MARGIN)) &&
          marginRow->GetInt(&margin) && margin >= 0 && margin <= 100 &&
          (!summary.IsSame(PROP_RTF_MARGIN) || margin != data->m_dMargin)) {
        r.Mark(PROP_RTF_MARGIN);
        if (store) data->m_dMargin = margin;
      }
      if (number(PROP_RTF_SCALE, false, &v) &&
          (!summary.IsSame(PROP_RTF_SCALE) || std::fabs(v - data->m_dScale) >= 0.0001)) {
        r.Mark(PROP_RTF_SCALE);
        if (store) data->m_dScale = v;
      }
      const int white = DropValue(PROP_RTF_WHITE);
      if (white != kVariesValue &&
          (!summary.IsSame(PROP_RTF_WHITE) || (white > 0) != (data->m_nOpaque != 0))) {
        // The row's number is reduced to yes or no on both sides, so different non-zero values do
        // not count as an edit.
        r.Mark(PROP_RTF_WHITE);
        if (store) data->m_nOpaque = white > 0 ? 1 : 0;
      }
      // OnCommand has already put the edited text into the prototype, so there is nothing left to
      // store, only to count.
      if (summary.IsModified(PROP_RTF_CONTENT)) ++r.changed;
      break;
    }
    case KIND_DIM_LINEAR:
    case KIND_DIM_TOLERANCE: {
      auto* data = dynamic_cast<CDimensionData*>(proto.GetData());
      if (CPropertyItemEdit* forced = EditRow(PROP_FORCED_TEXT);
          forced && data && forced->GetText() != data->m_strForcedText) {
        r.Mark(PROP_FORCED_TEXT);
        if (store) data->m_strForcedText = forced->GetText();
      }
      const int styleValue = DropValue(PROP_DIM_STYLE);
      const std::string styleText = DropText(PROP_DIM_STYLE);
      bool styleChanged = !(styleValue == kVariesValue && !summary.IsSame(PROP_DIM_STYLE)) &&
                          !styleText.empty() &&
                          (styleText != proto.GetDimStyleName() || !summary.IsSame(PROP_DIM_STYLE));
      if (styleChanged) r.Mark(PROP_DIM_STYLE);
      if (summary.IsModified(PROP_DIM_STYLE_LOCAL) && m_pLocalDimStyle) ++r.changed;
      // As for texts, a trial read stops before the questions.
      if (!store) break;
      const std::string name = TrimLeadingBlanks(styleText);
      bool localEdit = summary.IsSame(PROP_DIM_STYLE_LOCAL) && summary.IsModified(PROP_DIM_STYLE_LOCAL) &&
                       m_pLocalDimStyle;
      // Same choice as for text styles: Yes takes the listed style for all selected dimensions,
      // while No or a single dimension keeps the local edit.
      if (styleChanged && localEdit) {
        if (summary.m_nCount > 1 && AskYesNo(kIdsApplyDimStyle, name, platform::MsgIcon::Exclamation))
          localEdit = false;
        else
          styleChanged = false;
      }
      if (localEdit && summary.m_nCount > 1 &&
          !AskYesNo(kIdsApplyLocalDimStyle, "", platform::MsgIcon::Exclamation))
        localEdit = false;
      // Replaces the marks made while reading with the outcome of the questions, for ApplyKind.
      summary.SetModified(PROP_DIM_STYLE, styleChanged);
      summary.SetModified(PROP_DIM_STYLE_LOCAL, localEdit);
      if (styleChanged)
        if (const CDimStyle* style = m_Drawing.GetDimStyleTable()->FindByName(name))
          proto.SetDimStyle(*style);
      // Whichever style won is now in the prototype, so ApplyKind can copy it from there for both
      // flags.
      if (localEdit) proto.SetDimStyle(*m_pLocalDimStyle);
      break;
    }
    default:
      break;
  }
  return r.changed;
}

int CObjectPropertiesDlg::ReadRows(CObjectPropertyItem& summary, bool store) {
  if (!summary.m_pPrototype) return 0;
  // Each read starts afresh: a row put back to its first value no longer counts as edited.
  for (int p = 0; p < kPropertyCount; ++p)
    if (!IsButtonProperty(p)) summary.SetModified(p, false);
  return ReadGeneralRows(summary, store) + ReadKindRows(summary, store);
}

// A trial read: the prototype keeps its values, but the modified flags are set anew for the shown
// kind. Zero also stands for no shown summary.
int CObjectPropertiesDlg::HasPendingChanges() {
  CObjectPropertyItem* summary = GetShownSummary();
  return summary ? ReadRows(*summary, false) : 0;
}

// ---- Dependent rows and notifications ----

void CObjectPropertiesDlg::UpdateCircleRows(int key) {
  CObjectPropertyItem* summary = GetShownSummary();
  // Radius and diameter drive the other rows; a commit in the circumference or area row changes
  // nothing here.
  if (!summary || summary->m_nKind != KIND_CIRCLE || (key != PROP_RADIUS && key != PROP_DIAMETER)) return;
  CPropertyItemEdit* row = EditRow(key);
  // While the circles differ, a row that still shows the varies text has no number to derive the
  // others from.
  if (!row || (ShowsVaries(key) && !summary->IsSame(PROP_RADIUS))) return;
  double v = 0.0;
  if (row->GetDouble(&v) && !RowValueAllowed(key, v)) return;
  const double r = key == PROP_DIAMETER ? v / 2.0 : v;
  // The order must match four consecutive property ids starting at PROP_RADIUS. A diameter of 10
  // gives a radius of 5 and the rows 5, 10, 31.4159 and 78.5398.
  const double values[4] = {r, 2.0 * r, 2.0 * r * 3.141592653589793, r * r * 3.141592653589793};
  for (int i = 0; i < 4; ++i)
    if (CPropertyItemEdit* edit = EditRow(PROP_RADIUS + i)) edit->SetDouble(values[i], 4);
  m_pList->update();
}

bool CObjectPropertiesDlg::AcceptRowValue(int key) {
  CObjectPropertyItem* summary = GetShownSummary();
  CPropertyItemEdit* edit = EditRow(key);
  double v = 0.0;
  // Rows that are not numeric edits, the varies text and text that does not convert pass here;
  // what becomes of them is decided by the readers. Only a number outside the limits is refused.
  if (!summary || !edit || ShowsVaries(key) || !edit->GetDouble(&v) || RowValueAllowed(key, v)) return true;
  platform::MessageBox(platform::FormatWithTexts(kIdsRowValueRefused, {edit->GetLabel()}),
                       platform::MsgIcon::Exclamation);
  // The row goes back to its stored value, so the refused number cannot be picked up by a later
  // read.
  RestoreRow(*summary, key, *edit);
  return false;
}

void CObjectPropertiesDlg::RestoreRow(const CObjectPropertyItem& summary, int key, CPropertyItemEdit& edit) {
  // The diameter has no same flag of its own to go by: it follows the radius. While the entities
  // differ there is no single value to show, so the varies text returns.
  if (!summary.IsSame(key == PROP_DIAMETER ? PROP_RADIUS : key)) {
    edit.SetText(m_strVaries);
    return;
  }
  // The prototype still holds the last stored values, because the reads made during editing do not
  // store.
  const CCadEntity& proto = *summary.m_pPrototype;
  const CPointData* point = proto.GetPointData();
  const CRtfTextData* rtf = proto.GetRtfTextData();
  switch (key) {
    case PROP_LTSCALE:
      edit.SetDouble(proto.m_fLinetypeScale, 3);
      break;
    case PROP_POINT_SIZE:
      edit.SetDouble(proto.GetPointValue(), 4);
      break;
    case PROP_POINT_ROTATION:
      // Back from radians to the degrees of the row: a stored 1.5708 shows as 90.
      edit.SetDouble(point ? point->m_dAngle / kDegToRad : 0.0, 2);
      break;
    case PROP_RADIUS:
    case PROP_DIAMETER:
      edit.SetDouble(key == PROP_DIAMETER ? 2.0 * summary.m_dRadius : summary.m_dRadius, 4);
      break;
    case PROP_HATCH_SCALE:
      edit.SetDouble(proto.GetRegionHatchScale(), 4);
      break;
    case PROP_HATCH_ANGLE:
      edit.SetDouble(proto.GetRegionHatchAngle() / kDegToRad, 2);
      break;
    case PROP_RTF_ROTATION:
      edit.SetDouble(rtf ? rtf->m_dAngle / kDegToRad : 0.0, 2);
      break;
    case PROP_RTF_SCALE:
      edit.SetDouble(rtf ? rtf->m_dScale : 1.0, 4);
      break;
    default:
      break;
  }
  m_pList->update();
}

void CObjectPropertiesDlg::UpdateRegionRows() {
  const int hatch = DropValue(PROP_HATCH_STYLE);
  // Style -1 is the solid fill, which uses colour and transparency, while a pattern uses scale and
  // angle. The pair that does not apply becomes read-only; with varying styles all four rows stay
  // open, as the selection may hold both sorts.
  const bool solid = hatch == -1, varies = hatch == kVariesValue;
  for (const int p : {PROP_HATCH_SCALE, PROP_HATCH_ANGLE})
    if (CPropertyItem* item = m_pList->FindItemById(p)) item->SetReadOnly(!varies && solid);
  for (const int p : {PROP_FILL_COLOR, PROP_FILL_TRANSPARENCY})
    if (CPropertyItem* item = m_pList->FindItemById(p)) item->SetReadOnly(!varies && !solid);
  m_pList->update();
}

intptr_t CObjectPropertiesDlg::OnPropertyListNotify(CPropertyListCtrl& control, int code,
                                                    CPropertyItem* item) {
  if (&control != m_pList || code != CPropertyListCtrl::PLN_COMMIT || !item) return 0;
  const int key = m_pList->GetItemId(item);
  // The order matters: a refused value must not reach the other rows, and the circle rows must be
  // updated before the pending check, which reads the radius row and would miss a typed diameter.
  if (!AcceptRowValue(key)) return 0;
  UpdateCircleRows(key);
  const CObjectPropertyItem* summary = GetShownSummary();
  if (summary && summary->m_nKind == KIND_REGION && key == PROP_HATCH_STYLE) UpdateRegionRows();
  // Only switches the button on. A row put back to its first value leaves it enabled, and OnApply
  // then returns without a question.
  if (HasPendingChanges()) m_pApply->setEnabled(true);
  return 0;
}

// ---- Commands and buttons ----

void CObjectPropertiesDlg::OnCommand(unsigned command) {
  CObjectPropertyItem* summary = GetShownSummary();
  if (!summary) return;
  if (command == ID_MODIFY_TEXT_STYLE) {
    const CTextStyle* held = summary->m_pPrototype->GetTextStyle();
    // The first call copies the prototype's style, or a default one when it has none. Later calls
    // go on with the same copy, so earlier local edits are kept. The prototype itself is not
    // touched until the storing read.
    if (!m_pLocalTextStyle) m_pLocalTextStyle = std::make_unique<CTextStyle>(held ? *held : CTextStyle());
    const CTextStyle backup = *m_pLocalTextStyle;
    CTextStyleDlg dlg(m_pLocalTextStyle.get(), 0, this);
    // Closing with OK but without a difference from the backup does not count as an edit.
    if (dlg.exec() == QDialog::Accepted && !m_pLocalTextStyle->IsEqual(backup))
      summary->SetModified(PROP_TEXT_STYLE_LOCAL, true);
  } else if (command == ID_MODIFY_RTF_TEXT) {
    CRtfTextData* data = summary->m_pPrototype->GetRtfTextData();
    if (!data || !m_pRtfEditor) return;
    // The text goes straight into the prototype; the flag tells the readers and ApplyKind about
    // it. Without an editor or RTF data the command does nothing.
    data->m_strRtf = m_pRtfEditor->EditRtfText(data->m_strRtf, this);
    summary->SetModified(PROP_RTF_CONTENT, true);
    m_bRtfEdited = true;
  } else {
    return;
  }
  if (HasPendingChanges()) m_pApply->setEnabled(true);
}

// True means that the caller may go on: either nothing is pending or the user agreed to drop the
// edits.
bool CObjectPropertiesDlg::AskDropModifications() {
  if (!HasPendingChanges()) return true;
  return AskYesNo(kIdsCancelModifications, ShownKindName(), platform::MsgIcon::Question);
}

void CObjectPropertiesDlg::OnSelchangeKind() {
  const int index = m_pKindList->currentIndex();
  // Also ends the nested call that can follow when a refused change puts the old index back below.
  if (index == m_nShownIndex) return;
  if (!AskDropModifications()) {
    m_pKindList->setCurrentIndex(m_nShownIndex);
    return;
  }
  FillPropertyList();
}

void CObjectPropertiesDlg::OnApply() {
  // This check is a trial read. The storing read comes in ApplyToSelection, so the questions about
  // styles appear after the general one has been answered with Yes.
  if (!GetShownSummary() || !HasPendingChanges()) return;
  if (!AskYesNo(kIdsApplyModifications, ShownKindName(), platform::MsgIcon::Question)) return;
  // The flag is only ever raised here, so an earlier successful Apply still counts after a later
  // one that changed nothing.
  if (ApplyToSelection()) m_bModified = true;
  m_Drawing.RegenerateAll();
  if (m_redrawView) m_redrawView();
  m_pApply->setEnabled(false);
}

void CObjectPropertiesDlg::accept() {
  // Answering No to the question skips the edits, but the dialog closes all the same.
  OnApply();
  CContextDialog::accept();
}

void CObjectPropertiesDlg::reject() {
  // No keeps the dialog open with its edits. Changes already applied are not undone by closing.
  if (!AskDropModifications()) return;
  CContextDialog::reject();
}

// ---- Applying ----

bool CObjectPropertiesDlg::ApplyGeneral(const CObjectPropertyItem& summary, CCadEntity& e) const {
  const CCadEntity& proto = *summary.m_pPrototype;
  // A property is copied when it was edited and its row is shown. The comparison with the entity
  // comes on top, so an entity that already has the value is not reported as changed.
  auto wanted = [&summary](int p) { return summary.IsModified(p) && summary.IsShown(p); };
  bool changed = false;
  if (wanted(PROP_COLOR) && e.GetColor() != proto.GetColor()) {
    e.SetColor(proto.GetColor());
    changed = true;
  }
  if (wanted(PROP_LAYER) && e.GetLayer() != proto.GetLayer()) {
    e.SetLayer(proto.GetLayer());
    changed = true;
  }
  if (wanted(PROP_LINETYPE) && e.m_nLinetype != proto.m_nLinetype) {
    e.m_nLinetype = proto.m_nLinetype;
    // The cached dashes were built for the old linetype. The linetype scale below needs the same
    // step.
    e.FreeDashCaches();
    changed = true;
  }
  if (wanted(PROP_LINEWEIGHT) && e.m_nLineweight != proto.m_nLineweight) {
    e.m_nLineweight = proto.m_nLineweight;
    changed = true;
  }
  if (wanted(PROP_LTSCALE) && e.m_fLinetypeScale != proto.m_fLinetypeScale) {
    e.m_fLinetypeScale = proto.m_fLinetypeScale;
    e.FreeDashCaches();
    changed = true;
  }
  return changed;
}

bool CObjectPropertiesDlg::ApplyKind(CObjectPropertyItem& summary, CCadEntity& e) {
  const CCadEntity& proto = *summary.m_pPrototype;
  auto wanted = [&summary](int p) { return summary.IsModified(p) && summary.IsShown(p); };
  bool changed = false;
  switch (summary.m_nKind) {
    case KIND_POINT: {
      const CPointData* from = proto.GetPointData();
      CPointData* to = e.GetPointData();
      if (!from || !to) break;
      // Starts from the entity's own values and replaces the edited ones, because SetPointData
      // writes them together. A new size thus leaves each point its own type and label.
      int kind = to->m_nKind, subKind = to->m_nSubKind;
      double size = to->m_dValue, angle = to->m_dAngle;
      std::string label = to->m_strLabel;
      if (wanted(PROP_POINT_TYPE)) kind = from->m_nKind;
      if (wanted(PROP_POINT_SIZE_TYPE)) subKind = from->m_nSubKind;
      if (wanted(PROP_POINT_SIZE)) size = from->m_dValue;
      if (wanted(PROP_POINT_SYMBOL)) label = from->m_strLabel;
      if (wanted(PROP_POINT_ROTATION)) angle = from->m_dAngle;
      changed = kind != to->m_nKind || subKind != to->m_nSubKind || size != to->m_dValue ||
                label != to->m_strLabel || angle != to->m_dAngle;
      if (changed) {
        e.SetPointData(kind, subKind, size, label);
        if (CPointData* stored = e.GetPointData()) stored->m_dAngle = angle;
        e.InvalidateCaches();
      }
      break;
    }
    case KIND_TEXT:
      if (wanted(PROP_TEXT) && e.GetText() != proto.GetText()) {
        e.SetTextString(proto.GetText());
        changed = true;
      }
      // The edited copy has no entry of its own in the style table, so it comes from the
      // prototype. The listed style below is looked up by name in the drawing's table.
      if (wanted(PROP_TEXT_STYLE_LOCAL))
        if (const CTextStyle* style = proto.GetTextStyle()) {
          e.ApplyTextStyle(*style);
          e.InvalidateCaches();
          changed = true;
        }
      if (wanted(PROP_TEXT_STYLE))
        if (const CTextStyle* style = m_Drawing.GetTextStyleTable()->FindByName(proto.GetTextStyleName())) {
          e.ApplyTextStyle(*style);
          e.InvalidateCaches();
          changed = true;
        }
      break;
    case KIND_REGION:
      if (wanted(PROP_HATCH_STYLE) && e.GetRegionHatchStyle() != proto.GetRegionHatchStyle()) {
        e.SetRegionHatchStyle(proto.GetRegionHatchStyle());
        changed = true;
      }
      // The style is set first, and the style the region now has decides which pair applies. With
      // a solid and a patterned region selected, a new angle reaches the patterned one only.
      if (e.GetRegionHatchStyle() == -1) {
        if (wanted(PROP_FILL_COLOR) && e.GetRegionFillColor() != proto.GetRegionFillColor()) {
          e.SetRegionFillColor(proto.GetRegionFillColor());
          changed = true;
        }
        if (wanted(PROP_FILL_TRANSPARENCY) && e.GetRegionTransparency() != proto.GetRegionTransparency()) {
          e.SetRegionTransparency(proto.GetRegionTransparency());
          changed = true;
        }
      } else {
        if (wanted(PROP_HATCH_SCALE) && e.GetRegionHatchScale() != proto.GetRegionHatchScale()) {
          e.SetRegionHatchScale(proto.GetRegionHatchScale());
          changed = true;
        }
        if (wanted(PROP_HATCH_ANGLE) && e.GetRegionHatchAngle() != proto.GetRegionHatchAngle()) {
          e.SetRegionHatchAngle(proto.GetRegionHatchAngle());
          changed = true;
        }
      }
      if (changed) e.InvalidateCaches();
      break;
    case KIND_CIRCLE: {
      const double r = summary.m_dRadius;
      // A radius below 0.0001 in size is not applied, and neither is one that the circle already
      // has within that tolerance. The sign is dropped: -5 gives a radius of 5.
      if (!wanted(PROP_RADIUS) || std::fabs(r) < 0.0001) break;
      if (std::fabs(r - CircleRadiusOf(e)) < 0.0001) break;
      // The centre is read before MakeCircle remakes the entity, so the circle grows or shrinks in
      // place.
      CPoint2D centre;
      if (!GetArcCentre(e, 0, &centre)) break;
      changed = MakeCircle(e, centre, std::fabs(r)) != 0;
      // Keeps the remade circle selected, so that a further Apply still reaches it.
      e.SetSelected(true, 0);
      break;
    }
    case KIND_RTF_TEXT: {
      const CRtfTextData* from = proto.GetRtfTextData();
      const CRtfTextData* to = e.GetRtfTextData();
      if (!from || !to) break;
      const double angle = wanted(PROP_RTF_ROTATION) ? from->m_dAngle : to->m_dAngle;
      const double scale = wanted(PROP_RTF_SCALE) ? from->m_dScale : to->m_dScale;
      const double margin = wanted(PROP_RTF_MARGIN) ? static_cast<int>(from->m_dMargin) : to->m_dMargin;
      const int32_t opaque = wanted(PROP_RTF_WHITE) ? from->m_nOpaque : to->m_nOpaque;
      // Copied by value, as are the centre and size below: SetRtfText works on the same entity and
      // could replace the record that to points at. Place and size are always the entity's own.
      const std::string rtf = wanted(PROP_RTF_CONTENT) ? from->m_strRtf : to->m_strRtf;
      if (angle == to->m_dAngle && scale == to->m_dScale && margin == to->m_dMargin &&
          opaque == to->m_nOpaque && rtf == to->m_strRtf)
        break;
      const CPoint2D centre = to->m_ptCenter;
      const double width = to->m_dWidth, height = to->m_dHeight;
      e.SetRtfText(rtf, centre, width, height, angle, scale, margin, opaque);
      e.SetSelected(true, 0);
      changed = true;
      break;
    }
    case KIND_DIM_LINEAR:
    case KIND_DIM_TOLERANCE:
      // One copy serves both flags, since the storing read has put either the listed or the local
      // style into the prototype.
      if (wanted(PROP_DIM_STYLE) || wanted(PROP_DIM_STYLE_LOCAL))
        if (const CDimStyle* style = proto.GetDimStyle()) {
          e.SetDimStyle(*style);
          changed = true;
        }
      if (wanted(PROP_FORCED_TEXT)) {
        const auto* from = dynamic_cast<const CDimensionData*>(proto.GetData());
        auto* to = dynamic_cast<CDimensionData*>(e.GetData());
        if (from && to && from->m_strForcedText != to->m_strForcedText) {
          e.SetDimText(from->m_strForcedText);
          changed = true;
        }
      }
      break;
    default:
      break;
  }
  return changed;
}

int CObjectPropertiesDlg::ApplyToSelection() {
  CObjectPropertyItem* summary = GetShownSummary();
  if (!summary) return 0;
  // Must come first: it fills the prototype and settles the modified flags that ApplyGeneral and
  // ApplyKind go by.
  ReadRows(*summary, true);
  // The totals are built up again in the loop below, since an edit such as a new radius changes
  // them.
  summary->m_dTotalLength = summary->m_dTotalArea = 0.0;
  if (m_Drawing.CountSelected() == 0) return 0;
  bool changed = false;
  for (int i = 0; i < m_Drawing.GetSize(); ++i) {
    CCadEntity* e = m_Drawing.GetAt(i);
    if (!e || !e->IsSelected()) continue;
    const CLayer* layer = m_Drawing.GetLayerAt(e->GetLayer());
    // Entities on a locked or missing layer are left out of both the edit and the totals. The test
    // uses the layer before the edit, so an entity being moved to a locked layer still takes the
    // other changes.
    if (!layer || layer->m_bLock) continue;
    if (summary->m_nKind != KIND_ALL_SELECTED && SummaryKindOf(*e) != summary->m_nKind) continue;
    const bool general = ApplyGeneral(*summary, *e);
    // Both calls run before the test; joining them with || would skip the kind's own edits
    // whenever a general one had succeeded.
    const bool own = ApplyKind(*summary, *e);
    if (general || own) {
      e->SetModified(true);
      changed = true;
    }
    // Measured after the edit: a circle changed to radius 5 adds 31.4159 to the length and 78.5398
    // to the area.
    summary->m_dTotalLength += GetLength(*e);
    summary->m_dTotalArea += GetArea(*e);
  }
  if (summary->m_nKind != KIND_ALL_SELECTED) {
    for (auto& s : m_Summaries) {
      if (s->m_nKind != KIND_ALL_SELECTED) continue;
      // An edit to one kind can make the common properties differ or agree across kinds. The
      // summary of the whole selection therefore starts with everything the same and is compared
      // with each kind's prototype again.
      s->m_Same.fill(1);
      for (auto& other : m_Summaries)
        if (other->m_nKind != KIND_ALL_SELECTED) s->Compare(*other->m_pPrototype);
    }
  } else {
    // An edit to the whole selection also goes into the prototypes of the kinds, so their rows
    // show the new values. This relies on the modified flags and must come before they are
    // cleared.
    for (auto& other : m_Summaries)
      if (other->m_nKind != KIND_ALL_SELECTED) ApplyGeneral(*summary, *other->m_pPrototype);
  }
  for (int p = 0; p < kPropertyCount; ++p)
    if (summary->IsShown(p) && summary->IsModified(p)) summary->m_Same[static_cast<size_t>(p)] = 1;
  // Clears the button flags too, which ReadRows leaves alone; otherwise a local style already
  // applied would stay pending.
  summary->m_Modified.fill(0);
  return changed ? 1 : 0;
}
