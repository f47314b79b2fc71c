// The tutorial's frame and its tutor objects: steps run in order and the finished flag is kept
// once, a killed run resumes at its step, the objects that wait for moments of play, the
// freeze of the player, and the starter of the first level's second tutorial.
#include <gtest/gtest.h>

#include "game/core/actor_control.h"
#include "game/core/assets.h"
#include "game/core/pointer_arrows.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/prefabs/tutorial_prefabs.h"
#include "game/storage/trunk.h"
#include "game/tutorial/tutor_objects.h"
#include "game/tutorial/tutorial_handlers.h"
#include "game/vehicles/scrape_car_rv.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

/// A tutor object the test completes by hand.
class ManualTutorObject : public BaseTutorObject {
 public:
  // Rises each time the step hands this object its turn. The tests read 0 as a step that has not
  // begun and 1 as a step that has begun exactly once.
  int proceeded = 0;
  void Proceed(TutorialStep& s) override {
    // The base version still runs, so the override adds the count without changing what an
    // ordinary tutor object does.
    BaseTutorObject::Proceed(s);
    ++proceeded;
  }
  // Opens the inherited CompleteStep to the tests, which play the part of the moment the object
  // waits for. Whether the step moves on still depends on canCompleteStep.
  void Fire() { CompleteStep(); }
};

// Keeps the objects of the tutorials it builds in objs, in build order: object k of step i sits at
// i * perStep + k. With perStep 2, objs[2] is the first object of the second step. The pointers
// are plain and own nothing.
class TutorialTest : public EngineTest {
 protected:
  /// A controller named `name` with `steps` steps, each holding `perStep` manual objects that
  /// may complete it. Built in one batch, as a scene file is.
  TutorialController* MakeTutorial(const std::string& name, int steps, int perStep = 1, bool atStart = true) {
    TutorialController* c = nullptr;
    E().Batch([&] {
      GameObject* root = Make("Tutorial");
      c = root->AddComponent<TutorialController>();
      c->saveName = name;
      c->activateAtStart = atStart;
      // Called after saveName is set, because the finished flag is looked up by that name. When
      // the flag is stored, the controller's object ends up switched off.
      c->SkipIfFinished();
      for (int i = 0; i < steps; ++i) {
        // Steps are children of the controller's object and are made in running order.
        // SecondTutorTest::Build depends on this when it takes child 0 as the first step.
        GameObject* stepObj = Make("Step", &root->transform());
        stepObj->AddComponent<TutorialStep>();
        for (int k = 0; k < perStep; ++k) {
          auto* obj = Make("Obj", &stepObj->transform())->AddComponent<ManualTutorObject>();
          obj->canCompleteStep = true;
          // objs grows with every build. A test that builds a second tutorial has to clear it
          // first, or objs[0] would still point at the first scene's object.
          objs.push_back(obj);
        }
      }
    });
    return c;
  }
  /// Frames enough for the 0.1 s between a step's completion and the next step.
  void Advance() { Frames(8); }
  // Finished means that the key exists, whatever its value. The controller stores 0, so a check on
  // the value would take a finished tutorial for an unfinished one.
  bool FinishedFlag(const std::string& name) { return keys::TutorialIsFinised.Of(name).Has(); }
  std::vector<ManualTutorObject*> objs;
};

TEST_F(TutorialTest, StepsRunInOrderAndTheLastStoresTheFlagAfterATenthOfASecond) {
  TutorialController* c = MakeTutorial("Level_1_1", 3);
  // One frame is enough for activateAtStart to take effect: the first step proceeds and the second
  // stays untouched.
  Frames(1);
  EXPECT_EQ(objs[0]->proceeded, 1);
  EXPECT_EQ(objs[1]->proceeded, 0);
  objs[0]->Fire();
  EXPECT_EQ(objs[1]->proceeded, 0) << "the next step waits a tenth of a second";
  Advance();
  EXPECT_EQ(c->index, 1);
  EXPECT_EQ(objs[1]->proceeded, 1);
  objs[1]->Fire();
  Advance();
  objs[2]->Fire();
  // Three frames, about 0.05 s, are too short for the delay, so the flag is still absent. The five
  // frames that follow make eight, about 0.13 s, and the flag is there. The last step thus waits
  // as long as the others do.
  Frames(3);
  EXPECT_FALSE(FinishedFlag("Level_1_1"));
  Frames(5);
  EXPECT_TRUE(FinishedFlag("Level_1_1"));
  EXPECT_EQ(keys::TutorialIsFinised.Of("Level_1_1").Get(), 0);
  EXPECT_EQ(E().Get<RunStats>().tutorialStepsDone, 3);
  // Completions after the end change nothing.
  objs[2]->Fire();
  Advance();
  EXPECT_EQ(E().Get<RunStats>().tutorialStepsDone, 3);
}

