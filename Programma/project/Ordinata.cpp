// The former record: construction, copy and settings form.
#include "project/Ordinata.h"

#include "drawing/model/ColorTable.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/EntityKinds.h"
#include "platform/CLocale.h"
#include "project/SettingsLimits.h"
#include "shell/IniFile.h"

namespace {

// Loads and saves one former as a settings section, copies it whole, and gives new formers their
// starting shape. Read and Write meet in the key names, where array members use the base name with
// the index appended ("m_RaggioPerc" and 2 give "m_RaggioPerc2"), so a key changed in one has to
// change in the other. Many values pass through range-taking readers before they reach the fields.
// Assigning an Id also updates the watch of the list that holds the former, which is how that list
// follows its largest number.
std::string Indexed(const char* base, int i) { return platform::FormatC("%s%i", base, i); }

// The default is 0 and the upper end 1 for every caller, and only the lower end varies: the
// station and the roundings pass 0, while OffsetYPuntoRaccordoPerc passes -1 and so can be
// negative.
double ReadFraction(const CIniFile& ini, const std::string& section, const std::string& key, double lo) {
  return ini.GetDoubleInRange(section, key, 0.0, lo, 1.0);
}

// The range is symmetric about zero, so negative pixel values within kMaxPixels are accepted too.
int ReadPixel(const CIniFile& ini, const std::string& section, const std::string& key, int def) {
  return ini.GetIntInRange(section, key, def, -kMaxPixels, kMaxPixels);
}

// Fills a local shape from four vertices and four a/b pairs, under keys such as
// "AlleggCustom_Vert0.x" and "AlleggCustom_FR0.y", then hands it to the former's entity in one
// step. A missing coordinate counts as 0.
void ReadCustomLightening(const CIniFile& ini, const std::string& section, COrdinata& f) {
  CSmartShapeData shape;
  for (int i = 0; i < 4; ++i) {
    const std::string key = Indexed("AlleggCustom_Vert", i);
    shape.points.AddXY(ReadCoordinateMM(ini, section, key + ".x", 0.0),
                       ReadCoordinateMM(ini, section, key + ".y", 0.0), 1);
  }
  for (int i = 0; i < 4; ++i) {
    const std::string key = Indexed("AlleggCustom_FR", i);
    shape.a[i] = ReadThicknessMM(ini, section, key + ".x", 0.0);
    shape.b[i] = ReadThicknessMM(ini, section, key + ".y", 0.0);
  }
  shape.m_nType = 2;
  // When the entity refuses the shape, the type goes back to 0, so that the former does not claim
  // a custom hole it has no geometry for.
  if (!f.m_AlleggShape.SetSmartShape(shape)) f.TipoAllegg = 0;
}

// Counterpart of ReadCustomLightening. Nothing is written unless the type is 1 and the entity
// really holds smart shape data, since the pointer is dereferenced below.
void WriteCustomLightening(const CIniFile& ini, const std::string& section, const COrdinata& f) {
  const CSmartShapeData* shape = f.m_AlleggShape.GetSmartShapeData();
  if (f.TipoAllegg != 1 || f.m_AlleggShape.GetType() != KIND_SMART_SHAPE || !shape) return;
  for (int i = 0; i < shape->points.GetSize(); ++i) {
    const std::string key = Indexed("AlleggCustom_Vert", i);
    ini.WriteDouble(section, key + ".x", shape->points.GetAt(i)->x);
    ini.WriteDouble(section, key + ".y", shape->points.GetAt(i)->y);
  }
  for (int i = 0; i < 4; ++i) {
    const std::string key = Indexed("AlleggCustom_FR", i);
    ini.WriteDouble(section, key + ".x", shape->a[i]);
    ini.WriteDouble(section, key + ".y", shape->b[i]);
  }
}

// A source of type 0 resets the target instead of being copied, so an entity the source has not
// built replaces whatever the target held before.
void CopyEntity(CCadEntity& to, const CCadEntity& from) {
  if (from.GetType() == 0) {
    to.Reset(false, false);
  } else {
    to.CopyFrom(from);
  }
}

}  // namespace

// Keeps the watch right without a search. With a largest Id of 7, setting 9 raises it to 9 at
// once; changing a former from 7 to 3 only marks it unknown, because another former may hold 7, 6
// or less. Changing 4 to 2 leaves the watch alone.
CFormerId& CFormerId::operator=(int32_t value) {
  if (m_pWatch) {
    if (value > m_pWatch->maxId)
      m_pWatch->maxId = value;
    else if (value < m_value && m_value == m_pWatch->maxId)
      m_pWatch->known = false;  // the largest may have been this one
  }
  // Stored after the watch is handled, because the test above needs the old value.
  m_value = value;
  return *this;
}

