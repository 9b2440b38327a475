// The numeric and name edit fields of the dialogs: CNumEdit (signed integer) to CNumEdit9
// (configurable character set). Each filters typed characters; the numeric ones step with the
// arrow and page keys. The rules live in ui/NumEditLogic.h.
#pragma once

#include <QLineEdit>
#include <optional>
#include <string>

#include "ui/NumEditLogic.h"

// A label's text as a field's name in messages: no mnemonic, no trailing colon, dots or question
// mark.
QString FieldNameFromLabel(const QString& text);

// The common filtering field; the nine classes below fix its kind.
class CFilterEdit : public QLineEdit {
  Q_OBJECT

 public:
  CFilterEdit(ui::NumEditKind kind, QWidget* parent);
  ui::NumEditKind GetKind() const { return m_kind; }
  // True for the fields that read a number (and refuse a text that holds none).
  bool IsNumeric() const {
    return m_kind != ui::NumEditKind::NamePart && m_kind != ui::NumEditKind::Identifier &&
           m_kind != ui::NumEditKind::CharacterSet;
  }
  std::string GetTextUtf8() const { return text().toStdString(); }
  // Counts the beeps of rejected characters (tests look at it; the user hears them).
  int GetBeepCount() const { return m_nBeeps; }
  // The name messages give the field: the one set here, else the text of the label whose buddy
  // the field is, else its accessible name.
  void SetFieldName(const QString& name) { m_strFieldName = name; }
  QString GetFieldName() const;
  // True when the last read refused the field's text.
  bool LastReadRefused() const { return m_bLastReadRefused; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The field's number through parse. A text that gives none (a pasted "nan", "1e999") is
  // refused: the user is told, naming the field, and the field shows its last good text again,
  // whose number is answered (0 when none). A good text becomes the last good one.
  template <class T, class Parse>
  T ReadNumber(const Parse& parse) const {
    std::optional<T> value = parse(GetTextUtf8());
    m_bLastReadRefused = !value;
    if (value) {
      m_strLastGood = text();
      return *value;
    }
    RefuseText();
    return parse(GetTextUtf8()).value_or(T{});
  }
  // Remembers the text shown by a setter as the last good one.
  void KeepShownText() { m_strLastGood = text(); }
  // Tells the user, naming the field, that the value lies outside lo..hi (texts as shown).
  void ReportOutOfRange(const std::string& lo, const std::string& hi) const;
  // A stepping key on a numeric field; true when consumed.
  virtual bool Step(ui::StepKey) { return false; }
  virtual std::u32string Forbidden() const { return {}; }
  virtual std::u32string Allowed() const { return {}; }
  char m_chDecimal;

 private:
  void RefuseText() const;
  ui::NumEditKind m_kind;
  int m_nBeeps = 0;
  QString m_strFieldName;
  // Reads restore the display of a refused text, so the last good text changes under const.
  mutable QString m_strLastGood;
  mutable bool m_bRefusing = false;
  mutable bool m_bLastReadRefused = false;
};

// Signed integer.
class CNumEdit : public CFilterEdit {
  Q_OBJECT
 public:
  explicit CNumEdit(QWidget* parent = nullptr) : CFilterEdit(ui::NumEditKind::SignedInt, parent) {}
  // The leading integer of the text (0 when none).
  int GetInt() const;
  void SetInt(int value);

 protected:
  bool Step(ui::StepKey key) override;
};

// Non-negative integer.
class CNumEdit2 : public CFilterEdit {
  Q_OBJECT
 public:
  explicit CNumEdit2(QWidget* parent = nullptr) : CFilterEdit(ui::NumEditKind::UnsignedInt, parent) {}
  int GetInt() const;
  void SetInt(int value);

