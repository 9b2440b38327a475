// CRBKCurves: the drawing container, an array of entities in ascending id order with the id
// counter, the drawing's six tables, units and cached extents. It is also the general list of
// entities (table-sharing lists) and the bounded list of references to entities of other drawings.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/SnapPoint.h"
#include "platform/ReadStatus.h"

class CRenderContext;
class CNameTable;
class CLayer;
class CLinetypeTable;
class CHatchStyleTable;
class CTextStyleTable;
class CDimStyleTable;
class CBlockTable;
class CBlockDef;
class CLinetypeDef;
class CHatchStyle;
class CTransform2D;
class QPainter;
struct CWorldToPixel;
struct CGripHitLists;
class CHitIndex;
class IEmbeddedModelHost;
namespace platform {
class CBinaryStream;
class IProgress;
}  // namespace platform

// One entity's step of a CAM loop (path generation, material-block molding) with the loop's
// progress display; nonzero on success. The CAM code binds its parameters into it.
using EntityCamStep = std::function<int(CCadEntity&, platform::IProgress*)>;

// What the material-block loop needs of the CAM code besides its per-entity step.
struct CMaterialBlockJob {
  // Builds the tool's shape as entities into an empty drawing.
  std::function<void(CRBKCurves& shape)> buildToolShape;
  double toolSize = 0.0;
  bool toolIsKind1 = false;
  // Prepares the material block with the shape's first entity, the tool size and the kind flag.
  std::function<void(CCadEntity& shape, double toolSize, bool toolIsKind1)> prepareMaterialBlock;
  EntityCamStep moldEntity;
};

// Entity ids handed between the undo machinery and the deletion stamps; new ids go to the front.
using EntityIdList = std::list<int32_t>;

class CRBKCurves {
 public:
  // Tags of the two non-owning roles.
  struct SharingTables {
    CRBKCurves& owner;
  };
  struct RefList {
    int maxCount;
  };

  // An owning drawing: six new tables (the layer table holding layer "0"), millimetre units.
  CRBKCurves();
  // A list that owns its entities and uses the owner's tables; it must not outlive the owner.
  explicit CRBKCurves(SharingTables sharing);
  // A list of at most maxCount + 1 references; copies asked of it live in an inner drawing.
  explicit CRBKCurves(RefList refs);
  virtual ~CRBKCurves();
  CRBKCurves(const CRBKCurves&) = delete;
  CRBKCurves& operator=(const CRBKCurves&) = delete;

  // RemoveAll, then the owned tables and the inner drawing go.
  void Destroy();
  std::string GetVersion() const { return m_strVersion; }
  void ResetVersion();
  void SetVersion(std::string_view version) { m_strVersion = version; }

  // ---- Array access ----
  int GetSize() const { return static_cast<int>(m_entities.size()); }
  bool IsEmpty() const { return m_entities.empty(); }
  // Null outside 0..size-1.
  CCadEntity* GetAt(int index) const;
  bool IsOwner() const { return !m_bNotOwner; }
  bool TablesBorrowed() const { return m_bTablesBorrowed; }
  int32_t GetLastId() const { return m_nLastId; }
  // Exchanges the entities at i and j (each keeps its id and its address); false, nothing done,
  // when either index is out of range. Reordering leaves the ids out of order: finding by id then
  // falls back to a scan.
  bool SwapAt(int i, int j);

  // ---- Tables and units ----
  CNameTable* GetLayerTable() const { return m_pLayers; }
  CLinetypeTable* GetLinetypeTable() const { return m_pLinetypes; }
  CHatchStyleTable* GetHatchStyleTable() const { return m_pHatchStyles; }
  CTextStyleTable* GetTextStyleTable() const { return m_pTextStyles; }
  CDimStyleTable* GetDimStyleTable() const { return m_pDimStyles; }
  CBlockTable* GetBlockTable() const { return m_pBlocks; }
  // Null for a negative index or one not below the layer count.
  CLayer* GetLayerAt(int16_t index) const;
  // "" where GetLayerAt gives null.
  std::string GetLayerName(int16_t index) const;
  // The layer table's record for the entity's layer (the table's lenient index rules); null for
  // a null entity or a drawing without a layer table.
  CLayer* GetEntityLayer(const CCadEntity* entity) const;
  void SetUnits(const std::string& name, const std::string& abbrev, double mmPerUnit);
  // A negative scale takes the drawing's own.
  double UnitsToMm(double value, double scale) const;
  double MmToUnits(double value, double scale) const;
  bool IsInch() const;

