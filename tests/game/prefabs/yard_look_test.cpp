// The yard's look: a junk car's body lies just inside its plates whatever its type, every
// shipped yard mixes at least three body types, the dressing keeps off the ways between the
// cars, the merchant and the truck, and costs no more than a renderer and a plain box each.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/content/content_scenes.h"
#include "engine/core/log.h"
#include "engine/gfx/mesh_models.h"
#include "engine/physics/physics.h"
#include "game/collectors/magnet_collector.h"
#include "game/core/layers.h"
#include "game/prefabs/level_prefabs.h"
#include "game/prefabs/yard_prefabs.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/storage/frag.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

using nlohmann::json;
using prefabs::CarBody;
using prefabs::DressingKind;

// Checks the look of cars, yards and the magnet's pile by measuring the transforms and model parts
// that the prefabs produce. The base fixture registers the prefabs and routes the log: an error
// line fails the running test, and warnings gather in a list for tests that expect them.
// ShippedYards adds the shipped scenes on top, and its test collects the cars, merchant and truck
// of a loaded level before it measures the dressing against them. The body choice and the dressing
// planner are also called directly, without building a scene.
class YardLook : public EngineTest {
 protected:
  void SetUp() override {
    GameLayers::Install();
    prefabs::RegisterLevelPrefabs(E());
    warnings.clear();
    old = Log::SetSink([this](LogLevel l, const std::string& line) {
      if (l == LogLevel::Warning) warnings.push_back(line);
      if (l == LogLevel::Error) ADD_FAILURE() << line;
    });
  }
  void TearDown() override {
    Log::SetSink(old);
    EngineTest::TearDown();
  }
  std::vector<std::string> warnings;
  Log::Sink old;
};

// The box the parts of a model fill, in the model's space (turns ignored: the shell is square).
struct Box3 {
  // Starts inside out so that the first Add sets both corners: centre 0 with half size 2 gives -2
  // to 2.
  Vec3 lo{1e9f}, hi{-1e9f};
  void Add(Vec3 c, Vec3 half) {
    lo = glm::min(lo, c - half);
    hi = glm::max(hi, c + half);
  }
};

