// The owning point list: editing, queries, sorts and its settings, stream and text-file forms.
#include "drawing/model/PointList.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "drawing/model/TableFile.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/FileException.h"
#include "platform/TextEncoding.h"
#include "shell/IniFile.h"

namespace {

// Search bounds of FindLowest and FindHighest.
constexpr double kLowestBound = 99999.0;

double Distance(const CPoint2D& a, double x, double y) { return std::hypot(a.x - x, a.y - y); }

bool IsValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t extra = c < 0x80             ? 0
                         : (c & 0xE0) == 0xC0 ? 1
                         : (c & 0xF0) == 0xE0 ? 2
                         : (c & 0xF8) == 0xF0 ? 3
                                              : 4;
    if (extra > 3 || s.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// The header line in memory form: the files are Windows-1252, but a header that is already
// valid UTF-8 (files from other tools, possibly with a byte-order mark) is kept as it is.
std::string HeaderText(std::string line) {
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
  return IsValidUtf8(line) ? line : platform::Cp1252ToUtf8(line);
}

// Reads "%lf %lf" from a coordinate line; false unless both numbers are there and finite.
// The line without leading and trailing blanks, tabs turned into blanks.
std::string TrimmedLine(const std::string& line) {
  const size_t from = line.find_first_not_of(" \t\r\n\v\f");
  if (from == std::string::npos) return std::string();
  std::string out = line.substr(from, line.find_last_not_of(" \t\r\n\v\f") + 1 - from);
  for (char& c : out)
    if (c == '\t') c = ' ';
  return out;
}

// A Lednicer file gives two point counts first, then the upper and the lower surface each from the
// leading edge: the outline becomes the Selig one, from the trailing edge over the upper surface to
// the leading edge and back under the lower one (the shared leading edge once). Other lists are
// answered as they are.
std::vector<CPoint2D> LednicerToSelig(std::vector<CPoint2D> pairs) {
  if (pairs.empty()) return pairs;
  const double upper = pairs[0].x, lower = pairs[0].y;
  const bool counts = upper >= 2.0 && lower >= 2.0 && upper == std::floor(upper) &&
                      lower == std::floor(lower) && upper + lower == static_cast<double>(pairs.size() - 1);
  if (!counts) return pairs;
  const size_t nUpper = static_cast<size_t>(upper);
  std::vector<CPoint2D> out(pairs.rbegin() + static_cast<std::ptrdiff_t>(pairs.size() - 1 - nUpper),
                            pairs.rend() - 1);
  auto lowerFrom = pairs.begin() + 1 + static_cast<std::ptrdiff_t>(nUpper);
  if (!out.empty() && lowerFrom != pairs.end() && lowerFrom->x == out.back().x &&
      lowerFrom->y == out.back().y)
    ++lowerFrom;
  out.insert(out.end(), lowerFrom, pairs.end());
  return out;
}

bool ScanPair(const std::string& line, double* x, double* y) {
  const char* p = line.c_str();
  char* end = nullptr;
  const double first = platform::StrToDoubleC(p, &end);
  if (end == p) return false;
  p = end;
  const double second = platform::StrToDoubleC(p, &end);
  if (end == p) return false;
  // Infinite or NaN coordinates would poison every later computation on the list.
  if (!std::isfinite(first) || !std::isfinite(second)) return false;
  *x = first;
  *y = second;
  return true;
}

}  // namespace

CPointList::CPointList(const CPointList& other) { CopyPoints(other, false); }

CPointList& CPointList::operator=(const CPointList& other) {
  if (this != &other) CopyPoints(other, false);
  return *this;
}

void CPointList::CopyPoints(const CPointList& source, bool append) {
  if (!append) RemoveAll();
  // Appending a list to itself copies its original points once.
  const size_t count = source.m_points.size();
  m_points.reserve(m_points.size() + count);
  for (size_t i = 0; i < count; ++i) m_points.push_back(std::make_unique<CPoint2D>(*source.m_points[i]));
}

int CPointList::Add(const CPoint2D& point) {
  DropSampled();
  m_points.push_back(std::make_unique<CPoint2D>(point));
  return GetSize() - 1;
}

int CPointList::AddXY(double x, double y, uint8_t flag) { return Add(CPoint2D(x, y, flag)); }

int CPointList::AddXYTag(double x, double y, int tag) {
  CPoint2D p(x, y, 1);
  p.tag = tag;
  return Add(p);
}

void CPointList::InsertAt(int index, const CPoint2D& point) {
  if (index < 0 || index > GetSize()) return;
  DropSampled();
  m_points.insert(m_points.begin() + index, std::make_unique<CPoint2D>(point));
}

void CPointList::RemoveAt(int index) {
  if (index < 0 || index >= GetSize()) return;
  DropSampled();
  m_points.erase(m_points.begin() + index);
}

void CPointList::RemoveAll() {
  DropSampled();
  m_points.clear();
}

CPoint2D* CPointList::GetLast() { return m_points.empty() ? nullptr : m_points.back().get(); }

const CPoint2D* CPointList::GetLast() const { return m_points.empty() ? nullptr : m_points.back().get(); }

bool CPointList::FindNearest(CPoint2D point, CPoint2D* nearest) const {
  if (m_points.empty()) return false;
  const CPoint2D* best = m_points[0].get();
  double bestDist = Distance(*best, point.x, point.y);
  for (const auto& p : m_points) {
    const double d = Distance(*p, point.x, point.y);
    if (d < bestDist) {
      bestDist = d;
      best = p.get();
    }
  }
  *nearest = *best;
  return true;
}

CPoint2D* CPointList::FindLowest() {
  CPoint2D* found = nullptr;
  double bound = kLowestBound;
  for (const auto& p : m_points) {
    if (p->y < bound) {
      bound = p->y;
      found = p.get();
    }
  }
  return found;
}

CPoint2D* CPointList::FindHighest() {
  CPoint2D* found = nullptr;
  double bound = -kLowestBound;
  for (const auto& p : m_points) {
    if (p->y > bound) {
      bound = p->y;
      found = p.get();
    }
  }
  return found;
}

void CPointList::RemoveClosePoints(double tolerance) {
  int kept = 0;
  int j = 1;
  while (j < GetSize()) {
    const CPoint2D& k = *m_points[kept];
    if (Distance(*m_points[j], k.x, k.y) < tolerance) {
      RemoveAt(j);  // the same j is tested again against the same kept point
    } else {
      kept = j++;
    }
  }
}

void CPointList::Offset(double dx, double dy) {
  for (auto& p : m_points) {
    p->x += dx;
    p->y += dy;
  }
}

void CPointList::Scale(double factor) {
  for (auto& p : m_points) {
    p->x *= factor;
    p->y *= factor;
  }
}

template <class Key>
void CPointList::ShellSort(Key key, bool ascending) {
  const int count = GetSize();
  for (int gap = count / 2; gap > 0; gap /= 2) {
    bool exchanged;
    do {
      exchanged = false;
      for (int i = 0; i < count - gap; ++i) {
        const double first = key(*m_points[i]);
        const double second = key(*m_points[i + gap]);
        if (ascending ? first > second : first < second) {
          std::swap(m_points[i], m_points[i + gap]);
          exchanged = true;
        }
      }
    } while (exchanged);
  }
}

void CPointList::SortByX(bool ascending) {
  ShellSort([](const CPoint2D& p) { return p.x; }, ascending);
}

void CPointList::SortByDistance(CPoint2D point, bool ascending) {
  ShellSort(
      [point](const CPoint2D& p) {
        const double dx = p.x - point.x, dy = p.y - point.y;
        return dx * dx + dy * dy;
      },
      ascending);
}

std::string CPointList::NumItemsKey(std::string_view name) { return std::string(name) + "_NumItems"; }

std::string CPointList::ItemKey(std::string_view name, int index) {
  return platform::FormatC("%s_#%i", std::string(name).c_str(), index);
}

void CPointList::ReadFromIni(const CIniFile& ini, std::string_view section, std::string_view name) {
  RemoveAll();
  // A damaged count must not make us read (and allocate) more points than the section holds
  // keys.
  const int count = ini.GetIntInRange(section, NumItemsKey(name), 0, 0, ini.CountKeys(section));
  m_points.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string key = ItemKey(name, i);
    const double x = ini.GetFinite(section, key + "_x", 0.0);
    const double y = ini.GetFinite(section, key + "_y", 0.0);
    m_points.push_back(std::make_unique<CPoint2D>(x, y, 1));
  }
}

