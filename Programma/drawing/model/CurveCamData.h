// CCurveCamData: the optional machining data of one entity (saved style, arc fitting, bridges,
// the three drawings of generated toolpath curves) and its stream form, which also carries the
// move data of a move entity (CMoveData).
#pragma once

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "drawing/model/Bridge.h"
#include "platform/ReadStatus.h"

class CRBKCurves;
class CRenderContext;
namespace platform {
class CBinaryStream;
}

// value x 0.03937007874015748 when inch is set, else the value.
double MmToInchIf(double value, bool inch);
// value x 25.4 when inch is set, else the value.
double InchToMmIf(double value, bool inch);

// Whether a vertical move's point (SetMovePoint) still waits for its path and point data. Readers on
// several threads may come to make it at once: one makes it, the others wait until it is made. A
// copy takes the state it finds.
class CPendingPoint {
 public:
  CPendingPoint() = default;
  CPendingPoint(const CPendingPoint& other) : m_state(other.Settle()) {}
  CPendingPoint& operator=(const CPendingPoint& other) {
    Set(other.IsPending());
    return *this;
  }
  // Only where the entity is not read elsewhere (its setters).
  void Set(bool pending) { m_state.store(pending ? kWaiting : kNone, std::memory_order_release); }
  // True when the point still waits; a point another reader is making is waited for first.
  bool IsPending() const { return Settle() == kWaiting; }
  // True when the caller is to make the point now, then call EndMaking; false when nothing waits (a
  // point another reader was making is made on return).
  bool BeginMaking() {
    for (uint8_t seen = Settle(); seen == kWaiting; seen = Settle())
      if (m_state.compare_exchange_weak(seen, kMaking, std::memory_order_acquire)) return true;
    return false;
  }
  void EndMaking() {
    m_state.store(kNone, std::memory_order_release);
    m_state.notify_all();
  }

 private:
  static constexpr uint8_t kNone = 0, kWaiting = 1, kMaking = 2;
  // The state once no reader is making the point.
  uint8_t Settle() const;
  std::atomic<uint8_t> m_state{kNone};
};

// The depths and switches of one move of a computed move list. A move entity keeps it in a record
// of its own, so that a move list of millions of entities carries no full CAM data; its stream
// form is the tail of the CAM block.
struct CMoveData {
  double m_dStartDepth = 0.0;
  double m_dEndDepth = 0.0;
  uint8_t m_bPositioning = 0;
  uint8_t m_bRapid = 0;
  // 1 when the move data was set; the stored byte is kept as read.
  uint8_t m_bMoveDataSet = 0;
  // Set while a vertical move's point (SetMovePoint) waits for its path and point data, made on the
  // first use from this position. Not part of the stream form.
  CPendingPoint m_PointPending;
  double m_dPointX = 0.0, m_dPointY = 0.0;

  // All fields zero: the tail a CAM block without move data writes.
  bool IsEmpty() const {
    return m_dStartDepth == 0.0 && m_dEndDepth == 0.0 && !m_bPositioning && !m_bRapid && !m_bMoveDataSet &&
           !std::signbit(m_dStartDepth) && !std::signbit(m_dEndDepth);
  }
};

class CCurveCamData {
 public:
  // The defaults, three empty drawings of their own and an empty bridge list. A drawing and the
  // bridge list are made on their first use: the move entities of a move list carry CAM data but
  // never generated paths or bridges.
  CCurveCamData();
  ~CCurveCamData();
  CCurveCamData(const CCurveCamData&) = delete;
  CCurveCamData& operator=(const CCurveCamData&) = delete;

  // Saved style, arc fitting and bridges; the three drawings are emptied and take only the source
  // drawings' units and scale (generated curves are not copied).
  void CopyFrom(const CCurveCamData& source);

  // The whole CAM block, its presence byte 0x01 included, with the move data at its end (zeros
  // without). 1.
  int Write(platform::CBinaryStream& file, const CMoveData* move = nullptr) const;
  // The block after the presence byte, its move data into *move. reported for a tag newer than
  // kVersionTag (message 64033 with the file's path) or a refused embedded drawing or bridge
  // list; a drawing's own status when it fails otherwise; the fields read before keep their
  // values. File errors propagate.
  platform::EReadStatus Read(platform::CBinaryStream& file, CMoveData* move);
  // The defaults, with no drawing or bridge list made: what a move entity's block holds besides
  // its move data.
  bool IsDefault() const;

  // Whether the drawing holds a live curve of layer -toolpathId.
  bool HasMainPaths(int toolpathId) const;
  bool HasBridgePaths(int toolpathId) const;
  bool HasAuxPaths(int toolpathId) const;
  // Units and scale of all three drawings.
  void SetUnits(const std::string& name, const std::string& abbrev, double mmPerUnit, double scale);
  // Units and scale of the main-path and bridge-path drawings, and of the auxiliary one with aux.
  // An unmade drawing given the defaults stays unmade (it stands for an empty one with them).
  void SetPathUnits(const std::string& name, const std::string& abbrev, double mmPerUnit, double scale,
                    bool aux);
  // With the context's main-toolpath switch on: the toolpath's bridge-path curves when there are
  // any, else its main-path curves.
  void DrawMainPaths(CRenderContext& ctx, int toolpathId) const;
  // With the pre-drilling switch on: the toolpath's auxiliary curves.
  void DrawAuxPaths(CRenderContext& ctx, int toolpathId) const;

  CRBKCurves& MainPaths() const { return Made(Generated().main); }
  CRBKCurves& BridgePaths() const { return Made(Generated().bridge); }
  CRBKCurves& AuxPaths() const { return Made(Generated().aux); }
  // The main-path, bridge-path and auxiliary drawings that have been made, null for the others:
  // for work that leaves an unmade (empty) drawing as it is.
  std::array<CRBKCurves*, 3> MadePathDrawings() const;
  CBridgeArray& Bridges() { return Generated().bridges; }
  // An empty list of the default height when none has been made.
  const CBridgeArray& Bridges() const;

  // The entity's style before the CAM look.
  uint16_t m_nSavedLayer = 0;
  int16_t m_nSavedLinetype = -1;
  int16_t m_nSavedLineweight = -1;
  int16_t m_nSavedColor = -1;
  float m_fSavedLinetypeScale = 1.0f;
  // Regions only.
  int16_t m_nSavedFillColor = -1;
  uint8_t m_nSavedRegionFlag = 1;
  uint8_t m_nSavedTransparency = 0;
  int16_t m_nSavedHatchStyle = -1;
  double m_dSavedHatchScale = 1.0;
  double m_dSavedHatchAngle = 0.0;
  // Nonzero: the generators fit arcs to the entity's polyline path with this tolerance.
  int32_t m_nArcFit = 0;
  double m_dArcFitTolerance = 0.0;

 private:
  // The generated drawings and the bridges, in a block of their own that the move entities of a
  // move list never make: their CAM data stays a small record.
  struct GeneratedPaths {
    std::unique_ptr<CRBKCurves> main, bridge, aux;
    CBridgeArray bridges;
  };
  // The block, made when it has not been yet.
  GeneratedPaths& Generated() const;
  // The drawing of the slot, made empty when it has not been yet.
  static CRBKCurves& Made(std::unique_ptr<CRBKCurves>& slot);

  mutable std::unique_ptr<GeneratedPaths> m_pGenerated;
};