// Joining a list can only raise its largest Id. The previous watch is not told that the former has
// left, so a list that drops a former has to account for that itself, as COrdinataArray::Erase
// does.
void CFormerId::SetWatch(CFormerIdWatch* watch) {
  m_pWatch = watch;
  if (watch && m_value > watch->maxId) watch->maxId = m_value;
}

// Only the upper spline gets its tag here; the other members start from their initialisers in the
// class.
COrdinata::COrdinata() { m_UpperSpline.m_nTag = 1; }

COrdinata::~COrdinata() = default;

// Copying is written out field by field because the class forbids copy construction and
// assignment. A new member therefore has to be added here by hand, and to Read and Write if it is
// stored, or copies silently lose it.
void COrdinata::CopyFrom(const COrdinata& src) {
  if (this == &src) return;
  PosPerc = src.PosPerc;
  TipoOrdinata = src.TipoOrdinata;
  for (int k = 0; k < 4; ++k) {
    m_RaggioPerc[k] = src.m_RaggioPerc[k];
    TipoInterpRaggio[k] = src.TipoInterpRaggio[k];
    m_dRaggioMM[k] = src.m_dRaggioMM[k];
  }
  SlantAngle = src.SlantAngle;
  InterpSlantAngle = src.InterpSlantAngle;
  TipoRound0 = src.TipoRound0;
  TipoRound1 = src.TipoRound1;
  m_UpperSpline.Copy(src.m_UpperSpline);
  m_LowerSpline.Copy(src.m_LowerSpline);
  OffsetYPuntoRaccordoPerc = src.OffsetYPuntoRaccordoPerc;
  TipoInterpOffsetYPuntoRaccordo = src.TipoInterpOffsetYPuntoRaccordo;
  for (int i = 0; i < 3; ++i) {
    TipoCoperturaParte[i] = src.TipoCoperturaParte[i];
    SpessoreCoperturaParteMM[i] = src.SpessoreCoperturaParteMM[i];
    TimeStampSpessoreCoperturaParteAvanti[i] = src.TimeStampSpessoreCoperturaParteAvanti[i];
    TimeStampSpessoreCoperturaParteDietro[i] = src.TimeStampSpessoreCoperturaParteDietro[i];
  }
  APPLICA_ALLEGG = src.APPLICA_ALLEGG;
  SpessoreAlleggMM = src.SpessoreAlleggMM;
  ALLEGG_KEEP_VERT = src.ALLEGG_KEEP_VERT;
  ALLEGG_KEEP_ORIZZ = src.ALLEGG_KEEP_ORIZZ;
  TipoAlleggOrizz = src.TipoAlleggOrizz;
  YAlleggOrizzMM = src.YAlleggOrizzMM;
  TipoAllegg = src.TipoAllegg;
  CopyEntity(m_AlleggShape, src.m_AlleggShape);
  APPLICA_SPLIT_VERT = src.APPLICA_SPLIT_VERT;
  APPLICA_SPLIT_ORIZZ = src.APPLICA_SPLIT_ORIZZ;
  TipoSplitOrizz = src.TipoSplitOrizz;
  YSplitOrizzMM = src.YSplitOrizzMM;
  SplitOffsetMM = src.SplitOffsetMM;
  PuntoUpperImmaginePixel = src.PuntoUpperImmaginePixel;
  PuntoLowerImmaginePixel = src.PuntoLowerImmaginePixel;
  ImageWidth = src.ImageWidth;
  ImageHeight = src.ImageHeight;
  iColorCurvaEsterna = src.iColorCurvaEsterna;

  // The derived dimensions come along too, so the copy matches its source without a ComputeStation
  // or ComputeCorners call, which would need the project.
  m_dStationX = src.m_dStationX;
  m_dTopY = src.m_dTopY;
  m_dBottomY = src.m_dBottomY;
  m_dHeight = src.m_dHeight;
  m_dHalfWidth = src.m_dHalfWidth;
  m_dUpperHalfWidth = src.m_dUpperHalfWidth;
  m_dLowerHalfWidth = src.m_dLowerHalfWidth;
  m_Corners = src.m_Corners;
  m_dWidestY = src.m_dWidestY;
  m_dEllipseRx = src.m_dEllipseRx;
  m_dEllipseUpperRy = src.m_dEllipseUpperRy;
  m_dEllipseLowerRy = src.m_dEllipseLowerRy;

  // These go through CopyEntity, so a part not yet built in the source also replaces an old one in
  // the target.
  CopyEntity(m_Section, src.m_Section);
  CopyEntity(m_UpperPart, src.m_UpperPart);
  CopyEntity(m_RightWidest, src.m_RightWidest);
  CopyEntity(m_LeftWidest, src.m_LeftWidest);
  CopyEntity(m_LowerPart, src.m_LowerPart);
  CopyEntity(m_Region, src.m_Region);

  m_HalfRing = src.m_HalfRing;
  m_HalfRingCopy = src.m_HalfRingCopy;
  m_ScratchCurves.ReplaceWithCopiesOf(src.m_ScratchCurves);
  m_Ring = src.m_Ring;
  m_nBridgeStart = src.m_nBridgeStart;
  m_nBridgeEnd = src.m_nBridgeEnd;

  m_bIntermedia = src.m_bIntermedia;
  m_strMessages = src.m_strMessages;
  m_bError = src.m_bError;
  // Only the number is taken: the target keeps its own watch, and that watch sees the change. A
  // list that needs unique Ids must assign a new one afterwards, as InsertCopyAt does.
  Id = src.Id;
}

