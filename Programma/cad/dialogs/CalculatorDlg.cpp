// The calculator dialog: command and result boxes, the function buttons and the help page.
#include "cad/dialogs/CalculatorDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/CLocale.h"
#include "shell/Globals.h"
#include "ui/ContextHelp.h"
#include "ui/HtmlDlg.h"
#include "ui/UiText.h"

namespace {

using ui::Text;

// Button captions and inserted names of the function buttons, in id order.
struct SFunction {
  // Shown on the button only; the parser never gets this text.
  const char* caption;
  // Inserted as it stands, with the opening parenthesis; the user types the argument and the
  // closing one.
  const char* name;
};
// The position in this table is the button id minus IDC_FIRST_FUNCTION: id 1799 gives index 2 and
// inserts "SIN(". Moving a row therefore changes what an id does, and kFunctionCount must grow
// together with the table and the id range.
constexpr SFunction kFunctions[CCalculatorDlg::kFunctionCount] = {
    {"ABS (expr)", "ABS("},     {"ACOS (expr)", "ACOS("}, {"SIN (expr)", "SIN("}, {"ATAN (expr)", "ATAN("},
    {"COS (expr)", "COS("},     {"ASIN (expr)", "ASIN("}, {"TAN (expr)", "TAN("}, {"SINH (expr)", "SINH("},
    {"COSH (expr)", "COSH("},   {"TANH (expr)", "TANH("}, {"RAD (expr)", "RAD("}, {"DEG (expr)", "DEG("},
    {"ANS (expr)", "ANS("},     {"EXP (expr)", "EXP("},   {"LN (expr)", "LN("},   {"LOG (expr)", "LOG("},
    {"LOGN (expr,n)", "LOGN("}, {"SQRT (expr)", "SQRT("},
};

}  // namespace

CCalculatorDlg::CCalculatorDlg(QWidget* parent) : CContextDialog(IDD, parent) {
  setWindowTitle(Text("DLG320_CAPTION"));
  auto* layout = new QVBoxLayout(this);
  auto* command = new QHBoxLayout;
  command->addWidget(new QLabel(Text("DLG320_COMMAND"), this));
  m_pCommand = new QLineEdit(this);
  SetControlId(m_pCommand, IDC_COMMAND);
  command->addWidget(m_pCommand, 1);
  auto* execute = new QPushButton(Text("DLG320_EXECUTE"), this);
  SetControlId(execute, IDC_EXECUTE);
  command->addWidget(execute);
  layout->addLayout(command);
  auto* result = new QHBoxLayout;
  result->addWidget(new QLabel(Text("DLG320_RESULT"), this));
  m_pResult = new QLineEdit(this);
  SetControlId(m_pResult, IDC_RESULT);
  result->addWidget(m_pResult, 1);
  layout->addLayout(result);
  auto* copy = new QPushButton(Text("DLG320_COPY_RESULT"), this);
  SetControlId(copy, IDC_COPY_RESULT);
  layout->addWidget(copy);
  auto* grid = new QGridLayout;
  for (int i = 0; i < kFunctionCount; ++i) {
    auto* button = new QPushButton(QString::fromLatin1(kFunctions[i].caption), this);
    // Buttons in a QDialog are auto-default, so a focused one would otherwise take Enter away from
    // Execute.
    button->setAutoDefault(false);
    const int id = IDC_FIRST_FUNCTION + i;
    SetControlId(button, id);
    // Six buttons to a row, so 18 fill three rows; index 7 lands in row 1, column 1.
    grid->addWidget(button, i / 6, i % 6);
    // The id is captured by value because the loop variable is gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [this, id] { OnFunction(id); });
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(Text("DLG320_OK"), this);
  SetControlId(ok, IDOK);
  auto* cancel = new QPushButton(Text("DLG320_EXIT"), this);
  SetControlId(cancel, IDCANCEL);
  auto* help = new QPushButton(Text("DLG320_HELP"), this);
  SetControlId(help, IDC_HELP_PAGE);
  for (QPushButton* button : {ok, cancel, help}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  // Enter in the command box executes it rather than closing the dialog.
  execute->setDefault(true);
  connect(execute, &QPushButton::clicked, this, &CCalculatorDlg::OnExecute);
  connect(copy, &QPushButton::clicked, this, &CCalculatorDlg::OnCopyResult);
  connect(ok, &QPushButton::clicked, this, &CCalculatorDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CCalculatorDlg::reject);
  connect(help, &QPushButton::clicked, this, &CCalculatorDlg::OnHelpPage);
}

// Searches the child buttons for the control id and gives null when none has it.
QPushButton* CCalculatorDlg::GetButton(int id) const {
  for (QPushButton* button : findChildren<QPushButton*>())
    if (GetControlId(button) == id) return button;
  return nullptr;
}

void CCalculatorDlg::UpdateData(bool save) {
  if (save) {
    m_strCommand = m_pCommand->text().toStdString();
    m_strResult = m_pResult->text().toStdString();
  } else {
    m_pCommand->setText(QString::fromStdString(m_strCommand));
    m_pResult->setText(QString::fromStdString(m_strResult));
  }
}

// Both boxes are read first and both written back, so after a failed evaluation the texts reappear
// unchanged.
void CCalculatorDlg::OnExecute() {
  UpdateData(true);
  double value = 0.0;
  // The parser gets a temporary copy, so m_strCommand stays as typed. A value of 2.5 becomes
  // 2.500000000000, and one of 1e-13 shows as zero.
  if (m_Parser.Evaluate(std::string(m_strCommand), &value)) m_strResult = platform::FormatC("%.12f", value);
  UpdateData(false);
}

// Reading the boxes first matters because the result box is editable: text typed there is what
// gets copied. The old command is overwritten.
void CCalculatorDlg::OnCopyResult() {
  UpdateData(true);
  m_strCommand = m_strResult;
  UpdateData(false);
}

void CCalculatorDlg::OnFunction(int id) {
  const int index = id - IDC_FIRST_FUNCTION;
  // The method is public, so an id outside the button range is ignored before it can index the
  // table.
  if (index < 0 || index >= kFunctionCount) return;
  m_pCommand->insert(QString::fromLatin1(kFunctions[index].name));
}

// The folder and the page name are joined without a separator, so g_strHtmlHelpFolder has to end
// with one.
void CCalculatorDlg::OnHelpPage() {
  CHtmlDlg help(this);
  help.m_strAddress = g_strHtmlHelpFolder + kHelpPage;
  help.exec();
}

// The members are filled before the base class closes the dialog, so the opener can read them
// after exec. Leaving by reject skips this step, and the members then keep what the last Execute
// or Copy stored.
void CCalculatorDlg::accept() {
  UpdateData(true);
  CContextDialog::accept();
}
