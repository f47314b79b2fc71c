// The renderer's index of mesh renderers (MeshIndex): what it hands the gather, after the exact
// test, is what a scan of every renderer would keep, in the same order, however things move,
// come and go; and it does not hand over what stands far out of view. No window is needed.
#include <gtest/gtest.h>

#include <random>

#include "engine/camera/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/render_settings.h"
#include "engine/input/input.h"
#include "engine/render/draw_index.h"
#include "tests/support/probe.h"

namespace junk::render {
namespace {

class MeshIndexTest : public test::EngineTest {
 protected:
  void SetUp() override {
    E().Get<Input>().SetScreenSize(kW, kH);
    camera = Make("Main Camera")->AddComponent<Camera>();
    camera->gameObject().setTag("MainCamera");
    sun = Make("Sun")->AddComponent<Light>();
    sun->transform().setEulerAngles({50, -30, 0});
    Look({0, 14, -16}, {0, 0, 8});
  }
  void Look(Vec3 from, Vec3 at) {
    camera->transform().setPosition(from);
    camera->transform().LookAt(at);
  }
  MeshCull Cull() { return MeshCull::For(*camera, kW, kH, E().Get<RenderSettings>(), sun->shadows ? sun : nullptr); }
  MeshRenderer* Box(Vec3 at, float size = 0.3f, Transform* parent = nullptr) {
    GameObject* go = Make("box", parent);
    go->transform().setPosition(at);
    go->transform().setLocalScale(Vec3(size));
    return go->AddComponent<MeshRenderer>(MeshKind::Box, nullptr);
  }
  static std::vector<MeshRenderer*> Kept(const MeshCull& cull, const std::vector<MeshRenderer*>& from) {
    std::vector<MeshRenderer*> out;
    for (MeshRenderer* r : from)
      if (cull.Keeps(r->DrawMatrix(), r->model, r->castShadows)) out.push_back(r);
    return out;
  }
  /// The index's answer after the exact test, next to the scan's.
  void ExpectSameAsScan(const std::string& when, bool narrowed = false) {
    MeshCull cull = Cull();
    if (narrowed) {
      // The maps' own boxes, as a frame works them out: around the ground ahead of the camera.
      const Vec3 ground = camera->transform().position() * Vec3(1, 0, 1) + Vec3(0, 0, 10);
      const Mat4 lightView = glm::lookAt(ground - sun->direction() * 60.f, ground, Vec3(0, 1, 0));
      cull.NarrowCasting(sun->shadows, lightView, 20, true, ground, 20, -20, 60);
    }
    std::vector<MeshRenderer*> gathered;
    E().Get<MeshIndex>().Gather(cull, gathered);
    EXPECT_EQ(Kept(cull, gathered), Kept(cull, E().ActiveOfType<MeshRenderer>())) << when;
  }

