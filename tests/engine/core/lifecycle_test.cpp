// Object lifecycle: the order of callbacks, activation through the hierarchy, deferred
// destruction and weak handles.
#include <gtest/gtest.h>

#include "tests/support/probe.h"

namespace junk::test {
namespace {

using ::testing::ElementsAre;

class Lifecycle : public EngineTest {
 protected:
  std::vector<std::string> log;
};

TEST_F(Lifecycle, CreationStartsOnTheNextStepAndDestructionRunsAtTheEndOfTheFrame) {
  GameObject* go = Make();
  Probe* p = go->AddComponent<Probe>(&log, "a");
  EXPECT_THAT(log, ElementsAre("a.Awake", "a.OnEnable"));
  Frames(1);
  EXPECT_THAT(log, ElementsAre("a.Awake", "a.OnEnable", "a.Start"));
  EXPECT_EQ(p->updates, 1);

  Ref<Probe> ref = p;
  E().Destroy(go);
  EXPECT_TRUE(ref);          // still there until the end of the frame
  EXPECT_FALSE(ref.Valid()); // but known to be going
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_THAT(log, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnDestroy"));
  EXPECT_EQ(E().ObjectCount(), 0u);
}

TEST_F(Lifecycle, ObjectsWaitingForTheirFirstFrameStartOnceOrNeverIfFreed) {
  // Toggled before its first frame: one Start.
  GameObject* toggled = Make("toggled");
  toggled->AddComponent<Probe>(&log, "t");
  toggled->SetActive(false);
  toggled->SetActive(true);
  // Freed before its first frame, among many others freed alongside it: no Start at all.
  std::vector<GameObject*> doomed;
  for (int i = 0; i < 2000; ++i) doomed.push_back(Make("doomed"));
  doomed[1000]->AddComponent<Probe>(&log, "d");
  for (GameObject* g : doomed) E().DestroyImmediate(g);
  Frames(2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "t.Start"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "d.Start"), 0);
  // A later object still starts normally.
  Make("late")->AddComponent<Probe>(&log, "l");
  Frames(1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "l.Start"), 1);
}

TEST_F(Lifecycle, InactiveObjectsAwakeWhenFirstActivated) {
  GameObject* parent = Make("parent");
  parent->SetActive(false);
  GameObject* child = Make("child", &parent->transform());
  child->AddComponent<Probe>(&log, "c");
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  Frames(1);
  EXPECT_TRUE(log.empty()) << "Start waits for activation";

  parent->SetActive(true);
  EXPECT_THAT(log, ElementsAre("c.Awake", "c.OnEnable"));
  Frames(1);
  parent->SetActive(false);
  parent->SetActive(false);  // no second OnDisable
  EXPECT_THAT(log, ElementsAre("c.Awake", "c.OnEnable", "c.Start", "c.OnDisable"));
}

TEST_F(Lifecycle, DisabledComponentKeepsItsObjectButGetsNoUpdates) {
  auto* p = Make()->AddComponent<Probe>(&log, "p");
  Frames(2);
  p->setEnabled(false);
  Frames(3);
  EXPECT_EQ(p->updates, 2);
  p->setEnabled(true);
  Frames(1);
  EXPECT_EQ(p->updates, 3);
  EXPECT_THAT(log, ElementsAre("p.Awake", "p.OnEnable", "p.Start", "p.OnDisable", "p.OnEnable"));
}

TEST_F(Lifecycle, FrameOrderIsFixedThenUpdateThenLate) {
  auto* p = Make()->AddComponent<Probe>(&log, "p");
  p->logUpdates = true;
  Frames(1);  // 1/60 s: no fixed step is due yet (0.02 s)
  Frames(1);  // 2/60 s = 0.033 s: one fixed step
  EXPECT_THAT(log, ElementsAre("p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.LateUpdate", "p.FixedUpdate",
                               "p.Update", "p.LateUpdate"));
}

TEST_F(Lifecycle, FixedStepsFollowScaledTime) {
  auto* p = Make()->AddComponent<Probe>(&log, "p");
  Frames(60);  // one second
  EXPECT_EQ(p->fixedUpdates, 50);
  Time::setTimeScale(0);
  Frames(60);
  EXPECT_EQ(p->fixedUpdates, 50);
  EXPECT_EQ(p->updates, 120) << "frames still run at time scale 0";
  Time::setTimeScale(2);
  Frames(30);
  EXPECT_EQ(p->fixedUpdates, 100);
}

TEST_F(Lifecycle, DestroyingAParentTakesItsChildrenAndDelayedDestroyWaits) {
  GameObject* parent = Make("parent");
  GameObject* child = Make("child", &parent->transform());
  child->AddComponent<Probe>(&log, "c");
  Ref<GameObject> childRef = child;
  E().Destroy(parent, 0.5f);
  Frames(29);
  EXPECT_TRUE(childRef);
  Frames(2);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(log.back(), "c.OnDestroy");
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheObject) {
  GameObject* go = Make();
  auto* p = go->AddComponent<Probe>(&log, "p");
  E().Destroy(p);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr) << "a dying component is not found any more";
  Frames(1);
  EXPECT_TRUE(go->components().empty());
  EXPECT_THAT(log, ElementsAre("p.Awake", "p.OnEnable", "p.OnDisable", "p.OnDestroy"));
}

