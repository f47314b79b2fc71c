// Furniture for the decoration stage and the house: low-poly pieces built from the engine's
// meshes, each standing on its local origin (y = 0 is the floor) and facing +z, coloured in the
// palette of a material (0 the free one, 1 the designer one).
#pragma once
#include <optional>
#include <string_view>

#include "engine/core/engine.h"

namespace junk::prefabs {

enum class FurnitureKind {
  Sofa,
  Armchair,
  Table,
  Chair,
  Lamp,
  Bed,
  Shelf,
  Plant,
  Rug,
  Tv,
  Wardrobe,
  Desk,
  Bathtub,
  Fridge,
  Counter,
  Count
};

/// "sofa", "armchair", "table", "chair", "lamp", "bed", "shelf", "plant", "rug", "tv",
/// "wardrobe", "desk", "bathtub", "fridge", "counter" (a kitchen counter with its sink and hob).
std::string_view FurnitureName(FurnitureKind kind);
std::optional<FurnitureKind> FurnitureKindByName(std::string_view name);

/// The box a piece stays within: width (x), height (y) and depth (z) in metres, centred on its
/// origin in x and z and standing on y = 0.
Vec3 FurnitureSize(FurnitureKind kind);

/// Builds one piece under `parent` (at its origin) and returns its root. Every part is a
/// renderer under the root, so a spot can hide and show the whole piece.
GameObject* MakeFurniture(Engine& e, Transform* parent, FurnitureKind kind, int material);

/// Registers "Furniture": params "kind" (a name above, default "sofa") and "material" (0 or 1).
void RegisterFurniturePrefabs(Engine& e);

}  // namespace junk::prefabs
