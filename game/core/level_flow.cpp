/*
 * Keeps the level number and stage in the save store, counts frags as they are sold, and moves a
 * level from one stage to the next. Sales reach OnRemoveFrag, whose threshold event makes the
 * scrape stage raise Finished. That signal leads through Advance to the next stage or to
 * StagesDone. BeginLevel must run once the level scene is loaded, since it gathers the stages and
 * connects them.
 */
#include "game/core/level_flow.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/core/save_book.h"

namespace junk {

void ScrapeStage::Enter() {
  LevelFlow& flow = engine().Get<LevelFlow>();
  enough_ = flow.OnEnoughtFragScrap.Subscribe([this] { Finished(); });
}

int LevelFlow::Level() const {
  if (chosenLevel_ > 0) return chosenLevel_;
  const int stored = keys::Level.Get();
  const int level = std::clamp(stored, 1, kMaxSavedLevel);
  // Remembering the value keeps repeated reads of the same bad save from logging again.
  if (level != stored && stored != warnedLevel_) {
    warnedLevel_ = stored;
    Log::Warn("saved \"", keys::Level.key, "\" is ", stored, ", outside 1..", kMaxSavedLevel, "; playing level ", level);
  }
  return level;
}

void LevelFlow::SetLevel(int level) {
  level = std::clamp(level, 1, kMaxSavedLevel);
  if (chosenLevel_ > 0) chosenLevel_ = level;
  const int stored = std::clamp(keys::Level.Get(), 1, kMaxSavedLevel);
  // A chosen run only raises the save: with 7 stored and level 3 chosen, 7 stays until level 8 is
  // set.
  if (chosenLevel_ != 0 && level <= stored) return;
  // The saved stage belongs to the saved level: another level starts at its first stage.
  if (level != stored && keys::LevelStage.Get() != 0) SetLevelStage(LevelStage::Scrape);
  keys::Level.Set(level);
}

void LevelFlow::PlayChosenLevel(int level) {
  chosenLevel_ = level;
  SetLevel(level);
}

bool LevelFlow::IsInHouseScene() const { return keys::IsInHouseScene.Get() == 1; }

LevelStage LevelFlow::GetLevelStage() const {
  const int v = keys::LevelStage.Get();
  if (v < 0 || v > 2) return LevelStage::Scrape;  // a damaged value restarts the level's stage
  return static_cast<LevelStage>(v);
}

void LevelFlow::SetLevelStage(LevelStage stage) { keys::LevelStage.Set(static_cast<int>(stage)); }

void LevelFlow::UpdateFragsCount(int count) {
  startFragsCount += count;
  fragsRemainingCount = startFragsCount;
}

void LevelFlow::OnRemoveFrag() {
  fragsRemainingCount -= 1;
  // Raised before the early return, so listeners still hear of sales after the threshold has
  // passed.
  FragSold(fragsRemainingCount);
  if (isEnoughFrags) return;
  // Strictly below a fifth: of 100 frags, 20 left does not pass, 19 does.
  if (static_cast<float>(startFragsCount) * 0.2f > static_cast<float>(fragsRemainingCount)) {
    OnEnoughtFragScrap();
    isEnoughFrags = true;
  }
}

float LevelFlow::SoldShare() const {
  if (startFragsCount <= 0) return 0;
  return 1.f - static_cast<float>(fragsRemainingCount) / static_cast<float>(startFragsCount);
}

StageComponent* LevelFlow::FindStage(LevelStage stage) const {
  for (const Ref<StageComponent>& s : stages_)
    if (s && s->Stage() == stage) return s.Get();
  return nullptr;
}

void LevelFlow::BeginLevel(Scene& level) {
  EndLevel();
  // Re-arms the threshold event for the new level.
  isEnoughFrags = false;
  for (StageComponent* s : engine().FindObjectsOfType<StageComponent>(true))
    if (s->gameObject().scene() == &level) stages_.emplace_back(s);
  if (!FindStage(LevelStage::Scrape)) {
    // Made in the level scene, so it leaves with the level.
    SceneManager& scenes = engine().scenes();
    Scene* active = scenes.GetActiveScene();
    // New objects go into the active scene, so the level is made active briefly and the previous
    // one restored.
    scenes.SetActiveScene(&level);
    GameObject* holder = engine().CreateObject("ScrapeStage");
    scenes.SetActiveScene(active);
    stages_.emplace_back(holder->AddComponent<ScrapeStage>());
  }
  // Connected before any stage is entered, so a stage that finishes inside Enter still advances.
  for (const Ref<StageComponent>& s : stages_) {
    const LevelStage stage = s->Stage();
    stageConns_ += s->Finished.Subscribe([this, stage] { Advance(stage); });
  }
  if (StageComponent* saved = FindStage(GetLevelStage())) {
    current_ = saved;
    saved->Enter();
  }
}

void LevelFlow::EndLevel() {
  // Disconnected first, so nothing a stage raises while leaving can enter another stage.
  stageConns_.Clear();
  for (const Ref<StageComponent>& s : stages_)
    if (s) s->Leave();
  stages_.clear();
  current_.Reset();
}

void LevelFlow::Advance(LevelStage from) {
  const int level = Level();
  for (int next = static_cast<int>(from) + 1; next <= static_cast<int>(LevelStage::Decoration); ++next) {
    StageComponent* s = FindStage(static_cast<LevelStage>(next));
    // A missing or unavailable stage is skipped rather than ending the search, so Scrape can lead
    // straight to Decoration.
    if (!s || !s->Available(level)) continue;
    current_ = s;
    s->Enter();
    return;
  }
  StagesDone();
}

}  // namespace junk