// A component that destroys another object and creates a new one from inside Update.
class Spawner : public Component {
 public:
  GameObject* victim = nullptr;
  int spawned = 0;
  void Update() override {
    if (victim) {
      engine().Destroy(victim);
      victim = nullptr;
      engine().CreateObject("spawned")->AddComponent<Probe>(&journal, "s");
      ++spawned;
    }
  }
  std::vector<std::string> journal;
};

TEST_F(Lifecycle, ObjectsMadeOrDestroyedDuringUpdateAreHandledSafely) {
  auto* s = Make("spawner")->AddComponent<Spawner>();
  GameObject* victim = Make("victim");
  auto* vp = victim->AddComponent<Probe>(&log, "v");
  (void)vp;
  s->victim = victim;
  Frames(1);  // Start, then the first Update spawns
  EXPECT_EQ(s->spawned, 1);
  EXPECT_EQ(E().Find("victim"), nullptr);
  EXPECT_THAT(s->journal, ElementsAre("s.Awake", "s.OnEnable"));
  Frames(1);
  EXPECT_THAT(s->journal, ElementsAre("s.Awake", "s.OnEnable", "s.Start"));
}

TEST_F(Lifecycle, PrefabTreeAwakesOnlyWhenComplete) {
  std::vector<std::string> seen;
  struct Reader : Component {
    std::vector<std::string>* seen;
    explicit Reader(std::vector<std::string>* s) : seen(s) {}
    void Awake() override {
      // The child exists by the time the root awakes.
      seen->push_back(transform().childCount() == 1 ? "child-present" : "child-missing");
    }
  };
  E().RegisterPrefab("Thing", [&](Transform* parent, const nlohmann::json&) {
    GameObject* root = E().CreateObject("Thing", parent);
    root->AddComponent<Reader>(&seen);
    E().CreateObject("Part", &root->transform());
    return root;
  });
  GameObject* a = E().Instantiate("Thing", Vec3(1, 2, 3), QuatIdentity());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->transform().position(), Vec3(1, 2, 3));
  EXPECT_THAT(seen, ElementsAre("child-present"));
  EXPECT_EQ(E().Instantiate("Nope"), nullptr);
}

TEST_F(Lifecycle, TemplateCopiesCarryCopyableComponents) {
  struct Speed : Copyable<Speed> {
    float value = 1;
  };
  GameObject* tmpl = Make("coin");
  tmpl->setTag("Money");
  tmpl->AddComponent<Speed>()->value = 7;
  Make("part", &tmpl->transform())->transform().setLocalPosition({0, 1, 0});
  tmpl->SetActive(false);
  GameObject* copy = E().Instantiate(*tmpl, Vec3(5, 0, 0), QuatIdentity());
  EXPECT_EQ(copy->name(), "coin(Clone)");
  EXPECT_EQ(copy->tag(), "Money");
  EXPECT_FALSE(copy->activeSelf());
  ASSERT_NE(copy->GetComponent<Speed>(), nullptr);
  EXPECT_EQ(copy->GetComponent<Speed>()->value, 7);
  ASSERT_EQ(copy->transform().childCount(), 1);
  EXPECT_EQ(copy->transform().GetChild(0)->position(), Vec3(5, 1, 0));
}

TEST_F(Lifecycle, FindsByTypeTagAndName) {
  GameObject* a = Make("a");
  a->AddComponent<Probe>(&log, "a");
  GameObject* b = Make("b");
  b->AddComponent<Probe>(&log, "b");
  b->setTag("Player");
  b->SetActive(false);
  EXPECT_EQ(E().FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_EQ(E().FindObjectsOfType<Probe>(true).size(), 2u);
  EXPECT_EQ(E().FindWithTag("Player"), nullptr) << "inactive objects are not found by tag";
  b->SetActive(true);
  EXPECT_EQ(E().FindWithTag("Player"), b);
  Make("hand", &b->transform());
  EXPECT_EQ(E().Find("b/hand")->name(), "hand");
  EXPECT_EQ(E().Find("hand")->name(), "hand");
  EXPECT_EQ(E().Find("missing"), nullptr);
}

TEST_F(Lifecycle, PauseAndQuitReachActiveComponents) {
  Make()->AddComponent<Probe>(&log, "p");
  GameObject* off = Make();
  off->AddComponent<Probe>(&log, "off");
  off->SetActive(false);
  log.clear();
  E().Pause(true);
  E().Pause(false);
  E().Quit();
  E().Quit();
  EXPECT_THAT(log, ElementsAre("p.Pause", "p.Resume", "p.Quit"));
  EXPECT_TRUE(E().quitRequested());
}

TEST_F(Lifecycle, EngineTeardownDisablesThenDestroysEverything) {
  {
    Engine local;
    local.CreateObject()->AddComponent<Probe>(&log, "x");
  }
  EXPECT_THAT(log, ElementsAre("x.Awake", "x.OnEnable", "x.OnDisable", "x.OnDestroy"));
}

}  // namespace
}  // namespace junk::test

