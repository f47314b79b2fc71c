// The furniture models: every kind builds in both materials as a piece of drawn parts that
// stands on the floor inside the footprint the rooms plan for, the two materials look
// different, parts of one colour share a material, and unknown names fall back to a sofa.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/gfx/mesh_renderer.h"
#include "game/prefabs/furniture_prefabs.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

using prefabs::FurnitureKind;

struct FurnitureBox {
  Vec3 lo{1e9f}, hi{-1e9f};
};

// The world box of a primitive part: the unit mesh's corners through its matrix, and for a
// sphere its exact ellipsoid extent (a corner of a turned leaf would stick out too far).
void AddPart(const MeshRenderer& r, FurnitureBox& box) {
  const Mat4& m = r.transform().localToWorldMatrix();
  const Vec3 centre(m[3]);
  if (r.mesh == MeshKind::Sphere) {
    for (int i = 0; i < 3; ++i) {
      const float reach = 0.5f * std::sqrt(m[0][i] * m[0][i] + m[1][i] * m[1][i] + m[2][i] * m[2][i]);
      box.lo[i] = std::min(box.lo[i], centre[i] - reach);
      box.hi[i] = std::max(box.hi[i], centre[i] + reach);
    }
    return;
  }
  Vec3 half(0.5f);
  if (r.mesh == MeshKind::Cylinder || r.mesh == MeshKind::Capsule) half.y = 1;
  if (r.mesh == MeshKind::Quad) half.z = 0;
  if (r.mesh == MeshKind::Ring) half.y = 0;
  for (int c = 0; c < 8; ++c) {
    const Vec3 corner((c & 1 ? 1 : -1) * half.x, (c & 2 ? 1 : -1) * half.y, (c & 4 ? 1 : -1) * half.z);
    const Vec3 w = Vec3(m * Vec4(corner, 1));
    box.lo = glm::min(box.lo, w);
    box.hi = glm::max(box.hi, w);
  }
}

class Furniture : public EngineTest {
 protected:
  std::vector<MeshRenderer*> Renderers(GameObject* root) { return root->GetComponentsInChildren<MeshRenderer>(true); }
  FurnitureBox Bounds(GameObject* root) {
    FurnitureBox box;
    for (MeshRenderer* r : Renderers(root)) AddPart(*r, box);
    return box;
  }
  // The colours a piece is drawn in, with how many parts wear each.
  std::map<std::tuple<float, float, float>, int> Colours(GameObject* root) {
    std::map<std::tuple<float, float, float>, int> colours;
    for (MeshRenderer* r : Renderers(root)) {
      const Color c = r->EffectiveColor(MaterialProps::kColor);
      ++colours[{c.r, c.g, c.b}];
    }
    return colours;
  }
};

// The floor space each kind was planned with (width x depth); a model may not spread past it.
struct Footprint {
  const char* name;
  float width, depth, tallest;
};
constexpr Footprint kFootprints[] = {
    {"sofa", 2.2f, 0.9f, 1.0f},  {"armchair", 1.0f, 0.9f, 1.0f}, {"table", 1.6f, 0.9f, 1.1f},
    {"chair", 0.5f, 0.5f, 1.0f}, {"lamp", 0.4f, 0.4f, 1.7f},     {"bed", 1.6f, 2.1f, 1.2f},
    {"shelf", 1.2f, 0.4f, 1.9f}, {"plant", 0.6f, 0.6f, 1.3f},    {"rug", 2.0f, 1.4f, 0.05f},
    {"tv", 1.4f, 0.45f, 1.3f},   {"wardrobe", 1.4f, 0.6f, 2.2f}, {"desk", 1.3f, 0.7f, 1.1f},
    {"bathtub", 1.8f, 0.8f, 0.9f}, {"fridge", 0.7f, 0.65f, 1.9f}, {"counter", 1.65f, 0.65f, 1.2f},
};