std::string COrdinata::GetSectionName(int index) { return platform::FormatC("Ordinata_#%i", index); }

// Overwrites the stored parameters and leaves the station dimensions and section entities as they
// were. Several defaults differ from those of a constructed former, so a missing key does not
// always mean the construction value.
void COrdinata::Read(const CIniFile& ini, int index) {
  const std::string s = GetSectionName(index);
  Id = ini.GetIntInRange(s, "Id", 0, -kMaxFormerId, kMaxFormerId);
  PosPerc = ReadFraction(ini, s, "PosPerc", 0.0);
  TipoOrdinata = ReadCode(ini, s, "TipoOrdinata", 0, 0, kFormerElliptic);
  for (int k = 0; k < 4; ++k) m_RaggioPerc[k] = ReadFraction(ini, s, Indexed("m_RaggioPerc", k), 0.0);
  TipoRound0 = ReadCode(ini, s, "TipoRound0", 0, 0, kRoundCustom);
  TipoRound1 = ReadCode(ini, s, "TipoRound1", 0, 0, kRoundCustom);
  // A missing kind becomes 0, the control value, whereas a constructed former starts with
  // kInterpMillimetres.
  for (int k = 0; k < 4; ++k)
    TipoInterpRaggio[k] = ReadCode(ini, s, Indexed("TipoInterpRaggio", k), 0, 0, kInterpFraction);
  SlantAngle = ReadLeanDeg(ini, s, "SlantAngle", 0.0);
  InterpSlantAngle = ReadFlag(ini, s, "InterpSlantAngle", 1);
  m_UpperSpline.ReadFromIni(ini, s, "Upper");
  m_LowerSpline.ReadFromIni(ini, s, "Lower");
  OffsetYPuntoRaccordoPerc = ReadFraction(ini, s, "OffsetYPuntoRaccordoPerc", -1.0);
  TipoInterpOffsetYPuntoRaccordo =
      ReadCode(ini, s, "TipoInterpOffsetYPuntoRaccordo", 0, 0, kOffsetInterpSpline);
  for (int i = 0; i < 3; ++i) TipoCoperturaParte[i] = ini.GetInt(s, Indexed("TipoCoperturaParte", i), 0);
  for (int i = 0; i < 3; ++i)
    SpessoreCoperturaParteMM[i] = ReadThicknessMM(ini, s, Indexed("SpessoreCoperturaParteMM", i), 3.0);
  // A missing stamp reads as 1, while a constructed former holds 0.
  for (int i = 0; i < 3; ++i)
    TimeStampSpessoreCoperturaParteAvanti[i] =
        ini.GetInt(s, Indexed("TimeStampSpessoreCoperturaParteAvanti", i), 1);
  for (int i = 0; i < 3; ++i)
    TimeStampSpessoreCoperturaParteDietro[i] =
        ini.GetInt(s, Indexed("TimeStampSpessoreCoperturaParteDietro", i), 1);
  APPLICA_ALLEGG = ReadFlag(ini, s, "APPLICA_ALLEGG", 0);
  SpessoreAlleggMM = ReadThicknessMM(ini, s, "SpessoreAlleggMM", 8.0);
  ALLEGG_KEEP_VERT = ReadFlag(ini, s, "ALLEGG_KEEP_VERT", 0);
  ALLEGG_KEEP_ORIZZ = ReadFlag(ini, s, "ALLEGG_KEEP_ORIZZ", 0);
  TipoAlleggOrizz = ini.GetInt(s, "TipoAlleggOrizz", 0);
  YAlleggOrizzMM = ReadCoordinateMM(ini, s, "YAlleggOrizzMM", 0.0);
  TipoAllegg = ini.GetInt(s, "TipoAllegg", 0);
  // Has to follow the reading of TipoAllegg, since the helper may set it back to 0.
  if (TipoAllegg == 1) ReadCustomLightening(ini, s, *this);
  APPLICA_SPLIT_VERT = ReadFlag(ini, s, "APPLICA_SPLIT_VERT", 0);
  APPLICA_SPLIT_VERT = 1;
  APPLICA_SPLIT_ORIZZ = ReadFlag(ini, s, "APPLICA_SPLIT_ORIZZ", 0);
  TipoSplitOrizz = ini.GetInt(s, "TipoSplitOrizz", 0);
  YSplitOrizzMM = ReadCoordinateMM(ini, s, "YSplitOrizzMM", 0.0);
  SplitOffsetMM = 0.0;
  PuntoUpperImmaginePixel.x = ReadPixel(ini, s, "PuntoUpperImmaginePixel.x", 0);
  PuntoUpperImmaginePixel.y = ReadPixel(ini, s, "PuntoUpperImmaginePixel.y", 0);
  PuntoLowerImmaginePixel.x = ReadPixel(ini, s, "PuntoLowerImmaginePixel.x", 0);
  PuntoLowerImmaginePixel.y = ReadPixel(ini, s, "PuntoLowerImmaginePixel.y", 0);
  ImageWidth = ReadPixel(ini, s, "ImageWidth", 0);
  ImageHeight = ReadPixel(ini, s, "ImageHeight", 0);
  // A drawing colour index (by block, by layer or one of the table's).
  iColorCurvaEsterna =
      static_cast<int16_t>(ReadCode(ini, s, "iColorCurvaEsterna", 5, kColorByBlock, CColorTable::kSize - 1));
}

