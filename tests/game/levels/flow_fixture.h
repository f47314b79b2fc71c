// A level for the level-flow tests: the game coordinator with its movement record, an actor
// tagged "Player" on a kinematic body, and a level scene holding a truck (body, door, start
// marker, drive-off target, upgrade zone, hidden exit zone with its trigger) and optionally a
// merchant.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/physics.h"
#include "engine/store/prefs.h"
#include "game/coordinator/game_manager.h"
#include "game/core/layers.h"
#include "game/core/player_data.h"
#include "game/economy/merchant.h"
#include "game/levels/level_loader.h"
#include "game/levels/truck.h"
#include "game/player/player.h"
#include "tests/support/probe.h"

namespace junk::test {

/// The actor the player controls, standing in for the walking character.
class FlowActor : public Component, public IGameActor {
 public:
  FragStorage* Storage() const override { return nullptr; }
  Transform* CameraTarget() override { return &transform(); }
  Transform* ActorTransform() override { return &transform(); }
  void Reposition(const Vec3& v) override { transform().setPosition(v); }
};

class FlowTest : public EngineTest {
 protected:
  static constexpr const char* kLevelScene = "Level_1";
  const Vec3 kTruckAt{20, 0, 10};
  const Vec3 kStartLocal{3, 0, 3};
  const Vec3 kDriveForward{0, 0, 14};
  const Vec3 kDriveTarget{20, 0, 60};

  /// The coordinator (with the loader beside it when `withLoader`), started, and the actor.
  void MakeGame(bool withLoader = true, Player* walker = nullptr) {
    GameLayers::Install();
    E().scenes().SetSceneList({"Main", kLevelScene, "Level_2", "Level_5", "RoadMap", "house"});
    E().scenes().RegisterBuilder("RoadMap", [](Scene&) {});
    for (const char* name : {kLevelScene, "Level_2", "Level_5"})
      E().scenes().RegisterBuilder(name, [this](Scene&) { BuildLevel(); });
    if (withLoader) loader = Make("LevelLoader")->AddComponent<LevelLoader>();
    GameObject* go = Make("GameManager");
    go->SetActive(false);
    gm = go->AddComponent<GameManager>();
    gm->playerData = &data;
    gm->player = walker;
    go->SetActive(true);

    GameObject* a = Make("Actor");
    a->setTag("Player");
    a->setLayer(GameLayers::kActor);
    a->AddComponent<Rigidbody>()->setIsKinematic(true);
    a->AddComponent<SphereCollider>()->setRadius(0.5f);
    actor = a->AddComponent<FlowActor>();
    Frames(1);
    gm->SetActor(actor);
  }

  /// Loads level `level` beside the main scene, as the road map does.
  void LoadLevel(int level) {
    Engine::Current().Get<LevelFlow>().SetLevel(level);
    const std::string name = "Level_" + std::to_string(level);
    ASSERT_NE(E().scenes().LoadScene(name, LoadSceneMode::Additive), nullptr);
    Frames(1);
    ASSERT_NE(truck, nullptr);
  }

  /// Called at the end of every level build, for a test's own objects in the level scene.
  std::function<void()> extraLevelObjects;

  void BuildLevel() {
    GameObject* t = Make("Truck");
    t->transform().setPosition(kTruckAt);
    GameObject* body = Make("TruckBody", &t->transform());
    GameObject* d = Make("Door", &body->transform());
    GameObject* start = Make("PlayerStartPos", &t->transform());
    start->transform().setLocalPosition(kStartLocal);
    GameObject* target = Make("DriveTarget");
    target->transform().setPosition(kDriveTarget);
    upgradeZone = Make("UpgradeZone", &t->transform());
    zone = Make("ExitZone", &t->transform());
    zone->transform().setLocalPosition({0, 0, -6});
    zone->setLayer(GameLayers::kZone);
    auto* box = zone->AddComponent<BoxCollider>();
    box->setIsTrigger(true);
    box->setSize({3, 2, 3});
    zone->AddComponent<NextLevelTrigger>();
    zone->SetActive(false);
    truck = t->AddComponent<Truck>();
    truck->door = d;
    truck->playerStartPoint = start;
    truck->driveToNextLevelPoint = target;
    truck->driveForward = kDriveForward;
    truck->nextLevelZone = zone;
    truck->upgradeZone = upgradeZone;
    if (withMerchant) {
      merchant = Make("Merchant")->AddComponent<Merchant>();
      merchant->moneyPriceInLevel = {25, 40, 60};
    }
    if (extraLevelObjects) extraLevelObjects();
  }

  /// Puts the actor in the exit zone and lets physics notice.
  void WalkIntoExit() {
    actor->transform().setPosition(zone->transform().position());
    Frames(3);
  }
  void WalkAway() {
    actor->transform().setPosition({-40, 0, -40});
    Frames(3);
  }

  void Seconds(float s) { E().StepSeconds(s); }
  /// The door's swing in degrees, -180..180 (0 shut, -80 open).
  float DoorYaw() const {
    const float y = truck->door->transform().localEulerAngles().y;
    return y > 180.f ? y - 360.f : y;
  }

  PlayerData data;
  GameManager* gm = nullptr;
  LevelLoader* loader = nullptr;
  FlowActor* actor = nullptr;
  Truck* truck = nullptr;
  Merchant* merchant = nullptr;
  GameObject* zone = nullptr;
  GameObject* upgradeZone = nullptr;
  bool withMerchant = false;
};

}  // namespace junk::test