TEST_F(Furniture, EveryKindStandsOnTheFloorWithinItsFootprintInBothMaterials) {
  ASSERT_EQ(std::size(kFootprints), static_cast<size_t>(FurnitureKind::Count)) << "every kind has its footprint";
  constexpr float kSlack = 0.04f;
  for (const Footprint& f : kFootprints) {
    const auto kind = prefabs::FurnitureKindByName(f.name);
    ASSERT_TRUE(kind) << f.name;
    EXPECT_EQ(prefabs::FurnitureName(*kind), f.name);
    for (int material : {0, 1}) {
      SCOPED_TRACE(std::string(f.name) + " in material " + std::to_string(material));
      GameObject* root = prefabs::MakeFurniture(E(), nullptr, *kind, material);
      const std::vector<MeshRenderer*> parts = Renderers(root);
      EXPECT_GE(parts.size(), 8u) << "a recognisable model has more than a few parts";
      EXPECT_LE(parts.size(), 26u) << "a piece stays cheap to draw";
      for (MeshRenderer* r : parts) {
        EXPECT_TRUE(r->sharedMaterial) << r->gameObject().name();
        EXPECT_TRUE(r->gameObject().activeInHierarchy()) << r->gameObject().name();
      }
      const FurnitureBox b = Bounds(root);
      EXPECT_NEAR(b.lo.y, 0, 0.02f) << "stands on the floor";
      EXPECT_LE(b.hi.y, f.tallest);
      EXPECT_GE(b.lo.x, -f.width / 2 - kSlack);
      EXPECT_LE(b.hi.x, f.width / 2 + kSlack);
      EXPECT_GE(b.lo.z, -f.depth / 2 - kSlack);
      EXPECT_LE(b.hi.z, f.depth / 2 + kSlack);
      // It fills its footprint (a model that shrank would leave a hole in the room) ...
      EXPECT_GE(b.hi.x - b.lo.x, f.width * 0.85f);
      EXPECT_GE(b.hi.z - b.lo.z, f.depth * 0.85f);
      // ... and the size it reports for placing it holds it.
      const Vec3 size = prefabs::FurnitureSize(*kind);
      EXPECT_LE(b.hi.y, size.y + kSlack);
      EXPECT_LE(b.hi.x - b.lo.x, size.x + 2 * kSlack);
      EXPECT_LE(b.hi.z - b.lo.z, size.z + 2 * kSlack);
      E().DestroyImmediate(root);
    }
  }
}

TEST_F(Furniture, TheDesignerMaterialRepaintsEveryPiece) {
  for (int k = 0; k < static_cast<int>(FurnitureKind::Count); ++k) {
    const auto kind = static_cast<FurnitureKind>(k);
    SCOPED_TRACE(std::string(prefabs::FurnitureName(kind)));
    GameObject* fresh = prefabs::MakeFurniture(E(), nullptr, kind, 0);
    GameObject* designer = prefabs::MakeFurniture(E(), nullptr, kind, 1);
    const auto a = Colours(fresh), b = Colours(designer);
    EXPECT_NE(a, b);
    // The colour most of the piece wears changes, not only a detail.
    auto most = [](const auto& colours) {
      return std::max_element(colours.begin(), colours.end(), [](auto& x, auto& y) { return x.second < y.second; })
          ->first;
    };
    EXPECT_NE(most(a), most(b));
    EXPECT_GE(b.size(), 3u) << "a piece is more than one colour";
    // The same shape: only the paint differs.
    EXPECT_EQ(Renderers(fresh).size(), Renderers(designer).size());
  }
}

TEST_F(Furniture, PartsOfOneColourShareAMaterial) {
  std::map<std::tuple<float, float, float, float>, std::set<const Material*>> byLook;
  size_t parts = 0;
  for (int k = 0; k < static_cast<int>(FurnitureKind::Count); ++k)
    for (int material : {0, 1}) {
      GameObject* root = prefabs::MakeFurniture(E(), nullptr, static_cast<FurnitureKind>(k), material);
      for (MeshRenderer* r : Renderers(root)) {
        EXPECT_TRUE(r->propertyOverrides().empty()) << "an override keeps a part out of its batch";
        const Material& m = *r->sharedMaterial;
        const Color c = m.color(), glow = m.GetColor(MaterialProps::kEmission);
        byLook[{c.r, c.g, c.b, glow.r}].insert(&m);
        ++parts;
      }
    }
  for (const auto& [look, materials] : byLook) EXPECT_EQ(materials.size(), 1u);
  EXPECT_LT(byLook.size() * 5, parts) << "the pieces draw in far fewer materials than parts";
}

TEST_F(Furniture, UnknownKindsAndMaterialsFallBack) {
  EXPECT_FALSE(prefabs::FurnitureKindByName("piano"));
  EXPECT_FALSE(prefabs::FurnitureKindByName(""));
  EXPECT_FALSE(prefabs::FurnitureKindByName("Sofa")) << "names are exact";
  prefabs::RegisterFurniturePrefabs(E());
  struct Case {
    const char* params;
    const char* builds;
    int looksLikeMaterial;
  } cases[] = {
      {R"({"kind": "bed", "material": 1})", "bed", 1},
      {R"({"kind": "piano"})", "sofa", 0},
      {R"({"kind": 7, "material": "gold"})", "sofa", 0},
      {R"({})", "sofa", 0},
      {R"({"kind": "lamp", "material": 9})", "lamp", 0},
      {R"({"kind": "lamp", "material": -1})", "lamp", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    GameObject* built = E().Instantiate("Furniture", nlohmann::json::parse(c.params));
    ASSERT_TRUE(built);
    EXPECT_EQ(built->name(), std::string("Furniture_") + c.builds);
    const auto kind = *prefabs::FurnitureKindByName(c.builds);
    GameObject* expected = prefabs::MakeFurniture(E(), nullptr, kind, c.looksLikeMaterial);
    EXPECT_EQ(Colours(built), Colours(expected));
    E().DestroyImmediate(built);
    E().DestroyImmediate(expected);
  }
  EXPECT_EQ(prefabs::FurnitureName(FurnitureKind::Count), "sofa");
}

}  // namespace
}  // namespace junk::test
