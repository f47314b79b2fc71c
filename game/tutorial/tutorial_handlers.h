// The pieces around the tutorial's steps: the hand that traces a figure of eight over the
// joystick area until the first touch, the starter of the first level's second tutorial, and
// objects that stay hidden until the tutorial shows them.
#pragma once
#include <vector>

#include "engine/core/routine.h"
#include "engine/ui/canvas.h"
#include "game/tutorial/tutorial_controller.h"

namespace junk {

class HandTutorial : public Component {
 public:
  /// The hand's fingertip on the canvas.
  Ref<RectTransform> point;
  /// Seconds per segment of the path.
  float pointMoveDuration = 0.03f;
  std::vector<Vec3> points;
  int pathId = 0;
  float scaleY = 1.f;
  float scale = 180.f;
  /// Where the path is centred on the canvas.
  Vec2 center{0, 0};

  /// The figure of eight, `scale` wide: 73 samples, 5 degrees apart.
  static std::vector<Vec3> FigureOfEight(float scale, float scaleY);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void MoveNext();
  bool touched_ = false;
};

class Level_1_SecondTutorHandler : public Component {
 public:
  Ref<TutorialController> tutorialController;
  Ref<TutorialStep> secondTutorFirstStep;
  std::vector<Ref<GameObject>> objectsToDisable;

  void Start() override { StartRoutine(Run()); }

 private:
  Routine Run();
};

class ShowAfterTutor : public Component {
 public:
  void Start() override;
  void Show() { gameObject().SetActive(true); }
};

}  // namespace junk
