// What the renderer's gather looks at: the cull test of one frame (MeshCull) and the index of the
// engine's mesh renderers by where they stand (MeshIndex), so a frame visits only the renderers
// near what the camera and the sun's shadow square can see, whatever stands elsewhere.
//
// The index is a sparse grid of cubes kCellSize metres wide. A renderer is binned by the bounding
// sphere of its transform's pose; it learns of changes without looking at anyone:
//   - renderers join and leave with Engine::ActiveOfTypeChanged<MeshRenderer>() (enabled, active,
//     not being destroyed);
//   - each one's transform (and its parent, whose layer a renderer on the default layer takes for
//     its highlight) is watched on the engine's drawing channel (Transform::kDrawWatch), so a move,
//     a re-parenting or a layer change queues it, and the next Gather bins it again.
// A cell is visited when its sphere, grown by the largest renderer in it and by the room a look
// takes (MeshRenderer::lookScale up to twice the size, lookOffset up to a metre), may show in the
// view or cast into the shadow square; the renderers of visited cells then take the exact test.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/mesh_renderer.h"

namespace junk {
class Camera;
class Light;
class RenderSettings;
}  // namespace junk

namespace junk::render {

/// Which meshes a frame can leave out: a bounding sphere (around the unit meshes, or a model's
/// parts) outside the camera's frustum, and for a shadow caster also beyond the light's box.
struct MeshCull {
  bool active = false;
  std::array<Vec4, 6> planes{};  // inside: dot(plane.xyz, p) + plane.w >= 0
  bool shadows = false;
  Vec3 shadowCentre{0}, lightDir{0, -1, 0};
  float shadowReach = 0;  // largest distance across the light from the shadow box's centre line

  // The boxes of the two shadow maps, once the frame has worked them out (NarrowCasting): a
  // caster outside the view is kept only where it reaches one of them.
  bool narrowed = false, lightBox = false, contactBox = false;
  Mat4 lightView{1.f};
  float lightRadius = 0;  // half the light box's width; its depth runs 0.1 .. 6 times that
  Vec3 contactCentre{0};
  float contactRadius = 0, contactLow = 0, contactHigh = 0;

  static MeshCull For(const Camera& cam, int w, int h, const RenderSettings& settings, const Light* light);
  void NarrowCasting(bool light, const Mat4& view, float radius, bool contact, const Vec3& centre, float contactHalf,
                     float low, float high);
  /// Whether a sphere reaches the sun's map box (light space, as the shadow pass sees it).
  bool InLightBox(const Vec3& centre, float radius) const;
  /// Whether a sphere reaches the top-down contact map's box.
  bool InContactBox(const Vec3& centre, float radius) const;
  /// The radius of the sphere around a renderer's mesh or model in its own units (the unit
  /// meshes fit in 1.12); negative for a model nobody registered.
  static float Extent(const std::string& model);
  /// Whether a sphere may show in the view, or (for a caster) cast into the shadow box.
  bool SphereMayShow(const Vec3& centre, float radius, bool casts) const;
  /// The exact test of one renderer drawn with `world`.
  bool Keeps(const Mat4& world, const std::string& model, bool casts) const;
};

class MeshIndex : public EngineSystem {
 public:
  static constexpr float kCellSize = 8.f;

  explicit MeshIndex(Engine& e);
  ~MeshIndex() override;

  /// Bins again what moved since the last call, then lists in `out` (creation order, as the
  /// engine lists them) every renderer that `cull` may keep. `out` is replaced.
  void Gather(const MeshCull& cull, std::vector<MeshRenderer*>& out);
  /// The renderers whose highlight layer (their object's, or on the default layer their parent's)
  /// is in `layers`, in creation order, as of the last Gather. `out` is replaced.
  void OnLayers(uint32_t layers, std::vector<MeshRenderer*>& out) const;
  /// Renderers indexed (every enabled, active one).
  size_t size() const { return byRenderer_.size(); }
  /// Cells holding at least one renderer.
  size_t occupiedCells() const;

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  static constexpr uint32_t kLooseCell = 0;  // cell 0: renderers too big or too odd to bin, always visited
  struct Entry {
    MeshRenderer* renderer = nullptr;
    Transform* transform = nullptr;
    Ref<GameObject> parent;  // the parent watched for its layer, as the entry last saw it
    uint64_t order = 0;      // creationOrder()
    uint32_t cell = kNone, cellSlot = 0;
    uint32_t layerSlot = 0;
    uint32_t nextOnTransform = kNone;  // other renderers on the same object
    uint8_t layer = 0;                 // highlight layer
  };
  struct Cell {
    Vec3 centre{0};
    float maxRadius = 0;  // the largest renderer binned here since the cell was last empty
    std::vector<uint32_t> entries;
  };

  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);
  void Refresh();
  /// Puts an entry in the cell and layer list its renderer's pose and layer call for.
  void Bin(uint32_t id);
  void Relayer(uint32_t id);
  void Unbin(uint32_t id);
  /// Takes the entry out of its cell (the cell's last entry fills its slot).
  void LeaveCell(Entry& e);
  /// Takes the entry out of its layer's list, the same way.
  void LeaveLayer(Entry& e);
  void WatchParent(Entry& e);
  uint32_t CellFor(const Vec3& centre, float radius);

  ScopedConnection changed_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::unordered_map<const MeshRenderer*, uint32_t> byRenderer_;
  std::unordered_map<const Transform*, uint32_t> byTransform_;  // first entry on each object
  std::vector<Cell> cells_;
  std::unordered_map<uint64_t, uint32_t> cellOf_;  // packed cell coordinates -> index in cells_
  std::array<std::vector<uint32_t>, 32> layers_;
  std::vector<Transform*> moved_;
  std::vector<std::pair<uint64_t, MeshRenderer*>> scratch_;
};

}  // namespace junk::render
