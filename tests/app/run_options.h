// The headless runs the app tests play: their options, starting them and stepping them.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/cli.h"
#include "app/session.h"
#include "game/coordinator/game_manager.h"
#include "game/core/level_flow.h"
#include "game/core/player_data.h"
#include "game/levels/level_loader.h"

namespace junk::app {

/// The frame time of the app tests' runs (60 frames a second).
inline constexpr float kDt = 1.f / 60.f;

/// A headless run on `dataDir` of `contentDir` (the shipped game unless told), played by the
/// bot unless `autoplay` is false.
inline Options HeadlessRun(const std::string& dataDir, bool autoplay = true,
                           const std::string& contentDir = JUNK_CONTENT_DIR) {
  Options o;
  o.headless = true;
  o.autoplay = autoplay;
  o.dataDir = dataDir;
  o.contentDir = contentDir;
  return o;
}

/// A session of `o`, initialised (a failed Init fails the test).
inline std::unique_ptr<Session> StartSession(const Options& o) {
  auto s = std::make_unique<Session>(o);
  std::string error;
  EXPECT_TRUE(s->Init(error)) << error;
  return s;
}

/// Steps `s` at 60 frames a second until `done` holds or the session's own stop condition,
/// at most `seconds` of game time; whether `done` holds at the end.
inline bool RunUntil(Session& s, double seconds, const std::function<bool()>& done) {
  const double until = s.simulatedSeconds() + seconds;
  while (s.simulatedSeconds() < until) {
    if (done()) return true;
    if (s.ShouldStop()) return done();
    s.Step(kDt);
  }
  return done();
}

/// The current level's scene is loaded and the player may walk.
inline bool LevelUp(Session& s) {
  GameManager* gm = GameManager::Instance();
  const int level = s.engine().Get<LevelFlow>().Level();
  return gm && gm->playerData && gm->playerData->CanMove &&
         s.engine().scenes().GetSceneByName(LevelLoader::LevelSceneName(level));
}

}  // namespace junk::app