 protected:
  bool Step(ui::StepKey key) override;
};

// Signed decimal; SetDouble remembers the decimals for stepping.
class CNumEdit3 : public CFilterEdit {
  Q_OBJECT
 public:
  explicit CNumEdit3(QWidget* parent = nullptr) : CFilterEdit(ui::NumEditKind::SignedDecimal, parent) {}
  double GetDouble() const;
  void SetDouble(double value, int decimals);
  int GetDecimals() const { return m_nDecimals; }
  // GetDouble held to lo..hi: true and *value set when within; otherwise (a text without a number
  // too) the user is told, naming the field, the field shows *value again and false is answered.
  bool GetDoubleInRange(double lo, double hi, double* value);

 protected:
  CNumEdit3(ui::NumEditKind kind, QWidget* parent) : CFilterEdit(kind, parent) {}
  bool Step(ui::StepKey key) override;
  int m_nDecimals = 2;
};

// Non-negative decimal: writes the absolute value.
class CNumEdit4 : public CNumEdit3 {
  Q_OBJECT
 public:
  explicit CNumEdit4(QWidget* parent = nullptr) : CNumEdit3(ui::NumEditKind::UnsignedDecimal, parent) {}
  double GetDouble() const;
  void SetDouble(double value, int decimals);

 protected:
  bool Step(ui::StepKey key) override;
};

// Signed length typed in the display unit (g_pUnits), read and written in millimetres.
class CNumEdit5 : public CFilterEdit {
  Q_OBJECT
 public:
  explicit CNumEdit5(QWidget* parent = nullptr) : CFilterEdit(ui::NumEditKind::SignedLength, parent) {}
  // Millimetres, or the typed number when raw.
  double GetLength(bool raw = false) const;
  // decimals below 0: the display unit's standard number text.
  void SetLength(double value, int decimals = -1, bool raw = false);
  // GetLength (millimetres) held to lo..hi: true and *value set when within; otherwise (a text
  // without a number too) the user is told, naming the field and the range in the display unit,
  // the field shows *value again and false is answered.
  bool GetLengthInRange(double lo, double hi, double* value);

 protected:
  CNumEdit5(ui::NumEditKind kind, QWidget* parent) : CFilterEdit(kind, parent) {}
  bool Step(ui::StepKey key) override;
};

// Non-negative length: reads and writes the absolute value.
class CNumEdit6 : public CNumEdit5 {
  Q_OBJECT
 public:
  explicit CNumEdit6(QWidget* parent = nullptr) : CNumEdit5(ui::NumEditKind::UnsignedLength, parent) {}
  double GetLength(bool raw = false) const;
  void SetLength(double value, int decimals = -1, bool raw = false);

 protected:
  bool Step(ui::StepKey key) override;
};

// Name part: no path, extension or non-ASCII characters.
class CNumEdit7 : public CFilterEdit {
  Q_OBJECT
 public:
  explicit CNumEdit7(QWidget* parent = nullptr) : CFilterEdit(ui::NumEditKind::NamePart, parent) {}
};

// Plain identifier.
class CNumEdit8 : public CFilterEdit {
  Q_OBJECT
 public:
  explicit CNumEdit8(QWidget* parent = nullptr) : CFilterEdit(ui::NumEditKind::Identifier, parent) {}
};

// Configurable character set: either a forbidden or an allowed set is in force.
class CNumEdit9 : public CFilterEdit {
  Q_OBJECT
 public:
  explicit CNumEdit9(QWidget* parent = nullptr) : CFilterEdit(ui::NumEditKind::CharacterSet, parent) {}
  // Stores the forbidden set, clears the allowed one, strips the forbidden characters.
  void SetForbidden(const QString& characters);
  // Stores the allowed set, clears the forbidden one, keeps only allowed characters.
  void SetAllowed(const QString& characters);

 protected:
  std::u32string Forbidden() const override { return m_strForbidden; }
  std::u32string Allowed() const override { return m_strAllowed; }

 private:
  std::u32string m_strForbidden;
  std::u32string m_strAllowed;
};
