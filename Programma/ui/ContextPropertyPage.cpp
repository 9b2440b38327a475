// Context-help property page base.
#include "ui/ContextPropertyPage.h"

#include <QHelpEvent>

#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "ui/ContextHelp.h"

CContextPropertyPage::CContextPropertyPage() = default;

CContextPropertyPage::CContextPropertyPage(unsigned templateId, unsigned captionId)
    : m_nTemplateId(templateId), m_nCaptionId(captionId) {}

QString CContextPropertyPage::GetCaption() const {
  return m_nCaptionId ? QString::fromStdString(platform::LoadString(m_nCaptionId)) : QString();
}

bool CContextPropertyPage::OnInitDialog() {
  // The question-mark button belongs to the sheet that holds the page.
  if (CheckContextHelpFile() && window() && window() != this)
    window()->setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  return true;
}

bool CContextPropertyPage::event(QEvent* event) {
  if (event->type() == QEvent::WhatsThis && !g_strContextHelpFile.empty()) {
    OnHelpInfo(static_cast<QHelpEvent*>(event)->globalPos());
    return true;
  }
  return QWidget::event(event);
}

bool CContextPropertyPage::OnHelpInfo(const QPoint& globalPos) {
  if (g_strContextHelpFile.empty()) return false;
  const int id = FindControlIdAt(this, globalPos, ContextHelpWalk{false, -1});
  if (id == -1 || id == kWholePageHelpId) {
    CallWinHelp(m_nTemplateId + HELP_DIALOG_BIT, HELP_CONTEXT);
    return false;
  }
  const unsigned context = (m_nTemplateId << 16) | (static_cast<unsigned>(id) & 0xFFFF);
  return ShowContextHelpPopup(context, globalPos, nullptr);
}
