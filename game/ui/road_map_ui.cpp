// The HUD's road-map strip: stage icons, level dots and the progress line.
#include "game/ui/road_map_ui.h"

#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"

namespace junk {

void RoadMapUI::SetMaxLevel(int maxLevel) { maxLvl = maxLevel; }

// The current dot's pulse loops without end, so it has to be stopped before the dots go away.
void RoadMapUI::OnDestroy() {
  for (const Ref<Image>& p : levelPoints)
    if (Image* img = p.Get()) Tweens::Kill(&img->transform());
}

// Reduces the level to its place in the cycle, finds the stage holding it, then repaints the dots
// from scratch, so levels may be shown in any order.
void RoadMapUI::ShowProgress(int level) {
  if (Text* t = levelText.Get()) t->text = std::to_string(level);
  const int cycle = maxLvl > 0 ? maxLvl : 1;
  // Levels count from 1, so a remainder of 0 means the cycle's last level: with 9 per cycle, level
  // 9 stays 9 and level 10 becomes 1.
  int a = level % cycle;
  if (a <= 0) a = cycle;

  for (size_t i = 0; i < newStageLvls.size(); ++i) {
    // The first stage start above the level marks the next stage, so the current one is i - 1.
    // With starts 1, 4, 7 and level 5, i is 2 and levelCount is 5 - 4 = 1.
    if (a >= newStageLvls[i]) continue;
    // A first entry above the smallest level would leave no current stage: keep the count.
    if (i == 0) break;
    auto sprite = [&](size_t k) { return k < levelSprits.size() ? levelSprits[k] : std::string(); };
    if (Image* img = levelImage_0.Get()) img->sprite = sprite(i - 1);
    if (Image* img = levelImage_1.Get()) img->sprite = sprite(i);
    auto icon = [&](size_t k) { return k < levelIcons.size() ? levelIcons[k] : std::string(); };
    if (Text* t = levelIcon_0.Get()) t->text = icon(i - 1);
    if (Text* t = levelIcon_1.Get()) t->text = icon(i);
    levelCount = a - newStageLvls[i - 1];
    break;
  }

  const float points = levelPoints.empty() ? 1.f : static_cast<float>(levelPoints.size());
  // With 4 dots and 1 level passed, the fill is 0.25 + 0.15 = 0.4.
  if (Image* line = progressLine.Get()) line->fillAmount = static_cast<float>(levelCount) / points + 0.15f;

  for (size_t i = 0; i < levelPoints.size(); ++i) {
    Image* img = levelPoints[i].Get();
    if (!img) continue;
    // The old pulse must stop before the scale is reset, or it would go on changing it.
    Tweens::Kill(&img->transform());
    img->transform().setLocalScale(Vec3(1));
    img->color = enableLvlColor;
    if (i < pointCheckMark.size())
      if (GameObject* mark = pointCheckMark[i].Get()) mark->SetActive(false);
  }
  for (int i = 0; i < levelCount && i < static_cast<int>(levelPoints.size()); ++i) {
    if (Image* img = levelPoints[static_cast<size_t>(i)].Get()) img->color = completeLvlColor;
    if (i < static_cast<int>(pointCheckMark.size()))
      if (GameObject* mark = pointCheckMark[static_cast<size_t>(i)].Get()) mark->SetActive(true);
  }
  // levelCount is also the current dot's index, as passed dots fill the places before it; past the
  // last dot, none pulses.
  if (levelCount >= 0 && levelCount < static_cast<int>(levelPoints.size()))
    if (Image* img = levelPoints[static_cast<size_t>(levelCount)].Get()) {
      img->color = thisLvlColor;
      Tweens::Scale(img->transform(), 1.2f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    }
}

}  // namespace junk
