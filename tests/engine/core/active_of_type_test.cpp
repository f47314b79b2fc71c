// The engine's lists of enabled components by type (Engine::ActiveOfType): they hold what a scan
// of every component would find, in the same order, through every way a component comes and
// goes, and tell their listeners each change once.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/support/probe.h"

namespace junk::test {
namespace {

struct ListedBase : Component {};
struct ListedDerived : ListedBase {};
struct ListedOther : Component {};
// A second base ahead of Component, so the ListedBase part does not start where the object does.
struct ListedPadding {
  virtual ~ListedPadding() = default;
  double pad[3] = {};
};
struct ListedOffset : ListedPadding, ListedBase {};
struct ListedCopyable : Copyable<ListedCopyable, ListedBase> {};

class ActiveOfTypeTest : public EngineTest {
 protected:
  /// What ActiveOfType must hold: the scan, without the disabled ones (and without one added to an
  /// object already queued for destruction, which never gets its OnEnable).
  template <typename T> std::vector<T*> Scanned() {
    std::vector<T*> out;
    for (T* t : E().FindObjectsOfType<T>())
      if (t->enabled() && !t->gameObject().IsDestroying()) out.push_back(t);
    return out;
  }
  template <typename T> void ExpectMatchesScan(const std::string& when) {
    EXPECT_EQ(E().ActiveOfType<T>(), Scanned<T>()) << when;
    EXPECT_EQ(E().ActiveCount<T>(), Scanned<T>().size()) << when;
  }
};

// A long random run of everything that enables, disables, creates and destroys components,
// checked against the scan after every step: order included.
TEST_F(ActiveOfTypeTest, ListsWhatAScanFindsThroughRandomChanges) {
  (void)E().ActiveOfType<ListedBase>();  // asked for before anything exists
  std::mt19937 rng(7);
  std::vector<Ref<GameObject>> objects;
  std::vector<Ref<Component>> comps;
  auto pick = [&](auto& v) -> decltype(v[0].Get()) {
    if (v.empty()) return nullptr;
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)].Get();
  };
  auto add = [&](GameObject* go) {
    Component* c = nullptr;
    switch (rng() % 4) {
      case 0: c = go->AddComponent<ListedBase>(); break;
      case 1: c = go->AddComponent<ListedDerived>(); break;
      case 2: c = go->AddComponent<ListedOffset>(); break;
      default: c = go->AddComponent<ListedOther>(); break;
    }
    comps.emplace_back(c);
  };
  for (int step = 0; step < 3000; ++step) {
    const unsigned op = rng() % 11;
    GameObject* go = pick(objects);
    Component* c = pick(comps);
    switch (op) {
      case 0:
      case 1: {
        GameObject* parent = go && rng() % 2 ? go : nullptr;
        GameObject* made = Make("o", parent ? &parent->transform() : nullptr);
        if (rng() % 4 == 0) made->SetActive(false);
        objects.emplace_back(made);
        add(made);
        break;
      }
      case 2:
        if (go) add(go);
        break;
      case 3:
        if (c) c->setEnabled(!c->enabled());
        break;
      case 4:
        if (go) go->SetActive(!go->activeSelf());
        break;
      case 5:
        if (go && rng() % 3 == 0) E().Destroy(go);
        break;
      case 6:
        if (c && rng() % 3 == 0) E().Destroy(c);
        break;
      case 7:
        if (go && rng() % 5 == 0) E().DestroyImmediate(go);
        break;
      case 8:
        if (go && rng() % 2) {
          GameObject* other = pick(objects);
          if (!other || !other->transform().IsChildOf(&go->transform()))
            go->transform().SetParent(other ? &other->transform() : nullptr);
        }
        break;
      case 9:
        // Built in a batch: the components join when the batch ends, as their OnEnable comes.
        E().Batch([&] {
          GameObject* made = Make("batched");
          objects.emplace_back(made);
          add(made);
          add(made);
        });
        break;
      default:
        Frames(1);  // deferred destruction happens here
        break;
    }
    if (::testing::Test::HasFailure()) break;
    const std::string when = "after step " + std::to_string(step) + " (op " + std::to_string(op) + ")";
    ExpectMatchesScan<ListedBase>(when);
    ExpectMatchesScan<ListedDerived>(when);
    if (step == 1500) (void)E().ActiveOfType<ListedOther>();  // a list begun late starts from what is active
    if (step >= 1500) ExpectMatchesScan<ListedOther>(when);
  }
  EXPECT_GT(E().ActiveOfType<ListedBase>().size(), 5u) << "the run should leave a crowd behind";
}

TEST_F(ActiveOfTypeTest, ListenersHearEachJoinAndLeaveOnce) {
  std::vector<std::pair<ListedBase*, bool>> heard;
  ScopedConnection sub = E().ActiveOfTypeChanged<ListedBase>().Subscribe([&](ListedBase* b, bool joined) {
    heard.emplace_back(b, joined);
  });
  GameObject* go = Make("o");
  ListedBase* a = go->AddComponent<ListedBase>();
  ListedOffset* b = go->AddComponent<ListedOffset>();
  go->AddComponent<ListedOther>();
  EXPECT_EQ(heard, (std::vector<std::pair<ListedBase*, bool>>{{a, true}, {b, true}}));

  heard.clear();
  a->setEnabled(false);
  a->setEnabled(false);
  go->SetActive(false);  // only b is still listed
  go->SetActive(true);
  E().Destroy(go);       // leaves at once, though the object goes at the end of the frame
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::pair<ListedBase*, bool>>{{a, false}, {b, false}, {b, true}, {b, false}}));
  EXPECT_TRUE(E().ActiveOfType<ListedBase>().empty());
}

TEST_F(ActiveOfTypeTest, ACopyOfAnActiveObjectIsListedOnItsOwn) {
  // The copy starts from the original's members: it must not look listed already.
  GameObject* original = Make("original");
  ListedCopyable* first = original->AddComponent<ListedCopyable>();
  GameObject* copy = E().Instantiate(*original);
  const std::vector<ListedBase*>& listed = E().ActiveOfType<ListedBase>();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], first);
  EXPECT_EQ(&listed[1]->gameObject(), copy);
  first->setEnabled(false);
  ASSERT_EQ(E().ActiveOfType<ListedBase>().size(), 1u);
  EXPECT_EQ(&E().ActiveOfType<ListedBase>()[0]->gameObject(), copy);
}

TEST_F(ActiveOfTypeTest, TearingDownRaisesNothingToListeners) {
  // A listener kept by the engine's own system would be called on a half-torn-down world;
  // the lists are dropped silently instead (an event raised then stops the program).
  int heard = 0;
  ScopedConnection sub = E().ActiveOfTypeChanged<ListedBase>().Subscribe([&](ListedBase*, bool) { ++heard; });
  for (int i = 0; i < 5; ++i) Make("o")->AddComponent<ListedBase>();
  heard = 0;
  engine.reset();
  EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace junk::test
