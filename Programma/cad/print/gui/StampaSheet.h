// CStampaSheet: the print settings sheet editing one print-sheet record in place, with its pages
// "General", "Printing area", "Printer and Paper format", "Tiling" and "Print on Raster file";
// which pages show follows the record's fit-to-drawing and raster flags.
#pragma once

#include <memory>

#include "cad/print/ImageFormatList.h"
#include "ui/ContextPropertyPage.h"
#include "ui/ContextPropertySheet.h"

class CCadEntity;
class CNumEdit3;
class CNumEdit4;
class CPaperSizeList;
class CPrintSheetData;
class CRBKCurves;
class CRenderContext;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CStampaSheet;

// The values every page shares with its sheet.
struct SStampaValues {
  CCadEntity* entity = nullptr;
  bool graphicPick = false;
  CRBKCurves* drawing = nullptr;
  CRenderContext* context = nullptr;
  CPrintSheetData* Record() const;
};

class CStampaPageBase : public CContextPropertyPage {
  Q_OBJECT
 public:
  CStampaPageBase(CStampaSheet& sheet, unsigned templateId, unsigned captionId);
  CPrintSheetData& Record() const { return *m_Values.Record(); }
  // The page becomes the shown one / stops being shown (also before OK).
  virtual bool OnSetActive() { return true; }
  virtual bool OnKillActive() { return true; }
  // OK: the shown page stores its controls.
  bool OnApply() override;

 protected:
  // The entity regenerates itself when fit to drawing or without geometry yet.
  void RefreshEntity();
  CStampaSheet& m_Sheet;
  SStampaValues m_Values;
};

// "General".
class CStampaPage1 : public CStampaPageBase {
  Q_OBJECT
 public:
  explicit CStampaPage1(CStampaSheet& sheet);
  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  // "Scale to full page" on the application's printer page.
  void OnScaleToFullPage();
  void OnFitToDrawing();
  void OnRaster();

 private:
  void TakeControls();
  void EnableRasterDependents();
  QLineEdit* m_pName;
  QLineEdit* m_pDescription;
  QCheckBox* m_pFit;
  QCheckBox* m_pRaster;
  QCheckBox* m_pCentred;
  QCheckBox* m_pForceBlack;
  CNumEdit4* m_pScale;
  QPushButton* m_pScaleToPage;
};

// "Printing area".
class CStampaPage2 : public CStampaPageBase {
  Q_OBJECT
 public:
  explicit CStampaPage2(CStampaSheet& sheet);
  ~CStampaPage2() override;
  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  // A format chosen in the combo: the area becomes the paper less its margins.
  void OnFormatChanged();
  void OnStandard();
  void OnCustom();
  void FillCombo();
  QComboBox* GetCombo() const { return m_pFormat; }

 private:
  void EnableControls();
  std::unique_ptr<CPaperSizeList> m_pPapers;
  QCheckBox* m_pCommonOnly;
  QRadioButton* m_pStandard;
  QRadioButton* m_pCustom;
  QComboBox* m_pFormat;
  QCheckBox* m_pPick;
  QCheckBox* m_pClip;
  CNumEdit4* m_pWidth;
  CNumEdit4* m_pHeight;
  CNumEdit3* m_pCentreX;
  CNumEdit3* m_pCentreY;
  CNumEdit3* m_pRotation;
};

// "Printer and Paper format".
class CStampaPage3 : public CStampaPageBase {
  Q_OBJECT
 public:
  explicit CStampaPage3(CStampaSheet& sheet);
  bool OnSetActive() override;
  bool OnKillActive() override;
  // The record's printer, quality, form and page size, orientation and colour pictures.
  void ShowPrinter();
  void OnPrinterSetting();

 private:
  QLabel* m_pPrinter;
  QLabel* m_pQuality;
  QLabel* m_pFormat;
  QLabel* m_pPortrait;
  QLabel* m_pLandscape;
  QLabel* m_pColour;
  QLabel* m_pMono;
  QCheckBox* m_pCentred;
  CNumEdit4* m_pLeft;
  CNumEdit4* m_pBottom;
};

// "Tiling".
class CStampaPage4 : public CStampaPageBase {
  Q_OBJECT
 public:
  explicit CStampaPage4(CStampaSheet& sheet);
  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;

 private:
  void ShowFirstCellPicture();
  CNumEdit4* m_pOverlapX;
  CNumEdit4* m_pOverlapY;
  QCheckBox* m_pFanfold;
  QCheckBox* m_pMarkers;
  QCheckBox* m_pTopLeft;
  QLabel* m_pTopLeftPicture;
  QLabel* m_pBottomLeftPicture;
};

// "Print on Raster file".
class CStampaPage5 : public CStampaPageBase {
  Q_OBJECT
 public:
  explicit CStampaPage5(CStampaSheet& sheet);
  bool OnInitDialog() override;
  bool OnSetActive() override;
  bool OnKillActive() override;
  // Stores the controls and shows the image size.
  void ShowFileSize();
  void OnTypeChanged();
  void OnBrowse();
  // Makes a bitmap of the image's size: "Test OK!" or the failure with its hint.
  void OnTestRaster();
  void StoreControls();

 private:
  CImageFormatList m_Formats;
  bool m_bBusy = false;
  QLineEdit* m_pFile;
  QComboBox* m_pType;
  QComboBox* m_pColours;
  QComboBox* m_pResolution;
  CNumEdit4* m_pMarginX;
  CNumEdit4* m_pMarginY;
  QLabel* m_pSize;
};

class CStampaSheet : public CContextPropertySheet {
  Q_OBJECT
 public:
  static constexpr unsigned kCaptionId = 478;
  // Selects the record's printer unless picking graphically or a raster layout; regenerates a
  // fit-to-drawing sheet; then page 1 and the pages the record's flags call for.
  CStampaSheet(CCadEntity* entity, bool graphicPick, CRBKCurves* drawing, CRenderContext* context,
               QWidget* parent);
  ~CStampaSheet() override;

  // Removes every page but the first; adds "Printing area" unless fit to drawing, then "Printer
  // and Paper format" and "Tiling", or "Print on Raster file" for a raster layout.
  void RebuildPages();
  const SStampaValues& Values() const { return m_Values; }
  bool IsActive(const CStampaPageBase* page) const { return page == m_pActive; }

 protected:
  bool OnInitDialog() override;

 private:
  void OnTabChanged(int index);
  SStampaValues m_Values;
  CStampaPageBase* m_pActive = nullptr;
  bool m_bStarted = false;
};

// Check box and byte flag exchanged: saving gives 1 for a box not unchecked, else 0.
void DDX_CheckByte(bool save, QCheckBox* box, uint8_t& flag);
