// The road map's town through the shipped RoadMap scene: the streets lie where the car really
// drives, nothing of the town stands on a street or on a level point, and the clouds drift
// along over the car without leaving the view.
#include <gtest/gtest.h>

#include <limits>

#include "engine/content/content_scenes.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/store/prefs.h"
#include "game/levels/level_loader.h"
#include "game/levels/road_map.h"
#include "game/prefabs/road_map_prefabs.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

class RoadMapLook : public EngineTest {
 protected:
  void SetUp() override {
    ContentScenes::Install(E(), JUNK_CONTENT_DIR);
    ASSERT_TRUE(ContentScenes::LoadSceneList(E(), JUNK_CONTENT_DIR));
    prefabs::RegisterRoadMapPrefabs(E());
    for (int i = 1; i <= 9; ++i) E().scenes().RegisterBuilder("Level_" + std::to_string(i), [](Scene&) {});
    loader = E().Instantiate("LevelLoader")->GetComponent<LevelLoader>();
  }
  RM_Manager* Visit(int level, bool first) {
    Prefs::SetInt("level", level);
    E().Get<GameStart>().firstRoadMap = first;
    loader->LoadRoadMap();
    E().StepSeconds(1.1f);
    return E().FindObjectOfType<RM_Manager>();
  }
  // The centres of the street's road slabs, in the world.
  std::vector<Vec3> Streets(RM_Manager* rm) {
    std::vector<Vec3> at;
    for (MeshRenderer* r : rm->gameObject().GetComponentsInChildren<MeshRenderer>())
      if (r->gameObject().name() == "Road") at.push_back(r->transform().position());
    return at;
  }
  static float Nearest(const std::vector<Vec3>& at, Vec3 p) {
    float best = std::numeric_limits<float>::max();
    for (const Vec3& a : at) best = std::min(best, std::hypot(a.x - p.x, a.z - p.z));
    return best;
  }
  LevelLoader* loader = nullptr;
};

TEST_F(RoadMapLook, TheCarDrivesOnTheStreetsFromPointToPoint) {
  // Within a piece (after level 1) and across to the next piece (after level 3).
  for (int saved : {2, 4}) {
    SCOPED_TRACE(saved);
    RM_Manager* rm = Visit(saved, false);
    ASSERT_NE(rm, nullptr);
    const std::vector<Vec3> streets = Streets(rm);
    ASSERT_FALSE(streets.empty());
    Ref<RM_Car> car(rm->car.Get());
    float worst = 0;
    bool drove = false;
    for (int f = 0; f < 60 * 9 && car; ++f) {
      E().StepFrames(1, 1.f / 60.f);
      if (!car) break;
      if (car->driving()) {
        drove = true;
        worst = std::max(worst, Nearest(streets, car->transform().position()));
      } else if (drove) {
        break;
      }
    }
    EXPECT_TRUE(drove);
    // Slabs are about 4 units long and 6 wide: a car on the road is within 3.5 of a centre.
    EXPECT_LT(worst, 3.5f);
    E().StepSeconds(6.f);
  }
}

TEST_F(RoadMapLook, NoSceneryStandsOnAStreetOrALevelPoint) {
  for (int saved : {1, 5, 8, 12}) {
    SCOPED_TRACE(saved);
    RM_Manager* rm = Visit(saved, true);
    ASSERT_NE(rm, nullptr);
    E().StepFrames(2, 1.f / 60.f);
    const std::vector<Vec3> streets = Streets(rm);
    std::vector<Vec3> points;
    for (const Ref<RM_LevelStageMap>& m : {rm->lastStageMap, rm->thisStageMap, rm->nextStageMap})
      if (m)
        for (const Ref<RM_LevelPoint>& p : m->levelPoins)
          if (p) points.push_back(p->GetCustomerPos()->position());
    ASSERT_FALSE(points.empty());
    size_t standing = 0;
    for (const Ref<RM_LevelStageMap>& m : {rm->lastStageMap, rm->thisStageMap, rm->nextStageMap}) {
      if (!m) continue;
      Transform* scenery = m->transform().Find("Scenery");
      ASSERT_NE(scenery, nullptr) << m->gameObject().name();
      for (MeshRenderer* r : scenery->gameObject().GetComponentsInChildren<MeshRenderer>()) {
        const Vec3 p = r->transform().position();
        ++standing;
        EXPECT_GT(Nearest(streets, p), 4.f) << r->gameObject().name() << " of " << r->transform().parent()->gameObject().name();
        EXPECT_GT(Nearest(points, p), 4.f) << r->gameObject().name() << " of " << r->transform().parent()->gameObject().name();
      }
    }
    EXPECT_GT(standing, 100u) << "the districts are built up";
    E().StepSeconds(12.f);
  }
}

TEST_F(RoadMapLook, CloudsDriftOverTheCarAndComeRound) {
  RM_Manager* rm = Visit(1, true);
  ASSERT_NE(rm, nullptr);
  std::vector<Transform*> clouds;
  for (int i = 0; i < rm->transform().childCount(); ++i)
    if (rm->transform().GetChild(i)->gameObject().name() == "Cloud") clouds.push_back(rm->transform().GetChild(i));
  ASSERT_FALSE(clouds.empty());
  E().StepFrames(2, 1.f / 60.f);  // the sky has gathered round the car
  std::vector<Vec3> before;
  for (Transform* c : clouds) before.push_back(c->position());
  E().StepSeconds(1.f);
  const Vec3 car = rm->car->transform().position();
  for (size_t i = 0; i < clouds.size(); ++i) {
    const Vec3 now = clouds[i]->position();
    const float dx = now.x - before[i].x;
    EXPECT_TRUE(dx > 0.5f || dx < -150.f) << "cloud " << i << " drifts east (or came round): " << dx;
    EXPECT_LE(std::abs(now.x - car.x), 90.f);
    EXPECT_GT(now.y, 10.f) << "high over the town";
  }
  // One that drifts out past the view's east side comes round again on its west side.
  clouds[0]->setPosition({car.x + 89.9f, 20, car.z});
  E().StepFrames(10, 1.f / 60.f);
  EXPECT_LT(clouds[0]->position().x, car.x - 80.f);
}

}  // namespace
}  // namespace junk::test
