// The colour picker dialog: a painted grid of the table's cells over CColorTable.
#include "ui/SelectColorDlg.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"
#include "ui/ComboBoxSuper.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"

namespace {

using ui::Text;

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF FromQColor(const QColor& c) { return MakeRgb(c.red(), c.green(), c.blue()); }

// Index 7 drawn as two triangles: black upper right, white lower left.
void DrawSplitSwatch(QPainter& p, const QRect& r, bool blackOutline) {
  QPolygon upper({r.topLeft(), QPoint(r.right(), r.top()), r.bottomRight()});
  QPolygon lower({r.topLeft(), QPoint(r.left(), r.bottom()), r.bottomRight()});
  p.setPen(Qt::black);
  p.setBrush(Qt::black);
  p.drawPolygon(upper);
  // The lower triangle is drawn second, so its pen also colours the shared diagonal: black in the
  // previews, white in the grid.
  p.setPen(blackOutline ? Qt::black : Qt::white);
  p.setBrush(Qt::white);
  p.drawPolygon(lower);
}

}  // namespace

// The painted part of the dialog: rows of cells, previews and the background swatch.
class CColorGridCanvas : public QWidget {
 public:
  explicit CColorGridCanvas(CSelectColorDlg* dlg) : QWidget(dlg), m_pDlg(dlg) {
    // Without tracking, Qt reports moves only while a button is held, and the hover frame and info
    // labels would not follow the pointer.
    setMouseTracking(true);
    setFixedSize(420, 250);
  }
  // Both previews are in canvas coordinates, inside the fixed 420 x 250 area: the left one shows
  // the index the dialog was opened with, the right one what the edit gives now.
  QRect m_initialPreview{300, 170, 50, 30};
  QRect m_chosenPreview{360, 170, 50, 30};

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* e) override { m_pDlg->OnMouseMove(e->position().toPoint()); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) m_pDlg->OnLButtonDown(e->position().toPoint());
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) m_pDlg->OnLButtonDblClk(e->position().toPoint());
  }

 private:
  void FillPreview(QPainter& p, const QRect& r, int index);
  CSelectColorDlg* m_pDlg;
};

void CColorGridCanvas::FillPreview(QPainter& p, const QRect& r, int index) {
  // A negative index has no entry to look up and is painted as entry 0.
  if (index < 0) index = 0;
  if (index == 7) {
    DrawSplitSwatch(p, r, true);
  } else {
    p.setPen(Qt::black);
    p.setBrush(ToQColor(m_pDlg->m_table.GetColor(index)));
    p.drawRect(r);
  }
}

// Paints in layers whose order matters: cells, hover frame, XOR markers, then previews and
// background swatch. Everything is read from the dialog at paint time, so whoever changes the
// table, the edit or the background only has to call update() on the canvas.
void CColorGridCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const ui::SColorGridLayout& layout = m_pDlg->m_layout;
  for (int i = 1; i <= 255; ++i) {
    // One pixel less on the right and at the bottom keeps a gap between cells that touch.
    QRect r = ui::ColorCellRect(layout, i).adjusted(0, 0, -1, -1);
    if (i == 7) {
      DrawSplitSwatch(p, r, false);
    } else {
      p.fillRect(r, ToQColor(m_pDlg->m_table.GetColor(i)));
    }
  }
  // The background swatch hit-tests as -1 and gets no frame. The frame reaches outside its cell,
  // so it waits until all cells are filled; a neighbour filled later would cover part of it.
  if (m_pDlg->m_nHovered > 0) {
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(ui::ColorCellRect(layout, m_pDlg->m_nHovered).adjusted(-2, -2, 1, 1));
  }
  // Colours in use carry a marker combined by XOR, so it shows on any colour.
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // XOR with white turns a channel value v into 255 - v: a red cell (255, 0, 0) gets a cyan cross
  // (0, 255, 255).
  p.setPen(QPen(Qt::white, 2));
  for (int i = 1; i <= 255; ++i) {
    bool used = m_pDlg->m_bFillMode ? m_pDlg->m_table.IsUsedFill(i) : m_pDlg->m_table.IsUsedLine(i);
    if (!used) continue;
    QPoint c = ui::ColorCellRect(layout, i).center();
    p.drawLine(c + QPoint(-3, 0), c + QPoint(3, 0));
    p.drawLine(c + QPoint(0, -3), c + QPoint(0, 3));
  }
  // Back to normal painting, or the previews and the swatch would be XORed with the window colour
  // beneath them.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  FillPreview(p, m_initialPreview, m_pDlg->m_nInitialIndex);
  // The edit is parsed on each paint, so the preview needs no stored index of its own.
  FillPreview(p, m_chosenPreview, m_pDlg->ParseEdit());
  p.setPen(Qt::black);
  p.setBrush(ToQColor(m_pDlg->m_crBackground));
  p.drawRect(layout.background.adjusted(1, 1, -2, -2));
}

