// The molded material block: grid set-up, the tool's height tables and the pressing of the tool.
#include "cam/toolpaths/MoldedBlock.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityIntersect.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/PointList.h"
#include "platform/BinaryStream.h"
#include "shell/VersionTag.h"

namespace {

// Larger grids are refused as if they could not be allocated (1 GB of heights).
constexpr size_t kMaxNodes = size_t{1} << 28;
// The reach rectangle is widened by this much before a pressing is refused.
constexpr double kReachMargin = 0.001;
// The probing vertical runs from below the tip up to this many times its distance from the axis.
constexpr double kProbeHeightFactor = 1000.0;
// Heights the tool surface never reaches are this many diameters above its tip.
constexpr double kOutOfReachFactor = 1000.0;

// The nothrow form turns a failed allocation into a null pointer, which every caller tests. The
// floats are left uninitialised, so the caller has to fill them.
std::unique_ptr<float[]> NewFloats(size_t count) {
  return std::unique_ptr<float[]>(new (std::nothrow) float[count]);
}

// Grid counts of a side: trunc(length x resolution + 0.5), -1 when it is no usable count.
long long GridCount(double length, double resolution) {
  // Infinite and NaN products fail the finite test before the cast, which would be undefined for
  // them. A negative length ends up as 0, which means no grid, not an error.
  const double n = length * resolution + 0.5;
  if (!std::isfinite(n) || n >= static_cast<double>(std::numeric_limits<int>::max())) return -1;
  return n < 1.0 ? 0 : static_cast<long long>(n);
}

}  // namespace

// Both are defined here, where CCadEntity is a complete type: destroying the unique_ptr that holds
// the profile needs its destructor, and the header only forward-declares the class.
CMoldedBlock::CMoldedBlock() = default;
CMoldedBlock::~CMoldedBlock() = default;

void CMoldedBlock::Clear() {
  m_cells = CWorldToPixel();
  m_rect.Clear();
  m_nColumns = m_nRows = 0;
  m_dThickness = 0.0;
  m_pHeights.reset();
  m_pProfile.reset();
  m_dToolDiameter = 0.0;
  m_nRadiusCells = 0;
  m_bStraight = false;
  m_nSamples = 0;
  m_rcReach.Clear();
  m_dSampleStep = 0.0;
  m_pRadial.reset();
  m_pQuarter.reset();
}

// Init forgets the tool as well as the grid, so SetTool has to follow it, never precede it.
int CMoldedBlock::Init(const CExtents2D& rect, double thickness, double cellsPerUnit) {
  Clear();
  m_rect = rect;
  const long long nx = GridCount(rect.Width(), cellsPerUnit);
  const long long ny = GridCount(rect.Height(), cellsPerUnit);
  if (nx < 0 || ny < 0 || !std::isfinite(thickness)) {
    Clear();
    return 0;
  }
  // A side of 10 at 0.04 cells per unit gives 0.4 + 0.5 = 0.9, hence 0 cells. The rectangle is
  // kept in that case, but IsValid stays false.
  if (nx == 0 || ny == 0) return 1;
  const size_t count = static_cast<size_t>(nx) * static_cast<size_t>(ny);
  if (count > kMaxNodes || !(m_pHeights = NewFloats(count))) {
    Clear();
    return 0;
  }
  m_nColumns = static_cast<int>(nx);
  m_nRows = static_cast<int>(ny);
  m_dThickness = thickness;
  std::fill_n(m_pHeights.get(), count, static_cast<float>(thickness));
  m_cells.originX = rect.left;
  m_cells.originY = rect.bottom;
  // The scale comes from the rounded count, not from cellsPerUnit, so that whole cells fill the
  // side exactly. A width of 10.3 at 2 cells per unit gives 21 columns, each 10.3 / 21 = 0.4905
  // wide.
  m_cells.scaleX = m_nColumns / rect.Width();
  m_cells.scaleY = m_nRows / rect.Height();
  return 1;
}

// Without a grid this is 0, which BuildToolTables takes as a reason to refuse.
double CMoldedBlock::GetCellLength() const { return m_nColumns > 0 ? 1.0 / m_cells.scaleX : 0.0; }

int CMoldedBlock::NearestColumn(double x) const {
  // Floor rounds the same way on both sides of the left edge, where a plain cast would pull
  // negative values towards 0: -1.2 cells gives -1. The result may lie outside the grid; MoldAt
  // clamps its ranges.
  return static_cast<int>(std::floor((x - m_rect.left) * m_cells.scaleX + 0.5));
}

