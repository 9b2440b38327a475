/*
 * Gives property rows a real widget for editing, placed over the value cell as a child of the
 * list's viewport. CreateEditor makes the widget and AdoptWindow attaches a filter that turns its
 * focus and key events into calls on the row; the row must already be inserted in a control that
 * has its list window. Drop-down and edit rows paint their value themselves until OnActivate shows
 * and focuses the widget, and a commit hides it again. Button and table rows keep theirs showing
 * and just move it along. m_bHasFocus tells the painting code whether the widget currently stands
 * in for the drawn value.
 */
#include "ui/PropertyItems.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <cstdlib>
#include <cstring>

#include "platform/CLocale.h"
#include "ui/ComboBoxSuper.h"
#include "ui/DibSection.h"

namespace ui {

bool PropertyRealCharPasses(const std::string& text, int selStart, char32_t ch) {
  // Backspace arrives as code 8 and has to reach the edit, so control codes pass before the other
  // tests.
  if (ch < 32) return true;
  const bool digit = ch >= '0' && ch <= '9';
  if (!digit && ch != '-' && ch != '.') return false;
  // In an empty text "-" and "." pass without a look at the position.
  if (text.empty() || digit) return true;
  if (ch == '.') return text.find('.') == std::string::npos;
  // With "12" in the edit, "-" passes at position 0 and is refused at position 1.
  return text.find('-') == std::string::npos && selStart == 0;
}

namespace {

// Tests characters, not syntax: "1-2" passes, while "1e5" fails for its letter. An empty text
// fails because it holds none of the required characters.
bool PassesNumberTest(const std::string& text) {
  static constexpr const char* kRejected = "`~[]{}_=+\\|'/?>,<";
  if (text.find_first_of("-.1234567890") == std::string::npos) return false;
  // strchr also matches the terminating zero of kRejected, so a zero character inside the text is
  // refused too.
  for (const char c : text)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || std::strchr(kRejected, c)) return false;
  return true;
}

}  // namespace

bool ParsePropertyDouble(const std::string& text, double* value) {
  *value = 0;
  if (!PassesNumberTest(text)) return false;
  *value = platform::StrToDoubleC(text.c_str(), nullptr);
  return true;
}

// strtol stops at the first character it cannot use, so "12.7" gives 12 and a lone "-" gives 0,
// both with the answer true.
bool ParsePropertyInt(const std::string& text, int* value) {
  *value = 0;
  if (!PassesNumberTest(text)) return false;
  *value = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
  return true;
}

}  // namespace ui

// ---- The editor windows' events ----

class CPropertyEditorFilter : public QObject {
 public:
  // The filter is a child of the editor window and dies with it. The item pointer is not owned;
  // OnDestroyEditor detaches the filter before the item goes.
  CPropertyEditorFilter(CPropertyItemEditorBase* item, QObject* parent) : QObject(parent), m_pItem(item) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::FocusIn:
        m_pItem->OnEditorFocusIn();
        break;
      case QEvent::FocusOut:
        // Qt has already moved its focus pointer when it sends FocusOut, so this names the widget
        // gaining the focus, or null if there is none.
        m_pItem->OnEditorFocusOut(QApplication::focusWidget());
        break;
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_pItem->OnEditorKey(key->key(), key->text().toStdString())) return true;
        break;
      }
      case QEvent::ShortcutOverride: {
        // The edit asks for every key, Escape and Enter included.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
          // Accepting the override makes Qt deliver the key as an ordinary key press, which then
          // reaches OnEditorKey instead of triggering a shortcut.
          event->accept();
          return true;
        }
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  CPropertyItemEditorBase* m_pItem;
};

// ---- CPropertyItemEditorBase ----

CPropertyItemEditorBase::~CPropertyItemEditorBase() { CPropertyItemEditorBase::OnDestroyEditor(); }

// May run twice for one item, from the control's deletion and again from the destructor; the
// second pass finds no window. m_pWindow is a QPointer, so a window already deleted by its Qt
// parent also reads as null here.
void CPropertyItemEditorBase::OnDestroyEditor() {
  if (m_pWindow) {
    // Deleting a focused widget sends it a focus-out. With the filter removed, that cannot start a
    // commit on a row being torn down.
    m_pWindow->removeEventFilter(m_pFilter);
    delete m_pWindow.data();
  }
  m_pWindow = nullptr;
  // Only cleared, not deleted: the filter went with the window that owned it.
  m_pFilter = nullptr;
}