namespace junk::test {
namespace {

TEST(EngineCurrent, TheNewestLiveEngineIsCurrentWhateverTheOrderOfTeardown) {
  auto a = std::make_unique<Engine>();
  auto b = std::make_unique<Engine>();
  EXPECT_EQ(&Engine::Current(), b.get());
  a.reset();  // the older one goes first
  EXPECT_EQ(&Engine::Current(), b.get());
  auto c = std::make_unique<Engine>();
  c.reset();
  EXPECT_EQ(&Engine::Current(), b.get());
  b.reset();
  EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
}

}  // namespace
}  // namespace junk::test

namespace junk::test {
namespace {

TEST(EngineCurrent, AnEngineIsCurrentWhileItTearsDown) {
  struct Checker : Component {
    Engine** seen;
    explicit Checker(Engine** s) : seen(s) {}
    void OnDestroy() override { *seen = &Engine::Current(); }
  };
  Engine* seen = nullptr;
  auto old = std::make_unique<Engine>();
  old->CreateObject()->AddComponent<Checker>(&seen);
  auto newer = std::make_unique<Engine>();
  Engine* oldPtr = old.get();
  old.reset();  // replaced by a newer engine, as a fixture does
  EXPECT_EQ(seen, oldPtr);
  EXPECT_EQ(&Engine::Current(), newer.get());
}

}  // namespace
}  // namespace junk::test

namespace junk::test {
namespace {

// Journals only its Update, under its name: the order the step calls components in.
class UpdateOrder : public Component {
 public:
  UpdateOrder(std::vector<std::string>* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void Update() override { journal_->push_back(name_); }

 private:
  std::vector<std::string>* journal_;
  std::string name_;
};

class StepOrder : public EngineTest {
 protected:
  UpdateOrder* Add(const std::string& name, bool active = true) {
    GameObject* go = Make(name);
    go->SetActive(active);
    return go->AddComponent<UpdateOrder>(&log, name);
  }
  std::vector<std::string> FrameLog() {
    log.clear();
    Frames(1);
    return log;
  }
  std::vector<std::string> log;
};

TEST_F(StepOrder, ComponentsThatStartLateStillUpdateInCreationOrder) {
  // a and c wait inactive, then enabled, while b runs from the start: whenever each starts,
  // the step calls them in the order they were made.
  UpdateOrder* a = Add("a", false);
  UpdateOrder* b = Add("b");
  UpdateOrder* c = Add("c");
  c->setEnabled(false);
  Add("d");
  EXPECT_THAT(FrameLog(), ElementsAre("b", "d"));
  c->setEnabled(true);
  EXPECT_THAT(FrameLog(), ElementsAre("b", "c", "d"));
  a->gameObject().SetActive(true);
  EXPECT_THAT(FrameLog(), ElementsAre("a", "b", "c", "d"));
  b->gameObject().SetActive(false);
  EXPECT_THAT(FrameLog(), ElementsAre("a", "c", "d"));
  b->gameObject().SetActive(true);
  EXPECT_THAT(FrameLog(), ElementsAre("a", "b", "c", "d"));
}

TEST_F(StepOrder, ComponentsFreedBetweenFramesLeaveTheOrderOfTheRest) {
  // Freed outside a frame, with later components starting in the next: no stale entry is
  // called, and the newcomers still take their place by creation order.
  Add("a");
  GameObject* doomed = &Add("b")->gameObject();
  UpdateOrder* c = Add("c", false);
  EXPECT_THAT(FrameLog(), ElementsAre("a", "b"));
  E().DestroyImmediate(doomed);
  c->gameObject().SetActive(true);  // c was made before e
  Add("e");
  EXPECT_THAT(FrameLog(), ElementsAre("a", "c", "e"));
}

// Systems for the lookup cache: a base type found through its derived system.
class BaseSystem : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;
  int value = 0;
};
class DerivedSystem : public BaseSystem {
 public:
  using BaseSystem::BaseSystem;
};
class OtherSystem : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;
};

TEST_F(Lifecycle, SystemLookupsFindWhatExistsAndNeverRememberAMiss) {
  EXPECT_EQ(E().Find<BaseSystem>(), nullptr);  // asked before it exists
  DerivedSystem& d = E().Get<DerivedSystem>();
  EXPECT_EQ(E().Find<BaseSystem>(), &d) << "a miss must not stick";
  EXPECT_EQ(&E().Get<BaseSystem>(), &d) << "Get finds the derived system rather than making a base one";
  OtherSystem& o = E().Get<OtherSystem>();
  d.value = 7;
  EXPECT_EQ(E().Find<BaseSystem>()->value, 7);
  EXPECT_EQ(E().Find<OtherSystem>(), &o);
  EXPECT_EQ(E().Find<DerivedSystem>(), &d);
  // Each engine answers with its own systems.
  Engine other;
  EXPECT_EQ(other.Find<DerivedSystem>(), nullptr);
  EXPECT_NE(&other.Get<DerivedSystem>(), &d);
}

}  // namespace
}  // namespace junk::test