// Builds the controls only. The public fields such as m_bMode and m_bFillMode are set by the
// caller after construction, so what depends on them is settled in OnInitDialog.
CSelectColorDlg::CSelectColorDlg(QWidget* parent) : CContextDialog(IDD, parent) {
  setWindowTitle(Text("IDD_SELECT_COLOR"));
  m_layout.grid = QRect(5, 5, 240, 105);
  m_layout.standardRow = QRect(5, 120, 180, 20);
  m_layout.greyRow = QRect(5, 150, 120, 20);
  m_layout.background = QRect(300, 60, 50, 50);
  // The default chooser writes to color only after OK; a cancelled QColorDialog returns an invalid
  // colour, and the caller's value stays as it was. The member is public, so a caller can put
  // another chooser in its place.
  m_chooseColor = [this](COLORREF& color) {
    QColor chosen = QColorDialog::getColor(ToQColor(color), this);
    if (!chosen.isValid()) return false;
    color = FromQColor(chosen);
    return true;
  };

  auto* layout = new QVBoxLayout(this);
  m_pCanvas = new CColorGridCanvas(this);
  SetControlId(m_pCanvas, 1824);
  layout->addWidget(m_pCanvas);
  auto* info = new QHBoxLayout;
  m_pInfoIndex = new QLabel(this);
  m_pInfoRgb = new QLabel(this);
  SetControlId(m_pInfoIndex, 1829);
  SetControlId(m_pInfoRgb, 1022);
  info->addWidget(m_pInfoIndex);
  info->addWidget(m_pInfoRgb);
  layout->addLayout(info);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(Text("IDS_SELECT_COLOR_INDEX"), this));
  m_pEdit = new QLineEdit(this);
  SetControlId(m_pEdit, 1831);
  row->addWidget(m_pEdit);
  m_pByLayer = new QPushButton(Text("IDS_SELECT_COLOR_BYLAYER"), this);
  m_pByBlock = new QPushButton(Text("IDS_SELECT_COLOR_BYBLOCK"), this);
  m_pByBoundary = new QPushButton(Text("IDS_SELECT_COLOR_BYEDGE"), this);
  SetControlId(m_pByLayer, 1827);
  SetControlId(m_pByBlock, 1828);
  SetControlId(m_pByBoundary, 1830);
  for (QPushButton* b : {m_pByLayer, m_pByBlock, m_pByBoundary}) {
    // QDialog makes its push buttons auto-default; left so, Enter in the edit could press one of
    // these instead of OK.
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  layout->addLayout(row);
  layout->addWidget(new QLabel(Text("IDS_SELECT_COLOR_BACKGROUND"), this));
  auto* files = new QHBoxLayout;
  auto* save = new QPushButton(Text("IDS_SELECT_COLOR_SAVE"), this);
  auto* load = new QPushButton(Text("IDS_SELECT_COLOR_LOAD"), this);
  auto* reset = new QPushButton(Text("IDS_SELECT_COLOR_RESET"), this);
  SetControlId(save, 1208);
  SetControlId(load, 1209);
  SetControlId(reset, 1336);
  for (QPushButton* b : {save, load, reset}) {
    b->setAutoDefault(false);
    files->addWidget(b);
  }
  layout->addLayout(files);
  layout->addWidget(CreateButtonBox(true));

  // The keyword buttons only write their caption into the edit. The edit's text is the single
  // place that holds the current choice, and ParseEdit turns it back into an index.
  connect(m_pByLayer, &QPushButton::clicked, this,
          [this] { m_pEdit->setText(QString::fromStdString(g_strCaptionByLayer)); });
  connect(m_pByBlock, &QPushButton::clicked, this,
          [this] { m_pEdit->setText(QString::fromStdString(g_strCaptionByBlock)); });
  connect(m_pByBoundary, &QPushButton::clicked, this,
          [this] { m_pEdit->setText(QString::fromStdString(g_strCaptionByBoundary)); });
  // Typing, keyword buttons and cell clicks all end in textChanged, which repaints the chosen
  // preview. qOverload picks the update() without arguments.
  connect(m_pEdit, &QLineEdit::textChanged, m_pCanvas, qOverload<>(&QWidget::update));
  connect(save, &QPushButton::clicked, this, &CSelectColorDlg::OnSave);
  connect(load, &QPushButton::clicked, this, &CSelectColorDlg::OnLoad);
  connect(reset, &QPushButton::clicked, this, [this] {
    ResetColors();
    m_pCanvas->update();
  });
  m_crBackground = static_cast<COLORREF>(CurrentBackgroundOption());
}

