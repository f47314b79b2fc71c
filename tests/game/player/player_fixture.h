// A whole player for the tests: walking body, tool, trunk, animated model with hand
// targets and the effects, assembled the way the player prefab is.
#pragma once
#include "engine/anim/animator.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/physics/physics.h"
#include "game/core/assets.h"
#include "game/core/layers.h"
#include "game/player/player.h"
#include "game/player/player_animator.h"
#include "game/player/player_fx.h"
#include "game/player/player_move.h"
#include "game/scraping/scrape.h"
#include "game/storage/frag.h"
#include "game/storage/trunk.h"
#include "tests/support/probe.h"

namespace junk::test {

// Builds one player hierarchy under a single root, wires the references the components need from
// outside, then runs one frame before the test body. Tests hold plain pointers to the parts and
// steer them mostly through the shared player data, stepping frames to see the effect. MakeFrag
// adds scrapable frags afterwards, so a test decides when one comes into reach. The fixture never
// deletes what the pointers name.
class PlayerTest : public EngineTest {
 protected:
  void SetUp() override {
    GameLayers::Install();
    E().Batch([&] {
      GameObject* root = Make("Player");
      root->setTag("Player");
      move = PlayerMove::AddWalkingBody(*root);
      GameObject* push = Make("Push", &root->transform());
      push->setLayer(GameLayers::kActor);
      auto* pushCollider = push->AddComponent<SphereCollider>();
      pushCollider->setRadius(0.8f);

      GameObject* tool = Make("Tool", &root->transform());
      tool->transform().setLocalPosition({0, 0.5f, 0.8f});
      scrape = tool->AddComponent<Scrape>();

      GameObject* trunkObj = Make("Trunk", &root->transform());
      trunkObj->transform().setLocalPosition({0, 0, -1});
      trunkObj->setLayer(GameLayers::kActor);
      trunkObj->AddComponent<Rigidbody>()->setIsKinematic(true);
      auto* box = trunkObj->AddComponent<BoxCollider>();
      box->setIsTrigger(true);
      box->setSize(Vec3(2, 2, 2));
      GameObject* container = Make("Container", &trunkObj->transform());
      trunk = trunkObj->AddComponent<Trunk>();
      // Set by hand, like the tile points, renderers and push collider below, because these links
      // are plain fields that the fixture has to fill.
      trunk->container = container;

      GameObject* model = Make("Model", &root->transform());
      anim = model->AddComponent<Animator>();
      Animator::State idle;
      idle.name = "Idle";
      anim->AddState(idle);
      animator = model->AddComponent<PlayerAnimator>();
      tileLeft = Make("TileL", &model->transform());
      tileLeft->transform().setLocalPosition({-0.3f, 1, 0.5f});
      tileRight = Make("TileR", &model->transform());
      tileRight->transform().setLocalPosition({0.3f, 1, 0.5f});
      // The hand targets for tile mode. The scrape-mode grips stay empty until a tool model is
      // reported.
      animator->leftHendPointTakeTile = tileLeft;
      animator->rightHendPointTakeTile = tileRight;

      // Five parts give slots 0 to 4, enough for the body slot and the glow slots that the effects
      // address by index.
      for (int i = 0; i < 5; ++i) {
        GameObject* part = Make("Part" + std::to_string(i), &model->transform());
        // Each part gets a material from its own Create call, so a test can recolour one slot and
        // check that another kept its colour.
        slots.push_back(part->AddComponent<MeshRenderer>(MeshKind::Box, Material::Create("body", Color(0.2f, 0.4f, 0.8f))));
      }
      GameObject* smokeObj = Make("Smoke", &root->transform());
      smoke = smokeObj->AddComponent<ParticleSystem>();
      GameObject* sweatObj = Make("Sweat", &root->transform());
      sweat = sweatObj->AddComponent<ParticleSystem>();
      burst = Make("Burst");
      // Kept inactive as the pattern for bursts. Tests count active objects whose names start with
      // "Burst" and leave this one out.
      burst->SetActive(false);

      fx = root->AddComponent<PlayerFX>();
      // Appended in slot order, so an index into fx->rend and the same index into slots mean the
      // same renderer.
      for (MeshRenderer* r : slots) fx->rend.emplace_back(r);
      fx->smoke = smoke;
      fx->sweat = sweat;
      fx->partialUp = burst;

      player = root->AddComponent<Player>();
      player->collPush = pushCollider;
    });
    // Points at the asset's own player data, not a copy, so a speed written by a test is the one
    // the player's components read.
    data = &GameAssets::Get().playerData;
    Frames(1);
  }

  /// A frag still on its car at `pos` (a box of `size`).
  Frag* MakeFrag(const Vec3& pos, float minusSpeed, bool willRemoved = false, Vec3 size = {1.5f, 0.5f, 1}) {
    Frag* f = nullptr;
    E().Batch([&] {
      GameObject* go = Make("Frag");
      go->setTag(FragTags::kGround);
      go->setLayer(GameLayers::kStoneFrag);
      go->transform().setPosition(pos);
      go->transform().setLocalScale(size);
      go->AddComponent<MeshRenderer>(MeshKind::Box);
      // Kinematic, so gravity does not move the frag away from the position the test chose.
      go->AddComponent<Rigidbody>()->setIsKinematic(true);
      go->AddComponent<BoxCollider>();
      f = go->AddComponent<Frag>();
    });
    // Init takes willRemoved before minusSpeed, the reverse of MakeFrag's own parameters. Both
    // convert silently between bool and float, so a swap would still compile.
    f->Init(nullptr, willRemoved, minusSpeed);
    return f;
  }

  Player* player = nullptr;
  PlayerMove* move = nullptr;
  Scrape* scrape = nullptr;
  Trunk* trunk = nullptr;
  Animator* anim = nullptr;
  PlayerAnimator* animator = nullptr;
  PlayerFX* fx = nullptr;
  ParticleSystem* smoke = nullptr;
  ParticleSystem* sweat = nullptr;
  GameObject* burst = nullptr;
  GameObject* tileLeft = nullptr;
  GameObject* tileRight = nullptr;
  // Index matches fx->rend; PlayerFX::kBodySlot and kGlowSlots can be used directly.
  std::vector<MeshRenderer*> slots;
  PlayerData* data = nullptr;
};

}  // namespace junk::test
