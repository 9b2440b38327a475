// The rows of the property grid that carry an in-place editor: drop-down lists, an owner-drawn
// drop-down list, an edit box with numeric filters, a push button and a report list; and the
// headless text rules of the edit box.
#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "ui/PropertyListCtrl.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class CComboBoxSuper;

namespace ui {

// Whether a character typed into a real-number edit holding text, with the selection starting
// at selStart, passes: control characters, digits, "-" and "."; a second "." or "-" is
// swallowed, and "-" anywhere but at position 0.
bool PropertyRealCharPasses(const std::string& text, int selStart, char32_t ch);
// The edit box's number test: the text holds one of "-.0123456789" and none of the letters and
// the characters `~[]{}_=+\|'/?>,<; then *value is its leading number ("C" locale). Otherwise
// *value is 0 and the answer false.
bool ParsePropertyDouble(const std::string& text, double* value);
bool ParsePropertyInt(const std::string& text, int* value);

}  // namespace ui

// Routes the editor window's focus and key events to its item.
class CPropertyEditorFilter;

// Shared behaviour of the editor kinds: the window, the has-focus flag, focus-out commits.
class CPropertyItemEditorBase : public CPropertyItem {
 public:
  ~CPropertyItemEditorBase() override;
  QWidget* GetEditorWindow() const { return m_pWindow; }
  bool HasFocus() const { return m_bHasFocus; }
  void OnDestroyEditor() override;
  // Focus events of the editor window: a focus taken by a window outside the control neither
  // clears the flag nor commits.
  virtual void OnEditorFocusIn();
  virtual void OnEditorFocusOut(QWidget* newFocus);
  // A key pressed in the editor window; true when it was consumed.
  virtual bool OnEditorKey(int /*key*/, const std::string& /*text*/) { return false; }

 protected:
  // Takes the created window: a child of the control's list window in the normal font.
  bool AdoptWindow(QWidget* window, bool visible);
  bool CanCreate() const;
  void PlaceOnValue(int extraHeight = 0);

  QPointer<QWidget> m_pWindow;
  bool m_bHasFocus = false;
  CPropertyEditorFilter* m_pFilter = nullptr;
};

// Editors shown over the value only while the item is active: they follow the value cell and
// hide on commit, deselection, or a move without focus.
class CPropertyItemFloatingBase : public CPropertyItemEditorBase {
 public:
  void OnMove() override;
  void OnRefresh() override;
  void OnCommit() override;
  void OnDeselect() override;

 protected:
  // Places the editor on the value, fills the value cell and sets the font and the pen (grey when
  // read-only or disabled) for the value's text.
  void PrepareValueCell(QPainter& painter, const QRect& rect);
};

// The drop-down kinds share activation, placement and value drawing.
class CPropertyItemDropBase : public CPropertyItemFloatingBase {
 public:
  void SetDropSize(int size) { m_nDropSize = size; }
  int GetDropSize() const { return m_nDropSize; }
  void DrawAttribute(QPainter& painter, const QRect& rect) override;
  void OnActivate() override;
  QComboBox* GetComboBox() const;

 protected:
  bool CreateCombo(QComboBox* combo);
  virtual void DrawSelection(QPainter& painter, const QRect& rect);

  int m_nDropSize = 100;
};

class CPropertyItemCombo : public CPropertyItemDropBase {
 public:
  CPropertyItemCombo();
  // A drop-down list; false without a control or when the window exists.
  bool CreateEditor(uint32_t extraStyle = 0);
  // The item data of an entry (Qt::UserRole); 0 for a bad index.
  int GetItemData(int index) const;
};

class CPropertyItemSuperCombo : public CPropertyItemDropBase {
 public:
  CPropertyItemSuperCombo();
  bool CreateEditor(uint32_t extraStyle = 0);
  CComboBoxSuper* GetSuperCombo() const;
  void SetEditHeight(int height);
  void SetItemHeight(int height);

 protected:
  void DrawSelection(QPainter& painter, const QRect& rect) override;
};

class CPropertyItemEdit : public CPropertyItemFloatingBase {
 public:
  static constexpr uint32_t kInteger = 0x200;
  static constexpr uint32_t kPassword = 0x400;
  static constexpr uint32_t kReal = 0x800;
  static constexpr uint32_t kMultiLine = 0x40000;

  CPropertyItemEdit();
  bool CreateEditor(uint32_t flags, uint32_t extraStyle = 0);
  QLineEdit* GetEdit() const;
  uint32_t GetEditFlags() const { return m_nFlags; }

  std::string GetText() const;
  void SetText(const std::string& text);
  // value with "%.<decimals>f".
  void SetDouble(double value, int decimals);
  void SetInt(int value);
  void SetLong(long value);
  // False, *value 0, without kInteger/kReal or when the text fails the number test.
  bool GetDouble(double* value) const;
  bool GetInt(int* value) const;

  void DrawAttribute(QPainter& painter, const QRect& rect) override;
  void OnActivate() override;
  bool OnEditorKey(int key, const std::string& text) override;

 private:
  uint32_t m_nFlags = 0;
  std::string m_strSaved;
};

// The push button row: a click sends its command to the target.
class CPropertyItemCheck : public CPropertyItemEditorBase {
 public:
  using CommandTarget = std::function<void(unsigned command, intptr_t parameter)>;

  CPropertyItemCheck();
  bool CreateEditor(intptr_t parameter = 0);
  QPushButton* GetButton() const;
  void SetCommandTarget(CommandTarget target, unsigned command, intptr_t parameter);
  // What a click does.
  void OnClicked();

  void DrawAttribute(QPainter& painter, const QRect& rect) override;
  void OnActivate() override;
  void OnMove() override;
  void OnRefresh() override;
  void OnDeselect() override { CommitChanges(); }
  void OnSelect() override { CommitChanges(); }
  void OnShow(bool visible) override;

 protected:
  intptr_t m_nCreateParam = 0;
  unsigned m_nCommand = 0;
  intptr_t m_nCommandParam = 0;
  CommandTarget m_target;
};

// The report list row (grid lines, full-row single selection).
class CPropertyItemList : public CPropertyItemCheck {
 public:
  CPropertyItemList();
  bool CreateEditor(intptr_t parameter = 0);
  QTableWidget* GetList() const;
};