// Refuses a second editor instead of replacing the first. The creators test this before they use
// the control or its viewport, which may be null until then.
bool CPropertyItemEditorBase::CanCreate() const {
  return GetControl() && GetControl()->GetListWindow() && !m_pWindow;
}

bool CPropertyItemEditorBase::AdoptWindow(QWidget* window, bool visible) {
  m_pWindow = window;
  window->setFont(GetControl()->NormalFont());
  m_pFilter = new CPropertyEditorFilter(this, window);
  window->installEventFilter(m_pFilter);
  window->setVisible(visible);
  return true;
}

void CPropertyItemEditorBase::PlaceOnValue(int extraHeight) {
  if (!m_pWindow) return;
  const QRect r = ScreenValueRect();
  m_pWindow->setGeometry(r.x(), r.y(), r.width(), r.height() + extraHeight);
}

void CPropertyItemEditorBase::OnEditorFocusIn() { m_bHasFocus = true; }

void CPropertyItemEditorBase::OnEditorFocusOut(QWidget* newFocus) {
  CPropertyListCtrl* control = GetControl();
  // isAncestorOf does not cross into a separate window, so focus taken by a popup counts as
  // outside and leaves the edit open.
  if (!control || !newFocus || !control->isAncestorOf(newFocus)) return;
  // Cleared before the commit, because the value is painted only while the flag is down.
  m_bHasFocus = false;
  CommitChanges();
}

// ---- Drop-down kinds ----

QComboBox* CPropertyItemDropBase::GetComboBox() const { return qobject_cast<QComboBox*>(m_pWindow.data()); }

bool CPropertyItemDropBase::CreateCombo(QComboBox* combo) {
  AdoptWindow(combo, false);
  // activated fires on a user's choice and not on setCurrentIndex, so filling or presetting the
  // box from code commits nothing.
  QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo, [this](int) { CommitChanges(); });
  return true;
}

void CPropertyItemDropBase::DrawSelection(QPainter& painter, const QRect& rect) {
  painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, GetComboBox()->currentText());
}

void CPropertyItemDropBase::DrawAttribute(QPainter& painter, const QRect& rect) {
  if (!GetComboBox() || m_bHasFocus) return;
  PrepareValueCell(painter, rect);
  DrawSelection(painter, rect);
}

void CPropertyItemDropBase::OnActivate() {
  if (!m_pWindow) return;
  m_pWindow->show();
  PlaceOnValue(m_nDropSize);
  m_pWindow->setFocus();
}

void CPropertyItemFloatingBase::PrepareValueCell(QPainter& painter, const QRect& rect) {
  // Painting also moves the widget, so even a hidden editor keeps up with its value cell.
  PlaceOnValue();
  const bool gray = IsReadOnly() || !GetControl()->isEnabled();
  painter.fillRect(rect, QColor::fromRgb(ui::ColorRefToRgb(GetValueBackColor())));
  painter.setFont(GetControl()->NormalFont());
  painter.setPen(gray ? GetControl()->palette().color(QPalette::Disabled, QPalette::Text)
                      : QColor::fromRgb(ui::ColorRefToRgb(GetValueTextColor())));
}

void CPropertyItemFloatingBase::OnMove() {
  PlaceOnValue();
  // Called after a scroll or a divider move: an editor in use travels with its row, an idle one is
  // put away.
  if (m_pWindow && !m_bHasFocus) m_pWindow->hide();
}

void CPropertyItemFloatingBase::OnRefresh() { PlaceOnValue(); }

void CPropertyItemFloatingBase::OnCommit() {
  // Hiding a focused widget can make Qt pass the focus on and so re-enter CommitChanges, which
  // returns early because m_bCommitted is already set.
  if (m_pWindow) m_pWindow->hide();
}

// Uses the hook rather than CommitChanges, so this call itself sends no PLN_COMMIT; button rows do
// commit on deselection.
void CPropertyItemFloatingBase::OnDeselect() { OnCommit(); }

CPropertyItemCombo::CPropertyItemCombo() { m_nKind = kCombo; }

bool CPropertyItemCombo::CreateEditor(uint32_t) {
  if (!CanCreate()) return false;
  return CreateCombo(new QComboBox(GetControl()->GetListWindow()->viewport()));
}