TEST_F(TutorialTest, AFinishedTutorialIsSwitchedOffAndNeverStarts) {
  // Stored before the build, since SkipIfFinished looks for the flag while the tutorial is being
  // made.
  keys::TutorialIsFinised.Of("Level_1_1").Set(0);
  TutorialController* c = MakeTutorial("Level_1_1", 2);
  Frames(2);
  EXPECT_FALSE(c->gameObject().activeSelf());
  EXPECT_EQ(objs[0]->proceeded, 0);
  // An explicit start must fail as well as the automatic one; the count of 0 below covers both.
  c->Activate();
  EXPECT_EQ(objs[0]->proceeded, 0);
}

TEST_F(TutorialTest, OnlyObjectsAllowedToCompleteDoAndEachOneAdvances) {
  // objs[0] and objs[1] share the first step. Four steps leave room for two completions, so index
  // 2 is still a real step and not the end of the run.
  TutorialController* c = MakeTutorial("T", 4, 2);
  Frames(1);
  // Cleared after the step has begun, which shows that the flag is read at the moment of
  // completion and not when the object proceeds.
  objs[0]->canCompleteStep = false;
  objs[0]->Fire();
  Advance();
  EXPECT_EQ(c->index, 0);
  // Two objects of one step that may complete it: each completion is a step further.
  objs[0]->canCompleteStep = true;
  objs[0]->Fire();
  // No frame runs between the two completions, so their delays overlap and one Advance covers
  // both.
  objs[1]->Fire();
  Advance();
  EXPECT_EQ(c->index, 2);
}

TEST_F(TutorialTest, AKilledRunGoesOnAtTheStepItHadReached) {
  MakeTutorial("Level_1_1", 3);
  Frames(1);
  objs[0]->Fire();
  Advance();
  // The store holds the step to go on with, not the one just done: finishing step 0 writes 1.
  EXPECT_EQ(keys::TutorialStepIndex.Of("Level_1_1").Get(), 1);

  // The next run on the same store: the same scene is built again.
  objs.clear();
  TutorialController* again = MakeTutorial("Level_1_1", 3);
  Frames(1);
  // The new controller takes its index from the store, so its own step 0 is passed over without
  // its object ever proceeding.
  EXPECT_EQ(again->index, 1);
  EXPECT_EQ(objs[0]->proceeded, 0);
  EXPECT_EQ(objs[1]->proceeded, 1);
  objs[1]->Fire();
  Advance();
  objs[2]->Fire();
  Advance();
  EXPECT_TRUE(FinishedFlag("Level_1_1"));
  // Finishing removes the stored step. Only the finished flag is left to speak for this name.
  EXPECT_FALSE(keys::TutorialStepIndex.Of("Level_1_1").Has());
}

TEST_F(TutorialTest, AStepIndexPastTheStepsStartsFromTheFirst) {
  // With two steps the valid indexes are 0 and 1. A stored 7 falls back to 0; holding it to the
  // nearest valid index would have given 1.
  keys::TutorialStepIndex.Of("T").Set(7);
  TutorialController* c = MakeTutorial("T", 2);
  Frames(1);
  EXPECT_EQ(c->index, 0);
  EXPECT_EQ(objs[0]->proceeded, 1);
}

// Tutor objects -------------------------------------------------------------------------------

class TutorObjectTest : public EngineTest {
 protected:
  // Builds one step with one object of type T under it and leaves the step inactive, so the test
  // can set the object's fields before calling step->Activate(). A further call points step and
  // conn at the new step and counts completions from 0 again.
  template <typename T>
  T* InStep(bool canComplete = true) {
    T* t = nullptr;
    E().Batch([&] {
      step = Make("Step")->AddComponent<TutorialStep>();
      t = Make("Obj", &step->transform())->AddComponent<T>();
      t->canCompleteStep = canComplete;
    });
    completions = 0;
    conn = step->Completed.Subscribe([this] { ++completions; });
    return t;
  }
  TutorialStep* step = nullptr;
  int completions = 0;
  // Declared after completions, so it is destroyed before the counter that its handler writes to.
  ScopedConnection conn;
};

TEST_F(TutorObjectTest, SellFragsCompletesOnTheCountedDrop) {
  Trunk* trunk = Make("Trunk")->AddComponent<Trunk>();
  auto* sell = InStep<SellFragsTutorObject>();
  sell->sellsCount = 3;
  step->Activate();
  // Drops 1 and 2 leave the count at 0 and drop 3 brings it to 1. The fourth goes past sellsCount
  // to show that later drops do not complete the step again.
  for (int drop = 1; drop <= 4; ++drop) {
    trunk->DropAnimFinished(trunk);
    EXPECT_EQ(completions, drop >= 3 ? 1 : 0) << "drop " << drop;
  }
}

