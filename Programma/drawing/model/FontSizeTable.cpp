// CFontSizeTable: the table file "FontsSizeK.txt" and the measuring of a face's height factor.
#include "drawing/model/FontSizeTable.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <fstream>

#include "drawing/model/TableFile.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "shell/RecordParser.h"

CFontSizeTable g_FontSizeTable;

namespace {

// The factor text as a positive number; false for text that does not start with one.
bool ParseFactor(const std::string& text, double* value) {
  char* end = nullptr;
  const double v = platform::StrToDoubleC(text.c_str(), &end);
  if (end == text.c_str() || !(v > 0.0)) return false;
  *value = v;
  return true;
}

}  // namespace

CFontSizeTable::~CFontSizeTable() {
  Save();
  m_map.clear();
}

void CFontSizeTable::Load(const std::string& path) {
  m_strPath = path;
  if (path.empty()) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  CRecordParser parser;
  parser.BeginFile(path);
  std::string line;
  while (std::getline(in, line)) {
    parser.BeginLine();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The parser needs a terminated record.
    std::string record = line + "\n";
    std::string face, factor;
    if (!parser.ReadString(record, face)) continue;
    if (!parser.ReadString(record, factor)) continue;
    m_map[face] = factor;
  }
}

double CFontSizeTable::GetFactor(const std::string& faceName) {
  const auto it = m_map.find(faceName);
  double value = 0.0;
  // A stored text that is not a number would otherwise give every text of the face height 0;
  // it is measured again and replaced instead.
  if (it != m_map.end() && ParseFactor(it->second, &value)) return value;
  value = MeasureFactor(faceName);
  m_map[faceName] = platform::FormatC("%.6lf", value);
  return value;
}

std::string CFontSizeTable::GetValueText(const std::string& faceName) const {
  const auto it = m_map.find(faceName);
  return it == m_map.end() ? std::string() : it->second;
}

double CFontSizeTable::MeasureFactor(const std::string& faceName) {
  constexpr int kWidth = 700, kHeight = 500, kFontHeight = 300;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QFont font(QString::fromStdString(faceName));
    font.setPixelSize(kFontHeight);
    font.setWeight(QFont::Thin);
    // A black-and-white bitmap has no grey edge pixels.
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The text's cell starts at the top-left corner, as text drawn at (0, 0) with top alignment.
    painter.drawText(QPoint(0, QFontMetrics(font).ascent()), QStringLiteral("Pp"));
  }
  auto rowHasInk = [&](int y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < kWidth; ++x)
      if (qGray(row[x]) < 128) return true;
    return false;
  };
  int top = kHeight, bottom = -1;
  for (int y = 0; y < kHeight; ++y)
    if (rowHasInk(y)) {
      top = y + 1;
      break;
    }
  for (int y = kHeight - 1; y >= 0; --y)
    if (rowHasInk(y)) {
      bottom = y - 1;
      break;
    }
  const int height = bottom - top;
  return (height >= 1 && height < kHeight) ? static_cast<double>(kFontHeight) / height : 1.0;
}

bool CFontSizeTable::Save() const {
  if (m_strPath.empty()) return true;
  CRecordParser parser;
  std::string text;
  for (const auto& [face, factor] : m_map) {
    std::string record;
    parser.AppendString(record, face);
    parser.AppendString(record, factor);
    parser.EndRecord(record);
    text += record;
  }
  return WriteTableFile(m_strPath,
                        [&text](platform::CBinaryStream& file) { file.Write(text.data(), text.size()); });
}
