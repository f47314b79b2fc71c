// MeshRenderer: material lookup and property overrides.
#include "engine/gfx/mesh_renderer.h"

#include <cctype>

#include <glm/gtc/matrix_transform.hpp>

namespace junk {

namespace {
// Translates mesh kinds to and from their content names and works out the colours, floats and
// matrix a renderer draws with. Both name functions use a kind's number as its index here, so the
// order must match MeshKind. Property lookups try the renderer's overrides first, then its
// material, then a fallback.
constexpr const char* kKindNames[] = {"box", "sphere", "cylinder", "capsule", "quad", "ring"};
}

const char* MeshKindName(MeshKind k) {
  auto i = static_cast<size_t>(k);
  return i < std::size(kKindNames) ? kKindNames[i] : "unknown";
}

bool ParseMeshKind(const std::string& name, MeshKind& out) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "cube") lower = "box";
  for (size_t i = 0; i < std::size(kKindNames); ++i) {
    if (lower == kKindNames[i]) {
      out = static_cast<MeshKind>(i);
      return true;
    }
  }
  return false;
}

Material& MeshRenderer::material() {
  if (!sharedMaterial) {
    sharedMaterial = Material::Create("Default");
    // A material made here is already private, so the copy below is skipped.
    ownsMaterial_ = true;
  }
  if (!ownsMaterial_) {
    sharedMaterial = sharedMaterial->Copy();
    ownsMaterial_ = true;
  }
  return *sharedMaterial;
}

Color MeshRenderer::EffectiveColor(const std::string& name) const {
  if (auto c = overrides_.FindColor(name)) return *c;
  if (sharedMaterial) return sharedMaterial->GetColor(name);
  return DefaultColorFor(name);
}

float MeshRenderer::EffectiveFloat(const std::string& name, float fallback) const {
  if (auto f = overrides_.FindFloat(name)) return *f;
  if (sharedMaterial) return sharedMaterial->GetFloat(name, fallback);
  return fallback;
}

bool MeshRenderer::transparent() const {
  return sharedMaterial && sharedMaterial->renderMode() == RenderMode::Transparent;
}

Mat4 MeshRenderer::DrawMatrix() const {
  const Mat4& world = transform().localToWorldMatrix();
  if (lookScale == Vec3(1, 1, 1) && lookOffset == Vec3(0, 0, 0)) return world;
  Mat4 m = glm::scale(world, lookScale);
  // The scale above multiplies on the right and so acts on the object's own axes; adding to the
  // translation column instead keeps the offset in world units, whatever the rotation.
  m[3] += Vec4(lookOffset, 0);
  return m;
}

}  // namespace junk
