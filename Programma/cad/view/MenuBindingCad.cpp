// Menu 278 and the binding of its actions to the CAD view's command table.
#include "cad/view/MenuBindingCad.h"

#include <QAction>
#include <QMenu>

#include <string>

#include "cad/view/MenuCommands.h"
#include "cad/view/ViewCad.h"
#include "platform/StringTable.h"

namespace {

enum class EStep { kMenu, kEnd, kItem, kSeparator };

struct SMenuStep {
  EStep step;
  const char* textKey;  // kMenu only
  unsigned id;          // kItem only
};

constexpr SMenuStep Menu(const char* key) { return {EStep::kMenu, key, 0}; }
constexpr SMenuStep End() { return {EStep::kEnd, nullptr, 0}; }
constexpr SMenuStep Item(unsigned id) { return {EStep::kItem, nullptr, id}; }
constexpr SMenuStep Sep() { return {EStep::kSeparator, nullptr, 0}; }

// Menu 278 in order; item texts are "MENU278_<id>" of the string table.
const SMenuStep kMenu278[] = {
    Menu("MENU278_FILE"), Item(33155), Item(34153), End(),
    Menu("MENU278_EDIT"), Item(33152), Item(33227), Sep(), Item(33235), Item(33233), Item(33234),
    Item(33571), Item(33582), Item(33236), Item(33150), Sep(),
    Menu("MENU278_SELECT"), Item(33147), Item(33148), Item(33149), Item(33823), Item(33260), Item(33586),
    Item(33811), End(), End(),
    Menu("MENU278_VIEW"), Item(33143), Item(33156), Item(33206), Item(33810), Item(33816), Item(33818),
    Item(33819), Item(33820), Item(34042), Item(34045), Sep(),
    Menu("MENU278_TOOLBARS"), Item(33693), Item(33716), Item(33728), Item(33747), Sep(), Item(33692),
    Item(33717), Item(33729), Item(33748), End(), End(),
    Menu("MENU278_MODIFY"), Item(33150), Item(33238), Item(33239), Item(33848), Item(33857), Item(33862),
    Sep(), Item(34071), End(),
    Menu("MENU278_FORMAT"), Item(33749), Item(33742), Item(33751), Item(33976),
    Menu("MENU278_BACKGROUND"), Item(33208), Item(34073), End(), End(),
    Menu("MENU278_TOOLS"),
    Menu("MENU278_INQUIRY"), Item(33894), Item(33896), Item(33895), End(),
    Menu("MENU278_SNAPS"),
    Menu("MENU278_OSNAP"), Item(33788), Item(33159), Item(33165), Item(33758), Item(33158), Item(33166),
    Sep(), Item(33757), Sep(), Item(33153), Item(33154), End(),
    Item(33210), Item(33211), Item(33882), Item(33756), End(), Sep(), Item(34061),
    Menu("MENU278_LANGUAGE"), Item(32889), Item(32888), End(), End(),
    Menu("MENU278_WINDOW"), Item(33688), Item(32810), Item(33683),
    Menu("MENU278_ZOOM"), Item(33142), Item(33794), Item(32807), Item(32808), Item(32817), Item(33682),
    Item(33198), Item(33202), End(),
    Menu("MENU278_MANAGER"), Item(32859), End(), End(),
    Menu("MENU278_PRINT"), Item(34046), Item(34042), Item(34045), Sep(), Item(57606), Item(57607),
    Item(57609), End(),
    Menu("MENU278_HELP"), Item(57670), End(),
};

QString Text(const std::string& key) { return QString::fromStdString(platform::LoadString(key)); }

}  // namespace

void RefreshFormatCombos(CViewCad& view) {
  if (view.m_Combos.layer || view.m_Combos.color) view.UpdatePropertyCombos(false);
}

CMenuBindingCad::CMenuBindingCad(CViewCad& view, QObject* parent) : QObject(parent), m_View(view) { Build(); }

CMenuBindingCad::~CMenuBindingCad() = default;

QMenu* CMenuBindingCad::AddMenu(QMenu* parent, const char* textKey) {
  QMenu* menu = nullptr;
  if (parent) {
    menu = parent->addMenu(Text(textKey));
  } else {
    m_owned.push_back(std::make_unique<QMenu>(Text(textKey)));
    menu = m_owned.back().get();
    m_menus.push_back(menu);
  }
  // Each menu updates its own items as it opens.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
  return menu;
}

void CMenuBindingCad::Build() {
  std::vector<QMenu*> open;
  for (const SMenuStep& step : kMenu278) {
    switch (step.step) {
      case EStep::kMenu: open.push_back(AddMenu(open.empty() ? nullptr : open.back(), step.textKey)); break;
      case EStep::kEnd: open.pop_back(); break;
      case EStep::kSeparator: open.back()->addSeparator(); break;
      case EStep::kItem: {
        const SMenuCommandRow* row = FindMenuCommand(step.id);
        QAction* action = open.back()->addAction(Text("MENU278_" + std::to_string(step.id)));
        action->setData(step.id);
        action->setCheckable(row && row->checkable);
        const unsigned id = step.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        m_actions.push_back(action);
        break;
      }
    }
  }
}

QAction* CMenuBindingCad::FindAction(unsigned id) const {
  for (QAction* action : m_actions)
    if (action->data().toUInt() == id) return action;
  return nullptr;
}

void CMenuBindingCad::RunCommand(unsigned id) {
  const SMenuCommandRow* row = FindMenuCommand(id);
  if (row && row->form == EMenuForm::kFrame) {
    if (m_fnFrameCommand) m_fnFrameCommand(id);
    return;
  }
  m_View.OnMenuCommand(id);
  RefreshFormatCombos(m_View);
  if (m_View.m_fnUpdateWindow) m_View.m_fnUpdateWindow();
}

void CMenuBindingCad::UpdateAction(QAction* action) const {
  SCommandUpdate update;
  update.id = action->data().toUInt();
  if (!update.id) return;
  m_View.OnUpdateCommand(update);
  if (update.enabled) action->setEnabled(*update.enabled);
  if (update.checked && action->isCheckable()) action->setChecked(*update.checked);
  if (update.text) action->setText(QString::fromStdString(*update.text));
}

void CMenuBindingCad::UpdateMenu(QMenu* menu) const {
  for (QAction* action : menu->actions())
    if (!action->menu()) UpdateAction(action);
}

void CMenuBindingCad::UpdateButton(QAction* button) const {
  const SMenuCommandRow* row = FindMenuCommand(button->data().toUInt());
  button->setEnabled(row != nullptr);
  if (!row) return;
  button->setCheckable(row->checkable);
  UpdateAction(button);
}
