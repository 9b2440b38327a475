// The lists of wing and rudder items: settings sections, rebuilding and drawing.
#include "project/ProjectItemList.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Fairing.h"
#include "project/Progetto.h"
#include "project/ProjectLayers.h"
#include "project/SettingsLimits.h"
#include "project/WingSlot.h"
#include "shell/IniFile.h"

// Keeps a list of project items in step with the settings file and the main drawing. Reading
// empties the list and appends items one by one; writing stores the count and then each item under
// its index, the same index that reading hands back. The rebuild recomputes the items' geometry
// and replaces the content of their layer with moved copies of the profile regions.
template <class Item, class Traits>
void CProjectItemList<Item, Traits>::ReadFromIni(const CIniFile& ini) {
  RemoveAll();
  ReadListItems(ini, Traits::kSection, kMaxListItems, true, Item::GetSectionName,
                [&](int i) { AddNew().Read(ini, i); });
}

template <class Item, class Traits>
void CProjectItemList<Item, Traits>::WriteToIni(const CIniFile& ini) const {
  ini.WriteInt(Traits::kSection, "Num", GetSize());
  for (int i = 0; i < GetSize(); ++i) m_items[i]->Write(ini, i);
}

template <class Item, class Traits>
int CProjectItemList<Item, Traits>::RebuildAndDraw(CProgetto& project, int showProgress) {
  std::unique_ptr<platform::IProgress> progress;
  // Without progress the pointer stays null, which the loop tests before each step.
  if (showProgress)
    progress = platform::GetUserInterface().CreateProgress(platform::LoadString(Traits::kProgressText),
                                                           platform::ProgressKind::BarOnly);
  // Must come before the layer lookup below, which gives -1 for a layer the drawing lacks.
  CProgetto::EnsureProjectLayers(project.m_pDocCadData.get());
  CRBKCurves* drawing = project.GetMainDrawing();
  int layer = -1;
  if (drawing) {
    ClearLayer(*drawing, Traits::kLayer);
    layer = FindLayer(*drawing, Traits::kLayer);
  }
  const double dx = project.x1ImmagineFullMM;
  const double dy = Traits::kTopView ? project.yImmagineFullTopMM : project.yImmagineFullSideMM;
  int ok = 1;
  for (int i = 0; i < GetSize(); ++i) {
    if (progress) progress->SetPosition(i, GetSize());
    Item& item = *m_items[i];
    // Once 0, ok stays 0, yet the loop runs on so that later items still get their geometry.
    if (!item.BuildGeometry(project)) ok = 0;
    if (!ok || !drawing || layer < 0) continue;
    CCadEntity* copy = drawing->AddNew(nullptr);
    // Only the copy is moved; the item's own region keeps its place, so repeated rebuilds don't
    // add up the offset.
    copy->CopyFrom(item.m_Profile.m_Region);
    copy->Move(dx, dy);
    copy->SetLayer(static_cast<int16_t>(layer));
  }
  return ok;
}

// The template bodies live in this file, so a list of another item type needs its own line here to
// link.
template class CProjectItemList<CWingFairing, CWingFairingTraits>;
template class CProjectItemList<CRudderFairing, CRudderFairingTraits>;
template class CProjectItemList<CWingSlot, CWingSlotTraits>;
template class CProjectItemList<CRudderSlot, CRudderSlotTraits>;
