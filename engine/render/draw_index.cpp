// The renderer's cull test and its grid of mesh renderers. Sections:
//   MeshCull    the frustum and the shadow box of one frame
//   MeshIndex   joining and leaving, binning, what moved, the gather
#include "engine/render/draw_index.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/mesh_models.h"
#include "engine/gfx/render_settings.h"

namespace junk::render {

// MeshCull ------------------------------------------------------------------------------------
MeshCull MeshCull::For(const Camera& cam, int w, int h, const RenderSettings& settings, const Light* light) {
  MeshCull c;
  const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.f;
  Mat4 proj;
  if (cam.orthographic) {
    const float hh = cam.orthographicSize;
    proj = glm::ortho(-hh * aspect, hh * aspect, -hh, hh, cam.nearClipPlane, cam.farClipPlane);
  } else {
    proj = glm::perspective(cam.fieldOfView * kDeg2Rad, aspect, cam.nearClipPlane, cam.farClipPlane);
  }
  const Mat4 m = proj * cam.viewMatrix();
  const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  c.planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (Vec4& p : c.planes) {
    const float n = glm::length(Vec3(p));
    if (!(n > 1e-12f) || !std::isfinite(n)) return MeshCull{};  // a degenerate camera keeps everything
    p /= n;
  }
  c.active = true;
  if (light && light->shadows && settings.shadowDistance > 0) {
    const float radius = settings.shadowDistance * 0.5f;
    c.shadows = true;
    c.shadowCentre = cam.transform().position() + cam.transform().forward() * radius;
    c.lightDir = glm::normalize(light->direction());
    c.shadowReach = radius * 1.4143f + 1.f;  // the light's box is 2 radius wide, snapped by a texel
  }
  return c;
}

float MeshCull::Extent(const std::string& model) {
  if (model.empty()) return 1.2f;  // the unit meshes fit in a sphere of radius 1.12
  const MeshModel* mm = MeshModels::Find(model);
  if (!mm) return -1;
  float extent = 0;
  for (const ModelPart& p : mm->parts)
    extent = std::max(extent, glm::length(p.position) + 1.2f * std::max({std::fabs(p.scale.x), std::fabs(p.scale.y),
                                                                         std::fabs(p.scale.z)}));
  return extent;
}

bool MeshCull::SphereMayShow(const Vec3& centre, float r, bool casts) const {
  if (!active) return true;
  bool inView = true;
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), centre) + p.w < -r) {
      inView = false;
      break;
    }
  if (inView) return true;
  if (!casts) return false;
  if (narrowed) return (lightBox && InLightBox(centre, r)) || (contactBox && InContactBox(centre, r));
  if (!shadows) return false;
  const Vec3 d = centre - shadowCentre;
  const Vec3 across = d - lightDir * glm::dot(d, lightDir);
  return glm::length(across) <= shadowReach + r;
}

void MeshCull::NarrowCasting(bool light, const Mat4& view, float radius, bool contact, const Vec3& centre,
                             float contactHalf, float low, float high) {
  narrowed = true;
  lightBox = light;
  lightView = view;
  lightRadius = radius;
  contactBox = contact;
  contactCentre = centre;
  contactRadius = contactHalf;
  contactLow = low;
  contactHigh = high;
}

bool MeshCull::InLightBox(const Vec3& centre, float r) const {
  const Vec4 p = lightView * Vec4(centre, 1);
  return std::fabs(p.x) <= lightRadius + r && std::fabs(p.y) <= lightRadius + r && -p.z >= 0.1f - r &&
         -p.z <= lightRadius * 6 + r;
}

bool MeshCull::InContactBox(const Vec3& centre, float r) const {
  return std::fabs(centre.x - contactCentre.x) <= contactRadius + r &&
         std::fabs(centre.z - contactCentre.z) <= contactRadius + r && centre.y + r >= contactLow &&
         centre.y - r <= contactHigh;
}

bool MeshCull::Keeps(const Mat4& world, const std::string& model, bool casts) const {
  if (!active) return true;
  const float extent = Extent(model);
  if (extent < 0) return true;
  const float scale = std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
  const float r = extent * scale;
  const Vec3 centre(world[3]);
  if (!std::isfinite(r) || !std::isfinite(centre.x + centre.y + centre.z)) return true;
  return SphereMayShow(centre, r, casts);
}