  // ---- Adding ----
  // Appends an empty entity with a new id; with properties its layer is the current layer and
  // its colour, linetype, lineweight and linetype scale those of the properties.
  CCadEntity* AddNew(const CRenderContext* properties);
  // Index of a new empty entity.
  int AddNewId();
  // RemoveAll, then copies of the other drawing's linetype and layer tables (layer 0 current)
  // and of its live entities, all on layer 0 with new ids 1, 2, 3, ...
  void ReplaceWithCopiesOf(const CRBKCurves& other);
  // Layer codes of AddCopy and Append.
  static constexpr int kKeepLayer = -999;
  static constexpr int kCurrentLayer = -998;
  // Appends a copy with a new id; a layer outside the table becomes 0. Returns its index.
  int AddCopy(const CCadEntity& source, const CRenderContext* properties, int layer);
  // Index of a new entity with these properties; with a path, a copy of it as a polyline.
  int AddPolyline(int layer, int color, int16_t linetype, int16_t lineweight, double linetypeScale,
                  const GkEdge* path);
  // Inserts a copy keeping the source's id at its sorted place (in front of an entity with the
  // same id). Returns the position.
  int InsertCopySorted(const CCadEntity& source);
  // A new entity with a new id at index 0 (breaks the id order).
  CCadEntity* InsertNewFirst();
  // A copy with a new id at the index (0..size).
  void InsertCopyAt(int index, const CCadEntity& source);
  // Reference lists only: appends the entity, or with copy a copy held by the inner drawing.
  // -1 when the list already holds more than its maximum.
  int AddRef(CCadEntity* entity, bool copy);

  // ---- Finding ----
  // Binary search; the index when found, else the insertion position.
  int SearchId(int32_t id, bool* found) const;
  // SearchId, then a linear scan; -1 when absent.
  int IndexOfId(int32_t id) const;
  CCadEntity* FindById(int32_t id) const;
  // The id counter becomes the last entity's id (0 when empty).
  void ResetIdCounter();
  // Live entities of a kind above 0.
  int CountValid() const;

  // ---- Removing (each waits while the stream writer walks the entities) ----
  // Destroys the entities (when owned); an owning drawing's tables return to one layer "0" and
  // empty style and block tables; the id counter returns to 0.
  void RemoveAll();
  void RemoveAt(int index);
  void RemoveById(int32_t id);
  void RemoveLast();
  // Selected live entities; print sheets only when asked. Returns the number removed.
  int RemoveSelected(bool withPrintSheets);

  // ---- Deletion stamps for undo ----
  int MarkSelectedDeleted(int16_t step, EntityIdList& ids, bool withPrintSheets);
  void MarkDeletedAt(int index, int16_t step, EntityIdList& ids);
  void MarkDeletedById(int32_t id, int16_t step, EntityIdList& ids);
  // Entities stamped with the step get the negated step; the listed ids are flipped (deleted
  // again when the step is negative, restored otherwise). Returns the first pass's count plus
  // the number of listed ids.
  int RestoreDeleted(int16_t step, const EntityIdList& ids);
  // Removes the deleted entities for good and clears undone stamps. Returns the number removed.
  int PurgeDeleted();

  // ---- Extents ----
  // Ordinary entities, united with the print sheets when asked. Copies into result and returns it.
  CExtents2D& GetExtents(CExtents2D& result, bool withPrintSheets);
  void RecalcExtents(bool selectedOnly);
  // The ordinary-entity extents of the drawing as its records read back (CCadEntity::
  // GetStoredExtents), not from the cached boxes: what a file's header records.
  CExtents2D GetStoredExtents() const;
  void AddEntityExtents(CCadEntity* entity);
  // Drops the cached extents; the next GetExtents recomputes them.
  void InvalidateExtents();
  // The ordinary-entity extents become the rectangle; GetExtents reports it until a change of the
  // drawing drops it or it is empty.
  void SetExtents(const CExtents2D& rect) { m_extents = rect; }

