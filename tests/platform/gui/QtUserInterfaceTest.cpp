// The Qt message box binding: the buttons each kind shows, the default button and the answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/gui/QtUserInterface.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

class TestInterface : public QtUserInterface {
 public:
  std::unique_ptr<IProgress> CreateProgress(const std::string&, ProgressKind) override { return nullptr; }
};

}  // namespace

TEST(QtUserInterface, MessageBoxButtonsDefaultsAndAnswers) {
  struct Case {
    MsgButtons buttons;
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton defaultButton;  // NoButton: Qt's own choice
    QMessageBox::StandardButton clicked;
    int answer;
  } cases[] = {
      {MsgButtons::Ok, QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Ok, IDOK},
      {MsgButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, QMessageBox::No, IDNO},
      {MsgButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::NoButton, QMessageBox::Cancel, IDCANCEL},
      {MsgButtons::YesNoCancelDefaultNo, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::No, QMessageBox::Yes, IDYES},
  };
  TestInterface ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QString text;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      shown = box->standardButtons();
      text = box->text();
      if (box->defaultButton()) defaultButton = box->standardButton(box->defaultButton());
      box->button(c.clicked)->click();
    });
    EXPECT_EQ(ui.ShowMessage("Save?", MsgIcon::Question, c.buttons), c.answer);
    EXPECT_EQ(text, "Save?");
    EXPECT_EQ(shown, c.shown);
    if (c.defaultButton != QMessageBox::NoButton) EXPECT_EQ(defaultButton, c.defaultButton);
  }
}

// The open dialog shows the folder of its initial name, also when the name is a mask such as the
// outline templates' "<folder>*.qvo" or the images' "<folder>*.gif".
TEST(QtUserInterface, OpenFileDialogStartsInTheFolderOfItsInitialName) {
  testsupport::ScratchFolder root;
  const std::string templates = root.File("OutlineTemplates/");
  const std::string images = root.File("Images/");
  QDir().mkpath(QString::fromStdString(templates));
  QDir().mkpath(QString::fromStdString(images));
  testsupport::WriteText(images + "plan.gif", "GIF89a");
  struct Case {
    std::string initialName;
    QString folder;
  } cases[] = {
      {templates + "*.qvo", QString::fromStdString(templates)},
      {images + "*.gif", QString::fromStdString(images)},
      {images + "plan.gif", QString::fromStdString(images)},
      {templates + "*.qvo", QString::fromStdString(templates)},
  };
  TestInterface ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initialName);
    QString shown;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      shown = dialog->directory().absolutePath();
      dialog->reject();
    });
    std::string chosen;
    EXPECT_FALSE(ui.PromptOpenFile(c.initialName, "gif", "Images|*.gif||", &chosen));
    EXPECT_EQ(QDir(shown).canonicalPath().toStdString(), QDir(c.folder).canonicalPath().toStdString());
  }
}
