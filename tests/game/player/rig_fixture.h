// A camera rig for the player tests: the real camera with its brain and controller, a
// follow view, an upgrade-zone view and a house overview.
#pragma once
#include "engine/camera/camera.h"
#include "engine/camera/camera_rig.h"
#include "game/player/camera_controller.h"
#include "tests/support/probe.h"

namespace junk::test {

struct Rig {
  CameraController* controller = nullptr;
  CameraBrain* brain = nullptr;
  VirtualCamera* main = nullptr;
  VirtualCamera* upgrade = nullptr;
  VirtualCamera* house = nullptr;

  static VirtualCamera* View(Engine& e, const char* name, int priority, Vec3 offset) {
    auto* v = e.CreateObject(name)->AddComponent<VirtualCamera>();
    v->priority = priority;
    v->followOffset = offset;
    return v;
  }

  explicit Rig(Engine& e) {
    GameObject* cam = e.CreateObject("MainCamera");
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>();
    brain = cam->AddComponent<CameraBrain>();
    brain->updateMethod = CameraBrain::UpdateMethod::FixedUpdate;
    main = View(e, "CM_Main", 10, {0, 20, -20});
    upgrade = View(e, "CM_Upgrade", 9, {0, 6, -8});
    house = View(e, "CM_House", 9, {0, 30, -30});
    controller = cam->AddComponent<CameraController>();
    controller->mainVirtualCamera = main;
    controller->upgradeZoneCamera = upgrade;
    controller->houseIdleCamera = house;
  }
};

}  // namespace junk::test