TEST_F(TutorObjectTest, AnArrowStepKeepsItsArrowThroughTheTrunksDropsUntilItIsOver) {
  Trunk* trunk = Make("Trunk")->AddComponent<Trunk>();
  prefabs::MakeArrowIndicator(E(), nullptr, false);
  Frames(1);
  PointerArrow* arrow = E().Get<PointerArrows>().main;
  ASSERT_NE(arrow, nullptr);
  GameObject* merchant = Make("Merchant");
  merchant->transform().setPosition({0, 0, 20});
  // Not allowed to complete the step, so the arrow stays up until the test itself calls
  // step->Complete().
  auto* show = InStep<ArrowTutorObject>(false);
  show->obj = merchant;
  step->Activate();
  ASSERT_TRUE(arrow->Goal().has_value());
  trunk->DropAnimStarted(0);
  EXPECT_TRUE(arrow->Goal().has_value()) << "the step's arrow stays while the trunk drops";
  step->Complete();
  // The goal is set again by hand, so that the empty goal checked below is the work of the trunk's
  // drop and not of the step's end.
  E().Get<PointerArrows>().ArrowShow(&merchant->transform());
  trunk->DropAnimStarted(0);
  EXPECT_FALSE(arrow->Goal().has_value()) << "after the step the trunk's drops switch the arrow off again";
}

TEST_F(TutorObjectTest, ActiveOnlyObjectsSwitchedOffDoNothing) {
  Trunk* trunk = Make("Trunk")->AddComponent<Trunk>();
  auto* full = InStep<FullTrunkTutorObject>();
  // The object may complete its step, as InStep allows by default, so the count of 0 below comes
  // from its being switched off.
  full->gameObject().SetActive(false);
  step->Activate();
  trunk->FullTrunk();
  EXPECT_EQ(completions, 0);
}

TEST_F(TutorObjectTest, TriggerEnterNeedsTheTagAndTheName) {
  // tag and name belong to the object that enters; enterName is what the tutor object asks for,
  // while enterTag is "Player" in every row. Each row that expects 0 breaks a single condition of
  // the first row.
  struct Case {
    const char* tag;
    const char* name;
    const char* enterName;
    bool started;
    int completions;
  } cases[] = {
      {"Player", "Player", "Player", true, 1},
      {"Player", "Player", "", true, 0},  // no name: never
      {"Untagged", "Player", "Player", true, 0},
      {"Player", "Car", "Player", true, 0},
      {"Player", "Player", "Player", false, 0},  // its step has not begun
  };
  for (const Case& c : cases) {
    auto* t = InStep<TriggerEnterTutorObject>();
    t->enterTag = "Player";
    t->enterName = c.enterName;
    int raised = 0;
    ScopedConnection r = t->triggerEntered.Subscribe([&] { ++raised; });
    if (c.started) step->Activate();
    GameObject* other = Make(c.name);
    other->setTag(c.tag);
    auto* col = other->AddComponent<SphereCollider>();
    // The handler is called directly, so the collider needs neither an overlap nor a physics step.
    t->OnTriggerEnter(*col);
    t->OnTriggerEnter(*col);  // once: the second enter does nothing
    EXPECT_EQ(completions, c.completions) << c.tag << " " << c.name << " '" << c.enterName << "'";
    // The object's own event goes with the completion: where the step does not complete, the event
    // stays silent too.
    EXPECT_EQ(raised, c.completions);
  }
}

TEST_F(TutorObjectTest, TheFrozenPlayerIsFreedWhenTheStepCompletesOrTheLevelGoes) {
  PlayerData& data = GameAssets::Get().playerData;
  // playerData is reached through GameAssets and not through the scene, so the test sets a known
  // state first instead of relying on what it finds.
  data.CanMove = true;
  auto* off = InStep<OffPlayerInputTutorObject>(false);
  step->Activate();
  EXPECT_FALSE(data.CanMove);
  step->Complete();
  EXPECT_TRUE(data.CanMove);

  auto* again = InStep<OffPlayerInputTutorObject>(false);
  step->Activate();
  EXPECT_FALSE(data.CanMove);
  // The step is still running here, so Complete will not come to free the player. The object has
  // to give CanMove back as it goes, and the frame below lets the destruction take effect.
  E().Destroy(&again->gameObject());
  Frames(1);
  EXPECT_TRUE(data.CanMove);

  // Allowed to complete: the step ends at once and the player with it is free at once.
  InStep<OffPlayerInputTutorObject>(true);
  step->Activate();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(data.CanMove);
  (void)off;
}