CSelectColorDlg::~CSelectColorDlg() = default;

int CSelectColorDlg::CurrentBackgroundOption() const {
  return m_bMode ? g_Options.m_crCamBGColor : g_Options.m_crCadBGColor;
}

void CSelectColorDlg::ResetColors() {
  m_table.ResetColors();
  m_crBackground = static_cast<COLORREF>(CurrentBackgroundOption());
}

// The keywords are compared with the same caption globals that the buttons and OnInitDialog write,
// so a caption put into the edit is recognised again. The result can be negative; FillPreview and
// accept both allow for that.
int CSelectColorDlg::ParseEdit() const {
  return ParseColorIndexText(m_pEdit->text().toStdString(), g_strCaptionByLayer, g_strCaptionByBlock,
                             g_strCaptionByBoundary);
}

bool CSelectColorDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  if (m_nInitialIndex == kColorByBlock)
    m_pEdit->setText(QString::fromStdString(g_strCaptionByBlock));
  else if (m_nInitialIndex == kColorByLayer)
    m_pEdit->setText(QString::fromStdString(g_strCaptionByLayer));
  else
    m_pEdit->setText(QString::number(m_nInitialIndex));
  // Read again although the constructor did so: m_bMode was still false there, so a CAM dialog
  // would otherwise show the CAD background.
  m_crBackground = static_cast<COLORREF>(CurrentBackgroundOption());
  m_pByBlock->setVisible(m_bShowByBlock);
  m_pByLayer->setVisible(m_bShowByLayer);
  m_pByBoundary->setVisible(m_bFillMode);
  return true;
}

void CSelectColorDlg::OnMouseMove(QPoint point) {
  int index = ui::HitTestColorGrid(m_layout, point);
  // Moves within one cell end here, which saves new label texts and a repaint for each pixel the
  // pointer travels.
  if (index == m_nHovered) return;
  m_nHovered = index;
  if (index > 0) {
    COLORREF c = m_table.GetColor(index);
    m_pInfoIndex->setText(QString::fromStdString(
        platform::FormatC(platform::LoadString("IDS_SELECT_COLOR_INFO_INDEX").c_str(), index)));
    m_pInfoRgb->setText(
        QString::fromStdString(platform::FormatC(platform::LoadString("IDS_SELECT_COLOR_INFO_RGB").c_str(),
                                                 GetRValue(c), GetGValue(c), GetBValue(c))));
  } else {
    m_pInfoIndex->clear();
    m_pInfoRgb->clear();
  }
  m_pCanvas->update();
}

void CSelectColorDlg::OnLButtonDown(QPoint point) {
  int index = ui::HitTestColorGrid(m_layout, point);
  // Any cell can be chosen, but the background swatch (-1) leaves the edit alone. Qt sends a press
  // before a double click, so a double-clicked cell also becomes the choice.
  if (index > 0) m_pEdit->setText(QString::number(index));
  m_pCanvas->update();
}

// Edits a colour: the background swatch (-1) or an entry from 10 to 255; entries 1 to 9 are fixed.
// The chooser works on a local copy, so cancelling changes nothing. A new entry goes straight into
// m_table, while a new background waits in m_crBackground until accept writes it to the options.
void CSelectColorDlg::OnLButtonDblClk(QPoint point) {
  int index = ui::HitTestColorGrid(m_layout, point);
  if (index == -1) {
    COLORREF color = m_crBackground;
    if (m_chooseColor && m_chooseColor(color)) m_crBackground = color;
  } else if (index >= 10 && index <= 255) {
    COLORREF color = m_table.GetColor(index);
    if (m_chooseColor && m_chooseColor(color)) m_table.SetColor(index, color);
  }
  m_pCanvas->update();
}

void CSelectColorDlg::OnSave() {
  QString name = QFileDialog::getSaveFileName(
      this, QString(), QString::fromStdString(g_strAppDataFolder + "*" + GetFileExtension()),
      Text("IDS_SELECT_COLOR_FILTER"));
  if (name.isEmpty()) return;
  // The extension is added unless present in any case: "a.CCO" stays, "a.txt" becomes "a.txt.cco".
  if (!name.endsWith(".cco", Qt::CaseInsensitive)) name += ".cco";
  SaveColors(name.toStdString());
}

void CSelectColorDlg::OnLoad() {
  QString name = QFileDialog::getOpenFileName(this, QString(), QString::fromStdString(g_strAppDataFolder),
                                              Text("IDS_SELECT_COLOR_FILTER"));
  if (name.isEmpty()) return;
  LoadColors(name.toStdString());
  m_pCanvas->update();
}