int CPropertyItemCombo::GetItemData(int index) const {
  QComboBox* combo = GetComboBox();
  if (!combo || index < 0 || index >= combo->count()) return 0;
  return combo->itemData(index).toInt();
}

CPropertyItemSuperCombo::CPropertyItemSuperCombo() { m_nKind = kSuperCombo; }

bool CPropertyItemSuperCombo::CreateEditor(uint32_t) {
  if (!CanCreate()) return false;
  auto* combo = new CComboBoxSuper(GetControl()->GetListWindow()->viewport());
  combo->SetItemHeight(20);
  return CreateCombo(combo);
}

CComboBoxSuper* CPropertyItemSuperCombo::GetSuperCombo() const {
  return qobject_cast<CComboBoxSuper*>(m_pWindow.data());
}

// Works only after CreateEditor has made the box; an earlier call is dropped and not remembered.
void CPropertyItemSuperCombo::SetEditHeight(int height) {
  if (CComboBoxSuper* combo = GetSuperCombo()) combo->setMinimumHeight(height);
}

void CPropertyItemSuperCombo::SetItemHeight(int height) {
  if (CComboBoxSuper* combo = GetSuperCombo()) combo->SetItemHeight(height);
}

void CPropertyItemSuperCombo::DrawSelection(QPainter& painter, const QRect& rect) {
  CComboBoxSuper* combo = GetSuperCombo();
  // With no current entry there is no item to draw, so the base class draws the current text
  // instead.
  if (combo->currentIndex() < 0) {
    CPropertyItemDropBase::DrawSelection(painter, rect);
    return;
  }
  combo->DrawItem(painter, rect, combo->currentIndex(), false);
}

// ---- CPropertyItemEdit ----

CPropertyItemEdit::CPropertyItemEdit() { m_nKind = kEdit; }

bool CPropertyItemEdit::CreateEditor(uint32_t flags, uint32_t) {
  if (!CanCreate()) return false;
  // Kept for later: painting, key filtering and the numeric getters all depend on these flags.
  m_nFlags = flags;
  auto* edit = new QLineEdit(GetControl()->GetListWindow()->viewport());
  // The pattern admits digits alone, so no minus sign can be typed into an integer field.
  if (flags & kInteger)
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  if (flags & kPassword) edit->setEchoMode(QLineEdit::Password);
  // The row itself grows, since PlaceOnValue takes the widget's size from the value cell.
  if (flags & kMultiLine) SetHeight(75);
  edit->setCursorPosition(0);
  return AdoptWindow(edit, false);
}

QLineEdit* CPropertyItemEdit::GetEdit() const { return qobject_cast<QLineEdit*>(m_pWindow.data()); }

std::string CPropertyItemEdit::GetText() const {
  QLineEdit* edit = GetEdit();
  return edit ? edit->text().toStdString() : std::string();
}

// The edit box is the only store of the text, so without an editor the call has no effect.
void CPropertyItemEdit::SetText(const std::string& text) {
  if (QLineEdit* edit = GetEdit()) edit->setText(QString::fromStdString(text));
}

// SetDouble(1.5, 2) writes "1.50". A decimal comma would later fail the number test.
void CPropertyItemEdit::SetDouble(double value, int decimals) {
  SetText(platform::FormatC("%.*f", decimals, value));
}

void CPropertyItemEdit::SetInt(int value) { SetText(std::to_string(value)); }

void CPropertyItemEdit::SetLong(long value) { SetText(std::to_string(value)); }

bool CPropertyItemEdit::GetDouble(double* value) const {
  *value = 0;
  // An integer field can be read as a double as well, but GetInt refuses a field that is only
  // kReal.
  if (!(m_nFlags & (kInteger | kReal))) return false;
  return ui::ParsePropertyDouble(GetText(), value);
}

bool CPropertyItemEdit::GetInt(int* value) const {
  *value = 0;
  if (!(m_nFlags & kInteger)) return false;
  return ui::ParsePropertyInt(GetText(), value);
}

void CPropertyItemEdit::DrawAttribute(QPainter& painter, const QRect& rect) {
  if (!GetEdit() || m_bHasFocus) return;
  PrepareValueCell(painter, rect);
  QString text = GetEdit()->text();
  if (m_nFlags & kPassword) text = QString(text.size(), QLatin1Char('*'));
  const int align =
      (m_nFlags & kMultiLine) ? (Qt::AlignLeft | Qt::AlignTop) : (Qt::AlignLeft | Qt::AlignVCenter);
  painter.drawText(rect.adjusted(2, 0, 0, 0), align, text);
}