int CMoldedBlock::NearestRow(double y) const {
  return static_cast<int>(std::floor((y - m_rect.bottom) * m_cells.scaleY + 0.5));
}

// The radius in cells and the reach rectangle are derived from the current grid, so both are empty
// when the tool is set without one.
void CMoldedBlock::SetTool(const CCadEntity& profile, double diameter, bool straight) {
  m_pProfile = std::make_unique<CCadEntity>(-1);
  m_pProfile->CopyFrom(profile);
  m_dToolDiameter = diameter;
  m_bStraight = straight;
  m_nRadiusCells = IsValid() ? std::abs(m_cells.LengthToPixelsX(diameter / 2)) : 0;
  m_rcReach.Clear();
  if (IsValid()) {
    // Node i stands at left + i x cell, so the last column is one cell short of the right edge.
    // The reach is measured from the nodes, then widened by the tool radius on each side.
    const double cell = GetCellLength(), cellY = 1.0 / m_cells.scaleY;
    m_rcReach.Set(m_rect.left, m_rect.bottom, m_rect.left + (m_nColumns - 1) * cell,
                  m_rect.bottom + (m_nRows - 1) * cellY);
    m_rcReach.Inflate(diameter / 2, diameter / 2);
  }
  // Dropping the quarter table is what makes the next MoldAt build new ones for this tool.
  m_nSamples = 0;
  m_dSampleStep = 0.0;
  m_pRadial.reset();
  m_pQuarter.reset();
}

float CMoldedBlock::OutOfReach() const { return static_cast<float>(kOutOfReachFactor * m_dToolDiameter); }

float CMoldedBlock::GetRadialHeight(int k) const {
  return m_pRadial && k >= 0 && k <= m_nSamples ? m_pRadial[static_cast<size_t>(k)] : OutOfReach();
}

// The probe's length grows with x, so on the axis it ends at y = 0 and can meet the profile only
// at or below the tip height. Where the vertical crosses the curve several times, the lowest
// crossing counts, as that is the surface that cuts.
float CMoldedBlock::LowestProfileHeight(double x) const {
  CCadEntity probe;
  MakeLine(probe, CPoint2D(x, -1.0), CPoint2D(x, kProbeHeightFactor * x));
  CPointList crossings;
  IntersectWith(probe, *m_pProfile, crossings, 0);
  if (crossings.GetSize() == 0) return OutOfReach();
  double lowest = crossings.GetAt(0)->y;
  for (int i = 1; i < crossings.GetSize(); ++i) lowest = std::min(lowest, crossings.GetAt(i)->y);
  return static_cast<float>(lowest);
}

bool CMoldedBlock::BuildToolTables() {
  const double cell = GetCellLength();
  const double D = m_dToolDiameter;
  if (!m_pProfile || !(D > 0.0) || !std::isfinite(D) || !(cell > 0.0)) return false;
  // At least one sample, so that the step is finite and every index below stays in range.
  const double n = std::min(D / cell * 5.0, static_cast<double>(kMaxSamples));
  // Below the cap a sample is about a tenth of a cell. With diameter 6 and cell 0.5, N is 6 / 0.5
  // x 5 = 60 and the step is 3 / 60 = 0.05.
  const int N = std::max(1, static_cast<int>(n));
  const double step = D / 2 / N;
  const size_t width = static_cast<size_t>(N) + 2;
  // Both tables are allocated into locals first, so a failure leaves the members without tables
  // and the next pressing tries again.
  auto radial = NewFloats(width);
  auto quarter = NewFloats(width * width);
  if (!radial || !quarter) return false;
  m_nSamples = N;
  m_dSampleStep = step;
  m_pRadial = std::move(radial);
  m_pQuarter = std::move(quarter);
  for (int k = 0; k <= N; ++k) m_pRadial[static_cast<size_t>(k)] = LowestProfileHeight(k * step);
  m_pRadial[width - 1] = OutOfReach();
  std::fill_n(m_pQuarter.get(), width * width, OutOfReach());
  for (int b = 0; b <= N; ++b) {
    for (int a = 0; a <= N; ++a) {
      // The radius is truncated to a sample: a = 3, b = 4 reads sample 5, and a = b = 1 reads
      // sample 1. Corners beyond N keep the out-of-reach height from the fill.
      const int k = static_cast<int>(std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b));
      if (k <= N)
        m_pQuarter[width * static_cast<size_t>(b) + static_cast<size_t>(a)] =
            m_pRadial[static_cast<size_t>(k)];
    }
  }
  return true;
}

