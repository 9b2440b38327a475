// The wizard's background images page.
#include "wizard/ProgettoPageImages.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/Image.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "shell/FolderFunctions.h"
#include "shell/Globals.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"
#include "wizard/ImageEditDlg.h"
#include "wizard/ProgettoSheet.h"

namespace fs = std::filesystem;

namespace {

// Sets, shows and deletes the side and top background pictures, which are kept in the temporary
// project folder. A bool named side picks the view throughout: true for the side view, false for
// the top view. Each frame holds references to the page's preview image and shown flag, so the
// page changes those members and then repaints the frame. A resized frame calls back to have its
// preview remade at the new size. Setting or deleting a picture also raises m_nImagesChanged,
// which marks the composite picture as out of date.
constexpr unsigned kMsgCannotOpenFile = 63908;
constexpr const char* kSideViewFile = "SideView.gif";
constexpr const char* kTopViewFile = "TopView.gif";
constexpr const char* kFullViewFile = "FullView.gif";

using ui::Text;

// The error_code overload makes a failed lookup give false instead of throwing. A folder of that
// name does not count as a file.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// The sunken frame in which a preview is drawn, 1 pixel in from its corner.
class CPreviewFrame : public QFrame {
 public:
  // The image and the flag are held by reference and read at each paint, so both must outlive the
  // frame's painting. Assigning a new image to the member needs no call here, only a repaint.
  CPreviewFrame(QWidget* parent, const QImage& preview, const bool& shown, std::function<void()> resized)
      : QFrame(parent), m_preview(preview), m_shown(shown), m_resized(std::move(resized)) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setMinimumSize(60, 40);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    // A false flag leaves the bare frame even if the image still holds pixels, which is how
    // OnDeleteImage blanks it.
    if (!m_shown || m_preview.isNull()) return;
    QPainter dc(this);
    dc.drawImage(1, 1, m_preview);
  }
  void resizeEvent(QResizeEvent* event) override {
    QFrame::resizeEvent(event);
    if (m_resized) m_resized();
  }

 private:
  const QImage& m_preview;
  const bool& m_shown;
  std::function<void()> m_resized;
};

// The preview's size: the frame's client area less 2 pixels each way.
QSize PreviewSize(const QFrame* frame) {
  // A frame of 200 x 120 gives 198 x 118. The lower limit of 1 keeps a tiny frame from producing a
  // null QImage.
  return QSize(std::max(1, frame->width() - 2), std::max(1, frame->height() - 2));
}

}  // namespace

CProgettoPageImages::CProgettoPageImages() : CProgettoPageBase(IDD, "CProgettoPageImages") {
  SetTitle(platform::LoadString("PAGE_TITLE_IMAGES"));
}

void CProgettoPageImages::BuildControls() {
  QWidget* c = GetContent();
  auto* layout = new QVBoxLayout(c);
  // The reference parameters are the page's own members: the lambda stores the new widgets in them
  // and ties the frame to the view's image and flag. The slots capture side by value, as they run
  // long after this function has returned.
  auto group = [&](const char* title, int setId, int deleteId, int frameId, QPushButton*& set,
                   QPushButton*& del, QFrame*& frame, QImage& preview, bool& shown, bool side) {
    auto* box = new QGroupBox(Text(title), c);
    auto* grid = new QGridLayout(box);
    set = new QPushButton(Text("PAGE_IMAGES_SET"), box);
    del = new QPushButton(Text("PAGE_IMAGES_DELETE"), box);
    frame = new CPreviewFrame(box, preview, shown, [this, side] {
      // The frame can be resized before SetProgetto has given the page a project.
      if (m_pProgetto) ReloadPreview(side);
    });
    SetControlId(set, setId);
    SetControlId(del, deleteId);
    SetControlId(frame, frameId);
    grid->addWidget(set, 0, 0, Qt::AlignTop);
    grid->addWidget(del, 1, 0, Qt::AlignTop);
    grid->addWidget(frame, 0, 1, 3, 1);
    // The empty third row takes the spare height, so both buttons stay at the top while the frame
    // spans all three rows.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    connect(set, &QPushButton::clicked, this, [this, side] { OnSetImage(side); });
    connect(del, &QPushButton::clicked, this, [this, side] { OnDeleteImage(side); });
    layout->addWidget(box, 1);
  };
  group("PAGE_IMAGES_SIDE_GROUP", IDC_SIDE_SET, IDC_SIDE_DELETE, IDC_SIDE_FRAME, m_pSideSet, m_pSideDelete,
        m_pSideFrame, m_sidePreview, m_bSideImage, true);
  group("PAGE_IMAGES_TOP_GROUP", IDC_TOP_SET, IDC_TOP_DELETE, IDC_TOP_FRAME, m_pTopSet, m_pTopDelete,
        m_pTopFrame, m_topPreview, m_bTopImage, false);
}

bool CProgettoPageImages::SetProgetto(CProgetto* project, CProgettoSheet* sheet) {
  Trace("OnInitDialog");
  // This call builds the controls, so the previews, which take their size from the frames, can
  // only be loaded after it.
  if (!CProgettoPageBase::SetProgetto(project, sheet)) return false;
  ReloadPreviews();
  // No composite on disk counts as an outdated one.
  if (!FileExists(CProgetto::GetTempProjectFolder() + kFullViewFile)) m_nImagesChanged = 1;
  UpdateDeleteButtons();
  return true;
}

std::string CProgettoPageImages::ViewPath(bool side) const {
  // The name is the program's: a differently cased file made on another system is found too.
  if (m_pProgetto) return side ? m_pProgetto->GetSideViewPath(1) : m_pProgetto->GetTopViewPath(1);
  // Without a project the fixed file name is used as it stands.
  return CProgetto::GetTempProjectFolder() + (side ? kSideViewFile : kTopViewFile);
}

