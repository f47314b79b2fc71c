// A small junkyard for the storage tests: a floor, a junk car with its frag manager, frags
// with bodies and renderers, a trunk with a trigger volume and receivers to send to.
#pragma once
#include "engine/gfx/mesh_renderer.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "game/core/layers.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/storage/frag.h"
#include "game/storage/frag_save.h"
#include "game/storage/trunk.h"
#include "tests/support/probe.h"

namespace junk::test {

class StorageTest : public EngineTest {
 protected:
  StorageTest() {
    GameLayers::Install();
    endMaterial = Material::Create("Rust", Color(0.4f, 0.2f, 0.1f, 1));
    startMaterial = Material::Create("Paint", Color(0.1f, 0.5f, 0.9f, 1));
    auto* floor = Make("Floor");
    floor->setLayer(GameLayers::kGround);
    floor->transform().setPosition(Vec3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->setSize(Vec3(200, 1, 200));
  }

  /// A junk car with no frags of its own; tests hand it frags through Init.
  ScrapeFragManager* MakeManager(FragScrapeType type, bool giveMoney = true) {
    auto* car = Make("Car");
    auto* m = car->AddComponent<ScrapeFragManager>();
    m->scrapeType = type;
    m->endMaterial = endMaterial;
    m->giveMoney = giveMoney;
    auto* lump = Make("Lump");
    lump->AddComponent<MeshRenderer>(MeshKind::Sphere, endMaterial);
    lump->SetActive(false);
    m->fragChangeModel.push_back(lump);
    return m;
  }

  /// A frag of `size` sitting kinematic "on its car" at `pos`.
  Frag* MakeFrag(const Vec3& pos, const Vec3& size = Vec3(1.5f, 0.5f, 1.f), int id = 0) {
    Frag* f = nullptr;
    E().Batch([&] {
      auto* go = Make("Frag");
      go->setTag(FragTags::kGround);
      go->setLayer(GameLayers::kStoneFrag);
      go->transform().setPosition(pos);
      go->transform().setLocalScale(size);
      go->AddComponent<MeshRenderer>(MeshKind::Box, startMaterial);
      go->AddComponent<Rigidbody>()->setIsKinematic(true);
      go->AddComponent<BoxCollider>();
      f = go->AddComponent<Frag>();
      f->ID = id;
    });
    return f;
  }

  /// A frag already lying collectable on the ground (no body, as after a finished scrape).
  Frag* MakeGroundFrag(const Vec3& pos, int id = 0) {
    Frag* f = nullptr;
    E().Batch([&] {
      auto* go = Make("Frag");
      go->setTag(FragTags::kCollect);
      go->setLayer(GameLayers::kCollectFrag);
      go->transform().setPosition(pos);
      go->transform().setLocalScale(Vec3(0.5f, 0.3f, 0.4f));
      go->AddComponent<MeshRenderer>(MeshKind::Box, endMaterial);
      go->AddComponent<BoxCollider>();
      f = go->AddComponent<Frag>();
      f->ID = id;
    });
    return f;
  }

  /// The player's trunk: a kinematic body with a 2 m trigger box and a stack container.
  Trunk* MakeTrunk(const Vec3& pos) {
    Trunk* t = nullptr;
    E().Batch([&] {
      auto* go = Make("Trunk");
      go->setLayer(GameLayers::kActor);
      go->transform().setPosition(pos);
      go->AddComponent<Rigidbody>()->setIsKinematic(true);
      auto* box = go->AddComponent<BoxCollider>();
      box->setIsTrigger(true);
      box->setSize(Vec3(2, 2, 2));
      auto* c = Make("Container", &go->transform());
      c->transform().setLocalPosition(Vec3(0, 1, -0.5f));
      t = go->AddComponent<Trunk>();
      t->container = c;
    });
    return t;
  }

  /// A receiving storage (the merchant's kind: no flights of its own).
  FragStorage* MakeReceiver(const Vec3& pos) {
    auto* go = Make("Receiver");
    go->transform().setPosition(pos);
    auto* c = Make("Stack", &go->transform());
    auto* s = go->AddComponent<FragStorage>();
    s->container = c;
    return s;
  }

  /// Fills `s` with `n` frags already stacked in its container.
  void Fill(FragStorage& s, int n) {
    for (int i = 0; i < n; ++i) {
      Frag* f = MakeGroundFrag(Vec3(50, 0, 50));
      f->OnTake();
      f->transform().SetParent(s.Container());
      s.AddFrag(f);
    }
  }

  MaterialPtr endMaterial, startMaterial;
};

}  // namespace junk::test
