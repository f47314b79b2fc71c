// The renovation car: which levels show it locked and with which label, the grey of the locked
// car and its colours given back, the unlock show, the decoration car's drive-away, the working
// car's drives, and subscriptions that end with the level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/camera/camera_rig.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/text_mesh.h"
#include "game/core/level_flow.h"
#include "game/core/strings.h"
#include "game/levels/level_loader.h"
#include "game/prefabs/prefab_util.h"
#include "game/prefabs/renovation_car_prefab.h"
#include "game/renovation/renovation_car.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

// Builds cars from the shipped prefab, or by hand in the colour test, in a small engine and checks
// them by raising LevelFlow events and stepping time. The current level and unlockIndex are set
// before a car starts and decide its state: parked and locked, or switched off until it is called.
// LevelFlow is shared by the cars of one test, so its HasHandlers calls show what a car has
// subscribed to. Times in a test add up from the event that began the show or the drive.
constexpr float kDt = 1.f / 60.f;

class RenovationCarTest : public test::EngineTest {
 protected:
  void SetUp() override {
    E().Get<Strings>().Load(JUNK_CONTENT_DIR);
    // Fixed stage levels, which the expected labels rest on: a car with unlockIndex 0 unlocks at
    // the first, one with unlockIndex 1 at the second.
    flow().LevelStartRenovation = 2;
    flow().LevelStartDecoration = 4;
  }
  LevelFlow& flow() { return E().Get<LevelFlow>(); }
  void Seconds(float s) { E().StepSeconds(s, kDt); }

  /// The shipped car on `level`, placed at (5, 0, 0) facing +X under `parent`, after its start.
  RenovationCar* MakeCar(int level, int unlockIndex, Transform* parent = nullptr) {
    // The level comes before the prefab, because the car picks its state from it when it starts.
    // The returned car may already be inactive, as with level 2 and unlockIndex 0.
    flow().SetLevel(level);
    GameObject* go = prefabs::RenovationCarPrefab(E(), parent, nlohmann::json{{"unlockIndex", unlockIndex}});
    go->transform().setLocalPosition({5, 0, 0});
    go->transform().setLocalEulerAngles({0, 90, 0});
    Frames(1);
    return go->GetComponent<RenovationCar>();
  }
  static Color BodyColor(RenovationCar* car) {
    return car->body->transform().Find("Chassis")->gameObject().GetComponent<MeshRenderer>()->material().color();
  }
};

void ExpectColor(const Color& got, const Color& want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 1e-4f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-4f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-4f) << what;
  EXPECT_NEAR(got.a, want.a, 1e-4f) << what;
}

// A car is parked while the level is below its own stage, but the decoration car waits until the
// renovation stage has begun: with unlockIndex 1 it is hidden on level 1, parked on 2 and 3, and
// hidden again from 4. An index with no stage, such as 7, stays parked with an empty label.
TEST_F(RenovationCarTest, EachCarStandsLockedOnlyBeforeItsStageWithTheLevelItUnlocksAt) {
  // Renovation from level 2, decoration from level 4.
  struct Case {
    int level, unlockIndex;
    bool parked;
    const char* label;
    bool unlocksHere;
  } cases[] = {
      {1, 0, true, "关卡 2", true},  {2, 0, false, "", false}, {5, 0, false, "", false},
      {1, 1, false, "", false},       {2, 1, true, "关卡 4", false}, {3, 1, true, "关卡 4", true},
      {4, 1, false, "", false},       {1, 7, true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", unlockIndex " + std::to_string(c.unlockIndex));
    RenovationCar* car = MakeCar(c.level, c.unlockIndex);
    EXPECT_EQ(car->gameObject().activeSelf(), c.parked);
    // The unlock event is subscribed to just on the level before the stage. The decoration car is
    // parked on level 2 without a handler, and has one on level 3, since 3 + 1 = 4.
    EXPECT_EQ(flow().RenovationCarUnlocked.HasHandlers(), c.unlocksHere);
    if (c.parked) {
      EXPECT_EQ(car->unlockText->text, c.label);
      EXPECT_TRUE(car->unlockImage->activeInHierarchy());
      EXPECT_FALSE(car->rends.empty());
      const Color body = BodyColor(car);  // grey (the colour test has the numbers)
      // Equal red and blue are enough to tell grey here, because the prefab's own paint is clearly
      // bluer than it is red.
      EXPECT_FLOAT_EQ(body.r, body.b);
    }
    E().Destroy(&car->gameObject());
    // The frame completes the destruction, so the next case's HasHandlers check doesn't see this
    // car's subscription.
    Frames(1);
  }
}

