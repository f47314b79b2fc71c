// The HUD's road-map strip shown when a level is entered: the level number, the icons of
// the current and the next stage, one dot per level of the stage and the progress line.
#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace junk {

class Image;
class Text;

class RoadMapUI : public Component {
 public:
  Ref<Text> levelText;
  Ref<Image> progressLine;             // filled image
  std::vector<int> newStageLvls;       // first level of each stage within a cycle, ascending
  std::vector<std::string> levelSprits;  // one stage icon per stage
  std::vector<std::string> levelIcons;   // the picture on each stage's icon (icon texts), by stage
  std::vector<Ref<GameObject>> pointCheckMark;  // one per point
  std::vector<Ref<Image>> levelPoints;          // one per point of a stage, plus one
  Ref<Image> levelImage_0, levelImage_1;        // icons of the current and the next stage
  Ref<Text> levelIcon_0, levelIcon_1;           // the pictures on them
  Color enableLvlColor{1, 1, 1, 0.6f};
  Color completeLvlColor{0.35f, 0.85f, 0.35f, 1};
  Color thisLvlColor{1, 0.8f, 0.2f, 1};
  int levelCount = 0;  // levels passed in the current stage
  int maxLvl = 9;      // levels per cycle

  /// Sets the number of levels in one cycle.
  void SetMaxLevel(int maxLevel);
  /// Shows where `level` stands within its stage.
  void ShowProgress(int level);

  void OnDestroy() override;
};

}  // namespace junk
