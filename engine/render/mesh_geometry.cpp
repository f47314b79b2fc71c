// Primitive meshes. Triangles wind counter-clockwise seen from outside in a right-handed
// frame; the renderer draws without face culling, so winding only matters to nobody.
#include "engine/render/mesh_geometry.h"

#include <cmath>

namespace junk::render {

namespace {

// Builds the vertex and index lists of the primitive meshes on the CPU. BuildMesh picks the
// function for a kind, and that function fills a Builder, whose Vertex appends six floats and
// returns the new index for Tri and Quad to refer to, so vertices go in before the faces that use
// them. Round solids hand a profile to Revolve, and the cylinder closes its ends with Disc.
// Positions are repeated where normals differ, so the box has 24 vertices rather than 8.
struct Builder {
  MeshData m;
  uint32_t Vertex(Vec3 p, Vec3 n) {
    m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    return static_cast<uint32_t>(m.vertexCount() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
};

MeshData Box() {
  Builder b;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Two axes spanning the face.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    // With v = n x u, the product u x v gives n back, which makes the corner order below
    // counter-clockwise from outside. For n = +X, u is +Y and v is +Z. The test on n.y above keeps
    // u from being parallel to n.
    Vec3 v = glm::cross(n, u);
    Vec3 c = n * 0.5f;
    uint32_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n);
    uint32_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n);
    uint32_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n);
    uint32_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n);
    b.Quad(i0, i1, i2, i3);
  }
  return b.m;
}

/// A surface of revolution around Y: rings of (radius, y, normal) from bottom to top.
struct Profile {
  float r, y;
  Vec2 n;  // radial and vertical components of the normal
};

// Appends to whatever the builder already holds; base moves the new indices past the earlier
// vertices. Each ring repeats its first position at its end, so 24 segments give 25 vertices a
// ring and no face has to wrap an index. The sphere's 17 rings make 425 vertices.
void Revolve(Builder& b, const std::vector<Profile>& rings, int segments) {
  uint32_t base = static_cast<uint32_t>(b.m.vertexCount());
  for (const Profile& p : rings) {
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float c = std::cos(a), sn = std::sin(a);
      // The tiny offset keeps normalize from dividing by zero if a profile carries a zero normal.
      b.Vertex({p.r * c, p.y, p.r * sn}, glm::normalize(Vec3(p.n.x * c, p.n.y, p.n.x * sn) + Vec3(1e-9f)));
    }
  }
  const uint32_t stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r + 1 < rings.size(); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      uint32_t a = base + r * stride + s, c = a + stride;
      b.Quad(a, c, c + 1, a + 1);
    }
}

void Disc(Builder& b, float y, float radius, float ny, int segments) {
  uint32_t centre = b.Vertex({0, y, 0}, {0, ny, 0});
  uint32_t first = static_cast<uint32_t>(b.m.vertexCount());
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    b.Vertex({radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) b.Tri(centre, first + s + 1, first + s);
}

std::vector<Profile> Hemisphere(float radius, float yCentre, bool top, int steps) {
  std::vector<Profile> out;
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    // The bottom half runs from -90 to 0 degrees and the top from 0 to 90, so both lists go
    // upwards and can be joined end to end.
    float phi = top ? t * kPi / 2 : -kPi / 2 + t * kPi / 2;
    out.push_back({radius * std::cos(phi), yCentre + radius * std::sin(phi), {std::cos(phi), std::sin(phi)}});
  }
  return out;
}

MeshData Sphere() {
  Builder b;
  std::vector<Profile> rings;
  const int steps = 16;
  for (int i = 0; i <= steps; ++i) {
    float phi = -kPi / 2 + kPi * static_cast<float>(i) / steps;
    rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}});
  }
  Revolve(b, rings, 24);
  return b.m;
}

MeshData Cylinder() {
  Builder b;
  Revolve(b, {{0.5f, -1, {1, 0}}, {0.5f, 1, {1, 0}}}, 24);
  Disc(b, 1, 0.5f, 1, 24);
  Disc(b, -1, 0.5f, -1, 24);
  return b.m;
}

MeshData Capsule() {
  Builder b;
  std::vector<Profile> rings = Hemisphere(0.5f, -0.5f, false, 8);
  std::vector<Profile> top = Hemisphere(0.5f, 0.5f, true, 8);
  // After the join the two equator rings, at y -0.5 and 0.5, are neighbours, so Revolve's band
  // between them becomes the straight side of the capsule.
  rings.insert(rings.end(), top.begin(), top.end());
  Revolve(b, rings, 24);
  return b.m;
}

MeshData QuadMesh() {
  Builder b;
  Vec3 n{0, 0, -1};
  uint32_t a = b.Vertex({-0.5f, -0.5f, 0}, n), c = b.Vertex({0.5f, -0.5f, 0}, n);
  uint32_t d = b.Vertex({0.5f, 0.5f, 0}, n), e = b.Vertex({-0.5f, 0.5f, 0}, n);
  b.Quad(a, c, d, e);
  return b.m;
}

MeshData Ring() {
  Builder b;
  const int segments = 48;
  uint32_t first = static_cast<uint32_t>(b.m.vertexCount());
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * static_cast<float>(s) / segments;
    Vec2 d{std::cos(a), std::sin(a)};
    b.Vertex({0.4f * d.x, 0, 0.4f * d.y}, {0, 1, 0});
    b.Vertex({0.5f * d.x, 0, 0.5f * d.y}, {0, 1, 0});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    uint32_t i = first + s * 2;
    b.Quad(i, i + 2, i + 3, i + 1);
  }
  return b.m;
}

}  // namespace

// Count and values outside the enum end at the box, so the caller gets a drawable mesh in every
// case.
MeshData BuildMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box: return Box();
    case MeshKind::Sphere: return Sphere();
    case MeshKind::Cylinder: return Cylinder();
    case MeshKind::Capsule: return Capsule();
    case MeshKind::Quad: return QuadMesh();
    case MeshKind::Ring: return Ring();
    case MeshKind::Count: break;
  }
  return Box();
}

}  // namespace junk::render