void CMoldedBlock::MoldAt(double x, double y, double z) {
  if (!IsValid() || !m_pProfile || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  CExtents2D reach = m_rcReach;
  reach.Inflate(kReachMargin, kReachMargin);
  if (!reach.ContainsPoint(x, y)) return;
  if (!m_pQuarter && !BuildToolTables()) return;
  const int N = m_nSamples;
  const double step = m_dSampleStep;
  int R = m_nRadiusCells;
  if (!m_bStraight) {
    // Only the part of a tapered tool below the stock's top can cut.
    const double depth = m_dThickness - z;
    // For a cone whose height equals its radius, with step 0.05, N = 60 and depth 2, sample 59 is
    // at 2.95 and the search stops at k = 39. The square then covers a radius of 40 x 0.05 = 2
    // instead of 3. If no sample is below the stock's top, the full radius stays.
    if (m_pRadial[static_cast<size_t>(N - 1)] > depth) {
      int k = N - 1;
      while (k >= 0 && !(m_pRadial[static_cast<size_t>(k)] < depth)) --k;
      if (k >= 0) R = std::min(std::abs(m_cells.LengthToPixelsX(std::min(k + 1, N) * step)), m_nRadiusCells);
    }
  }
  const int ci = NearestColumn(x), cj = NearestRow(y);
  const size_t width = static_cast<size_t>(N) + 2;
  const double cellX = GetCellLength(), cellY = 1.0 / m_cells.scaleY;
  // When the tool stands beside the grid the clamped range may be empty, and the loops then do
  // nothing.
  const int i0 = std::max(0, ci - R), i1 = std::min(m_nColumns - 1, ci + R);
  const int j0 = std::max(0, cj - R), j1 = std::min(m_nRows - 1, cj + R);
  for (int j = j0; j <= j1; ++j) {
    const double dy = std::fabs((m_rect.bottom + j * cellY - y) / step);
    // The quarter table serves all four quadrants through the absolute distance. Limiting it to N
    // + 1 before the cast sends distant nodes to the out-of-reach row, so the index stays inside
    // the table.
    const size_t b = static_cast<size_t>(std::min(dy, static_cast<double>(N + 1)));
    const float* row = m_pQuarter.get() + width * b;
    float* heights = m_pHeights.get() + static_cast<size_t>(j) * static_cast<size_t>(m_nColumns);
    for (int i = i0; i <= i1; ++i) {
      const double dx = std::fabs((m_rect.left + i * cellX - x) / step);
      const size_t a = static_cast<size_t>(std::min(dx, static_cast<double>(N + 1)));
      // Heights only go down, so pressing twice at one place changes nothing more. There is no
      // floor at 0: a tip below it leaves negative heights.
      const double surface = z + row[a];
      if (surface < heights[i]) heights[i] = static_cast<float>(surface);
    }
  }
}

bool CMoldedBlock::GetHeight(int i, int j, float* height) const {
  if (!IsValid() || i < 0 || j < 0 || i >= m_nColumns || j >= m_nRows) return false;
  *height = m_pHeights[static_cast<size_t>(j) * static_cast<size_t>(m_nColumns) + static_cast<size_t>(i)];
  return true;
}

// The header is written even without a grid. Its column and row counts are then 0, which tells a
// reader that no heights follow.
int CMoldedBlock::Write(platform::CBinaryStream& file) const {
  WriteVersionTag(file);
  platform::WriteInt32(file, m_nColumns);
  platform::WriteInt32(file, m_nRows);
  platform::WriteDouble(file, m_dThickness);
  platform::WriteDouble(file, m_rect.left);
  platform::WriteDouble(file, m_rect.right);
  platform::WriteDouble(file, m_rect.bottom);
  platform::WriteDouble(file, m_rect.top);
  if (!IsValid()) return 1;
  // A row at a time as little-endian 32-bit floats.
  const size_t columns = static_cast<size_t>(m_nColumns);
  std::vector<uint8_t> row(columns * 4);
  for (int j = 0; j < m_nRows; ++j) {
    const float* heights = m_pHeights.get() + static_cast<size_t>(j) * columns;
    for (size_t i = 0; i < columns; ++i) {
      // Shifting the bit pattern gives the same byte order on every host: 1.0 is 0x3F800000 and is
      // written as 00 00 80 3F.
      const uint32_t bits = std::bit_cast<uint32_t>(heights[i]);
      for (int k = 0; k < 4; ++k) row[i * 4 + k] = static_cast<uint8_t>(bits >> (8 * k));
    }
    file.Write(row.data(), row.size());
  }
  return 1;
}
