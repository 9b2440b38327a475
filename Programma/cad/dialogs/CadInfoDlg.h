// CCadInfoDlg: the CAD file information dialog: the file name of a drawing and when, and by which
// program, it was created and last modified.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "ui/ContextDialog.h"

class QLabel;
class QLineEdit;

// The file information a drawing document keeps: calendar seconds and program texts.
struct CCadFileInfo {
  std::time_t timeCreated = 0;
  std::time_t timeModified = 0;
  std::string strCreatedBy;
  std::string strModifiedBy;
};

class CCadInfoDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 553;
  static constexpr int IDC_FILE_NAME = 2231;
  static constexpr int IDC_CREATED = 2232;
  static constexpr int IDC_MODIFIED = 2233;

  explicit CCadInfoDlg(QWidget* parent);

  std::string m_strFileName;
  // Null keeps the template's texts.
  const CCadFileInfo* m_pInfo = nullptr;

  QString GetCreatedText() const;
  QString GetModifiedText() const;

 protected:
  bool OnInitDialog() override;

 private:
  QLineEdit* m_pFileName;
  QLabel* m_pCreated;
  QLabel* m_pModified;
};