void CPointList::WriteToIni(const CIniFile& ini, std::string_view section, std::string_view name) const {
  CIniFile::CBatch batch(ini);
  ini.WriteInt(section, NumItemsKey(name), GetSize());
  for (int i = 0; i < GetSize(); ++i) {
    const std::string key = ItemKey(name, i);
    ini.WriteDouble(section, key + "_x", m_points[i]->x);
    ini.WriteDouble(section, key + "_y", m_points[i]->y);
  }
}

void CPointList::Write(platform::CBinaryStream& file) const {
  platform::WriteInt32(file, GetSize());
  for (const auto& p : m_points) {
    platform::WriteDouble(file, p->x);
    platform::WriteDouble(file, p->y);
  }
}

void CPointList::Read(platform::CBinaryStream& file) {
  const int32_t count = platform::ReadInt32(file);
  if (count < 0) throw platform::CFileException(platform::CFileException::invalidFile, file.GetFileName());
  file.Require(static_cast<uint64_t>(count) * 16);
  std::vector<std::unique_ptr<CPoint2D>> points;
  points.reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    const double x = platform::ReadDouble(file);
    const double y = platform::ReadDouble(file);
    points.push_back(std::make_unique<CPoint2D>(x, y, 1));
  }
  DropSampled();
  m_points = std::move(points);
}

bool CPointList::ReadFromTextFile(const std::string& path, std::string* header) {
  RemoveAll();
  std::string text;
  const platform::EReadStatus read = ReadTableFile(path, [&text](platform::CBinaryStream& file) {
    char buffer[8192];
    size_t n;
    while ((n = file.Read(buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return platform::EReadStatus::ok;
  });
  if (read != platform::EReadStatus::ok) return false;

  size_t pos = 0;
  bool first = true;
  std::vector<CPoint2D> pairs;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    // Text mode on the original platform drops the carriage return of CR LF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    double x, y;
    if (first) {
      first = false;
      // A file without a name line starts with its first point.
      if (!ScanPair(TrimmedLine(line), &x, &y)) {
        if (header) *header = HeaderText(line);
        continue;
      }
      if (header) header->clear();
    }
    if (ScanPair(TrimmedLine(line), &x, &y)) pairs.emplace_back(x, y, 1);
  }
  if (first && header) header->clear();
  for (const CPoint2D& p : LednicerToSelig(pairs)) AddXY(p.x, p.y, 1);
  return true;
}
