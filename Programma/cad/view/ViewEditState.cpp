// The state the CAD and CAM views keep alike: the clock, the parser and the snap candidate list.
#include "cad/view/ViewEditState.h"

#include <chrono>

#include "cad/dialogs/VCalcParser.h"
#include "cad/view/Viewport.h"

CViewClock CViewClock::System() {
  CViewClock clock;
  clock.tickMs = [] {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
  clock.now = [] { return std::time(nullptr); };
  return clock;
}

CViewEditState::CViewEditState(CViewClock clock)
    : m_Clock(std::move(clock)),
      m_pVisibleList(std::make_unique<CRBKCurves>(CRBKCurves::RefList{CViewport::kSnapListSize})),
      m_Parser(std::make_unique<CVCalcParser>()) {
  m_ScreenContext.m_pSnapCandidates = m_pVisibleList.get();
}

CViewEditState::~CViewEditState() = default;