void CPropertyItemEdit::OnActivate() {
  QLineEdit* edit = GetEdit();
  if (!edit) return;
  // Remembered so that Escape can bring back the text as it was on activation.
  m_strSaved = edit->text().toStdString();
  edit->show();
  edit->selectAll();
  PlaceOnValue();
  edit->setFocus();
}

bool CPropertyItemEdit::OnEditorKey(int key, const std::string& text) {
  QLineEdit* edit = GetEdit();
  if (!edit) return false;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A multi-line field leaves Enter to the edit; otherwise Enter commits and is consumed.
      if (!(m_nFlags & kMultiLine)) {
        CommitChanges();
        return true;
      }
      return false;
    case Qt::Key_Escape:
      edit->setText(QString::fromStdString(m_strSaved));
      // Escape still commits, with the restored text, so the target gets PLN_COMMIT and the editor
      // closes.
      CommitChanges();
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Consumed so that Qt does not move the focus out of the editor.
      return true;
    default:
      break;
  }
  // Keys without text, such as the arrows, skip the character filter.
  if ((m_nFlags & kReal) && !text.empty()) {
    const QString typed = QString::fromStdString(text);
    const char32_t ch = typed.isEmpty() ? 0 : typed.toUcs4().front();
    // Typing replaces the selection, so its start is where the character lands. With "12" fully
    // selected the cursor may stand at 2, yet "-" goes in at 0 and passes.
    const int selStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (!ui::PropertyRealCharPasses(edit->text().toStdString(), selStart, ch)) return true;
  }
  return false;
}

// ---- CPropertyItemCheck ----

CPropertyItemCheck::CPropertyItemCheck() { m_nKind = kButton; }

bool CPropertyItemCheck::CreateEditor(intptr_t parameter) {
  if (!CanCreate()) return false;
  m_nCreateParam = parameter;
  auto* button = new QPushButton(GetControl()->GetListWindow()->viewport());
  // The id is assigned by InsertItem, which CanCreate has ensured by requiring a control.
  button->setObjectName(QString::number(GetId()));
  QObject::connect(button, &QPushButton::clicked, button, [this] { OnClicked(); });
  return AdoptWindow(button, true);
}

QPushButton* CPropertyItemCheck::GetButton() const { return qobject_cast<QPushButton*>(m_pWindow.data()); }

void CPropertyItemCheck::SetCommandTarget(CommandTarget target, unsigned command, intptr_t parameter) {
  m_target = std::move(target);
  m_nCommand = command;
  m_nCommandParam = parameter;
}

void CPropertyItemCheck::OnClicked() {
  if (m_target) m_target(m_nCommand, m_nCommandParam);
}

// The button paints itself; drawing the row is just the occasion to put it back over its cell.
void CPropertyItemCheck::DrawAttribute(QPainter&, const QRect&) { PlaceOnValue(); }

void CPropertyItemCheck::OnActivate() {
  if (!m_pWindow) return;
  m_pWindow->show();
  PlaceOnValue();
  m_pWindow->setFocus();
}

void CPropertyItemCheck::OnMove() { PlaceOnValue(); }

void CPropertyItemCheck::OnRefresh() { PlaceOnValue(); }

// The row does not paint this window, so collapsing a branch has to hide it explicitly.
void CPropertyItemCheck::OnShow(bool visible) {
  if (m_pWindow) m_pWindow->setVisible(visible);
}

// ---- CPropertyItemList ----

CPropertyItemList::CPropertyItemList() { m_nKind = kReportList; }

// m_pWindow holds a table here, so GetButton answers null, while placement, showing and hiding are
// inherited from the button row unchanged.
bool CPropertyItemList::CreateEditor(intptr_t parameter) {
  if (!CanCreate()) return false;
  m_nCreateParam = parameter;
  auto* list = new QTableWidget(GetControl()->GetListWindow()->viewport());
  list->setObjectName(QString::number(GetId()));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setShowGrid(true);
  list->setSortingEnabled(false);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->verticalHeader()->hide();
  list->horizontalHeader()->setSectionsClickable(false);
  return AdoptWindow(list, true);
}

QTableWidget* CPropertyItemList::GetList() const { return qobject_cast<QTableWidget*>(m_pWindow.data()); }