  // ---- Print sheets (PrintSheet.cpp) ----
  // Clears the current flag of every sheet and sets it on the sheet with the id (none for an
  // unknown id).
  void SetCurrentPrintSheet(int32_t id);
  // Regenerates every sheet and leaves the first current one (else the first sheet) current.
  void NormalizePrintSheets(CRenderContext* context);
  // id := the last current sheet, else the first sheet; without any sheet a default sheet is
  // made. True when it was made: a caller with a document then discards its pending undo
  // record, so that the creation is not an undoable step.
  bool EnsurePrintSheet(int32_t& id);

  // ---- Drawing stream ----
  // Writes the drawing stream: header, units, the six tables of an owning drawing (linetypes,
  // hatch styles, text styles, dimension styles, layers, live blocks), the entity count and the
  // live entities (only the selected ones when asked). Into an undo snapshot (a memory file that
  // carries deleted stamps) the deleted entities and blocks go too. Holds the reader side of the
  // guard meanwhile. File errors propagate.
  int Save(platform::CBinaryStream& file, bool selectedOnly, bool showProgress);
  // The stream of the entities appended after the one with id afterId, for undo snapshots: header
  // and units as Save, the six tables always (every block), then the entities from the one with
  // id afterId + 1 to the end, deleted ones included. 0, with count 0, when no entity has that id.
  int SaveSubset(platform::CBinaryStream& file, int32_t afterId);
  // Reads a drawing stream written by Save into this (emptied when clearFirst) list. Entities
  // whose record was read but makes no entity, or holds no kind, are dropped; a record that
  // cannot be followed (see CCadEntity::Read) ends the load with a file error. Streams nested
  // deeper than 64 (through linetypes, symbols, blocks) are refused with 62981 (reported). Reported for an
  // unknown header or a newer version (the message is shown); nonFinite, list untouched, for a drawing
  // factor, millimetres per unit or scale that is not finite; a refused table of an owning drawing ends the
  // load with its status (the tables before it are replaced); stopped when the user stops the load;
  // internalFailure for an owning drawing without its tables (after Destroy).
  // File errors propagate; the entities read before stay.
  platform::EReadStatus Load(platform::CBinaryStream& file, bool showProgress, bool clearFirst,
                             bool tablesOnly, bool resolveFromFile);

  // ---- Appending drawings and importing table entries (RBKCurvesAppend.cpp) ----
  // Copies of the source's entities (only the selected live ones when asked) with their layer,
  // linetype and hatch style translated by name into this drawing's tables (entries added when
  // missing) and the definitions of block inserts imported; with properties the copies take the
  // current layer and the properties' linetype instead. With checkAddFlag entities whose layer
  // refuses additions are left out and reported once (63598). Returns the number appended.
  int Append(const CRBKCurves& source, bool selectedOnly, const CRenderContext* properties,
             bool checkAddFlag);
  // Entities pasted from a CAM drawing: each one with CAM data takes back the style saved in it
  // (layer, linetype, lineweight, colour, linetype scale, a region's hatch settings) and loses
  // the CAM data.
  void RestoreCamStyles();
  // RemoveAll, Append of everything, then the source's drawing factor, units and scale.
  void Assign(const CRBKCurves& source);
  // The index of the layer of the record's name, added (with its linetype imported) when
  // missing; 0 for null.
  int16_t ImportLayer(const CLayer* layer, const CLinetypeTable* sourceLinetypes);
  // -1 for null.
  int16_t ImportLinetype(const CLinetypeDef* linetype);
  int16_t ImportHatchStyle(const CHatchStyle& style);
  // Copies the definition into the block table unless its name is present, its body's indexes
  // translated and the definitions of its inserts imported in turn. 1, or 0 when a definition
  // nested deeper than kMaxBlockImportDepth stopped the copying (inserts of missing definitions
  // are dropped from the copy).
  int ImportBlockDef(const CBlockDef& source, int depth);
  static constexpr int kMaxBlockImportDepth = 50;
  // Use counts of the layers (reset: from 0, the block bodies counted too); live entities on a
  // layer that is not a named entry move to layer 0.
  void CountLayerUse(bool reset);
  // Drops every entity's caches, lays out texts along curves, expands inserts and reloads
  // external references.
  void RegenerateAll();
  // Each external reference's layer list becomes a copy of its drawing's layer table, nested
  // references too.
  void RefreshXRefLayers();
  // Every live external reference not unloaded by the user loads its file again (its own
  // references with it), keeping the layer states its drawing has now.
  void ReloadXRefs();

