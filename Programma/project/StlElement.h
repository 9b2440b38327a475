// CStlElement and CStlElementArray: solids brought into a project from STL files, placed by a
// transform and united with, subtracted from or intersected with the mold by stages 2 and 7,
// optionally a second time mirrored in y; their settings-file form, their files beside the
// settings and their outlines seen from above and from the side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "mesh/StlFile.h"
#include "project/ModelPipeline.h"
#include "shell/Transform3D.h"

class CIniFile;
class CProgetto;
class CScene3D;
namespace platform {
class CBinaryStream;
}

// CodiceOperazioneBoolean
enum : int32_t { STL_ELEMENT_UNION = 0, STL_ELEMENT_SUBTRACT = 1, STL_ELEMENT_INTERSECT = 2 };

class CStlElement : public CStageItem {
 public:
  CStlElement();
  ~CStlElement() override = default;
  CStlElement(const CStlElement&) = delete;
  CStlElement& operator=(const CStlElement&) = delete;

  // "<list section>_#<index>".
  static std::string GetSectionName(int index, const std::string& listSection);
  // A missing key keeps the member's value.
  void Read(const CIniFile& ini, const std::string& listSection, int index);
  void Write(const CIniFile& ini, const std::string& listSection, int index) const;
  // Every field but the mesh cache.
  void CopyFrom(const CStlElement& other);

  // Fresh names for the STL and the two view-curve files in the chosen folder ("Element.stl",
  // "ElementVistaTop.cur", "ElementVistaSide.cur", numbered when taken); empty names when the
  // folder does not exist. No file is created.
  void MakeFileNames(const CProgetto& project, int inTemp);
  // The chosen folder followed by NomeSoloFileStl; empty when the name is empty or not a bare
  // file name (names come from received settings files).
  std::string GetStlPath(const CProgetto& project, int inTemp) const;
  std::string GetViewTopPath() const;
  std::string GetViewSidePath() const;

  // Empties the target; false with no message for an empty path or no file there, else the
  // answer of CStlFile::Load.
  static bool LoadStlFile(CStlFile& target, const std::string& path);
  bool LoadOriginal(CStlFile& target) const { return LoadStlFile(target, NomeFileStlOriginale); }
  bool LoadElementStl(const CProgetto& project, CStlFile& target, int inTemp) const {
    return LoadStlFile(target, GetStlPath(project, inTemp));
  }
  // Saves stl as the element's STL file; false (and the writer's message) when it cannot.
  bool SaveElementStl(const CProgetto& project, int inTemp) const;
  void ApplyTransform();
  // True at once when stl holds a solid; else loads the element's file and places its one solid.
  // False when the file is missing or does not hold exactly one solid (left unplaced).
  bool LoadAndPlace(const CProgetto& project, int inTemp);

  // Rebuilds the views from the placed solid (loaded from the temporary project folder and placed
  // when stl holds none): the top and side silhouettes as regions of fill colour 30; a view whose
  // silhouette makes no region stays empty.
  void BuildViewCurves(const CProgetto& project);
  // The region views as single entity records in the temporary project folder; a view that is
  // not a region is not written, a file that cannot be made is skipped.
  void SaveViewCurves() const;
  // Reads each view that is not a region yet (every view with resetFirst) from its file; a file
  // that is missing or cannot be followed leaves that view empty.
  void LoadViewCurves(bool resetFirst);
  // Reads one region record of a view-curve file; false, the view empty, when the bytes hold
  // anything else or cannot be followed.
  static bool ReadViewCurve(CCadEntity& view, platform::CBinaryStream& file);

  // The first solid as a mesh of "Fuselage parts", through meshCache; the element's transform on
  // the mesh unless identity is 1 (stl is placed already). Nothing without a solid.
  void AddToScene(CScene3D& scene, uint32_t colour, int smooth, int showEdges, int identity);

  // Stages 2 and 7: the element's solid, loaded when missing, combined with the model by
  // CodiceOperazioneBoolean, and again mirrored in y when asked and not already symmetric.
  void Prepare(CProgetto& project) override;
  EStageStatus Apply(CProgetto& project, CStlFile& model) override;
  std::string GetStageItemName() const override;
  std::string GetFailureReason() const override { return m_failure; }

  std::string Nome;
  int32_t APPLY_MIRROR_Y = 0;
  int32_t CodiceOperazioneBoolean = STL_ELEMENT_UNION;
  std::string NomeFileStlOriginale;
  std::string NomeSoloFileStl;
  std::string NomeSoloFileVistaTop;
  std::string NomeSoloFileVistaSide;
  CTransform3D transform;
  CStlFile stl;
  CCadEntity topView;
  CCadEntity sideView;
  // The scene mesh of the placed solid in stream form; empty until first shown.
  CMioMemFile2 meshCache;

 private:
  // Why the last Apply failed (CMeshBoolean::DescribeFailure), empty after one that succeeded.
  std::string m_failure;
};

class CStlElementArray {
 public:
  explicit CStlElementArray(CProgetto* owner = nullptr) : owner(owner) {}
  CStlElementArray(const CStlElementArray&) = delete;
  CStlElementArray& operator=(const CStlElementArray&) = delete;

  void SetName(const std::string& listName) { name = listName; }
  // "StlElements" followed by the name.
  std::string GetSectionPrefix() const { return "StlElements" + name; }
  int GetSize() const { return static_cast<int>(m_elements.size()); }
  // The element at index, or null.
  CStlElement* GetAt(int index) const;

  // Empties the list, then reads "Num" elements, held within one per 16 bytes of the file.
  void Read(const CIniFile& ini);
  void Write(const CIniFile& ini) const;
  CStlElement& AddNew();
  // Appends a copy (the mesh cache starts empty); its index.
  int AddCopy(const CStlElement& element);
  // Deletes the element's STL file in the temporary project folder (the view files stay) and the
  // element; an index out of range does nothing.
  void RemoveAt(int index);
  void RemoveAll() { m_elements.clear(); }
  void LoadAllStl(int inTemp);
  void LoadAllViewCurves(bool resetFirst);
  // Every element holding a solid into the scene: 0x0000FF for the selected index, 0x007FFF for
  // the others, smoothing and edges as the owner's STL settings. Nothing without an owner.
  void AddAllToScene(CScene3D& scene, int selectedIndex);

  CProgetto* owner;
  std::string name;

 private:
  std::vector<std::unique_ptr<CStlElement>> m_elements;
};
