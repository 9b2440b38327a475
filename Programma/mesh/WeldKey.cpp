// Key precision and texts of the welders, their integer form and the hashed key map.
#include "mesh/WeldKey.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "mesh/Box3D.h"
#include "platform/CLocale.h"

namespace mesh {

namespace {
const char* const kVertexTemplate = "%%.%ilf,%%.%ilf,%%.%ilf";
const char* const kEdgeTemplate = "%%.%ilf,%%.%ilf,%%.%ilf:%%.%ilf,%%.%ilf,%%.%ilf";

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// Key equality written out: std::array's own goes through a memcmp call, a tenth of a weld.
template <class Key>
bool SameKey(const Key& a, const Key& b) {
  bool same = true;
  for (size_t i = 0; i < a.size(); ++i) same &= a[i] == b[i];
  return same;
}

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 29);
}
}  // namespace

void CWeldFormat::Set(const CBox3D& box, bool edgeFormat) {
  const double size = std::fmax(box.SizeX(), std::fmax(box.SizeY(), box.SizeZ()));
  // A zero or non-finite size has no logarithm; such keys only ever meet one point.
  int d = 12;
  if (size > 0.0 && std::isfinite(size)) {
    const double value = std::trunc(12.0 - std::log10(size));
    d = static_cast<int>(std::fmax(0.0, std::fmin(20.0, value)));
  }
  decimals = d;
  keyFormat = edgeFormat ? platform::FormatC(kEdgeTemplate, d, d, d, d, d, d)
                         : platform::FormatC(kVertexTemplate, d, d, d);
  zeroText = platform::FormatC(platform::FormatC("%%.%ilf", d).c_str(), 0.0);
  negZeroText = "-" + zeroText;
}

std::string CWeldFormat::PrintNumber(double v) const {
  std::string text = platform::FormatC("%.*f", decimals, v);
  if (text == negZeroText) text = zeroText;
  return text;
}

std::string CWeldFormat::VertexText(double x, double y, double z) const {
  std::string text = platform::FormatC("%.*f,%.*f,%.*f", decimals, x, decimals, y, decimals, z);
  ReplaceAll(text, negZeroText, zeroText);
  return text;
}

bool CWeldFormat::KeyText(const CVertexKey& key, std::string& text) const {
  text.clear();
  for (size_t k = 0; k < key.size(); ++k) {
    const int64_t v = key[k];
    // Printed values have at most 18 digits; identities of longer ones start at 2^62.
    if (v >= (int64_t{1} << 62) || v <= -(int64_t{1} << 62)) return false;
    if (k > 0) text.push_back(',');
    if (v < 0) text.push_back('-');
    char digits[24];
    int n = 0;
    for (uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); m != 0; m /= 10)
      digits[n++] = static_cast<char>('0' + m % 10);
    // At least one digit before the point.
    while (n < decimals + 1) digits[n++] = '0';
    while (n > 0) {
      if (n == decimals) text.push_back('.');
      text.push_back(digits[--n]);
    }
  }
  return true;
}

void CKeyQuantizer::SetDecimals(int decimals) {
  m_decimals = decimals;
  m_scale = std::pow(10.0, decimals);
  m_overflow.clear();
}

int64_t CKeyQuantizer::Quantize(double v) {
  const double p = v * m_scale;
  // Fast path: far from a rounding tie and small enough that the product's error (below
  // 2^40 * 2^-53) cannot move it across one, the nearest whole number is what printf prints.
  if (std::fabs(p) < 1099511627776.0) {
    const double f = std::floor(p);
    const double fraction = p - f;
    if (std::fabs(fraction - 0.5) > 1e-3) return static_cast<int64_t>(fraction < 0.5 ? f : f + 1.0);
  }
  // Near a tie (float coordinates hit exact ties often): the product's rounding error, exact from
  // a fused multiply-add since the scale 10^d is exact, decides on the exact value as printf does,
  // nearest and ties to even.
  if (std::fabs(p) < 4503599627370496.0) {
    if (p == 0.0) return 0;
    const double error = std::fma(v, m_scale, -p);
    const double magnitude = std::fabs(p);
    const double whole = std::floor(magnitude);
    // Exact: the fractional bits of magnitude, then 0.5 off a number between 0.25 and 1.
    const double aboveHalf = (magnitude - whole) - 0.5;
    const double lift = p < 0.0 ? -error : error;
    bool up = aboveHalf > -lift;
    if (aboveHalf == -lift) up = std::fmod(whole, 2.0) != 0.0;
    const int64_t digits = static_cast<int64_t>(up ? whole + 1.0 : whole);
    return p < 0.0 ? -digits : digits;
  }
  ++m_textKeys;
  return QuantizeByText(v);
}