// MeshIndex -----------------------------------------------------------------------------------
namespace {
// How far a look may take a drawing from the pose it was binned by: a squash or stretch up to
// twice the size, a hop up to a metre (FxBursts stays within 1.35 and 0.45 m).
constexpr float kLookGrowth = 2.f, kLookReach = 1.f;
// Half the diagonal of a cell.
constexpr float kCellHalfDiagonal = MeshIndex::kCellSize * 0.8661f;
// Cell coordinates are packed in 21 bits each; further out (or bigger than a few cells) a
// renderer goes to the cell that is always visited.
constexpr int64_t kCellRange = 1 << 20;
constexpr float kMaxBinnedRadius = MeshIndex::kCellSize * 4;

int HighlightLayerOf(const Transform& t) {
  const int own = t.gameObject().layer();
  if (own != 0) return own & 31;
  const Transform* parent = t.parent();
  return parent ? (parent->gameObject().layer() & 31) : 0;
}
}  // namespace

MeshIndex::MeshIndex(Engine& e) : EngineSystem(e) {
  cells_.emplace_back();  // kLooseCell
  for (MeshRenderer* r : e.ActiveOfType<MeshRenderer>()) Add(r);
  changed_ = e.ActiveOfTypeChanged<MeshRenderer>().Subscribe([this](MeshRenderer* r, bool joined) {
    if (joined) Add(r);
    else Remove(r);
  });
}

// The engine frees its objects before its systems: nothing here may touch a transform any more.
MeshIndex::~MeshIndex() = default;

size_t MeshIndex::occupiedCells() const {
  size_t n = 0;
  for (size_t i = 1; i < cells_.size(); ++i) n += !cells_[i].entries.empty();
  return n;
}

void MeshIndex::Add(MeshRenderer* r) {
  uint32_t id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[id];
  e = Entry{};
  e.renderer = r;
  e.transform = &r->transform();
  e.order = r->creationOrder();
  e.layerSlot = kNone;
  auto [it, fresh] = byTransform_.try_emplace(e.transform, id);
  if (!fresh) {
    e.nextOnTransform = it->second;
    it->second = id;
  }
  byRenderer_[r] = id;
  // Watching queues the transform: it is binned by the next Gather, not inside the game's call
  // that enabled it.
  e.transform->SetWatched(true, Transform::kDrawWatch);
}

void MeshIndex::Remove(MeshRenderer* r) {
  auto found = byRenderer_.find(r);
  if (found == byRenderer_.end()) return;
  const uint32_t id = found->second;
  byRenderer_.erase(found);
  Entry& e = entries_[id];
  auto it = byTransform_.find(e.transform);
  if (it != byTransform_.end()) {
    if (it->second == id) {
      if (e.nextOnTransform == kNone) byTransform_.erase(it);
      else it->second = e.nextOnTransform;
    } else {
      for (uint32_t p = it->second; p != kNone; p = entries_[p].nextOnTransform)
        if (entries_[p].nextOnTransform == id) {
          entries_[p].nextOnTransform = e.nextOnTransform;
          break;
        }
    }
  }
  // A renderer leaves while its object is still alive (disabled, deactivated or queued for
  // destruction), so its transform can be let go of here; the parent may be gone already.
  e.transform->SetWatched(false, Transform::kDrawWatch);
  if (GameObject* p = e.parent.Get()) p->transform().SetWatched(false, Transform::kDrawWatch);
  Unbin(id);
  e = Entry{};
  free_.push_back(id);
}

uint32_t MeshIndex::CellFor(const Vec3& centre, float radius) {
  if (!std::isfinite(radius) || radius > kMaxBinnedRadius || !std::isfinite(centre.x + centre.y + centre.z))
    return kLooseCell;
  const float fx = std::floor(centre.x / kCellSize), fy = std::floor(centre.y / kCellSize),
              fz = std::floor(centre.z / kCellSize);
  const float range = static_cast<float>(kCellRange);
  if (std::fabs(fx) >= range || std::fabs(fy) >= range || std::fabs(fz) >= range) return kLooseCell;
  const auto ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy), iz = static_cast<int64_t>(fz);
  const uint64_t key = (static_cast<uint64_t>(ix + kCellRange) << 42) | (static_cast<uint64_t>(iy + kCellRange) << 21) |
                       static_cast<uint64_t>(iz + kCellRange);
  auto [it, fresh] = cellOf_.try_emplace(key, static_cast<uint32_t>(cells_.size()));
  if (fresh) {
    Cell& c = cells_.emplace_back();
    c.centre = (Vec3(fx, fy, fz) + Vec3(0.5f)) * kCellSize;
  }
  return it->second;
}

