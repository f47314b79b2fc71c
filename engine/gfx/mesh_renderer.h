// MeshRenderer: draws a primitive mesh (box, sphere, cylinder, capsule, quad, ring) or a
// composed model from MeshModels, with a shared material and per-renderer overrides.
//
// Primitive sizes (in local units before the transform's scale): box 1x1x1, sphere
// diameter 1, cylinder and capsule diameter 1 and height 2 along Y, quad 1x1 in the XY plane
// facing -Z, ring: a flat annulus in the XZ plane, outer diameter 1, inner 0.8.
#pragma once
#include <string>

#include "engine/core/engine.h"
#include "engine/gfx/material.h"

namespace junk {

enum class MeshKind : uint8_t { Box, Sphere, Cylinder, Capsule, Quad, Ring, Count };

/// The name a kind is known by in content ("box", "sphere"...).
const char* MeshKindName(MeshKind k);
/// Parses a kind name (case-insensitive); false for an unknown one.
bool ParseMeshKind(const std::string& name, MeshKind& out);

class MeshRenderer : public Copyable<MeshRenderer> {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(MeshKind kind, MaterialPtr material = nullptr) : mesh(kind), sharedMaterial(std::move(material)) {}

  MeshKind mesh = MeshKind::Box;
  /// A MeshModels name; when set it is drawn instead of `mesh`.
  std::string model;
  /// Shared with every renderer that uses it: changing it changes them all.
  MaterialPtr sharedMaterial;
  bool castShadows = true;
  bool receiveShadows = true;
  /// A look's squash and hop on top of the transform (a frag coming loose, a coin taken):
  /// scale on the object's own axes, then an offset in world units. Only drawing reads it,
  /// so colliders keep their size and a look never changes how the game plays.
  Vec3 lookScale{1, 1, 1};
  Vec3 lookOffset{0, 0, 0};
  /// The matrix it is drawn with: the transform's, with the look applied.
  Mat4 DrawMatrix() const;

  /// This renderer's own material: copies the shared one on first use (so later changes
  /// touch only this renderer) and returns the copy.
  Material& material();

  /// Overrides one property for this renderer only, like a property block.
  void SetPropertyColor(const std::string& name, const Color& c) { overrides_.SetColor(name, c); }
  void SetPropertyFloat(const std::string& name, float v) { overrides_.SetFloat(name, v); }
  void ClearPropertyOverrides() { overrides_.Clear(); }
  const PropertySet& propertyOverrides() const { return overrides_; }

  /// The colour the renderer draws with: override, else material, else the default.
  Color EffectiveColor(const std::string& name) const;
  float EffectiveFloat(const std::string& name, float fallback = 0) const;
  /// Whether it is drawn with blending (the material's mode, opaque without a material).
  bool transparent() const;

 private:
  PropertySet overrides_;
  bool ownsMaterial_ = false;
};

}  // namespace junk