  // ---- DXF import ----
  // Replaces the entities and the layer table with the line work of a DXF file (ASCII or binary)
  // read by the kernel's reader: lines, circles, arcs, and traces, solids, 3D faces and polylines
  // as polylines, on layers made by name; other entity types are skipped. Returns 1. Returns 0,
  // with a stop message and the drawing unchanged, when the file cannot be opened, has no
  // ENTITIES section or ends malformed.
  int ImportDrawingFile(const std::string& path);

  // ---- Selection, counting and flags ----
  CCadEntity* GetFirstSelected() const;
  int CountSelected() const;
  int CountSelectedOfKind(int kind) const;
  int CountSelectedInMask(uint32_t mask) const;
  int CountOfKind(int kind) const;
  int CountInMask(uint32_t mask) const;
  void DeselectAllButKind(int kind);
  void DeselectOutsideMask(uint32_t mask);
  // Selected entities whose layer is missing, off or not selectable, or whose kind the kind
  // filter refuses, are deselected.
  void DeselectUnselectable();
  // Returns the entity count. Deselecting also deselects the bridges.
  int SelectAll(bool on, int mode);
  void SelectLayer(int16_t layer, bool on, int mode);
  void InvertSelection();
  void SelectByWindow(const CExtents2D& window, bool insideOnly, bool toggle, int mode);
  // More than limit entities showing grips: all of them keep the selection without grips.
  void LimitGrips(int limit);
  void SelectAllGrips(int mode);
  // The vertices in the window (widened by 0.001) of every entity that is not deleted, not
  // selected, has vertex grips, is selectable and whose extents meet the window go into the
  // index (with toggle a vertex already there is removed instead); then PruneVertexHits.
  void CollectVerticesInWindow(const CExtents2D& window, bool toggle, CHitIndex& index) const;
  // Removes the records of entities that are missing or selected.
  void PruneVertexHits(CHitIndex& index) const;
  void SetAllModified(bool on);
  // Selected bridges of the entities with CAM data, deleted ones included.
  int CountSelectedBridges() const;
  // Every bridge of the live entities other than print sheets (with on: only of selectable
  // entities) selected or deselected.
  void SelectAllBridges(bool on);
  // The bridges inside the window of the two corners, of every live, selectable entity other than
  // a print sheet whose extents meet the window.
  void SelectBridgesInWindow(CPoint2D corner1, CPoint2D corner2);
  // Selectable layer and kind filter (the tests every selecting operation applies).
  bool IsSelectableEntity(const CCadEntity* entity) const;

  // ---- Picking and grip queries ----
  // among: only the entities at these ascending indexes (a spatial index's candidates, in drawing
  // order); null walks every entity. The tests and the order are the same either way.
  CCadEntity* FindEntityAt(double x, double y, double aperture, bool selectedOnly, int* segment,
                           double* param, const std::vector<int>* among = nullptr);
  CCadEntity* FindOnlyEntityAt(double x, double y, double aperture);
  int PickAll(double x, double y, double aperture, std::vector<int32_t>& ids, std::vector<int>* segments,
              CPointList* params, std::vector<int>* kinds, bool selectedOnly,
              const std::vector<int>* among = nullptr);
  // The first entity in array order, selectable, grip-selected, drawn and not deleted, with a grip
  // hit (CCadEntity::FindGripAt, whose outputs these are); null when none.
  CCadEntity* FindGripAt(double x, double y, double aperture, int* primaryOut, int* secondaryOut,
                         int* quarterOut, double* xOut, double* yOut, const CRenderContext* context);
  // Empties the lists, lets every entity that passes FindGripAt's tests add its grips at the point;
  // then secondary hits drop the primary and quarter ones, and primary hits the quarter ones.
  // Nonzero when any entity had a hit.
  int CollectGripsAt(double x, double y, double aperture, CGripHitLists& hits, double* xOut, double* yOut,
                     const CRenderContext* context);