  static constexpr int kW = 540, kH = 960;
  Camera* camera = nullptr;
  Light* sun = nullptr;
};

TEST_F(MeshIndexTest, KeepsWhatAScanKeepsThroughMovesAndChanges) {
  std::mt19937 rng(11);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  std::vector<Ref<MeshRenderer>> made;
  auto any = [&]() -> MeshRenderer* {
    return made.empty() ? nullptr : made[std::uniform_int_distribution<size_t>(0, made.size() - 1)(rng)].Get();
  };
  for (int i = 0; i < 400; ++i) made.emplace_back(Box({uni(-150, 150), uni(0, 4), uni(-150, 150)}, uni(0.1f, 3)));
  // Some on parents (a wreck's plates), some composed models, one huge slab.
  for (int i = 0; i < 60; ++i) {
    MeshRenderer* parent = any();
    if (parent) made.emplace_back(Box(parent->transform().position() + Vec3(uni(-2, 2), 0, uni(-2, 2)), 0.3f,
                                       &parent->transform()));
  }
  for (int i = 0; i < 10; ++i) any()->model = "Car";
  made.emplace_back(Box({0, -0.5f, 0}, 300));
  ExpectSameAsScan("at the start");

  for (int round = 0; round < 60 && !HasFailure(); ++round) {
    for (int k = 0; k < 25; ++k) {
      MeshRenderer* r = any();
      if (!r) continue;
      switch (rng() % 9) {
        case 0: r->transform().setPosition({uni(-150, 150), uni(0, 4), uni(-150, 150)}); break;
        case 1: r->transform().setLocalScale(Vec3(uni(0.1f, 5))); break;
        case 2: r->setEnabled(!r->enabled()); break;
        case 3: r->gameObject().SetActive(!r->gameObject().activeSelf()); break;
        case 4:
          // Looks stay within what the index leaves room for.
          r->lookScale = Vec3(uni(0.6f, 1.4f));
          r->lookOffset = Vec3(0, uni(0, 0.5f), 0);
          break;
        case 5: r->castShadows = !r->castShadows; break;
        case 6:
          if (rng() % 4 == 0) E().Destroy(&r->gameObject());
          break;
        case 7: {
          MeshRenderer* p = any();
          if (p && !p->transform().IsChildOf(&r->transform())) r->transform().SetParent(&p->transform());
          break;
        }
        default: made.emplace_back(Box({uni(-150, 150), uni(0, 4), uni(-150, 150)})); break;
      }
    }
    if (round % 3 == 0) Frames(1);
    Look({uni(-150, 150), uni(5, 60), uni(-150, 150)}, {uni(-150, 150), 0, uni(-150, 150)});
    sun->shadows = round % 4 != 0;
    ExpectSameAsScan("round " + std::to_string(round), round % 2 == 1);
  }
}

TEST_F(MeshIndexTest, ACrowdFarOutOfViewIsNeverHandedOver) {
  for (int i = 0; i < 100; ++i) Box({static_cast<float>(i % 10) - 5, 0.2f, static_cast<float>(i / 10)});
  std::vector<MeshRenderer*> gathered;
  MeshIndex& index = E().Get<MeshIndex>();
  index.Gather(Cull(), gathered);
  const size_t near = gathered.size();
  EXPECT_GE(near, 100u);
  // Wrecks parked a kilometre away, past the shadow square too.
  for (int i = 0; i < 5000; ++i) Box({1000.f + static_cast<float>(i % 70), 0.2f, static_cast<float>(i / 70)});
  index.Gather(Cull(), gathered);
  EXPECT_EQ(gathered.size(), near);
  EXPECT_EQ(index.size(), E().ActiveOfType<MeshRenderer>().size());
  // Walking over there brings them in.
  Look({1030, 14, 10}, {1030, 0, 30});
  index.Gather(Cull(), gathered);
  EXPECT_GT(gathered.size(), 1000u);
}

TEST_F(MeshIndexTest, HighlightLayersFollowTheObjectAndItsParent) {
  // A frag's look hangs on the default layer under the frag, and takes the frag's layer.
  GameObject* frag = Make("frag");
  frag->setLayer(8);
  MeshRenderer* look = Box({0, 0, 0}, 0.3f, &frag->transform());
  MeshRenderer* tool = Box({1, 0, 0});
  MeshIndex& index = E().Get<MeshIndex>();
  std::vector<MeshRenderer*> gathered, on;
  auto layersNow = [&](uint32_t layers) {
    index.Gather(Cull(), gathered);
    index.OnLayers(layers, on);
    return on;
  };
  using List = std::vector<MeshRenderer*>;
  EXPECT_EQ(layersNow(1u << 8), List{look});
  frag->setLayer(6);  // the parent alone changes: the look goes with it
  EXPECT_EQ(layersNow(1u << 8), List{});
  EXPECT_EQ(layersNow(1u << 6), List{look});
  tool->gameObject().setLayer(11);
  EXPECT_EQ(layersNow((1u << 6) | (1u << 11)), (List{look, tool}));
  look->transform().SetParent(nullptr);
  EXPECT_EQ(layersNow(1u << 6), List{});
  frag->setLayer(7);  // no longer its parent: nothing follows
  EXPECT_EQ(layersNow(1u), (List{look}));
  E().Destroy(&tool->gameObject());
  EXPECT_EQ(layersNow(1u << 11), List{});
}

}  // namespace
}  // namespace junk::render
