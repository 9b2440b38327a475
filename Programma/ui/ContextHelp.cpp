// Context-help plumbing: control ids, the topic table reader and the popup.
#include "ui/ContextHelp.h"

#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QVariant>
#include <QWhatsThis>
#include <QWidget>

#include <cstdlib>

#include "shell/Globals.h"

namespace {

const char* const kControlIdProperty = "qmControlId";

std::function<void(unsigned, unsigned)>& WinHelpHandler() {
  static std::function<void(unsigned, unsigned)> handler;
  return handler;
}

std::string TopicTablePath() { return g_strContextHelpFile + "/cshelp.txt"; }

}  // namespace

void SetControlId(QWidget* widget, int id) { widget->setProperty(kControlIdProperty, id); }

int GetControlId(const QWidget* widget) {
  QVariant v = widget->property(kControlIdProperty);
  return v.isValid() ? v.toInt() : -1;
}

QWidget* FindControl(const QWidget* root, int id) {
  for (QWidget* w : root->findChildren<QWidget*>())
    if (GetControlId(w) == id) return w;
  return nullptr;
}

void SetWinHelpHandler(std::function<void(unsigned, unsigned)> handler) {
  WinHelpHandler() = std::move(handler);
}

void CallWinHelp(unsigned data, unsigned command) {
  if (WinHelpHandler()) WinHelpHandler()(data, command);
}

bool CheckContextHelpFile() {
  if (g_strContextHelpFile.empty()) return false;
  if (!QFileInfo::exists(QString::fromStdString(TopicTablePath()))) {
    g_strContextHelpFile.clear();
    return false;
  }
  return true;
}

std::optional<std::string> FindContextHelpTopic(unsigned contextId) {
  if (g_strContextHelpFile.empty()) return std::nullopt;
  QFile file(QString::fromStdString(TopicTablePath()));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  bool inTopic = false;
  std::string text;
  while (!file.atEnd()) {
    QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(".topic")) {
      if (inTopic) break;
      bool ok = false;
      unsigned id = line.mid(6).trimmed().toUInt(&ok, 0);
      inTopic = ok && id == contextId;
      continue;
    }
    if (inTopic) {
      if (!text.empty()) text += '\n';
      text += line.toStdString();
    }
  }
  if (!inTopic) return std::nullopt;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool ShowContextHelpPopup(unsigned contextId, const QPoint& globalPos, QWidget* owner) {
  std::optional<std::string> topic = FindContextHelpTopic(contextId);
  if (!topic) return false;
  QWhatsThis::showText(globalPos, QString::fromStdString(*topic), owner);
  return true;
}

int FindControlIdAt(const QWidget* window, const QPoint& globalPos, const ContextHelpWalk& walk) {
  QList<QWidget*> children = window->findChildren<QWidget*>();
  const qsizetype n = children.size();
  for (qsizetype k = 0; k < n; ++k) {
    const QWidget* child = children[walk.lastToFirst ? n - 1 - k : k];
    const int id = GetControlId(child);
    if (id == -1 || id == 65535 || id <= walk.skipUpTo) continue;
    if (!child->isVisible()) continue;
    const QRect screen(child->mapToGlobal(QPoint(0, 0)), child->size());
    if (screen.contains(globalPos)) return id;
  }
  return -1;
}
