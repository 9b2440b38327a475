// CAlongVectorToolpathDlg: the machine-along-vector toolpath dialog (521), the twin of the
// profiling dialog over lines, arcs, polylines and regions.
#pragma once

#include "cam/toolpaths/gui/ProfilingToolpathDlg.h"

class CAlongVectorToolpathDlg : public CToolpathParamDlg {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 521;
  static const SToolpathDlgVariant kVariant;
  explicit CAlongVectorToolpathDlg(QWidget* parent) : CToolpathParamDlg(kVariant, parent) {}
};
