// The numeric and name edit fields: Qt binding of the rules in NumEditLogic.
#include "ui/NumEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <climits>
#include <cmath>

#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/RasterUnit.h"

namespace {

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// The text of a label, or of a radio or check button that stands for the field's label.
QString NameOf(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return FieldNameFromLabel(label->text());
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
      button && (button->isCheckable() || qobject_cast<const QRadioButton*>(button)))
    return FieldNameFromLabel(button->text());
  return QString();
}

// Spacers and nested layouts have no widget, and a null widget gives an empty name.
QString NameOf(QLayoutItem* item) { return item ? NameOf(item->widget()) : QString(); }

bool TakesDecimals(ui::NumEditKind kind) {
  return kind == ui::NumEditKind::SignedDecimal || kind == ui::NumEditKind::UnsignedDecimal ||
         kind == ui::NumEditKind::SignedLength || kind == ui::NumEditKind::UnsignedLength;
}

// The layout (of layout or below it) that holds field, or null.
QLayout* LayoutHolding(QLayout* layout, QWidget* field) {
  if (!layout) return nullptr;
  if (layout->indexOf(field) >= 0) return layout;
  for (int i = 0; i < layout->count(); ++i)
    if (QLayout* inner = LayoutHolding(layout->itemAt(i)->layout(), field)) return inner;
  return nullptr;
}

// The nearest sibling label on the field's row to its left, for fields placed by position.
QString PlacedNeighbourName(QWidget* field) {
  QWidget* parent = field->parentWidget();
  if (!parent) return QString();
  const QRect at = field->geometry();
  QString name;
  int nearest = INT_MAX;
  for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect r = sibling->geometry();
    // A neighbour must end at or before the field's left edge and cover the height of its centre.
    // Of these the smallest gap wins: labels ending at 40 and 90 before a field at 100 leave gaps
    // of 60 and 10, so the second names it.
    if (sibling == field || r.right() > at.left() || r.bottom() < at.center().y() ||
        r.top() > at.center().y())
      continue;
    if (QString text = NameOf(sibling); !text.isEmpty() && at.left() - r.right() < nearest) {
      nearest = at.left() - r.right();
      name = text;
    }
  }
  return name;
}

// The name of the label that stands before the field in its layout: to its left in a grid row
// (else above it), its form label, or the item before it in a box; without a layout, the label
// placed to its left. Empty when there is none.
QString NeighbourName(QWidget* field) {
  QWidget* parent = field->parentWidget();
  QLayout* layout = parent ? LayoutHolding(parent->layout(), field) : nullptr;
  if (!layout) return PlacedNeighbourName(field);
  if (auto* form = qobject_cast<QFormLayout*>(layout)) return NameOf(form->labelForField(field));
  const int index = layout->indexOf(field);
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    // Walks left past cells without a name, such as another field between the label and this one;
    // after that only the one cell above is tried.
    for (int c = column - 1; c >= 0; --c)
      if (QString name = NameOf(grid->itemAtPosition(row, c)); !name.isEmpty()) return name;
    return row > 0 ? NameOf(grid->itemAtPosition(row - 1, column)) : QString();
  }
  return index > 0 ? NameOf(layout->itemAt(index - 1)) : QString();
}

}  // namespace

QString FieldNameFromLabel(const QString& text) {
  // Trimming first uncovers a colon followed by blanks, and the last trim drops a blank before it:
  // "&Width : " becomes "Width".
  QString name = QString(text).remove('&').trimmed();
  while (name.endsWith(':') || name.endsWith('.') || name.endsWith('?')) name.chop(1);
  return name.trimmed();
}

// The decimal character is read once here, so a field keeps the one in force when it was created.
CFilterEdit::CFilterEdit(ui::NumEditKind kind, QWidget* parent)
    : QLineEdit(parent), m_chDecimal(ui::DecimalCharacter()), m_kind(kind) {}

