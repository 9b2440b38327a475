// The calculator: executing, copying the result back, answers, the parser's error box, the
// function buttons and the help page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "cad/dialogs/CalculatorDlg.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "ui/HtmlDlg.h"

namespace {

// Goes through the button, so the same handler runs as for a user. The click returns after the
// handler is done, and the caller can read the result at once.
void Execute(CCalculatorDlg& dlg, const char* command) {
  dlg.GetCommandEdit()->setText(command);
  dlg.GetButton(CCalculatorDlg::IDC_EXECUTE)->click();
}

}  // namespace

TEST(CalculatorDlg, ExecutesCopiesBackAndReusesAnswers) {
  platform::ScopedMessageRecorder recorder;
  CCalculatorDlg dlg(nullptr);
  dlg.show();
  Execute(dlg, "2+3");
  EXPECT_EQ(dlg.GetResultEdit()->text().toStdString(), "5.000000000000");
  dlg.GetButton(CCalculatorDlg::IDC_COPY_RESULT)->click();
  EXPECT_EQ(dlg.GetCommandEdit()->text().toStdString(), "5.000000000000");
  // Running the copied text again adds a second answer, also 5. ANS(1) is therefore 5 whichever
  // end the numbering starts from, and the next command makes the third answer, 10.
  dlg.GetButton(CCalculatorDlg::IDC_EXECUTE)->click();
  EXPECT_EQ(dlg.GetResultEdit()->text().toStdString(), "5.000000000000");
  Execute(dlg, "ANS(1)*2");
  EXPECT_EQ(dlg.GetResultEdit()->text().toStdString(), "10.000000000000");
  EXPECT_EQ(dlg.GetParser().GetAnswerCount(), 3);
  EXPECT_TRUE(recorder.messages.empty());

  // A failing expression: the parser's box, both texts as they were, no answer added.
  Execute(dlg, "1/0");
  // Stops the test here if no box came up, because the next lines read the first message.
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_NE(recorder.messages[0].text.find("Mathematic error 2001 : Division by 0"), std::string::npos)
      << recorder.messages[0].text;
  EXPECT_EQ(dlg.GetResultEdit()->text().toStdString(), "10.000000000000");
  EXPECT_EQ(dlg.GetCommandEdit()->text().toStdString(), "1/0");
  EXPECT_EQ(dlg.GetParser().GetAnswerCount(), 3);
  // An empty command changes nothing and shows nothing.
  Execute(dlg, "");
  EXPECT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(dlg.GetResultEdit()->text().toStdString(), "10.000000000000");

  // Variables typed into the command persist in the dialog's parser.
  Execute(dlg, "a=4");
  // The assignment ran as a command of its own. This one finds the variable still set and gives 4
  // * 4 = 16.
  Execute(dlg, "a*a");
  EXPECT_EQ(dlg.GetResultEdit()->text().toStdString(), "16.000000000000");

  // OK takes the boxes' texts into the members.
  dlg.GetResultEdit()->setText("7");
  // The box was changed by hand to "7" while the last computed value was 16, so the member shows
  // that OK reads the box and not the parser.
  dlg.GetButton(CCalculatorDlg::IDOK)->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.m_strResult, "7");
}

TEST(CalculatorDlg, FunctionButtonsReplaceTheSelectionOrInsertAtTheCaret) {
  platform::ScopedMessageRecorder recorder;
  CCalculatorDlg dlg(nullptr);
  dlg.show();
  QLineEdit* command = dlg.GetCommandEdit();
  command->setText("30)");
  // Setting the text leaves the caret at the end, so it is moved to the front. "SIN(" then goes in
  // before "30)".
  command->setCursorPosition(0);
  dlg.GetButton(1799)->click();
  EXPECT_EQ(command->text().toStdString(), "SIN(30)");
  command->setText("1+COS(2)*3");
  // Three characters from position 2 select "COS" without its parenthesis. The button text brings
  // its own, which is why the result has two in a row.
  command->setSelection(2, 3);
  dlg.GetButton(1814)->click();
  EXPECT_EQ(command->text().toStdString(), "1+SQRT((2)*3");
  // The members follow the box only at the next exchange.
  EXPECT_EQ(dlg.m_strCommand, "");
  // Some ids with the text their buttons insert. The loop after it checks only that each id from
  // 1797 to 1814 has a button.
  struct Case {
    int id;
    const char* name;
  } cases[] = {{1797, "ABS("}, {1809, "ANS("}, {1813, "LOGN("}, {1812, "LOG("}};
  for (const Case& c : cases) {
    command->clear();
    dlg.GetButton(c.id)->click();
    EXPECT_EQ(command->text().toStdString(), c.name);
  }
  for (int id = 1797; id <= 1814; ++id) EXPECT_NE(dlg.GetButton(id), nullptr) << id;
  command->setText("SIN(30)");
  dlg.GetButton(CCalculatorDlg::IDC_EXECUTE)->click();
  // The sine takes degrees: SIN(30) is one half.
  EXPECT_EQ(dlg.GetResultEdit()->text().toStdString(), "0.500000000000");
}

TEST(CalculatorDlg, HelpButtonOpensTheComputePage) {
  platform::ScopedMessageRecorder recorder;
  const std::string folder = g_strHtmlHelpFolder;
  // The page need not exist, because only the address handed to the help dialog is checked. The
  // expected address is this folder followed directly by the page name, so the folder carries its
  // own slash.
  g_strHtmlHelpFolder = "/nonexistent/HtmlHelp/";
  CCalculatorDlg dlg(nullptr);
  dlg.show();
  std::string opened;
  // The click below does not return while the help dialog is open. The closing step is therefore
  // queued first and runs inside the dialog's event loop. If another window is active, the address
  // stays empty and the last check fails.
  QTimer::singleShot(0, [&] {
    if (auto* html = qobject_cast<CHtmlDlg*>(QApplication::activeModalWidget())) {
      opened = html->m_strAddress;
      html->done(0);
    }
  });
  dlg.GetButton(CCalculatorDlg::IDC_HELP_PAGE)->click();
  // The global is put back before the check, so later tests see the old folder whatever the
  // outcome.
  g_strHtmlHelpFolder = folder;
  EXPECT_EQ(opened, "/nonexistent/HtmlHelp/COMPUTE.HTM");
}

TEST(CalculatorDlg, Screenshot) {
  platform::ScopedMessageRecorder recorder;
  CCalculatorDlg dlg(nullptr);
  dlg.show();
  dlg.GetCommandEdit()->setText("SQRT(2)");
  dlg.GetButton(CCalculatorDlg::IDC_EXECUTE)->click();
  const QImage shot = dlg.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  shot.save("CalculatorDialog320.png");
  EXPECT_EQ(dlg.GetResultEdit()->text().toStdString(), "1.414213562373");
}
