// CProgettoPagePlaceholder: a wizard page that shows its title and passes Back and Next through
// the project's page navigation, standing for a page whose editors the wizard does not show.
#pragma once

#include "wizard/ProgettoPageBase.h"

class CProgettoPagePlaceholder : public CProgettoPageBase {
  Q_OBJECT

 public:
  // index: the page's place, 1..10.
  explicit CProgettoPagePlaceholder(int index);

  void OnSetActive() override;
  int OnWizardBack() override;
  int OnWizardNext() override;

 protected:
  void BuildControls() override;

 private:
  int m_nIndex;
};