void CFilterEdit::keyPressEvent(QKeyEvent* event) {
  // Stepping keys first; modifiers other than the keypad pass to the line edit.
  if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    bool consumed = false;
    switch (event->key()) {
      case Qt::Key_Up:
        consumed = Step(ui::StepKey::Up);
        break;
      case Qt::Key_Down:
        consumed = Step(ui::StepKey::Down);
        break;
      case Qt::Key_PageUp:
        consumed = Step(ui::StepKey::PageUp);
        break;
      case Qt::Key_PageDown:
        consumed = Step(ui::StepKey::PageDown);
        break;
      default:
        break;
    }
    // Step answers false in the name fields, so there the arrow and page keys go on to the line
    // edit.
    if (consumed) {
      event->accept();
      return;
    }
  }
  const QString typed = event->text();
  // A comma typed where the number wants its decimal point is taken as that point.
  if (typed == QStringLiteral(",") && m_chDecimal != ',' && TakesDecimals(m_kind)) {
    // insert() replaces the selection, so a point inside it does not count as present: with ".5"
    // selected, "12.5" takes the comma and becomes "12.". If a point remains elsewhere, the key is
    // swallowed without a beep.
    if (!text().remove(selectedText()).contains(QChar(m_chDecimal))) insert(QString(QChar(m_chDecimal)));
    event->accept();
    return;
  }
  // Ctrl combinations skip the filter, so pasted text arrives unfiltered and a numeric field
  // judges it only when it is read.
  if (!typed.isEmpty() && !(event->modifiers() & Qt::ControlModifier)) {
    // Every typed character is judged; one rejected character rejects the key.
    for (char32_t ch : typed.toUcs4()) {
      ui::CharAction action = ui::FilterChar(m_kind, ch, m_chDecimal, Forbidden(), Allowed());
      if (action == ui::CharAction::Drop) {
        event->accept();
        return;
      }
      if (action == ui::CharAction::Beep) {
        ++m_nBeeps;
        QApplication::beep();
        event->accept();
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

QString CFilterEdit::GetFieldName() const {
  if (!m_strFieldName.isEmpty()) return m_strFieldName;
  for (const QLabel* label : window()->findChildren<QLabel*>())
    if (label->buddy() == this) return NameOf(label);
  if (!accessibleName().isEmpty()) return accessibleName();
  // Dialogs whose labels are no buddies: the label beside the field.
  return NeighbourName(const_cast<CFilterEdit*>(this));
}

void CFilterEdit::RefuseText() const {
  // The message box runs its own event loop: a read made meanwhile (focus change) is not told
  // twice.
  if (m_bRefusing) return;
  // The flag stays up until after setText, so a read made by a slot on textChanged is covered as
  // well. Such an inner read shows no message and returns the number of the text then in the
  // field, or 0.
  m_bRefusing = true;
  const std::string name = GetFieldName().toStdString();
  platform::MessageBox(platform::FormatWithTexts("FieldNotNumber", {name}), platform::MsgIcon::Exclamation);
  const_cast<CFilterEdit*>(this)->setText(m_strLastGood);
  m_bRefusing = false;
}

void CFilterEdit::ReportOutOfRange(const std::string& lo, const std::string& hi) const {
  const std::string name = GetFieldName().toStdString();
  platform::MessageBox(platform::FormatWithTexts("FieldOutOfRange", {name, lo, hi}),
                       platform::MsgIcon::Exclamation);
}

// Although const, this can show a message and put the last good text back when the field holds no
// number.
int CNumEdit::GetInt() const { return ReadNumber<int>(ui::ParseIntField); }

void CNumEdit::SetInt(int value) {
  setText(Utf8(platform::FormatC("%i", value)));
  KeepShownText();
}

bool CNumEdit::Step(ui::StepKey key) {
  // GetInt may restore the last good text first, and the step then starts from that. The stepped
  // text itself becomes the last good one only at the next successful read.
  setText(Utf8(platform::FormatC("%lli", ui::StepInteger(GetInt(), key, false))));
  return true;
}

int CNumEdit2::GetInt() const { return ReadNumber<int>(ui::ParseIntField); }

void CNumEdit2::SetInt(int value) {
  setText(Utf8(platform::FormatC("%i", value)));
  KeepShownText();
}

bool CNumEdit2::Step(ui::StepKey key) {
  setText(Utf8(platform::FormatC("%lli", ui::StepInteger(GetInt(), key, true))));
  return true;
}

double CNumEdit3::GetDouble() const { return ReadNumber<double>(ui::ParseDecimalField); }

void CNumEdit3::SetDouble(double value, int decimals) {
  // Kept so that Step and a refusal in GetDoubleInRange write the number with the same decimals:
  // after SetDouble(1.5, 3) both use three.
  m_nDecimals = decimals;
  setText(Utf8(ui::FormatDecimal(value, decimals)));
  KeepShownText();
}

// *value is input as well as output: it must hold a usable number on entry, because a refusal
// writes it back into the field. On success the text stays as typed.
bool CNumEdit3::GetDoubleInRange(double lo, double hi, double* value) {
  double v = GetDouble();
  // An unsigned field is judged by size alone: "-3" against 0 to 10 is accepted as 3.
  if (GetKind() == ui::NumEditKind::UnsignedDecimal) v = std::fabs(v);
  // Asked after GetDouble, which sets it. A refused read has already shown its own message, so the
  // range message is then left out.
  const bool refused = LastReadRefused();
  if (!refused && v >= lo && v <= hi) {
    *value = v;
    return true;
  }
  if (!refused) ReportOutOfRange(platform::FormatC("%g", lo), platform::FormatC("%g", hi));
  // SetDouble is not virtual, so this is the signed version even for a CNumEdit4, and the absolute
  // value has to be taken here.
  SetDouble(GetKind() == ui::NumEditKind::UnsignedDecimal ? std::fabs(*value) : *value, m_nDecimals);
  return false;
}

bool CNumEdit3::Step(ui::StepKey key) {
  SetDouble(ui::StepDecimal(GetDouble(), key, false), m_nDecimals);
  return true;
}

double CNumEdit4::GetDouble() const { return CNumEdit3::GetDouble(); }

void CNumEdit4::SetDouble(double value, int decimals) { CNumEdit3::SetDouble(std::fabs(value), decimals); }

// Needs its own override: the inherited Step would call CNumEdit3::SetDouble, which keeps a minus
// sign.
bool CNumEdit4::Step(ui::StepKey key) {
  SetDouble(ui::StepDecimal(GetDouble(), key, true), m_nDecimals);
  return true;
}

// g_pUnits is looked up at each call, so a change of unit applies from the next read on; the text
// already shown is not converted by it.
double CNumEdit5::GetLength(bool raw) const {
  return ReadNumber<double>(
      [raw](const std::string& text) { return ui::ParseLengthField(text, raw, g_pUnits); });
}

void CNumEdit5::SetLength(double value, int decimals, bool raw) {
  setText(Utf8(ui::FormatLengthField(value, decimals, raw, g_pUnits)));
  KeepShownText();
}

// The limits, *value and the comparison are in millimetres; only the message converts the limits.
// As in GetDoubleInRange, *value must be usable on entry.
bool CNumEdit5::GetLengthInRange(double lo, double hi, double* value) {
  const bool absolute = GetKind() == ui::NumEditKind::UnsignedLength;
  double v = GetLength();
  if (absolute) v = std::fabs(v);
  const bool refused = LastReadRefused();
  if (!refused && v >= lo && v <= hi) {
    *value = v;
    return true;
  }
  if (!refused) {
    const auto [shownLo, shownHi] = ui::ShownLengthRange(lo, hi, g_pUnits);
    const int decimals = ui::ShownLengthDecimals(g_pUnits);
    ReportOutOfRange(ui::FormatDecimal(shownLo, decimals), ui::FormatDecimal(shownHi, decimals));
  }
  SetLength(absolute ? std::fabs(*value) : *value);
  return false;
}

bool CNumEdit5::Step(ui::StepKey key) {
  SetLength(ui::StepDecimal(GetLength(false), key, false), -1, false);
  return true;
}

double CNumEdit6::GetLength(bool raw) const { return std::fabs(CNumEdit5::GetLength(raw)); }

void CNumEdit6::SetLength(double value, int decimals, bool raw) {
  CNumEdit5::SetLength(std::fabs(value), decimals, raw);
}

// Overridden because GetLength and SetLength are not virtual; through this class's versions both
// the start and the result are absolute values.
bool CNumEdit6::Step(ui::StepKey key) {
  SetLength(ui::StepDecimal(GetLength(false), key, false), -1, false);
  return true;
}

// Only one set is in force, so the other is cleared. Text already in the field is filtered at
// once: forbidding "/:" turns "a/b:c" into "abc".
void CNumEdit9::SetForbidden(const QString& characters) {
  m_strForbidden = characters.toStdU32String();
  m_strAllowed.clear();
  setText(QString::fromStdU32String(ui::RemoveForbidden(text().toStdU32String(), m_strForbidden)));
}

void CNumEdit9::SetAllowed(const QString& characters) {
  m_strAllowed = characters.toStdU32String();
  m_strForbidden.clear();
  // Characters outside the new set go without a beep: allowing only digits turns "A12" into "12".
  setText(QString::fromStdU32String(ui::KeepAllowed(text().toStdU32String(), m_strAllowed)));
}