  // ---- Drawing-wide operations (RBKCurvesOps.cpp) ----
  // Draws every entity that is not deleted against this drawing's layer table, then the current
  // print sheet when the context asked for it. A null m_pLayers stays pointing at this drawing's
  // table; m_bDrawPrintSheet ends set only when the sheet was found and drawn.
  void DrawAll(CRenderContext& ctx);
  // As DrawAll with every entity turned by the angle about the origin; the sheet is not turned.
  void DrawAllRotated(CRenderContext& ctx, double angle);
  // Every entity that is not deleted drawn through the fitting transform (symbol thumbnails).
  void DrawAllFitted(CRenderContext& ctx, const CTransform2D& fit);
  // The live entities on layer index -toolpathId, the curves the CAM code made for the toolpath.
  void DrawToolpathCurves(CRenderContext& ctx, int toolpathId);
  // The print sheet whose id the context names, when there is one: brought up to date, then
  // drawn with m_bDrawPrintSheet set (it stays set).
  void DrawCurrentPrintSheet(CRenderContext& ctx);
  // The entities of the named layer (case ignored) fitted from the world square -5..5 into the
  // pixel square of the radius around the point, in the colour.
  void DrawLayerAt(QPainter& dc, const CWorldToPixel& mapping, CPoint2D point, const std::string& layer,
                   int radius, uint32_t colour);
  // The marker of the candidate's kind, then for kinds 256, 512 and 8192 its two dotted guides.
  void DrawSnapMarker(QPainter& dc, const CWorldToPixel& mapping, const CSnapPoint& snap, int radius,
                      uint32_t colour);

  // Transform-all. Move, rotate and scale also move deleted entities (an undo brings them back
  // in place); the others leave them. Each drops the cached extents. The pieces of polylines that
  // an X/Y scale or a transform splits are appended after the walk.
  void MoveAll(double dx, double dy);
  void RotateAll(CPoint2D centre, double angle);
  void ScaleAll(CPoint2D base, double factor);
  void ScaleXYAll(CPoint2D base, double fx, double fy);
  void MirrorAll(CPoint2D p1, CPoint2D p2);
  // Nothing for the identity, MoveAll for a translation, else every live entity transformed.
  void TransformAll(const CTransform2D& t);

  // CAM loops under a progress display (the caller's text as its caption): the step runs on each
  // live entity in array order while the previous one succeeded and the user did not stop.
  // 1 when every step succeeded and the user did not stop, else 0.
  int GeneratePathsAll(const EntityCamStep& generatePath, const std::string& text);
  // The tool shape is built first (1 at once when it has no entity); an inch drawing scales the
  // shape and the tool size to inches before the block is prepared.
  int MoldMaterialBlockAll(const CMaterialBlockJob& job, const std::string& text);

  // The object-snap candidates near the cursor, filled by the snap search of the views.
  CSnapPointList& GetSnapList() { return m_snapList; }

  // ---- Fields ----
  std::atomic<bool> m_bBusy{false};
  // Entity-kind mask that picking and selection accept; -1 every kind.
  int32_t m_nKindFilter = -1;
  double m_dDrawingFactor = 1.0;
  std::string m_strUnitName = "millimeter";
  std::string m_strUnitAbbrev = "mm";
  double m_dMmPerUnit = 1.0;
  double m_dScale = 1.0;
  // The raster background's rectangle, united into the extents on recalculation.
  CExtents2D m_extraExtents;
  // The CAM document's drawing holds its material block as entity 1, which picking by the
  // cursor then passes over; in every other drawing entity 1 is an ordinary entity.
  bool m_bMaterialBlockIsId1 = false;
  CSnapPointList m_snapList;
  // Not owned: makes the embedded models of external references read into this drawing; set by
  // the owning document. Without it references are read but load nothing.
  IEmbeddedModelHost* m_pEmbeddedHost = nullptr;