TEST_F(YardLook, TheRustyShellLiesJustInsideThePlatesOfEveryBody) {
  struct Case {
    const char* body;
    json params;
  } cases[] = {
      {"sedan", {{"body", "sedan"}}},
      {"hatchback", {{"body", "hatchback"}, {"length", 3.4}}},
      {"van", {{"body", "van"}, {"length", 5}, {"width", 2.4}, {"height", 1.2}, {"fragSize", 0.75}}},
      {"pickup", {{"body", "pickup"}, {"length", 4.6}, {"width", 2.3}, {"height", 1.1}}},
      {"plated cabin", {{"cabin", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    GameObject* car = E().Instantiate("JunkCar", c.params);
    ASSERT_NE(car, nullptr);
    Transform* body = car->transform().Find("Body");
    ASSERT_NE(body, nullptr);
    auto* r = body->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    const MeshModel* model = MeshModels::Find(r->model);
    ASSERT_NE(model, nullptr) << r->model;
    ASSERT_FALSE(model->parts.empty());
    EXPECT_EQ(body->gameObject().components().size(), 1u) << "the body is one renderer: no collider, no updates";

    // The plates' outer box, from the frags lying on the lower box (the first plate is the roof's).
    Box3 plates;
    // Ends as the smallest local y scale among the frags, taken as the plate thickness that the
    // tolerances below are built from.
    float thick = 1;
    for (Frag* f : car->GetComponentsInChildren<Frag>()) {
      const Vec3 s = f->transform().localScale();
      thick = std::min(thick, s.y);
      const Vec3 e = f->transform().localEulerAngles();
      Vec3 half = s * 0.5f;
      // A side plate is a flat one turned by 90 degrees, so its thickness, local y, points along
      // another axis of the car. Scale (0.7, 0.1, 0.7) turned about x has half sizes (0.35, 0.35,
      // 0.05); turned about z, the next line, it has (0.05, 0.35, 0.35). Without the swap the
      // plates' box would come out too large.
      if (std::abs(e.x - 90) < 1) half = {s.x / 2, s.z / 2, s.y / 2};
      if (std::abs(e.z - 90) < 1) half = {s.y / 2, s.x / 2, s.z / 2};
      plates.Add(f->transform().localPosition(), half);
    }
    // The shell is the model's first part.
    const ModelPart& shell = model->parts.front();
    Box3 inner;
    inner.Add(shell.position, shell.scale * 0.5f);
    // Sides and ends only; the height is checked apart. With plates 0.1 thick the shell must begin
    // more than 0.05 and less than 0.15 inside their outer face, so it neither shows through nor
    // leaves a visible gap.
    for (int axis : {0, 2}) {
      EXPECT_GT(inner.lo[axis], plates.lo[axis] + thick * 0.5f) << "axis " << axis << ": the shell pokes through";
      EXPECT_LT(inner.hi[axis], plates.hi[axis] - thick * 0.5f) << "axis " << axis << ": the shell pokes through";
      EXPECT_LT(inner.lo[axis] - plates.lo[axis], thick + 0.05f) << "axis " << axis << ": a gap under the plates";
      EXPECT_LT(plates.hi[axis] - inner.hi[axis], thick + 0.05f) << "axis " << axis << ": a gap under the plates";
    }
    // The roof plates are measured from 0.35 plus the body height: 1.55 for the van's 1.2, and
    // 1.15 where no height is given and 0.8 stands in. The plated cabin is exempt from this height
    // check.
    if (std::string(c.body) != "plated cabin") {
      EXPECT_LT(inner.hi.y, 0.35f + c.params.value("height", 0.8f)) << "under the roof plates";
      EXPECT_GT(inner.hi.y, 0.35f + c.params.value("height", 0.8f) - thick - 0.05f) << "right under the roof plates";
    }
    // Something of it is painted (the cabin, or the wheels' tub for a plated one), something is glass or rust.
    EXPECT_TRUE(std::any_of(model->parts.begin(), model->parts.end(), [](const ModelPart& p) { return !p.tinted; }));
    if (std::string(c.body) != "plated cabin") {
      EXPECT_TRUE(std::any_of(model->parts.begin(), model->parts.end(), [](const ModelPart& p) { return p.tinted; }))
          << "a cabin in the car's colour";
    }
    E().Destroy(car);
  }
}

TEST_F(YardLook, TheBodyIsTheOneAskedForElseItsSizeSaysWhich) {
  // A known name wins over the size: the pickup is kept at 3.0 by 1.2. Without one, a long tall
  // box is a van and a short car a hatchback, even at odd index 1; for the 4.4 by 0.8 cars the
  // index decides, 2 giving a sedan and 5 a pickup. An unknown text falls back to this rule with a
  // warning, a value that is no text without one.
  struct Case {
    const char* what;
    json params;
    float length, height;
    int index;
    CarBody body;
    bool warned;
  } cases[] = {
      {"asked for", {{"body", "pickup"}}, 3.0f, 1.2f, 0, CarBody::Pickup, false},
      {"a tall long box", json::object(), 4.6f, 1.1f, 0, CarBody::Van, false},
      {"a short car", json::object(), 3.4f, 0.8f, 1, CarBody::Hatchback, false},
      {"even index", json::object(), 4.4f, 0.8f, 2, CarBody::Sedan, false},
      {"odd index", json::object(), 4.4f, 0.8f, 5, CarBody::Pickup, false},
      {"an unknown body", {{"body", "tank"}}, 3.4f, 0.8f, 0, CarBody::Hatchback, true},
      {"not a text", {{"body", 3}}, 4.4f, 0.8f, 0, CarBody::Sedan, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, or the warning about "tank" would still be there when the next case
    // expects none.
    warnings.clear();
    EXPECT_EQ(prefabs::ChooseCarBody(c.params, c.length, c.height, c.index), c.body);
    EXPECT_EQ(!warnings.empty(), c.warned);
  }
}

std::vector<std::string> LevelNames() {
  std::vector<std::string> names;
  for (auto& f : std::filesystem::directory_iterator(std::string(JUNK_CONTENT_DIR) + "/scenes"))
    if (f.path().stem().string().rfind("Level_", 0) == 0) names.push_back(f.path().stem().string());
  // Directory order is unspecified; sorting makes the levels run in the same order everywhere.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(YardLook, EveryShippedYardMixesAtLeastThreeBodies) {
  const std::vector<std::string> levels = LevelNames();
  ASSERT_FALSE(levels.empty());
  for (const std::string& name : levels) {
    std::ifstream in(std::string(JUNK_CONTENT_DIR) + "/scenes/" + name + ".json");
    const json doc = json::parse(in);
    std::set<CarBody> bodies;
    for (const json& o : doc["objects"]) {
      if (o.value("prefab", "") != "JunkCar") continue;
      const json p = o.value("params", json::object());
      // Works from the JSON without building the level, so these fallbacks for length, height and
      // index must agree with the prefab's own, or the set would hold other bodies than the yard
      // shows.
      bodies.insert(prefabs::ChooseCarBody(p, p.value("length", 4.f), p.value("height", 0.8f), p.value("index", 0)));
    }
    EXPECT_GE(bodies.size(), 3u) << name;
  }
}

// The shipped yards, built: where their dressing stands against what the player walks between.
class ShippedYards : public YardLook {
 protected:
  void SetUp() override {
    // The base goes first so that the prefabs are registered and the log is watched before the
    // scene list loads.
    YardLook::SetUp();
    ContentScenes::Install(E(), JUNK_CONTENT_DIR);
    ASSERT_TRUE(ContentScenes::LoadSceneList(E(), JUNK_CONTENT_DIR));
  }
};

// Drops the height: the y of the result is the world's z, which is why at.y is later compared with
// yard.z.
Vec2 Flat(const Vec3& v) { return {v.x, v.z}; }

// Turns an object's name back into its kind by trying the name of each kind. An unknown name fails
// the test, and Cone is returned merely to let it go on.
DressingKind KindOf(const std::string& name) {
  for (int k = 0; k < prefabs::kDressingKindCount; ++k)
    if (name == prefabs::DressingName(static_cast<DressingKind>(k))) return static_cast<DressingKind>(k);
  ADD_FAILURE() << "no dressing called " << name;
  return DressingKind::Cone;
}

TEST_F(ShippedYards, DressingStandsAlongTheFenceClearOfTheWaysBetweenCarsMerchantAndTruck) {
  for (const std::string& name : LevelNames()) {
    SCOPED_TRACE(name);
    ASSERT_NE(E().scenes().LoadScene(name, LoadSceneMode::Single), nullptr);
    GameObject* dressing = E().Find("YardDressing");
    ASSERT_NE(dressing, nullptr);
    GameObject* merchant = E().Find("Merchant");
    GameObject* truck = E().Find("Truck");
    ASSERT_TRUE(merchant && truck);
    GameObject* ground = E().Find("Ground");
    ASSERT_NE(ground, nullptr);
    const Vec3 yard = ground->transform().Find("Slab")->localScale();

    // The ways: from every car to the merchant and to the truck, and between those two.
    std::vector<prefabs::KeepClear> ways;
    std::vector<std::pair<Vec2, float>> cars;
    const Vec2 m = Flat(merchant->transform().position()), t = Flat(truck->transform().position());
    for (ScrapeFragManager* car : E().FindObjectsOfType<ScrapeFragManager>()) {
      const Vec2 c = Flat(car->transform().position());
      // The farthest frag centre from the car, seen from above. Centres leave out the frag's own
      // half size, which the extra metre in the check below helps to cover: reach 2.5 and a piece
      // of radius 0.5 need more than 4 between them.
      float reach = 0;
      for (Frag* f : car->gameObject().GetComponentsInChildren<Frag>())
        reach = std::max(reach, glm::length(Flat(f->transform().position()) - c));
      cars.push_back({c, reach});
      ways.push_back({c, m, 1.f});
      ways.push_back({c, t, 1.f});
    }
    ways.push_back({m, t, 1.5f});
    // Where the player starts, shops and leaves, by the truck.
    for (const char* spot : {"PlayerStartPos", "UpgradeZonePos", "ExitZonePos"}) {
      Transform* at = truck->transform().Find(spot);
      ASSERT_NE(at, nullptr) << spot;
      // A spot is a way whose two ends are the same point, so the one Distance check serves both.
      ways.push_back({Flat(at->position()), Flat(at->position()), 2.f});
    }
    ASSERT_FALSE(cars.empty());

    std::set<DressingKind> kinds;
    const int pieces = dressing->transform().childCount();
    EXPECT_GE(pieces, 10) << "a yard dressed, not one crate";
    for (int i = 0; i < pieces; ++i) {
      const Transform& piece = *dressing->transform().GetChild(i);
      const DressingKind kind = KindOf(piece.gameObject().name());
      kinds.insert(kind);
      // A piece counts as a circle of this radius. In a yard 70 wide, a radius of 0.5 keeps its
      // centre within 34.5 of the middle.
      const float r = prefabs::DressingRadius(kind);
      const Vec2 at = Flat(piece.position());
      SCOPED_TRACE(piece.gameObject().name() + " at " + std::to_string(at.x) + ", " + std::to_string(at.y));
      EXPECT_LT(std::abs(at.x) + r, yard.x / 2) << "inside the fence";
      EXPECT_LT(std::abs(at.y) + r, yard.z / 2) << "inside the fence";
      for (const auto& [c, reach] : cars) EXPECT_GT(glm::length(at - c), reach + r + 1.f) << "clear of a car's plates";
      for (const prefabs::KeepClear& w : ways) EXPECT_GT(w.Distance(at), r) << "off a way the player walks";
      // A renderer and at most a plain box: nothing that updates or moves.
      for (const auto& comp : piece.gameObject().components()) {
        const Component* cp = comp.get();
        // A pointer cast gives null for another type, so a component that is neither fails, and
        // typeid names its actual class.
        EXPECT_TRUE(dynamic_cast<const MeshRenderer*>(cp) || dynamic_cast<const BoxCollider*>(cp))
            << typeid(*cp).name();
      }
      EXPECT_EQ(piece.gameObject().GetComponent<Rigidbody>(), nullptr);
    }
    EXPECT_GE(kinds.size(), 3u) << "tyres, drums, crates, cones, containers: a mix";
  }
}

TEST_F(YardLook, DressingPlansTheSameYardFromTheSameSeedAndKeepsOffWhatItIsTold) {
  // A way straight across the yard and a round spot in a corner.
  const std::vector<prefabs::KeepClear> keep{{{-40, 0}, {40, 0}, 4}, {{30, 30}, {30, 30}, 8}};
  // Two plans from equal arguments must match piece by piece. Fewer than the 40 asked for may come
  // back, so the sizes are compared before the elements.
  const auto a = prefabs::PlanDressing(9, {70, 70}, keep, 40);
  const auto b = prefabs::PlanDressing(9, {70, 70}, keep, 40);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GE(a.size(), 20u) << "most pieces find a place";
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].kind, b[i].kind);
    EXPECT_EQ(a[i].at, b[i].at);
  }
  int containers = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const float r = prefabs::DressingRadius(a[i].kind);
    for (const auto& k : keep) EXPECT_GT(k.Distance(a[i].at), r);
    // Taking j below i visits each pair once. Circles of radius 0.5 and 1.2 must have centres more
    // than 1.7 apart.
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(glm::length(a[i].at - a[j].at), r + prefabs::DressingRadius(a[j].kind)) << "pieces do not overlap";
    containers += a[i].kind == DressingKind::Container;
  }
  EXPECT_LE(containers, 2) << "a container or two, not a port";
  EXPECT_NE(prefabs::PlanDressing(10, {70, 70}, keep, 40)[0].at, a[0].at) << "another seed, another yard";
}

