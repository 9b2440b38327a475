// Context-help dialog base.
#include "ui/ContextDialog.h"

#include <QCursor>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QShortcut>

#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "ui/ContextHelp.h"

QRect MapDialogRect(int x, int y, int w, int h) {
  constexpr double kUnitX = 1.5, kUnitY = 1.625;
  return QRect(static_cast<int>(x * kUnitX), static_cast<int>(y * kUnitY), static_cast<int>(w * kUnitX),
               static_cast<int>(h * kUnitY));
}

CContextDialog::CContextDialog(unsigned templateId, QWidget* parent)
    : QDialog(parent), m_nTemplateId(templateId), m_pParentWnd(parent) {
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, [this] {
    if (!OnHelpInfo(QCursor::pos()) && g_strContextHelpFile.empty()) OnHelp();
  });
}

bool CContextDialog::OnInitDialog() {
  if (CheckContextHelpFile()) setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  return true;
}

void CContextDialog::setVisible(bool visible) {
  if (visible && !m_bInitDone) {
    m_bInitDone = true;
    OnInitDialog();
  }
  QDialog::setVisible(visible);
}

bool CContextDialog::event(QEvent* event) {
  if (event->type() == QEvent::WhatsThis && !g_strContextHelpFile.empty()) {
    OnHelpInfo(static_cast<QHelpEvent*>(event)->globalPos());
    return true;
  }
  return QDialog::event(event);
}

bool CContextDialog::OnHelpInfo(const QPoint& globalPos) {
  if (g_strContextHelpFile.empty()) return false;
  const int id = FindControlIdAt(this, globalPos, ContextHelpWalk{true, 999});
  if (id == -1) {
    OnHelp();
    return false;
  }
  const unsigned context = (m_nTemplateId << 16) | (static_cast<unsigned>(id) & 0xFFFF);
  return ShowContextHelpPopup(context, globalPos, m_pParentWnd);
}

void CContextDialog::OnHelp() { CallWinHelp(m_nTemplateId + HELP_DIALOG_BIT, HELP_CONTEXT); }

QDialogButtonBox* CContextDialog::CreateButtonBox(bool withHelp) {
  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = box->addButton(QDialogButtonBox::Ok);
  QPushButton* cancel = box->addButton(QDialogButtonBox::Cancel);
  ok->setText(QString::fromStdString(platform::LoadString("BTN_OK")));
  cancel->setText(QString::fromStdString(platform::LoadString("BTN_CANCEL")));
  SetControlId(ok, IDOK);
  SetControlId(cancel, IDCANCEL);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  if (withHelp) {
    QPushButton* help = box->addButton(QDialogButtonBox::Help);
    help->setText(QString::fromStdString(platform::LoadString("BTN_HELP")));
    SetControlId(help, IDHELP);
    connect(help, &QPushButton::clicked, this, &CContextDialog::OnHelp);
  }
  return box;
}
