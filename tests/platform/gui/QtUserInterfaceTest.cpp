// The Qt message box binding: the buttons each kind shows, the default button and the answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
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

// The open and save dialogs show the folder of their initial name, also when the name is a mask
// such as the outline templates' "<folder>*.qvo" or the images' "<folder>*.gif"; a mask leaves the
// name empty (a mask without a folder too), a file name is proposed as it stands.
TEST(QtUserInterface, FileDialogsStartInTheFolderOfTheirInitialNameWithAMaskLeftOut) {
  testsupport::ScratchFolder root;
  const std::string templates = root.File("OutlineTemplates/");
  const std::string images = root.File("Images/");
  const std::string appData = root.File("AppData/");
  for (const std::string& folder : {templates, images, appData})
    QDir().mkpath(QString::fromStdString(folder));
  testsupport::WriteText(images + "plan.gif", "GIF89a");
  struct Case {
    bool save;
    std::string initialName;
    QString folder, name;
  } cases[] = {
      {false, templates + "*.qvo", QString::fromStdString(templates), ""},
      {false, images + "*.gif", QString::fromStdString(images), ""},
      {false, images + "plan.gif", QString::fromStdString(images), "plan.gif"},
      {false, templates + "*.qvo", QString::fromStdString(templates), ""},
      // The saves that propose a mask: outlines, line weights, layers, tool database, 3D scene.
      {true, templates + "*.qvo", QString::fromStdString(templates), ""},
      {true, appData + "*.lwt", QString::fromStdString(appData), ""},
      {true, appData + "*.lay", QString::fromStdString(appData), ""},
      // A mask without a folder names none: the dialog opens where it is, with an empty name.
      {true, "*.too", QString(), ""},
      {true, "*.k3v", QString(), ""},
      {true, images + "Copy.gif", QString::fromStdString(images), "Copy.gif"},
  };
  TestInterface ui;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initialName + (c.save ? " save" : " open"));
    QString shown, name = "unseen";
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      shown = dialog->directory().absolutePath();
      if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) name = edit->text();
      dialog->reject();
    });
    std::string chosen;
    EXPECT_FALSE(c.save ? ui.PromptSaveFile(c.initialName, "gif", "Images|*.gif||", &chosen)
                        : ui.PromptOpenFile(c.initialName, "gif", "Images|*.gif||", &chosen));
    if (!c.folder.isEmpty())
      EXPECT_EQ(QDir(shown).canonicalPath().toStdString(), QDir(c.folder).canonicalPath().toStdString());
    EXPECT_EQ(name.toStdString(), c.name.toStdString());
  }
}

// A save given a name holding '*' or '?' says so and stays open; a plain name is then taken in the
// mask's folder, and no file named like the mask is ever chosen.
TEST(QtUserInterface, SaveDialogRefusesANameHoldingAMask) {
  testsupport::ScratchFolder root;
  const std::string templates = root.File("OutlineTemplates/");
  QDir().mkpath(QString::fromStdString(templates));
  TestInterface ui;
  QStringList told;
  bool stayedOpen = true;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    for (const char* typed : {"*.qvo", "Out?.qvo"}) {
      QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          told << box->text();
          box->accept();
        }
      });
      edit->setText(typed);
      QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
      stayedOpen = stayedOpen && dialog->isVisible();
    }
    edit->setText("Outline");
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
  });
  std::string chosen;
  ASSERT_TRUE(ui.PromptSaveFile(templates + "*.qvo", ".qvo", "Outline file (*.qvo)|*.qvo||", &chosen));
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(told.size(), 2);
  EXPECT_NE(told[0].toStdString().find("*.qvo"), std::string::npos);
  EXPECT_NE(told[1].toStdString().find("Out?.qvo"), std::string::npos);
  EXPECT_EQ(QDir(QFileInfo(QString::fromStdString(chosen)).absolutePath()).canonicalPath().toStdString(),
            QDir(QString::fromStdString(templates)).canonicalPath().toStdString());
  EXPECT_EQ(QFileInfo(QString::fromStdString(chosen)).fileName().toStdString(), "Outline.qvo");
}
