// CCamInfoDlg: the CAM file information dialog (552): the file's path and when and by which
// program it was created and last saved.
#pragma once

#include <cstdint>
#include <string>

#include "ui/ContextDialog.h"

class CDocCamData;
class QLabel;
class QLineEdit;

class CCamInfoDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 552;
  static constexpr int IDC_FILE_NAME = 2231;
  static constexpr int IDC_CREATED = 2232;
  static constexpr int IDC_MODIFIED = 2233;

  explicit CCamInfoDlg(QWidget* parent);

  // "Created on %s by %s" or "Last modified on %s by %s" (id) with the local time in the
  // application's date format followed by " - %H:%M:%S", and the program.
  static std::string FormatStamp(unsigned id, uint32_t time, const std::string& program);

  std::string m_strFileName;
  // Null shows only the file name.
  CDocCamData* m_pDocData = nullptr;

  QString GetCreatedText() const;
  QString GetModifiedText() const;

 protected:
  bool OnInitDialog() override;

 private:
  QLineEdit* m_pFileName = nullptr;
  QLabel* m_pCreated = nullptr;
  QLabel* m_pModified = nullptr;
};