TEST_F(TutorObjectTest, SwitchableTogglesItsObjectAndBackOnCompletion) {
  GameObject* hint = Make("Hint");
  hint->SetActive(false);
  auto* sw = InStep<SwichableTutorObject>(false);
  sw->obj = hint;
  // Activation flips the hint from off to on, and this flag asks for the flip back when the step
  // completes.
  sw->switchOnComplete = true;
  step->Activate();
  EXPECT_TRUE(hint->activeSelf());
  step->Complete();
  EXPECT_FALSE(hint->activeSelf());
  step->Complete();
  EXPECT_FALSE(hint->activeSelf()) << "toggled back once";
}

TEST_F(TutorObjectTest, WillBeSavedFollowsItsStepState) {
  SaveBook& book = E().Get<SaveBook>();
  auto* now = InStep<SwitchWillBeSaveObject>(false);
  now->willBeSaved = false;
  step->Activate();
  EXPECT_FALSE(book.WillBeSaved);
  // InStep puts a new step in place, so the first object's step is left running and plays no part
  // in what follows.
  auto* later = InStep<SwitchWillBeSaveObject>(false);
  later->willBeSaved = true;
  later->stepState = StepState::Complete;
  step->Activate();
  // Still the false written by the first object: with stepState at Complete, activation writes
  // nothing.
  EXPECT_FALSE(book.WillBeSaved);
  step->Complete();
  EXPECT_TRUE(book.WillBeSaved);
}

// The second tutorial of the first level ----------------------------------------------------------

class SecondTutorTest : public TutorialTest {
 protected:
  // Any finished flags must be stored before this call, because the controller looks for its own
  // while it is built. The tutorial is made with atStart false, which leaves its start to the
  // handler.
  void Build() {
    second = MakeTutorial("Level_1_2", 2, 1, false);
    E().Batch([&] {
      station = Make("Station")->AddComponent<ScrapeCarRV>();
      hidden = Make("FirstOnly");
      auto* h = Make("Handler")->AddComponent<Level_1_SecondTutorHandler>();
      h->tutorialController = second;
      h->objectsToDisable = {hidden};
      handler = h;
    });
    // Filled in after the batch by walking down from the controller: child 0 is the step made
    // first.
    handler->secondTutorFirstStep = second->transform().GetChild(0)->gameObject().GetComponent<TutorialStep>();
  }
  TutorialController* second = nullptr;
  ScrapeCarRV* station = nullptr;
  GameObject* hidden = nullptr;
  Level_1_SecondTutorHandler* handler = nullptr;
};

TEST_F(SecondTutorTest, NothingHappensBeforeTheFirstIsFinished) {
  Build();
  Frames(12);
  EXPECT_EQ(objs[0]->proceeded, 0);
  EXPECT_TRUE(hidden->activeSelf());
  EXPECT_FALSE(station->scrapeCarTutor);
}

TEST_F(SecondTutorTest, AfterTheFirstItStartsPastItsFirstStep) {
  keys::TutorialIsFinised.Of("Level_1_1").Set(0);
  Build();
  Frames(12);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_EQ(objs[0]->proceeded, 1);
  // Nothing calls Fire in this test, so the first step was completed without its
  // ManualTutorObject.
  EXPECT_EQ(objs[1]->proceeded, 1) << "the first step is passed at once";
  EXPECT_FALSE(station->scrapeCarTutor) << "the forced arrival waits for the second to finish";
}

// The three tests cover the handler's states. With neither flag nothing changes; with the first
// alone the second tutorial runs and hides its objects; with both no tutorial runs and
// scrapeCarTutor is switched on.
TEST_F(SecondTutorTest, OnceBothAreFinishedOnlyTheForcedArrivalIsAllowed) {
  keys::TutorialIsFinised.Of("Level_1_1").Set(0);
  keys::TutorialIsFinised.Of("Level_1_2").Set(0);
  Build();
  Frames(12);
  EXPECT_EQ(objs[0]->proceeded, 0);
  EXPECT_TRUE(hidden->activeSelf());
  EXPECT_TRUE(station->scrapeCarTutor);
}

TEST(HandTutorialPath, AFigureOfEightOf73Points) {
  const auto pts = HandTutorial::FigureOfEight(100.f, 1.f);
  // Index 18 lies at 90 degrees, which makes 5 degrees a point: 72 intervals for the full turn,
  // plus the closing point. The height of 50 at index 9 agrees with 100 * sin 45 * cos 45.
  ASSERT_EQ(pts.size(), 73u);
  EXPECT_NEAR(pts[0].x, 100.f, 1e-4f);
  EXPECT_NEAR(pts[18].x, 0.f, 1e-3f);  // the crossing at 90 degrees
  EXPECT_NEAR(pts[18].y, 0.f, 1e-3f);
  EXPECT_NEAR(pts[9].y, 50.f, 1e-3f);  // the top of a loop, at 45 degrees
}

}  // namespace
}  // namespace junk::test