// The index is the former's position in the list, not its Id, so the section name changes when
// formers are inserted or removed before it.
void COrdinata::Write(const CIniFile& ini, int index) const {
  const std::string s = GetSectionName(index);
  // Must stay alive until the method ends, so that all the writes below fall within its scope.
  CIniFile::CBatch batch(ini);
  ini.WriteInt(s, "Id", Id);
  ini.WriteDouble(s, "PosPerc", PosPerc);
  ini.WriteInt(s, "TipoOrdinata", TipoOrdinata);
  for (int k = 0; k < 4; ++k) ini.WriteDouble(s, Indexed("m_RaggioPerc", k), m_RaggioPerc[k]);
  ini.WriteInt(s, "TipoRound0", TipoRound0);
  ini.WriteInt(s, "TipoRound1", TipoRound1);
  for (int k = 0; k < 4; ++k) ini.WriteInt(s, Indexed("TipoInterpRaggio", k), TipoInterpRaggio[k]);
  ini.WriteDouble(s, "SlantAngle", SlantAngle);
  ini.WriteInt(s, "InterpSlantAngle", InterpSlantAngle);
  m_UpperSpline.WriteToIni(ini, s, "Upper");
  m_LowerSpline.WriteToIni(ini, s, "Lower");
  ini.WriteDouble(s, "OffsetYPuntoRaccordoPerc", OffsetYPuntoRaccordoPerc);
  ini.WriteInt(s, "TipoInterpOffsetYPuntoRaccordo", TipoInterpOffsetYPuntoRaccordo);
  for (int i = 0; i < 3; ++i) ini.WriteInt(s, Indexed("TipoCoperturaParte", i), TipoCoperturaParte[i]);
  for (int i = 0; i < 3; ++i)
    ini.WriteDouble(s, Indexed("SpessoreCoperturaParteMM", i), SpessoreCoperturaParteMM[i]);
  for (int i = 0; i < 3; ++i)
    ini.WriteInt(s, Indexed("TimeStampSpessoreCoperturaParteAvanti", i),
                 TimeStampSpessoreCoperturaParteAvanti[i]);
  for (int i = 0; i < 3; ++i)
    ini.WriteInt(s, Indexed("TimeStampSpessoreCoperturaParteDietro", i),
                 TimeStampSpessoreCoperturaParteDietro[i]);
  ini.WriteInt(s, "APPLICA_ALLEGG", APPLICA_ALLEGG);
  ini.WriteDouble(s, "SpessoreAlleggMM", SpessoreAlleggMM);
  ini.WriteInt(s, "ALLEGG_KEEP_VERT", ALLEGG_KEEP_VERT);
  ini.WriteInt(s, "ALLEGG_KEEP_ORIZZ", ALLEGG_KEEP_ORIZZ);
  ini.WriteInt(s, "TipoAlleggOrizz", TipoAlleggOrizz);
  ini.WriteDouble(s, "YAlleggOrizzMM", YAlleggOrizzMM);
  ini.WriteInt(s, "TipoAllegg", TipoAllegg);
  WriteCustomLightening(ini, s, *this);
  ini.WriteInt(s, "APPLICA_SPLIT_VERT", APPLICA_SPLIT_VERT);
  ini.WriteInt(s, "APPLICA_SPLIT_ORIZZ", APPLICA_SPLIT_ORIZZ);
  ini.WriteInt(s, "TipoSplitOrizz", TipoSplitOrizz);
  ini.WriteDouble(s, "YSplitOrizzMM", YSplitOrizzMM);
  ini.WriteDouble(s, "SplitOffsetMM", SplitOffsetMM);
  ini.WriteInt(s, "PuntoUpperImmaginePixel.x", PuntoUpperImmaginePixel.x);
  ini.WriteInt(s, "PuntoUpperImmaginePixel.y", PuntoUpperImmaginePixel.y);
  ini.WriteInt(s, "PuntoLowerImmaginePixel.x", PuntoLowerImmaginePixel.x);
  ini.WriteInt(s, "PuntoLowerImmaginePixel.y", PuntoLowerImmaginePixel.y);
  ini.WriteInt(s, "ImageWidth", ImageWidth);
  ini.WriteInt(s, "ImageHeight", ImageHeight);
  ini.WriteInt(s, "iColorCurvaEsterna", iColorCurvaEsterna);
}