// The grey is the largest of red, green and blue less 0.3, with alpha set to 1: green has 0.6,
// which gives 0.3, and dark has 0.1, which gives -0.2. The shade colour takes its largest channel
// without the subtraction, so 0.9 stays 0.9.
TEST_F(RenovationCarTest, LockedCarIsGreyedOnItsOwnMaterialsAndGetsItsColoursBack) {
  flow().SetLevel(1);
  GameObject* root = Make("Car");
  // Kept inactive until its parts are attached, so that the car finds all four renderers when it
  // wakes.
  root->SetActive(false);
  auto* car = root->AddComponent<RenovationCar>();
  const MaterialPtr white = Material::Create("white", Color(1, 1, 1, 1));
  const MaterialPtr green = Material::Create("green", Color(0.2f, 0.6f, 0.4f, 0.5f));
  const MaterialPtr dark = Material::Create("dark", Color(0.1f, 0.05f, 0.1f, 1));
  const MaterialPtr shaded = Material::Create("shaded", Color(0.8f, 0.4f, 0.2f, 1));
  shaded->SetColor(MaterialProps::kSColor, Color(0.3f, 0.9f, 0.6f, 0.4f));
  struct Case {
    MaterialPtr m;
    Color locked;
  } cases[] = {
      {white, Color(0.7f, 0.7f, 0.7f, 1)},
      {green, Color(0.3f, 0.3f, 0.3f, 1)},    // value 0.6, opaque
      {dark, Color(-0.2f, -0.2f, -0.2f, 1)},  // not clamped
      {shaded, Color(0.5f, 0.5f, 0.5f, 1)},
  };
  std::vector<MeshRenderer*> rs;
  auto part = [&](Transform* parent, const MaterialPtr& m) {
    return prefabs::Part(E(), parent, m->name(), MeshKind::Box, {}, {1, 1, 1}, m)->GetComponent<MeshRenderer>();
  };
  for (const Case& c : cases) rs.push_back(part(&root->transform(), c.m));
  // A renderer elsewhere in the yard that shares the white material keeps its colour.
  MeshRenderer* neighbour = part(nullptr, white);
  root->SetActive(true);
  Frames(1);

  ASSERT_EQ(car->rends.size(), 4u);
  ASSERT_EQ(car->materialsTrueSettings.size(), 4u);
  for (size_t i = 0; i < rs.size(); ++i) {
    SCOPED_TRACE(cases[i].m->name());
    // The car lists its renderers in the order of the children, which lets one index serve cases,
    // rs and rends.
    EXPECT_EQ(car->rends[i].Get(), rs[i]);
    ExpectColor(rs[i]->EffectiveColor(MaterialProps::kColor), cases[i].locked, "locked");
  }
  ExpectColor(rs[3]->material().GetColor(MaterialProps::kSColor), Color(0.9f, 0.9f, 0.9f, 1), "shade");
  // Greying must not add a shade colour to a material that had none.
  EXPECT_FALSE(rs[0]->material().HasProperty(MaterialProps::kSColor));
  // The neighbour uses the same white material, so this fails if the grey is written to the shared
  // material instead of the renderer's own.
  ExpectColor(neighbour->EffectiveColor(MaterialProps::kColor), Color(1, 1, 1, 1), "neighbour");

  car->ChangeColorToDefault();
  for (size_t i = 0; i < rs.size(); ++i) {
    SCOPED_TRACE(cases[i].m->name());
    ExpectColor(rs[i]->EffectiveColor(MaterialProps::kColor), cases[i].m->color(), "restored");
  }
  ExpectColor(rs[3]->material().GetColor(MaterialProps::kSColor), Color(0.3f, 0.9f, 0.6f, 0.4f), "shade restored");
}

TEST_F(RenovationCarTest, UnlockShowBringsTheColoursBackSaysUnlockedAndGivesTheCameraBack) {
  E().Get<Strings>().SetLanguage(Language::English);
  RenovationCar* car = MakeCar(1, 0);
  const Color grey = BodyColor(car);
  VirtualCamera* view = car->vCamera.Get();
  // World position taken before the show, since the camera leaves its parent and moves 3 along X.
  const Vec3 viewAt = view->transform().position();
  EXPECT_EQ(car->unlockText->text, "Level 2");

  flow().RenovationCarUnlocked();
  Seconds(0.5f);
  EXPECT_EQ(view->priority, 11);
  // Once detached, the camera isn't carried along or scaled when the car swells.
  EXPECT_EQ(view->transform().parent(), nullptr);
  EXPECT_NEAR(view->transform().position().x, viewAt.x + 3, 1e-4f);
  EXPECT_NEAR(view->transform().position().z, viewAt.z, 1e-4f);
  ExpectColor(BodyColor(car), grey, "still grey");

  Seconds(0.5f);  // 1.0 s: swelling
  EXPECT_GT(car->transform().localScale().x, 1.05f);
  Seconds(0.5f);  // 1.5 s: colours back, the lock gone, the label fading out
  EXPECT_GT(BodyColor(car).b, BodyColor(car).r + 0.3f);  // the blue paint
  EXPECT_FALSE(car->unlockImage->activeInHierarchy());
  Seconds(1.f);  // 2.5 s
  EXPECT_EQ(car->unlockText->text, "Unlocked");
  EXPECT_TRUE(car->unlocking());
  Seconds(1.2f);  // 3.7 s
  EXPECT_FALSE(car->unlocking());
  // The priority falls from 11 to 9 at the end, which lets another camera take over.
  EXPECT_EQ(view->priority, 9);
  EXPECT_NEAR(car->transform().localScale().x, 1.f, 1e-4f);
  // The label that faded out with the old text is opaque again with the new one.
  EXPECT_NEAR(car->unlockText->color.a, 1.f, 1e-4f);
  EXPECT_EQ(car->unlockText->text, "Unlocked");
}

