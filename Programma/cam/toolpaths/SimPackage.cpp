// The simulation package: frames, byte stream, hand-off, and the toolpath parts that fill it.
#include "cam/toolpaths/SimPackage.h"

#include "cam/toolpaths/ToolpathGeometry.h"

#include "cam/toolpaths/SimSampling.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/Processes.h"
#include "platform/UserMessages.h"
#include "shell/HandOff.h"
#include "shell/VersionTag.h"

namespace {

// Builds what the 3D simulator plays: sampled tool positions, the frame indices into them and the
// block shaped by the tool. WriteToolpathSimulation computes a toolpath's parts in scratch
// drawings and passes each to AddToolpathSimulation, which appends points and molds the block.
// ComputeFrames belongs after the last points are added, since it indexes the list as it stands,
// and Send then serializes the package and starts the viewer.
constexpr double kFrameSlack = 1e-7;
// Positioning moves count at this share of their length towards the next frame.
constexpr double kPositioningWeight = 0.2;
// Sampling step of cutting moves (drawing units); positioning moves take five times as much.
constexpr double kStepMm = 5.0;
constexpr double kStepInch = 0.2;
constexpr double kPositioningStepFactor = 5.0;

}  // namespace

CSimPackage::CSimPackage() = default;
CSimPackage::~CSimPackage() = default;

double GetSimulationStep(bool inch) { return inch ? kStepInch : kStepMm; }

// Walks the points and marks one each time the length since the last frame reaches the step. With
// step 5 and cutting points at 0, 3, 6 and 9, the frames are 0, 2 and 3. The first and last points
// are always framed, so a single point gives 0 twice, and no points give no frames.
void CSimPackage::ComputeFrames(double step) {
  m_Frames.clear();
  const int n = m_Points.GetSize();
  if (n == 0) return;
  m_Frames.push_back(0);
  double length = 0.0;
  for (int i = 1; i < n; ++i) {
    const CPoint3D& p = m_Points[i];
    double d = m_Points[i - 1].Distance(p);
    // A positioning move of 25 counts as 5, so one sampled at five times the cutting step still
    // advances about one frame per sample.
    if (p.flag) d *= kPositioningWeight;
    length += d;
    // The slack lets a sum that rounding left just short of the step still close the frame.
    if (length > step - kFrameSlack) {
      m_Frames.push_back(static_cast<uint32_t>(i));
      length = 0.0;
    }
  }
  m_Frames.push_back(static_cast<uint32_t>(n - 1));
}

// The fields carry no names in the stream, so their order and widths are the format and must
// change together with whatever reads it.
int CSimPackage::Write(platform::CBinaryStream& file) const {
  WriteVersionTag(file);
  for (float v : {m_fBlockWidth, m_fBlockHeight, m_fThickness, m_fOffsetX, m_fOffsetY, m_fZOffset})
    platform::WriteFloat(file, v);
  m_Points.Write(&file, true);
  // The count goes first because the list has no end mark.
  platform::WriteUInt32(file, static_cast<uint32_t>(m_Frames.size()));
  for (uint32_t frame : m_Frames) platform::WriteUInt32(file, frame);
  m_Block.Write(file);
  return 1;
}

bool CSimPackage::Send() const {
  // The inner scope ends the wait cursor before the viewer is launched.
  CMioMemFile file;
  {
    platform::WaitCursor wait;
    Write(file);
  }
  return platform::Run3DViewer(file, CHandOffMappings::kSimulatorMapping,
                               CHandOffMappings::kSimulatorProgram);
}

// Samples the moves into the package first, then molds the block with them. An invalid block
// therefore returns 0 with the points already appended.
int AddToolpathSimulation(const CToolpath& toolpath, CSimPackage& package, CRBKCurves& geometry,
                          bool preDrillingPart) {
  const bool inch = geometry.IsInch();
  const double step = GetSimulationStep(inch);
  const double tolerance = MmToInchIf(toolpath.m_dTolerance, inch);
  const EntityCamStep addPoints = [&](CCadEntity& move, platform::IProgress*) {
    return AppendSimulationPoints(move, package.m_Points, step, kPositioningStepFactor * step, tolerance) ? 1
                                                                                                          : 0;
  };
  if (!geometry.GeneratePathsAll(addPoints, toolpath.m_strName)) return 0;
  CMoldedBlock& block = package.m_Block;
  if (!block.IsValid()) return 0;
  // Pre-drilling does not shape the block.
  if (preDrillingPart) return 1;
  const CCamTool& tool = toolpath.m_MainTool;
  CMaterialBlockJob job;
  // The callbacks hold the tool and block by reference, so the job must not outlive this call.
  job.buildToolShape = [&tool](CRBKCurves& shape) { tool.DrawProfile(shape); };
  job.toolSize = tool.m_dDiameter;
  job.toolIsKind1 = tool.m_nType == kToolSlotDrill;
  job.prepareMaterialBlock = [&block](CCadEntity& profile, double diameter, bool straight) {
    block.SetTool(profile, diameter, straight);
  };
  job.moldEntity = [&block](CCadEntity& move, platform::IProgress* progress) {
    return MoldBlock(move, block, progress) ? 1 : 0;
  };
  return geometry.MoldMaterialBlockAll(job, toolpath.m_strName);
}

int WriteToolpathSimulation(const CToolpath& toolpath, const CRBKCurves& drawing, CSimPackage& package,
                            double thickness, int index, bool preDrilling, bool main) {
  // Each part in a drawing of its own with the CAM drawing's units; the package's z offset carries
  // the origin, so the moves' depths are heights above the stock's bottom.
  const auto part = [&](bool preDrillingPart) {
    CRBKCurves geometry;
    // Units are set before anything is computed because AddToolpathSimulation takes its sampling
    // step and tolerance from this drawing's units.
    geometry.SetUnits(drawing.m_strUnitName, drawing.m_strUnitAbbrev, drawing.m_dMmPerUnit);
    geometry.m_dScale = drawing.m_dScale;
    if (ComputeToolpathPart(toolpath, drawing, geometry, thickness, 0.0, index, preDrillingPart) !=
        EToolpathPart::computable)
      return 0;
    return AddToolpathSimulation(toolpath, package, geometry, preDrillingPart);
  };
  int result = 1;
  // Pre-drilling runs first so that its points precede the main cut's in the shared list. With
  // neither part requested the result stays 1.
  if (preDrilling && toolpath.m_bPreDrillPlunges) result = part(true);
  if (main) result = part(false);
  return result;
}
