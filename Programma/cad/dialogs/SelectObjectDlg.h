// CSelectObjectDlg: the chooser of one object among those under a clicked point; the chosen
// object blinks in the view(s) that asked, through ISelectObjectView.
#pragma once

#include <QTimer>
#include <array>
#include <cstdint>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "ui/ContextDialog.h"

class QTreeWidget;

// What the chooser asks of a view that blinks the chosen object.
class ISelectObjectView {
 public:
  virtual ~ISelectObjectView() = default;
  // Repaints the view at once (the blinking image goes with it).
  virtual void RepaintNow() = 0;
  // A copy of the entity of that id in the view's drawing; false when there is none.
  virtual bool CopyEntity(int32_t id, CCadEntity& out) = 0;
  // The view's exclusive-or drawing of a temporary entity: draws previous (colour 0x00BBGGRR) and
  // empties it; unless erase, then draws entity and keeps a copy of it in previous.
  virtual void DrawXorEntity(CCadEntity& previous, const CCadEntity& entity, bool erase, uint32_t colour) = 0;
};

class CSelectObjectDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 319;
  static constexpr int IDC_LIST = 1000;
  static constexpr int kTimerId = 2;
  static constexpr int kBlinkMs = 250;
  // Blink colours by the counter's parity: red, then green.
  static constexpr uint32_t kParityColors[2] = {0x0000FF, 0x00FF00};

  explicit CSelectObjectDlg(QWidget* parent);

  // Candidate ids and kinds, same length, owned by the caller.
  const std::vector<int32_t>* m_pIds = nullptr;
  const std::vector<int>* m_pKinds = nullptr;
  // The views that blink the object; either may be null.
  ISelectObjectView* m_pViewCad = nullptr;
  ISelectObjectView* m_pViewCam = nullptr;
  // Index into the caller's lists; -1 until a row is chosen.
  int m_nChosen = -1;

  // One blink step of every given view (the timer's tick).
  void OnTimer(int timerId);
  // The selected row becomes the chosen object and starts blinking.
  void OnSelectionChanged();
  // The selected row's index (unchanged when none is selected); closes with IDOK.
  void accept() override;
  // Every close stops the blinking.
  void done(int result) override;

  QTreeWidget* GetList() const { return m_pList; }
  const QTimer& GetTimer() const { return m_Timer; }
  const CCadEntity& GetHighlight() const { return m_Highlight; }
  int GetBlinkCount() const { return m_nBlinkCount; }

 protected:
  bool OnInitDialog() override;
  void moveEvent(QMoveEvent* event) override;

 private:
  std::array<ISelectObjectView*, 2> Views() const { return {m_pViewCad, m_pViewCam}; }
  int SelectedValue() const;

  QTreeWidget* m_pList;
  CCadEntity m_Highlight;
  // The image each view shows now, erased by the next tick.
  std::array<CCadEntity, 2> m_Previous;
  QTimer m_Timer;
  int m_nBlinkCount = 0;
};
