// Vertex data of the primitive meshes (positions and normals), built on the CPU once.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/gfx/mesh_renderer.h"

namespace junk::render {

struct MeshData {
  std::vector<float> vertices;  // x y z nx ny nz per vertex
  std::vector<uint32_t> indices;
  size_t vertexCount() const { return vertices.size() / 6; }
};

/// The mesh of a primitive kind, sized as MeshRenderer describes.
MeshData BuildMesh(MeshKind kind);

}  // namespace junk::render
