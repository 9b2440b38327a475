// CSimPackage: what the external simulator receives (the stock block, the tool positions of the
// chosen toolpaths with the animation frames, the molded block), its byte stream and hand-off,
// and the toolpath parts that fill it.
#pragma once

#include <cstdint>
#include <vector>

#include "cam/toolpaths/MoldedBlock.h"
#include "mesh/Point3DArray.h"

class CRBKCurves;
class CToolpath;
namespace platform {
class CBinaryStream;
}

class CSimPackage {
 public:
  CSimPackage();
  virtual ~CSimPackage();
  CSimPackage(const CSimPackage&) = delete;
  CSimPackage& operator=(const CSimPackage&) = delete;

  // Frame 0, then every point where the path length since the last frame (positioning moves
  // counted at a fifth) passes step - 1e-7, then the last point. A package without points gets
  // no frame.
  void ComputeFrames(double step);

  // Tag "v1.00", the six header floats, the points with their flags, the frames, the block. 1.
  int Write(platform::CBinaryStream& file) const;
  // Writes the package into a memory file under the wait cursor and hands it to the simulator
  // through the shared block "ClipboardTessaroSim"; the hand-off's result.
  bool Send() const;

  // Drawing units.
  float m_fBlockWidth = 0.0f;
  float m_fBlockHeight = 0.0f;
  float m_fThickness = 0.0f;
  // Minus the centre of the block rectangle.
  float m_fOffsetX = 0.0f;
  float m_fOffsetY = 0.0f;
  // The stock thickness when the job's Z origin is on the stock's top face, else 0.
  float m_fZOffset = 0.0f;
  // Tool positions; flag 1 on positioning moves.
  CPoint3DArray m_Points;
  std::vector<uint32_t> m_Frames;
  CMoldedBlock m_Block;
};

// The sampling step of cutting moves and the frame step: 0.2 for an inch drawing, else 5.0.
double GetSimulationStep(bool inch);

// One toolpath into the package: its pre-drilling part (with preDrilling and the toolpath's
// pre-drill plunges switch), then its main part (with main), each computed into a fresh drawing
// with the units of the CAM drawing, the stock thickness as the top and 0 as the origin height.
// The main part's result when asked for (0 when its geometry cannot be computed or the part
// fails), else the pre-drilling part's (1 without one).
int WriteToolpathSimulation(const CToolpath& toolpath, const CRBKCurves& drawing, CSimPackage& package,
                            double thickness, int index, bool preDrilling, bool main);
// One computed part: its tool positions (progress "Path creation......"), then, for a main part
// and a block with a grid, the block molded with the main tool (progress "Material Block
// molding...."). 0 when a move has no move data, the user stopped, or the block has no grid.
int AddToolpathSimulation(const CToolpath& toolpath, CSimPackage& package, CRBKCurves& geometry,
                          bool preDrillingPart);