// Makes the former a control former: its roundings, slant and offset count as given values instead
// of interpolated ones.
void COrdinata::MakeControlFormer() {
  for (int32_t& kind : TipoInterpRaggio) kind = kInterpControl;
  InterpSlantAngle = 0;
  TipoInterpOffsetYPuntoRaccordo = 0;
}

// Copies just how the values are obtained, not the values themselves; InsertAtStation uses it to
// give a copy of an end former the kinds of its neighbour.
void COrdinata::CopyInterpolationKinds(const COrdinata* other) {
  if (!other) return;
  for (int k = 0; k < 4; ++k) TipoInterpRaggio[k] = other->TipoInterpRaggio[k];
  InterpSlantAngle = other->InterpSlantAngle;
  TipoInterpOffsetYPuntoRaccordo = other->TipoInterpOffsetYPuntoRaccordo;
}

// Expects a freshly made former: preset 0 sets only the corner type and relies on the roundings
// still being zero. Preset 5 is the one that needs the project, because its splines follow real
// dimensions.
void COrdinata::ApplyInitialShape(CProgetto& project, int preset, int index) {
  if (preset == 5) {
    // The horizontal roundings take the full half-width and the vertical ones half the height
    // each, so the upper and lower curves meet at mid-height.
    m_RaggioPerc[0] = m_RaggioPerc[2] = 1.0;
    m_RaggioPerc[1] = m_RaggioPerc[3] = 0.5;
    // Fillet is needed while the splines are made, because a custom corner would be followed as a
    // chamfer.
    TipoRound0 = TipoRound1 = kRoundFillet;
    // The order matters: the station gives the height and half-width from which ComputeCorners
    // finds the upper and lower half-widths used next.
    ComputeStation(project, index);
    ComputeCorners();
    // Puts the fractions above into millimetres: with half-widths of 60 and a height of 200, the
    // horizontal roundings become 60 and the vertical ones 100.
    m_dRaggioMM[0] = m_dUpperHalfWidth;
    m_dRaggioMM[2] = m_dLowerHalfWidth;
    m_dRaggioMM[1] = m_dRaggioMM[3] = m_dHeight / 2.0;
    MakeUpperSplineFromShape(3);
    MakeLowerSplineFromShape(3);
    // Switched to custom only now that both splines have been made from the fillets.
    TipoRound0 = TipoRound1 = kRoundCustom;
    return;
  }
  // Preset 3 sets both flags, so it goes through both blocks below. These presets store fractions
  // only and leave m_dRaggioMM alone.
  const bool upper = preset == 1 || preset == 3, lower = preset == 2 || preset == 3;
  if (upper) {
    m_RaggioPerc[0] = 0.5;
    m_RaggioPerc[1] = 0.25;
  }
  if (lower) {
    m_RaggioPerc[2] = 0.5;
    m_RaggioPerc[3] = 0.25;
  }
  if (preset >= 0 && preset <= 3) TipoRound0 = TipoRound1 = kRoundFillet;
  // The ellipse needs no corner settings, so the roundings and corner types stay as they are.
  if (preset == 4) TipoOrdinata = kFormerElliptic;
}