TEST_F(YardLook, ABadKeepEntryIsLeftOutWithAWarningAndTheRestIsKept) {
  // The first keep entry is good: a way along z = 0 with 6 to either side. The other three are a
  // text, a list of two numbers and one with a number no float can hold, which makes the three
  // warnings.
  const json p = {{"seed", 3},
                  {"size", {40, 40}},
                  {"count", 30},
                  {"keep", {json::array({-30, 0, 30, 0, 6}), "here", json::array({1, 2}), json::array({0, 0, 1e300})}}};
  GameObject* d = E().Instantiate("YardDressing", p);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(warnings.size(), 3u) << "one line for each entry left out";
  // An empty yard would pass the loop below without checking a thing.
  ASSERT_GT(d->transform().childCount(), 0);
  for (int i = 0; i < d->transform().childCount(); ++i) {
    const Transform& piece = *d->transform().GetChild(i);
    EXPECT_GT(std::abs(piece.localPosition().z), 6.f) << piece.gameObject().name() << " on the kept way";
  }
}

TEST_F(YardLook, TheMagnetsPileIsAHeapNotASlab) {
  GameObject* m = E().Instantiate("MagnetCollector", json{{"slots", 35}});
  ASSERT_NE(m, nullptr);
  auto* c = m->GetComponent<MagnetCollector>();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->SlotCount(), 35);
  float low = 1e9f, high = -1e9f, tipped = 0;
  Vec3 topAt(0);
  for (int i = 0; i < c->SlotCount(); ++i) {
    const Transform& s = *c->Slot(i);
    const float y = s.localPosition().y;
    // Must come before high is raised: afterwards y > high could not be true, and topAt would stay
    // at the origin and pass the check on the middle unearned.
    if (y > high) topAt = s.localPosition();
    low = std::min(low, y);
    high = std::max(high, y);
    // Adds 1 for a slot whose up axis leans by more than about 6 degrees, where the two unit
    // vectors are 0.1 apart. A turn about the vertical leaves up as it is and does not count.
    tipped += glm::length(s.up() - Vec3(0, 1, 0)) > 0.1f;
  }
  EXPECT_GT(high - low, 0.5f) << "a heap rises";
  EXPECT_LT(glm::length(Vec2(topAt.x, topAt.z)), 1.f) << "its top near the middle";
  EXPECT_GT(tipped, 20) << "frags lie every which way";
}

}  // namespace
}  // namespace junk::test