// The options get the background only here, so a dialog that is cancelled leaves them unchanged.
void CSelectColorDlg::accept() {
  m_nChosenIndex = ParseEdit();
  // Negative results are still handed to the caller in m_nChosenIndex but carry no mark. The mark
  // goes to the fill or line set that paintEvent shows in the same mode.
  if (m_nChosenIndex >= 0) m_table.MarkUsed(m_nChosenIndex, m_bFillMode);
  (m_bMode ? g_Options.m_crCamBGColor : g_Options.m_crCadBGColor) = static_cast<int>(m_crBackground);
  CContextDialog::accept();
}

QImage CSelectColorDlg::CreateColorBitmap(int index, int width, int height, int margin, bool split) const {
  return m_table.CreateColorBitmap(index, width, height, margin, split, palette().window().color().rgb());
}

// Rebuilds the combo's images and items together. An item's image number is a position in the
// image list, not a colour index, so shown and images must grow in step.
void CSelectColorDlg::FillCombo(CComboBoxSuper* combo, bool all, bool fill, int byLayerImage) const {
  std::vector<QPixmap>& images = combo->GetImageList();
  images.clear();
  std::vector<int> shown;
  for (int i = 1; i <= 255; ++i) {
    // A line colour combo also offers colours in use as fills; a fill combo looks at fill marks
    // alone.
    bool used = fill ? m_table.IsUsedFill(i) : (m_table.IsUsedLine(i) || m_table.IsUsedFill(i));
    if (all || i < 10 || used) {
      shown.push_back(i);
      images.push_back(QPixmap::fromImage(CreateColorBitmap(i, 20, 20, 3, true)));
    }
  }
  // Taken before clear() drops the items. The text includes the two leading spaces that add puts
  // in front, so it can be found again among the new items. A selected plain colour is not
  // remembered.
  QString remembered;
  const int current = combo->currentIndex();
  if (current >= 0) {
    int value = combo->GetItemValue(current);
    if (value == -1 || value == -2 || value == -3) remembered = combo->itemText(current);
  }
  combo->clear();
  auto add = [combo](const QString& text, int value, int image) {
    combo->addItem(QStringLiteral("  ") + text);
    int index = combo->count() - 1;
    combo->SetItemValue(index, value);
    combo->SetItemImage(index, image);
  };
  if (fill) {
    add(QString::fromStdString(g_strCaptionByBoundary), -1, -1);
  } else {
    add(QString::fromStdString(g_strCaptionByLayer), -1, byLayerImage - 1);
    // Colours below 10 are never left out, so position 6 is colour 7 in a short list too.
    add(QString::fromStdString(g_strCaptionByBlock), -2, 6);
  }
  // With all false and 12 the only colour in use, shown[9] is 12 and its swatch is image 9.
  for (size_t k = 0; k < shown.size(); ++k)
    add(QString::fromStdString(GetColorName(shown[k], false)), shown[k], static_cast<int>(k));
  if (!all) add(Text("IDS_SELECT_COLOR_MORE"), -4, -1);
  int found = combo->findText(remembered, Qt::MatchStartsWith);
  // When nothing was remembered, or the keyword is missing from the new list, as "ByBlock" is for
  // fills, the first item is selected.
  combo->setCurrentIndex(found >= 0 ? found : 0);
}

void CSelectColorDlg::FillColorCombo(CComboBoxSuper* combo, int byLayerImage, bool all) const {
  FillCombo(combo, all, false, byLayerImage);
}

void CSelectColorDlg::FillFillColorCombo(CComboBoxSuper* combo, bool all) const {
  // The 0 is not used: FillCombo reads byLayerImage only for line colours.
  FillCombo(combo, all, true, 0);
}

void CSelectColorDlg::BuildImageList(std::vector<QPixmap>& images) const {
  images.clear();
  // Colour i lands at position i - 1, which FillComboAll relies on.
  for (int i = 1; i <= 255; ++i) images.push_back(QPixmap::fromImage(CreateColorBitmap(i, 20, 20, 3, false)));
}

void CSelectColorDlg::FillComboAll(CComboBoxSuper* combo) const {
  combo->clear();
  BuildImageList(combo->GetImageList());
  // No colour is left out here, so item, image and colour stay in fixed relation: item 0 is colour
  // 1, item 254 is colour 255.
  for (int i = 1; i <= 255; ++i) {
    combo->addItem(QString::fromStdString(GetColorName(i, false)));
    combo->SetItemValue(i - 1, i);
    combo->SetItemImage(i - 1, i - 1);
  }
}
