// The external reference record (kind 27): the referenced file, its placement, the saved layer
// states and the embedded drawing model it is opened into. The model itself lives with the
// drawing documents; this layer reaches it through IEmbeddedModel, made by the host that the
// owning document sets on its drawing.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <set>
#include <string>

#include "drawing/model/EntityData.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"
#include "platform/ReadStatus.h"

class CCadEntity;
class CRBKCurves;
class CNameTable;
class CTransform2D;
class CSymbolArray;
class IColorPalette;
class CLineweightSettings;
namespace platform {
class CBinaryStream;
}

// A drawing model embedded in a reference: what loading, placing and drawing it needs.
class IEmbeddedModel {
 public:
  virtual ~IEmbeddedModel() = default;
  // Opens a drawing file into the model, replacing its drawing; nonzero on success. Nested
  // opens pass resetGuards false so that circular references are caught.
  virtual int Open(const std::string& path, bool resetGuards, bool resolveFromFile) = 0;
  // The model's drawing; never null.
  virtual CRBKCurves& GetDrawing() = 0;
  // The drawing's insertion base point.
  virtual CPoint2D GetBasePoint() const = 0;
  // The tables a drawing pass of the model takes.
  virtual CSymbolArray* GetSymbols() = 0;
  virtual IColorPalette* GetColorTable() = 0;
  virtual CLineweightSettings* GetLineweights() = 0;
};

// Makes embedded models; the owning document sets one on its drawing (CRBKCurves::m_pEmbeddedHost).
class IEmbeddedModelHost {
 public:
  virtual ~IEmbeddedModelHost() = default;
  // A new model holding an empty drawing.
  virtual std::unique_ptr<IEmbeddedModel> CreateEmbeddedModel() = 0;
  // The folder base of references read without a file path: the file the CAD document window
  // opened last (empty when none).
  virtual std::string GetDefaultBasePath() const = 0;
  // True where the references of one drawing share one model per file (inside referenced
  // drawings): a file named many times, at any depth, is then opened once per load.
  virtual bool SharesModels() const { return false; }
  // The shared model of the file for references with these layer states, opened on first use;
  // null where models are not shared or none can be made.
  virtual std::shared_ptr<IEmbeddedModel> OpenShared(const std::string& path, const CNameTable& layerStates) {
    (void)path;
    (void)layerStates;
    return nullptr;
  }
  // The referenced files (as the references store them) the user was asked for in this session
  // and did not give: they are not asked for again (undo and redo read references back time and
  // again).
  std::set<std::string>& GetDeclinedFiles() { return m_declinedFiles; }

 private:
  std::set<std::string> m_declinedFiles;
};

class CXRefData : public CEntityData {
 public:
  // Path modes.
  static constexpr uint16_t kPathAbsolute = 0;
  static constexpr uint16_t kPathRelative = 1;

  // A record with identity placement, a new layer-state table and, with a host that does not
  // share models, an embedded model holding an empty drawing.
  explicit CXRefData(IEmbeddedModelHost* host = nullptr);
  ~CXRefData() override;
  // Takes path, mode, flags, values, scale, placement, resolved path and layer states, gets a
  // new empty model; then refers to the source's resolved path absolutely (mode 0), not loaded.
  CXRefData& operator=(const CXRefData& source);
  CXRefData(const CXRefData&) = delete;

  // A record of the same host made by the copy assignment.
  std::unique_ptr<CEntityData> Clone() const override;
  // The owner's path form (of one vertex at the origin while nothing is loaded), then the record.
  void Write(platform::CBinaryStream& file, const CCadEntity& owner, std::string_view version) const override;
  // False when the layer states are refused; else the owner loads the reference
  // (CCadEntity::LoadXRef), from the stream's file when the context asks for it.
  bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) override;
  // The placement, and the embedded drawing unless it is shared.
  void TransformPoints(const CPlaneStep& step) override;

  // The record: path, mode, unloaded, two values, scale, placement, layer states. Read gives
  // the layer table's status, with the record as far as read, when the layer states are
  // refused. File errors propagate as CFileException.
  void Write(platform::CBinaryStream& file) const;
  platform::EReadStatus Read(platform::CBinaryStream& file);
  // Minus the model's base point, then the scale about the origin, then the placement.
  CTransform2D GetPlacement() const;
  // The placement is followed by transform; the embedded drawing is emptied.
  void ApplyTransform(const CTransform2D& transform);
  // Opens the file into the model, or takes the host's shared model of it; false when neither
  // is possible.
  bool OpenModel(const std::string& path);
  // Empties the embedded drawing; a shared model is let go instead, so the other references keep it.
  void EmptyDrawing();
  // Frees the placement, layer states and model.
  void Release();
  // Null without a model.
  CRBKCurves* GetDrawing() const;

  std::string m_strPath;
  uint16_t m_nPathMode = kPathAbsolute;
  uint16_t m_nUnloaded = 0;
  double m_dValue1 = 0.0;
  double m_dValue2 = 0.0;
  double m_dScale = 1.0;
  std::unique_ptr<CTransform2D> m_pPlacement;
  std::unique_ptr<CNameTable> m_pLayerStates;
  std::shared_ptr<IEmbeddedModel> m_pModel;
  // The model is shared with other references to the file: its drawing keeps the file's own
  // coordinates and GetPlacement applies when it is drawn, measured or picked.
  bool m_bShared = false;
  bool m_bLoaded = false;
  std::string m_strResolvedPath;
  std::time_t m_tFileTime = 0;
  // Not owned; makes the model of copies.
  IEmbeddedModelHost* m_pHost = nullptr;
};

// Checks a referenced file: 1 when it can be read. A missing file asks 63825, an unreadable one
// 63826 ("Browse it?"); Yes opens the file chooser and the chosen file is checked in turn. No or
// a cancelled chooser answers 0 with path untouched; a file at hand answers 1 with path naming it
// and changed true when the user chose it. Without ask, a file not at hand answers 0 and nobody
// is asked.
int LocateReferencedFile(std::string& path, bool& changed, bool ask = true);

// Applies the transform to the entity's path and the defining points of its record. A reference
// takes it into its placement, and into its drawing unless that is shared.
void TransformEntityGeometry(CCadEntity& entity, const CTransform2D& transform);
// The box around the four corners of the extents once transformed.
CExtents2D PlaceExtents(const CExtents2D& extents, const CTransform2D& transform);
// TransformEntityGeometry on every entity of the drawing; drops the cached extents.
void TransformAllEntities(CRBKCurves& drawing, const CTransform2D& transform);
