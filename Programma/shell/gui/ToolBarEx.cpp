// Toolbars of the main frame and the drawn button images.
#include "shell/gui/ToolBarEx.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QWidgetAction>

#include <algorithm>
#include <cctype>

namespace {
// Lookups read this property rather than QAction::data, because the action of an embedded control
// carries only the property.
const char* const kCommandProperty = "qmCommandId";

std::string Lower(std::string s) {
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values, for
  // which its behaviour is undefined.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

CToolBarEx::CToolBarEx(int id, const QString& caption, QWidget* parent)
    : QToolBar(caption, parent), m_nId(id) {
  setObjectName(QStringLiteral("ToolBar%1").arg(id));
  setIconSize(QSize(kImageSize, kImageSize));
}

// Replaces the old group. Captions that differ only in case count as one and the first spelling
// stays: Main, main, Edit becomes Edit, Main.
void CToolBarEx::SetGroup(const std::vector<std::string>& captions) {
  m_group.clear();
  for (const std::string& c : captions) {
    const bool known = std::any_of(m_group.begin(), m_group.end(),
                                   [&](const std::string& g) { return Lower(g) == Lower(c); });
    if (!known) m_group.push_back(c);
  }
  std::sort(m_group.begin(), m_group.end(),
            [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
}

QAction* CToolBarEx::AddButton(int commandId) {
  if (commandId == 0) {
    QAction* sep = addSeparator();
    sep->setProperty(kCommandProperty, 0);
    return sep;
  }
  QAction* action = addAction(DrawCommandIcon(commandId), QString());
  action->setData(commandId);
  action->setProperty(kCommandProperty, commandId);
  return action;
}

QAction* CToolBarEx::FindButton(int commandId) const {
  // The test for 0 keeps separators, which carry 0 as their id, from being returned as buttons.
  for (QAction* a : actions())
    if (a->property(kCommandProperty).toInt() == commandId && commandId != 0) return a;
  return nullptr;
}

bool CToolBarEx::ReplaceButton(int commandId, QWidget* control) {
  QAction* button = FindButton(commandId);
  if (!button) return false;
  // The control goes in before the button leaves, because the button's action marks the position.
  // The new action takes over the command id, so FindButton and GetButtonIds keep working.
  QAction* inserted = insertWidget(button, control);
  inserted->setProperty(kCommandProperty, commandId);
  removeAction(button);
  // removeAction only detaches the action. Deferred deletion keeps it alive until control returns
  // to the event loop, even if this call came from one of its own signals.
  button->deleteLater();
  return true;
}

std::vector<int> CToolBarEx::GetButtonIds() const {
  std::vector<int> ids;
  for (QAction* a : actions()) ids.push_back(a->property(kCommandProperty).toInt());
  return ids;
}

QIcon DrawCommandIcon(int commandId) {
  QPixmap pm(CToolBarEx::kImageSize, CToolBarEx::kImageSize);
  // A new QPixmap has undefined content, so it is cleared before anything is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (commandId) {
    case 32771: {  // Projects: a folder with a fuselage
      p.setPen(QPen(QColor(120, 80, 10), 1));
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(2, 6, 16, 11);
      p.drawRect(2, 4, 7, 3);
      p.setBrush(QColor(40, 90, 170));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(5, 10, 10, 4));
      break;
    }
    case 57667:  // Help index
    case 34075: {  // Manual
      p.setPen(QPen(QColor(20, 60, 140), 1));
      p.setBrush(QColor(60, 120, 220));
      p.drawEllipse(QRectF(2, 2, 16, 16));
      p.setPen(Qt::white);
      QFont f = p.font();
      f.setBold(true);
      f.setPixelSize(13);
      p.setFont(f);
      p.drawText(QRect(2, 2, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case 57664: {  // About
      p.setPen(QPen(QColor(20, 60, 140), 1));
      p.setBrush(QColor(230, 240, 255));
      p.drawEllipse(QRectF(2, 2, 16, 16));
      p.setPen(QPen(QColor(20, 60, 140), 2));
      p.drawLine(10, 9, 10, 15);
      p.drawPoint(10, 5);
      break;
    }
    default: {
      // Buttons of the CAD and CAM modules: a neutral tile keyed by the command's id.
      const int hue = (commandId * 37) % 360;
      // The hue is the id times 37 modulo 360: 32772 gives 84 and 32773 gives 121, so neighbouring
      // commands get clearly different tiles.
      p.setPen(QPen(QColor::fromHsv(hue, 120, 90), 1));
      p.setBrush(QColor::fromHsv(hue, 60, 235));
      // The half-pixel offset centres the one-pixel pen on whole pixels, which keeps the straight
      // edges sharp under antialiasing.
      p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 3, 3);
      p.drawLine(6, 14, 14, 6);
      break;
    }
  }
  // Painting ends before the icon takes its copy of the pixmap.
  p.end();
  return QIcon(pm);
}
