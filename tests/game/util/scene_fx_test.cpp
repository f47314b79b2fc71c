// Per-scene fog, random materials per child and particle bursts from animation events.
#include <gtest/gtest.h>

#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/render_settings.h"
#include "game/util/fog_handler.h"
#include "game/util/particle_spawn_from_anim.h"
#include "game/util/random_materials_setter.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

using SceneFxTest = EngineTest;

// The settings list starts at scene 1: scene n uses entry n - 1. Scene 0 lies before the list and
// scene 4 behind its three entries, so both switch the fog off.
TEST_F(SceneFxTest, FogFollowsTheLoadedScenesListIndex) {
  std::vector<std::string> names = {"Main", "Level_1", "Level_2", "Level_3", "Level_4"};
  E().scenes().SetSceneList(names);
  // The scenes are empty, as only the load itself matters to the handler.
  for (auto& n : names) E().scenes().RegisterBuilder(n, [](Scene&) {});
  auto* fog = Make("fog")->AddComponent<FogHandler>();
  // In each row the end distance is ten times the start distance, which the check below uses
  // instead of a column of its own.
  fog->fogSettings = {{Color(1, 0, 0), 1, 5, 50}, {Color(0, 1, 0), 2, 6, 60}, {Color(0, 0, 1), 3, 7, 70}};
  Frames(1);  // Start subscribes
  RenderSettings& rs = E().Get<RenderSettings>();
  struct Case {
    int index;
    bool fogOn;
    float start;
  } cases[] = {{0, false, 0}, {1, true, 5}, {3, true, 7}, {4, false, 0}, {2, true, 6}};
  for (const Case& c : cases) {
    rs.fog = !c.fogOn;  // make sure the handler decides
    E().scenes().LoadSceneAsync(c.index);
    // The load is asynchronous, so its result can only be read after frames have passed.
    Frames(2);
    EXPECT_EQ(rs.fog, c.fogOn) << "index " << c.index;
    if (c.fogOn) {
      EXPECT_FLOAT_EQ(rs.fogStartDistance, c.start);
      EXPECT_FLOAT_EQ(rs.fogEndDistance, c.start * 10);
    }
  }
}

TEST_F(SceneFxTest, EveryChildGetsOneOfTheMaterials) {
  auto* setter = Make("pile")->AddComponent<RandomMaterialsSeter>();
  setter->randMaterials = {std::make_shared<Material>("rust"), std::make_shared<Material>("paint")};
  // The children are added before the first frame, since that is when the materials are handed
  // out.
  for (int i = 0; i < 40; ++i) Make("junk", &setter->transform())->AddComponent<MeshRenderer>(MeshKind::Box);
  Frames(1);
  int rust = 0;
  for (Transform* c : setter->transform().children()) {
    auto* r = c->gameObject().GetComponent<MeshRenderer>();
    ASSERT_TRUE(r->sharedMaterial == setter->randMaterials[0] || r->sharedMaterial == setter->randMaterials[1]);
    rust += r->sharedMaterial == setter->randMaterials[0];
  }
  // About 20 of 40 are expected. One pick shared by all would give 0 or 40, and the wide bounds
  // leave room for chance.
  EXPECT_GT(rust, 5) << "independent picks, not one for all";
  EXPECT_LT(rust, 35);
}

TEST_F(SceneFxTest, AnimationEventsPlayTheirParticleSystem) {
  auto* fx = Make("wheel")->AddComponent<ParticleSpawnFromAnim>();
  GameObject* dustObj = Make("dust");
  dustObj->SetActive(false);  // authored with play-on-awake off
  auto* dust = dustObj->AddComponent<ParticleSystem>();
  dust->playOnAwake = false;
  dustObj->SetActive(true);
  // The number passed by the event is an index into this list, and unset entries are allowed.
  fx->particles = {nullptr, dust};
  fx->Proceed(0);  // unset entry: nothing
  fx->Proceed(5);  // out of range: nothing
  EXPECT_FALSE(dust->isPlaying());
  fx->Proceed(1);
  EXPECT_TRUE(dust->isPlaying());
}

}  // namespace
}  // namespace junk::test