TEST_F(RenovationCarTest, DecorationCarDrivesAwayAtTheScrapeTargetAndParksAgainWhenTheRenovationCarMoves) {
  RenovationCar* car = MakeCar(2, 1);
  const Vec3 parked = car->transform().position();

  flow().OnEnoughtFragScrap();
  // Checked without stepping a frame: the lock goes in the event itself, before the drive starts
  // to show.
  EXPECT_FALSE(car->unlockImage->activeSelf());
  Seconds(1.f);
  EXPECT_TRUE(car->gameObject().activeSelf());
  Seconds(1.1f);
  EXPECT_FALSE(car->gameObject().activeSelf());
  // The car switches itself off at the end of the drive but keeps its position, 40 ahead: from x =
  // 5 to x = 45.
  EXPECT_NEAR(car->transform().position().x, parked.x + 40, 1e-3f);

  flow().RenovationCarStartMoving();
  EXPECT_TRUE(car->gameObject().activeSelf());
  EXPECT_TRUE(car->unlockImage->activeInHierarchy());
  // Parking again puts the car back within the event call, with no drive and no frame between.
  EXPECT_NEAR(glm::distance(car->transform().position(), parked), 0.f, 1e-4f);
  EXPECT_FALSE(flow().RenovationCarStartMoving.HasHandlers());  // it parks once
}

TEST_F(RenovationCarTest, WorkingCarDrivesInOpensItsTailgateAndLeavesWithItsStarter) {
  GameObject* starter = Make("Starter");
  // The starter is the car's parent here, because leaving switches off the parent as well.
  RenovationCar* car = MakeCar(2, 0, &starter->transform());
  EXPECT_FALSE(car->gameObject().activeSelf());
  const Vec3 start = car->transform().position();

  car->MoveToDestination();
  EXPECT_TRUE(car->gameObject().activeSelf());
  EXPECT_FALSE(car->unlockImage->activeInHierarchy());
  Seconds(2.f);
  const float halfway = car->transform().position().x;
  // Out-quad covers 1 - 0.5 * 0.5 = 0.75 of the way at half time, so about 9 of the 12 m; the
  // limit of 6 is what a steady speed would give.
  EXPECT_GT(halfway, start.x + 6);  // out-quad: most of the way in the first half
  EXPECT_GT(car->emissSmoke->rateOverTime, 0.f);
  Seconds(2.1f);
  // 12 m ahead of where it was placed, facing +X.
  EXPECT_NEAR(car->transform().position().x, start.x + 12, 1e-3f);
  EXPECT_NEAR(car->transform().position().z, start.z, 1e-3f);
  EXPECT_EQ(car->emissSmoke->rateOverTime, 0.f);

  car->OpenTailgate();
  Seconds(1.1f);
  EXPECT_NEAR(car->tailgate->transform().localEulerAngles().z, 170.f, 0.1f);

  car->DisableCar();
  EXPECT_EQ(car->emissSmoke->rateOverTime, 100.f);
  Seconds(1.1f);
  EXPECT_FALSE(starter->activeSelf());
  // The drive away adds 10 m to the 12 m of the drive in.
  EXPECT_NEAR(car->transform().position().x, start.x + 22, 1e-3f);
  EXPECT_EQ(car->emissSmoke->rateOverTime, 0.f);
}

TEST_F(RenovationCarTest, TheCarStopsListeningWhenTheSceneChangesAndWhenItIsGone) {
  // The loader is made before the car, which subscribes to its SceneChanged; the asserts below
  // make sure there is something to drop.
  auto* loader = Make("LevelLoader")->AddComponent<LevelLoader>();
  RenovationCar* car = MakeCar(3, 1);  // the decoration car on the level before decoration
  ASSERT_TRUE(flow().RenovationCarUnlocked.HasHandlers());
  ASSERT_TRUE(flow().OnEnoughtFragScrap.HasHandlers());
  ASSERT_TRUE(loader->SceneChanged.HasHandlers());

  // A scene change drops the flow subscriptions while the car still exists, without waiting for
  // its destruction.
  loader->SceneChanged(SceneType::roadMap);
  EXPECT_FALSE(flow().RenovationCarUnlocked.HasHandlers());
  EXPECT_FALSE(flow().OnEnoughtFragScrap.HasHandlers());
  EXPECT_FALSE(car->hidLockCarSubscribe);

  // The level unloads: nothing of the car is left on the loader or the flow.
  E().Destroy(&car->gameObject());
  Frames(1);
  EXPECT_FALSE(loader->SceneChanged.HasHandlers());
  EXPECT_FALSE(flow().RenovationCarStartMoving.HasHandlers());
  // Raised after the car is gone, and followed by two frames, so that a handler or routine left
  // behind would run on a destroyed object and show up.
  flow().RenovationCarStartMoving();
  flow().RenovationCarUnlocked();
  Frames(2);
}

}  // namespace
}  // namespace junk