void CProgettoPageImages::ReloadPreviews() {
  ReloadPreview(false);
  ReloadPreview(true);
}

void CProgettoPageImages::ReloadPreview(bool side) {
  QFrame* frame = side ? m_pSideFrame : m_pTopFrame;
  if (!frame) return;
  QImage& preview = side ? m_sidePreview : m_topPreview;
  // The image is made anew at the frame's current size, because LoadPreview scales the picture to
  // whatever size it is handed. The white fill is what remains if loading fails.
  preview = QImage(PreviewSize(frame), QImage::Format_RGB32);
  preview.fill(Qt::white);
  (side ? m_bSideImage : m_bTopImage) = LoadPreview(ViewPath(side), preview);
  UpdateDeleteButtons();
  frame->update();
}

bool CProgettoPageImages::LoadPreview(const std::string& path, QImage& preview) {
  if (!FileExists(path)) return false;
  platform::WaitCursor wait;
  platform::CImage image;
  // Returns before the preview is touched, so the caller's image stays as it was.
  if (!image.Load(path, ImageTypeFromExtension(path)) || !image.IsValid()) return false;
  const QImage drawn = platform::ToScreenBitmap(image);
  if (drawn.isNull()) {
    platform::MessageBox(64085u, platform::MsgIcon::Stop);
    // The file exists and was read, so the view still counts as having a picture and its delete
    // button stays enabled, although nothing new was drawn.
    return true;
  }
  // The smaller ratio makes the whole picture fit. An 800 x 400 picture in a 198 x 118 preview
  // gives min(0.2475, 0.295) = 0.2475 and is drawn 198 x 99; adding 0.5 rounds to the nearest
  // pixel. The scale has no upper limit, so small pictures are enlarged.
  const double s =
      std::min(double(preview.width()) / image.GetWidth(), double(preview.height()) / image.GetHeight());
  // OnSetImage passes a preview that may still show the previous picture, which a narrower new one
  // would not cover.
  preview.fill(Qt::white);
  QPainter dc(&preview);
  dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
  dc.drawImage(QRect(0, 0, int(image.GetWidth() * s + 0.5), int(image.GetHeight() * s + 0.5)), drawn);
  return true;
}

void CProgettoPageImages::UpdateDeleteButtons() {
  // The buttons are null until BuildControls has created them.
  if (m_pSideDelete) m_pSideDelete->setEnabled(m_bSideImage);
  if (m_pTopDelete) m_pTopDelete->setEnabled(m_bTopImage);
}

void CProgettoPageImages::OnSetImage(bool side) {
  if (!m_pProgetto) return;
  std::string chosen;
  if (!platform::GetUserInterface().PromptOpenFile(g_strImagesFolder + "*.gif", "*.gif",
                                                   platform::LoadString("PAGE_IMAGES_FILTER"), &chosen))
    return;
  if (!FileExists(chosen)) {
    platform::MessageBox(platform::LoadString(kMsgCannotOpenFile) + " '" + chosen + "'",
                         platform::MsgIcon::Stop);
    return;
  }
  const std::string target = CProgetto::GetTempProjectFolder() + (side ? kSideViewFile : kTopViewFile);
  CImageEditDlg dlg(side ? 1 : 0, chosen, target, this);
  // Cancel leaves the stored points, the preview and the flags as they were.
  if (dlg.DoModal() != QDialog::Accepted) return;
  // Point 1 is the nose and point 2 the tail, stored separately for each view.
  CPixelPoint& p1 = side ? m_pProgetto->Punto1ImmagineSidePixel : m_pProgetto->Punto1ImmagineTopPixel;
  CPixelPoint& p2 = side ? m_pProgetto->Punto2ImmagineSidePixel : m_pProgetto->Punto2ImmagineTopPixel;
  p1.x = dlg.m_ptNose.x;
  p1.y = dlg.m_ptNose.y;
  p2.x = dlg.m_ptTail.x;
  p2.y = dlg.m_ptTail.y;
  // The frame has kept its size, so the existing image is drawn over and not made anew as in
  // ReloadPreview.
  QImage& preview = side ? m_sidePreview : m_topPreview;
  (side ? m_bSideImage : m_bTopImage) = LoadPreview(target, preview);
  m_nImagesChanged = 1;
  UpdateDeleteButtons();
  (side ? m_pSideFrame : m_pTopFrame)->repaint();
  SetChanged(1);
}

void CProgettoPageImages::OnDeleteImage(bool side) {
  std::error_code ec;
  const std::string path = ViewPath(side);
  // With the error_code overload a file that is already gone or cannot be removed raises no
  // exception.
  if (!path.empty()) fs::remove(path, ec);
  m_nImagesChanged = 1;
  (side ? m_bSideImage : m_bTopImage) = false;
  UpdateDeleteButtons();
  (side ? m_pSideFrame : m_pTopFrame)->repaint();
  SetChanged(1);
}

void CProgettoPageImages::OnSetActive() {
  Trace("OnSetActive");
  if (m_pSheet) m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  CProgettoPageBase::OnSetActive();
}

bool CProgettoPageImages::OnKillActive() {
  Trace("OnKillActive");
  return CProgettoPageBase::OnKillActive();
}

int CProgettoPageImages::OnWizardBack() {
  Trace("OnWizardBack");
  // The project turns the page, hence the 1. Without a project 1 is returned too, so the sheet
  // does not move by itself.
  if (m_pProgetto) m_pProgetto->PrevPage();
  return 1;
}

int CProgettoPageImages::OnWizardNext() {
  Trace("OnWizardNext");
  if (m_pProgetto) m_pProgetto->NextPage();
  return 1;
}