int64_t CKeyQuantizer::QuantizeByText(double v) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", m_decimals, v);
  std::string digits;
  bool negative = false;
  for (const char* c = buffer; *c; ++c) {
    if (*c == '-') negative = true;
    if (*c >= '0' && *c <= '9') digits.push_back(*c);
  }
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;  // "-0.000" is the zero key
  if (digits.size() - first <= 18) {
    const int64_t magnitude = std::stoll(digits.substr(first));
    return negative ? -magnitude : magnitude;
  }
  // Beyond 18 digits: a distinct identity above any printed value of 18 digits.
  const std::string text(buffer);
  auto found = m_overflow.find(text);
  if (found != m_overflow.end()) return found->second;
  const int64_t id = (int64_t{1} << 62) + static_cast<int64_t>(m_overflow.size());
  m_overflow.emplace(text, id);
  return id;
}

template <class Key>
size_t CWeldBucket<Key>::Slot(const Key& key) const {
  uint64_t h = 0;
  for (int64_t v : key) h = Mix(h, static_cast<uint64_t>(v));
  return static_cast<size_t>(h) & (m_slots.size() - 1);
}

template <class Key>
void CWeldBucket<Key>::Rehash(size_t slotCount) {
  m_slots.assign(slotCount, -1);
  for (size_t i = 0; i < m_keys.size(); ++i) {
    size_t s = Slot(m_keys[i]);
    while (m_slots[s] >= 0) s = (s + 1) & (slotCount - 1);
    m_slots[s] = static_cast<int32_t>(i);
  }
}

template <class Key>
void CWeldBucket<Key>::Reserve(size_t count) {
  m_keys.reserve(count);
  m_entries.reserve(count);
  size_t slots = 16;
  while (slots < count * 2) slots *= 2;
  if (slots > m_slots.size()) Rehash(slots);
}

template <class Key>
int32_t CWeldBucket<Key>::Find(const Key& key) const {
  if (m_slots.empty()) return -1;
  for (size_t s = Slot(key);; s = (s + 1) & (m_slots.size() - 1)) {
    const int32_t at = m_slots[s];
    if (at < 0) return -1;
    if (SameKey(m_keys[static_cast<size_t>(at)], key)) return m_entries[static_cast<size_t>(at)];
  }
}

template <class Key>
void CWeldBucket<Key>::Insert(const Key& key, int32_t entry) {
  if ((m_keys.size() + 1) * 2 > m_slots.size()) Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
  size_t s = Slot(key);
  while (m_slots[s] >= 0) s = (s + 1) & (m_slots.size() - 1);
  m_slots[s] = static_cast<int32_t>(m_keys.size());
  m_keys.push_back(key);
  m_entries.push_back(entry);
}

template <class Key>
int32_t CWeldBucket<Key>::FindOrInsert(const Key& key, int32_t entry) {
  const int32_t found = Find(key);
  if (found < 0) Insert(key, entry);
  return found;
}

template <class Key>
void CWeldBucket<Key>::Erase(const Key& key) {
  for (size_t i = 0; i < m_keys.size(); ++i) {
    if (SameKey(m_keys[i], key)) {
      m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(i));
      m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
      Rehash(m_slots.size());
      return;
    }
  }
}

template <class Key>
void CWeldBucket<Key>::RemoveAll() {
  m_keys.clear();
  m_entries.clear();
  m_slots.clear();
}

template class CWeldBucket<CVertexKey>;
template class CWeldBucket<CEdgeKey>;

}  // namespace mesh
