/*
 * Shows message boxes and file and folder dialogs, and forwards wait cursor, event, beep and shift
 * key requests to Qt. Both file prompts configure their own dialog and pass it to RunFileDialog,
 * which fills in filters, suffix and initial name, runs it and hands back the chosen path. A save
 * name is checked for wildcards in the dialog's accept() and again after it closes. Message box
 * answers are translated from Qt's buttons to the IDOK family of codes. The class holds no state
 * of its own, but the wait cursor lives on Qt's application-wide stack, so its begin and end calls
 * must pair up.
 */
#include "platform/gui/QtUserInterface.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "platform/StringTable.h"

namespace platform {
namespace {

QString Caption() { return QString::fromStdString(LoadString(57344)); }

// The program's filter "Text|pattern|Text|pattern||" as Qt's name filters "Text (pattern)".
QStringList NameFilters(const std::string& filter) {
  // "Drawings|*.dxf|All|*.*||" splits into four parts and gives "Drawings (*.dxf)" and "All
  // (*.*)". Skipping empty parts drops the closing bars, so neither half of a pair may be empty,
  // or the pairs after it shift. An unpaired last part is ignored.
  QStringList filters;
  const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + parts[i + 1] + ")";
  return filters;
}

// A name holding '*' or '?' is a mask, never a file to write.
bool IsMaskName(const QString& path) {
  // Without a slash lastIndexOf gives -1, so the name starts at 0 and the whole path is tested.
  // Wildcards in the folder part do not count.
  const QString name = path.mid(path.lastIndexOf('/') + 1);
  return name.contains('*') || name.contains('?');
}

// A save dialog that refuses a name holding '*' or '?' and stays open.
class CSaveFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  // Returning without calling the base accept() is what keeps the dialog open for another name.
  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty() && IsMaskName(files.front())) {
      QMessageBox::warning(
          this, Caption(),
          QString::fromStdString(FormatWithPath("FILE_NAME_MASK_REFUSED", files.front().toStdString())));
      return;
    }
    QFileDialog::accept();
  }
};

// The dialog starts in the folder of the initial name; a mask as the initial name ("<folder>/*.ext")
// names no file, so the dialog shows its folder with an empty name.
void SetInitialName(QFileDialog& dialog, const std::string& initialName) {
  const size_t slash = initialName.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const bool mask = initialName.find_first_of("*?", nameStart) != std::string::npos;
  if (mask && nameStart > 0) dialog.setDirectory(QString::fromStdString(initialName.substr(0, nameStart)));
  if (!mask && !initialName.empty()) dialog.selectFile(QString::fromStdString(initialName));
}

bool RunFileDialog(QFileDialog& dialog, const std::string& initialName, const std::string& defaultExtension,
                   const std::string& filter, std::string* chosen) {
  dialog.setNameFilters(NameFilters(filter));
  // Leaves the bare extension: "*.dxf" loses its first two characters and becomes "dxf". Without a
  // dot, rfind gives npos, npos + 1 wraps to 0 and nothing is removed.
  dialog.setDefaultSuffix(
      QString::fromStdString(defaultExtension).remove(0, defaultExtension.rfind('.') + 1));
  SetInitialName(dialog, initialName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  // A platform dialog may hand back a mask: it names no file.
  if (dialog.acceptMode() == QFileDialog::AcceptSave && IsMaskName(dialog.selectedFiles().front()))
    return false;
  // Written only on success: after a cancel or a refused mask the caller's string keeps its old
  // value.
  if (chosen) *chosen = dialog.selectedFiles().front().toStdString();
  return true;
}

}  // namespace

int QtUserInterface::ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(Caption());
  box.setText(QString::fromStdString(text));
  switch (icon) {
    case MsgIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MsgIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MsgIcon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MsgIcon::Stop:
      box.setIcon(QMessageBox::Critical);
      break;
    case MsgIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
  }
  switch (buttons) {
    case MsgButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MsgButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MsgButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case MsgButtons::YesNoCancelDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::No);
      break;
  }
  // Cancel and any result not listed above come back as IDCANCEL.
  switch (box.exec()) {
    case QMessageBox::Ok:
      return IDOK;
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    default:
      return IDCANCEL;
  }
}

// Qt stacks override cursors, so nested waits work as long as each one is ended once.
void QtUserInterface::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtUserInterface::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

// Handlers of pending events run inside this call, so the caller's state must be consistent before
// it pumps.
void QtUserInterface::PumpMessages() { QApplication::processEvents(); }

void QtUserInterface::Beep() { QApplication::beep(); }

// Queries the keyboard's present state instead of the state at the last handled event, so it is
// also current during a long loop that pumps no events.
bool QtUserInterface::IsShiftDown() {
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

bool QtUserInterface::BrowseForFolder(const std::string& title, const std::string& startFolder,
                                      bool hideNewFolderButton, std::string* chosen) {
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title),
                     QString::fromStdString(startFolder));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  // ReadOnly takes away folder creation, and in Qt's own dialog renaming and deleting as well.
  dialog.setOption(QFileDialog::ReadOnly, hideNewFolderButton);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  if (chosen) *chosen = dialog.selectedFiles().front().toStdString();
  return true;
}

bool QtUserInterface::PromptSaveFile(const std::string& defaultName, const std::string& defaultExtension,
                                     const std::string& filter, std::string* chosen) {
  CSaveFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile permits a name that does not exist yet, which saving to a new file needs.
  dialog.setFileMode(QFileDialog::AnyFile);
  return RunFileDialog(dialog, defaultName, defaultExtension, filter, chosen);
}

bool QtUserInterface::PromptOpenFile(const std::string& initialName, const std::string& defaultExtension,
                                     const std::string& filter, std::string* chosen) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return RunFileDialog(dialog, initialName, defaultExtension, filter, chosen);
}

}  // namespace platform
