// The formers list: ownership, settings form, former numbers and insertion at a station.
#include "project/OrdinataArray.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "project/Progetto.h"
#include "project/SettingsLimits.h"
#include "shell/IniFile.h"

// Owns the formers in list order and gives each a number that serves as its identity while its
// index shifts. Formers enter through Adopt, which ties their Ids to the list's watch, and leave
// through Erase or RemoveAll, which keep that watch honest. New numbers come from GetMaxId plus
// one, so the watch must be right before a number is handed out.
COrdinataArray::~COrdinataArray() = default;

// An index out of range gives null, which lets GetById pass on the -1 of a failed search.
COrdinata* COrdinataArray::GetAt(int index) {
  return index >= 0 && index < GetSize() ? m_formers[index].get() : nullptr;
}

const COrdinata* COrdinataArray::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_formers[index].get() : nullptr;
}

// Ids are kept as they are, unlike in InsertCopyAt, and the project pointer is shared with the
// source.
void COrdinataArray::Copy(const COrdinataArray& source) {
  if (this == &source) return;
  RemoveAll();
  m_pProgetto = source.m_pProgetto;
  m_formers.reserve(source.m_formers.size());
  for (const auto& f : source.m_formers) {
    auto copy = std::make_unique<COrdinata>();
    copy->CopyFrom(*f);
    Adopt(GetSize(), std::move(copy));
  }
}

void COrdinataArray::Read(const CIniFile& ini) {
  RemoveAll();
  // The count comes from a file that may have been received: it is held to the dialog's cap and
  // to the former sections the file really holds. Ids must be unique: a repeated one gets a new id,
  // and the user is told of the first (one note, so that the file's other notes keep their room).
  std::unordered_set<int> ids;
  // Renumbering waits until all formers are read. With Ids 4, 4, 5, renumbering at once would give
  // the second former 5 and clash with the third; waiting gives it 6.
  std::vector<COrdinata*> renumber;
  ReadListItems(ini, "Ordinate", kMaxFormers, false, COrdinata::GetSectionName, [&](int i) {
    COrdinata* f = Adopt(GetSize(), std::make_unique<COrdinata>());
    f->Read(ini, i);
    if (ids.insert(f->Id).second) return;
    if (renumber.empty()) ini.NoteHeldValue(COrdinata::GetSectionName(i), "Id");
    renumber.push_back(f);
  });
  for (COrdinata* f : renumber) f->Id = GetMaxId() + 1;
}

void COrdinataArray::Write(const CIniFile& ini) const {
  CIniFile::CBatch batch(ini);
  ini.WriteInt("Ordinate", "Num", GetSize());
  for (int i = 0; i < GetSize(); ++i) m_formers[i]->Write(ini, i);
}

// Searches the formers only when the watch is unknown, then stores the answer. The result is at
// least 0, so the first new Id is 1.
int COrdinataArray::GetMaxId() const {
  if (!m_IdWatch.known) {
    int id = 0;
    for (const auto& f : m_formers) id = std::max(id, static_cast<int>(f->Id));
    m_IdWatch = {id, true};
  }
  return m_IdWatch.maxId;
}

int COrdinataArray::FindIndexById(int id) const {
  for (int i = 0; i < GetSize(); ++i) {
    if (m_formers[i]->Id == id) return i;
  }
  return -1;
}

COrdinata* COrdinataArray::GetById(int id) { return GetAt(FindIndexById(id)); }

// The index is clamped, so one past the end appends. The returned pointer stays valid when the
// vector grows, since the formers live on the heap.
COrdinata* COrdinataArray::Adopt(int index, std::unique_ptr<COrdinata> former) {
  COrdinata* f = former.get();
  f->Id.SetWatch(&m_IdWatch);
  m_formers.insert(m_formers.begin() + std::clamp(index, 0, GetSize()), std::move(former));
  return f;
}

COrdinata* COrdinataArray::AddNew() {
  const int id = GetMaxId() + 1;
  COrdinata* f = Adopt(GetSize(), std::make_unique<COrdinata>());
  f->Id = id;
  return f;
}

int COrdinataArray::AddCopy(const COrdinata& former) {
  InsertCopyAt(GetSize(), former);
  return GetSize() - 1;
}

// The copy is complete before the list changes, so the source may itself be a member of this list.
void COrdinataArray::InsertCopyAt(int index, const COrdinata& former) {
  auto f = std::make_unique<COrdinata>();
  f->CopyFrom(former);
  f->Id = GetMaxId() + 1;
  Adopt(index, std::move(f));
}

// Turns x into a fraction of the fuselage length (250 of 1000 gives 0.25) and answers the new
// former's index, or -1 with fewer than two formers.
int COrdinataArray::InsertAtStation(double x) {
  const double length = m_pProgetto ? m_pProgetto->LunghezzaMM : 0.0;
  const double f = length > 0.0 ? std::clamp(x / length, 0.0, 1.0) : 0.0;
  if (GetSize() < 2) return -1;
  const COrdinata& first = *m_formers.front();
  const COrdinata& last = *m_formers.back();
  COrdinata copy;
  if (f < first.PosPerc) {
    copy.CopyFrom(first);
    copy.PosPerc = f;
    InsertCopyAt(0, copy);
    return 0;
  }
  // On the first station the copy goes second and takes the next former's interpolation kinds, so
  // the first former stays in front with its own.
  if (std::fabs(f - first.PosPerc) < 1e-7) {
    copy.CopyFrom(first);
    copy.CopyInterpolationKinds(GetAt(1));
    InsertCopyAt(1, copy);
    return 1;
  }
  if (f > last.PosPerc) {
    copy.CopyFrom(first);
    copy.PosPerc = f;
    return AddCopy(copy);
  }
  for (int i = 0; i + 1 < GetSize(); ++i) {
    const double lo = m_formers[i]->PosPerc, hi = m_formers[i + 1]->PosPerc;
    if (lo < f && f < hi) {
      // In the first gap the second former is the model, not the first; in later gaps it is the
      // former before the station.
      copy.CopyFrom(*m_formers[i == 0 ? 1 : i]);
      copy.PosPerc = std::clamp(f, lo, hi);
      InsertCopyAt(i + 1, copy);
      return i + 1;
    }
  }
  const int n = GetSize();
  copy.CopyFrom(last);
  copy.CopyInterpolationKinds(GetAt(n - 2));
  copy.PosPerc = f;
  InsertCopyAt(n - 1, copy);
  return n - 1;
}

void COrdinataArray::RemoveAll() {
  m_formers.clear();
  // Numbering starts again from 1 after this.
  m_IdWatch = {};
}

void COrdinataArray::RemoveAt(int index) {
  if (index >= 0 && index < GetSize()) Erase(index, index + 1);
}

// Expects a valid range. The Ids are checked before the formers are destroyed; losing the largest
// one makes the next GetMaxId search again.
void COrdinataArray::Erase(int from, int to) {
  for (int i = from; i < to && m_IdWatch.known; ++i)
    if (m_formers[i]->Id == m_IdWatch.maxId) m_IdWatch.known = false;
  m_formers.erase(m_formers.begin() + from, m_formers.begin() + to);
}