void MeshIndex::LeaveCell(Entry& e) {
  if (e.cell == kNone) return;
  Cell& c = cells_[e.cell];
  const uint32_t last = c.entries.back();
  c.entries[e.cellSlot] = last;
  entries_[last].cellSlot = e.cellSlot;
  c.entries.pop_back();
  if (c.entries.empty()) c.maxRadius = 0;
  e.cell = kNone;
}

void MeshIndex::Unbin(uint32_t id) {
  Entry& e = entries_[id];
  LeaveCell(e);
  LeaveLayer(e);
}

void MeshIndex::LeaveLayer(Entry& e) {
  if (e.layerSlot == kNone) return;
  std::vector<uint32_t>& list = layers_[e.layer];
  const uint32_t last = list.back();
  list[e.layerSlot] = last;
  entries_[last].layerSlot = e.layerSlot;
  list.pop_back();
  e.layerSlot = kNone;
}

void MeshIndex::Bin(uint32_t id) {
  Entry& e = entries_[id];
  // Binned by the transform's pose, not the drawn one: the look's room is in the cell test.
  const Mat4& world = e.transform->localToWorldMatrix();
  const float extent = MeshCull::Extent(e.renderer->model);
  const float scale = std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
  const float radius = extent * scale;
  const uint32_t cell = extent < 0 ? kLooseCell : CellFor(Vec3(world[3]), radius);
  if (cell != e.cell) {
    LeaveCell(e);
    Cell& c = cells_[cell];
    e.cell = cell;
    e.cellSlot = static_cast<uint32_t>(c.entries.size());
    c.entries.push_back(id);
  }
  if (cell != kLooseCell) cells_[cell].maxRadius = std::max(cells_[cell].maxRadius, radius);
  WatchParent(e);
  Relayer(id);
}

void MeshIndex::WatchParent(Entry& e) {
  Transform* p = e.transform->parent();
  GameObject* now = p ? &p->gameObject() : nullptr;
  GameObject* before = e.parent.Get();
  if (now == before) return;
  if (before) before->transform().SetWatched(false, Transform::kDrawWatch);
  e.parent = now;
  if (now) now->transform().SetWatched(true, Transform::kDrawWatch);
}

void MeshIndex::Relayer(uint32_t id) {
  Entry& e = entries_[id];
  const auto layer = static_cast<uint8_t>(HighlightLayerOf(*e.transform));
  if (e.layerSlot != kNone && layer == e.layer) return;
  LeaveLayer(e);
  e.layer = layer;
  e.layerSlot = static_cast<uint32_t>(layers_[layer].size());
  layers_[layer].push_back(id);
}

void MeshIndex::Refresh() {
  engine().TakeMovedWatched(moved_, Transform::kDrawWatch);
  for (Transform* t : moved_) {
    if (auto it = byTransform_.find(t); it != byTransform_.end())
      for (uint32_t id = it->second; id != kNone; id = entries_[id].nextOnTransform) Bin(id);
    // A renderer on the default layer goes by its parent's layer: a parent is watched for that,
    // and its children look again when it comes off the list.
    for (Transform* child : t->children())
      if (auto it = byTransform_.find(child); it != byTransform_.end())
        for (uint32_t id = it->second; id != kNone; id = entries_[id].nextOnTransform) Relayer(id);
  }
  moved_.clear();
}

void MeshIndex::Gather(const MeshCull& cull, std::vector<MeshRenderer*>& out) {
  Refresh();
  scratch_.clear();
  auto take = [&](const Cell& c) {
    for (uint32_t id : c.entries) scratch_.emplace_back(entries_[id].order, entries_[id].renderer);
  };
  take(cells_[kLooseCell]);
  for (size_t i = 1; i < cells_.size(); ++i) {
    const Cell& c = cells_[i];
    if (c.entries.empty()) continue;
    if (cull.SphereMayShow(c.centre, kCellHalfDiagonal + kLookGrowth * c.maxRadius + kLookReach, true)) take(c);
  }
  // The engine's order, so the picture does not depend on where things are binned.
  std::sort(scratch_.begin(), scratch_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  out.clear();
  out.reserve(scratch_.size());
  for (const auto& [order, r] : scratch_) out.push_back(r);
}

void MeshIndex::OnLayers(uint32_t layers, std::vector<MeshRenderer*>& out) const {
  out.clear();
  std::vector<std::pair<uint64_t, MeshRenderer*>> found;
  for (int l = 0; l < 32; ++l)
    if ((layers >> l) & 1u)
      for (uint32_t id : layers_[static_cast<size_t>(l)]) found.emplace_back(entries_[id].order, entries_[id].renderer);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, r] : found) out.push_back(r);
}

}  // namespace junk::render
