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

COrdinataArray::~COrdinataArray() = default;

COrdinata* COrdinataArray::GetAt(int index) {
  return index >= 0 && index < GetSize() ? m_formers[index].get() : nullptr;
}

const COrdinata* COrdinataArray::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_formers[index].get() : nullptr;
}

void COrdinataArray::Copy(const COrdinataArray& source) {
  if (this == &source) return;
  RemoveAll();
  m_pProgetto = source.m_pProgetto;
  // Each copy takes its source's Id, so no new number is sought per former.
  m_formers.reserve(source.m_formers.size());
  for (const auto& f : source.m_formers) {
    m_formers.push_back(std::make_unique<COrdinata>());
    m_formers.back()->CopyFrom(*f);
  }
}

void COrdinataArray::Read(const CIniFile& ini) {
  RemoveAll();
  // The count comes from a file that may have been received: it is held to the dialog's cap and
  // to the former sections the file really holds. Ids must be unique: a repeated one gets a new id.
  std::unordered_set<int> ids;
  int maxId = 0;
  std::vector<COrdinata*> renumber;
  ReadListItems(ini, "Ordinate", kMaxFormers, false, COrdinata::GetSectionName, [&](int i) {
    m_formers.push_back(std::make_unique<COrdinata>());
    COrdinata* f = m_formers.back().get();
    f->Read(ini, i);
    if (!ids.insert(f->Id).second)
      renumber.push_back(f);
    else
      maxId = std::max(maxId, f->Id);
  });
  for (COrdinata* f : renumber) f->Id = ++maxId;
}

void COrdinataArray::Write(const CIniFile& ini) const {
  CIniFile::CBatch batch(ini);
  ini.WriteInt("Ordinate", "Num", GetSize());
  for (int i = 0; i < GetSize(); ++i) m_formers[i]->Write(ini, i);
}

int COrdinataArray::GetMaxId() const {
  int id = 0;
  for (const auto& f : m_formers) id = std::max(id, f->Id);
  return id;
}

int COrdinataArray::FindIndexById(int id) const {
  for (int i = 0; i < GetSize(); ++i) {
    if (m_formers[i]->Id == id) return i;
  }
  return -1;
}

COrdinata* COrdinataArray::GetById(int id) { return GetAt(FindIndexById(id)); }

COrdinata* COrdinataArray::AddNew() {
  auto f = std::make_unique<COrdinata>();
  f->Id = GetMaxId() + 1;
  m_formers.push_back(std::move(f));
  return m_formers.back().get();
}

int COrdinataArray::AddCopy(const COrdinata& former) {
  auto f = std::make_unique<COrdinata>();
  f->CopyFrom(former);
  f->Id = GetMaxId() + 1;
  m_formers.push_back(std::move(f));
  return GetSize() - 1;
}

void COrdinataArray::InsertCopyAt(int index, const COrdinata& former) {
  auto f = std::make_unique<COrdinata>();
  f->CopyFrom(former);
  f->Id = GetMaxId() + 1;
  m_formers.insert(m_formers.begin() + std::clamp(index, 0, GetSize()), std::move(f));
}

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

void COrdinataArray::RemoveAll() { m_formers.clear(); }

void COrdinataArray::RemoveAt(int index) {
  if (index >= 0 && index < GetSize()) m_formers.erase(m_formers.begin() + index);
}
