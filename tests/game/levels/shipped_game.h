// A fixture that starts the real game on the shipped content, in the first level, the way
// the front ends do, and a finger that holds a joystick drag toward a world point.
#pragma once
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "game/bootstrap.h"
#include "game/coordinator/game_manager.h"
#include "game/core/save_book.h"
#include "tests/support/probe.h"

namespace junk::test {

class ShippedGame : public EngineTest {
 protected:
  void SetUp() override {
    GameConfig cfg;
    cfg.contentDir = JUNK_CONTENT_DIR;
    cfg.startLevel = 1;
    InstallGame(E(), cfg);
    keys::SettingsConsent.Set(1);  // the data-consent question was answered on an earlier start
    ASSERT_NE(E().scenes().LoadScene(kMainScene, LoadSceneMode::Single), nullptr);
    E().StepSeconds(3.f);  // a chosen start level loads behind the loader's fade
    gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(E().scenes().GetSceneByName("Level_1"), nullptr);
  }

  /// The screen point the finger goes down at: the lower middle, where a thumb rests.
  Vec2 Anchor() {
    const auto& screen = E().Get<Input>().screen();
    return {screen.width * 0.5f, screen.height * 0.3f};
  }
  /// Screen direction of a drag that walks the actor toward `to` (screen up is world +Z).
  Vec2 DragToward(const Vec3& to) {
    Vec3 d = to - gm->GetActorTr()->position();
    return glm::normalize(Vec2(d.x, d.z));
  }

  GameManager* gm = nullptr;
};

}  // namespace junk::test
