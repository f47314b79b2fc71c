#include "game/prefabs/furniture_prefabs.h"

#include <array>
#include <string>

#include "game/prefabs/prefab_util.h"

namespace junk::prefabs {

namespace {

struct Piece {
  std::string_view name;
  Vec3 size;  // width, height, depth in metres
  Color color[2];
};

const std::array<Piece, static_cast<size_t>(FurnitureKind::Count)>& Pieces() {
  static const std::array<Piece, static_cast<size_t>(FurnitureKind::Count)> pieces{{
      {"sofa", {2.2f, 0.9f, 0.9f}, {Color::Hex(0x5b7fbdff), Color::Hex(0xd9735bff)}},
      {"armchair", {1.0f, 0.9f, 0.9f}, {Color::Hex(0x5b7fbdff), Color::Hex(0xd9735bff)}},
      {"table", {1.6f, 0.75f, 0.9f}, {Color::Hex(0xb98a5aff), Color::Hex(0x8a5a3cff)}},
      {"chair", {0.5f, 0.95f, 0.5f}, {Color::Hex(0xb98a5aff), Color::Hex(0x8a5a3cff)}},
      {"lamp", {0.4f, 1.6f, 0.4f}, {Color::Hex(0xf2d27aff), Color::Hex(0xe8e8e8ff)}},
      {"bed", {1.6f, 0.6f, 2.1f}, {Color::Hex(0x7fb3d5ff), Color::Hex(0xc39bd3ff)}},
      {"shelf", {1.2f, 1.8f, 0.4f}, {Color::Hex(0xb98a5aff), Color::Hex(0x8a5a3cff)}},
      {"plant", {0.6f, 1.2f, 0.6f}, {Color::Hex(0x58b368ff), Color::Hex(0x3f8f4fff)}},
      {"rug", {2.0f, 0.03f, 1.4f}, {Color::Hex(0xe0b45cff), Color::Hex(0x9b59b6ff)}},
      {"tv", {1.4f, 1.2f, 0.45f}, {Color::Hex(0x2c2c34ff), Color::Hex(0x2c2c34ff)}},
      {"wardrobe", {1.4f, 2.1f, 0.6f}, {Color::Hex(0xd8c3a5ff), Color::Hex(0x8a5a3cff)}},
      {"desk", {1.3f, 0.75f, 0.7f}, {Color::Hex(0xd8c3a5ff), Color::Hex(0x8a5a3cff)}},
  }};
  return pieces;
}

}  // namespace

std::string_view FurnitureName(FurnitureKind kind) {
  const size_t i = static_cast<size_t>(kind);
  return i < Pieces().size() ? Pieces()[i].name : std::string_view("sofa");
}

std::optional<FurnitureKind> FurnitureKindByName(std::string_view name) {
  for (size_t i = 0; i < Pieces().size(); ++i)
    if (Pieces()[i].name == name) return static_cast<FurnitureKind>(i);
  return std::nullopt;
}

GameObject* MakeFurniture(Engine& e, Transform* parent, FurnitureKind kind, int material) {
  const size_t i = static_cast<size_t>(kind) < Pieces().size() ? static_cast<size_t>(kind) : 0;
  const Piece& piece = Pieces()[i];
  const int m = material == 1 ? 1 : 0;
  GameObject* root = e.CreateObject(std::string("Furniture_") + std::string(piece.name), parent);
  const MaterialPtr mat = SharedMaterial(e, "Furniture_" + std::string(piece.name) + std::to_string(m), piece.color[m]);
  Part(e, &root->transform(), "Body", MeshKind::Box, {0, piece.size.y / 2, 0}, piece.size, mat);
  return root;
}

void RegisterFurniturePrefabs(Engine& e) {
  e.RegisterPrefab("Furniture", [&e](Transform* parent, const nlohmann::json& p) {
    const FurnitureKind kind = FurnitureKindByName(Param<std::string>(p, "kind", "sofa")).value_or(FurnitureKind::Sofa);
    return MakeFurniture(e, parent, kind, Param<int>(p, "material", 0));
  });
}

}  // namespace junk::prefabs