 private:
  struct EntityRelease {
    bool owns = true;
    void operator()(CCadEntity* entity) const {
      if (owns) delete entity;
    }
  };
  using EntityPtr = std::unique_ptr<CCadEntity, EntityRelease>;

  EntityPtr Own(std::unique_ptr<CCadEntity> entity) const;
  // A copy of the source with the id, properties applied; live.
  std::unique_ptr<CCadEntity> MakeCopy(const CCadEntity& source, int32_t id) const;
  void ApplyProperties(CCadEntity& entity, const CRenderContext* properties) const;
  void EraseAt(int index);
  // Applies the step to every entity (deleted ones too when asked) under the writer guard.
  void TransformEach(bool withDeleted, const std::function<void(CCadEntity&)>& step);
  // Every live entity; what the step appends to the side list joins the drawing afterwards.
  void TransformEachSplitting(const std::function<void(CCadEntity&, CRBKCurves&)>& step);
  void DrawEntitiesAgainstLayers(CRenderContext& ctx, const std::function<void(CCadEntity&)>& draw);
  void DrawLayerWith(QPainter& dc, const CWorldToPixel& mapping, CPoint2D point, const std::string& layer,
                     int radius, uint32_t colour, int forcedWidth);
  int RunCamSteps(platform::IProgress& progress, const EntityCamStep& step);
  void ResetTables();
  // Append's translation of a copy's linetype, hatch style and layer from the source's tables.
  void TranslateIndexes(CCadEntity& entity, const CRBKCurves& source);
  bool IsPickableEntity(const CCadEntity* entity) const;
  // The step on every entity, or on those at the listed indexes, in order, until it returns false.
  void ForEachAmong(const std::vector<int>* among, const std::function<bool(CCadEntity&)>& step) const;
  // The live entities a save writes.
  std::vector<const CCadEntity*> RecordsToWrite(bool selectedOnly, bool withDeleted) const;
  // The six tables, the block table with every block or only the live ones.
  void WriteTables(platform::CBinaryStream& file, bool allBlocks) const;
  // Header (the newest version only when a record needs it) and unit fields; returns the version.
  std::string_view WriteStreamStart(platform::CBinaryStream& file,
                                    const std::vector<const CCadEntity*>& records) const;
  // Stops at the first table refused, with its status.
  platform::EReadStatus ReadTables(platform::CBinaryStream& file);
  int WriteEntities(platform::CBinaryStream& file, const std::vector<const CCadEntity*>& records,
                    std::string_view version, bool showProgress);

  std::vector<EntityPtr> m_entities;
  int32_t m_nLastId = 0;
  CExtents2D m_extents;
  CExtents2D m_printExtents;
  bool m_bTablesBorrowed = false;
  bool m_bNotOwner = false;
  int m_nMaxRefs = 0;
  CNameTable* m_pLayers = nullptr;
  CLinetypeTable* m_pLinetypes = nullptr;
  CHatchStyleTable* m_pHatchStyles = nullptr;
  CTextStyleTable* m_pTextStyles = nullptr;
  CDimStyleTable* m_pDimStyles = nullptr;
  CBlockTable* m_pBlocks = nullptr;
  // The six tables of an owning drawing; null when they are borrowed.
  struct OwnedTables;
  std::unique_ptr<OwnedTables> m_pOwnedTables;
  std::unique_ptr<CRBKCurves> m_pInner;
  std::string m_strVersion;
  // Edits of the array and of the deletion stamps take the writer side; the stream writer,
  // which timed backups run on a worker thread, takes the reader side.
  mutable std::shared_mutex m_guard;
};

// The shorter arc around (cx, cy) from (x1, y1) to (x2, y2), in world units through the mapping,
// as line segments every 0.01 radian in the painter's pen; nothing when an angle is not a number.
// Returns the number of segments drawn.
int DrawArcOnDC(QPainter& dc, const CWorldToPixel& mapping, double x1, double y1, double x2, double y2,
                double cx, double cy);
