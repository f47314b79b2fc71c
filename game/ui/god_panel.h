// The debug panel: the numbers other code writes for it (DebugLabels), a slider, three
// toggles, and buttons that drive the failure displays. Hidden until F3 (or the front end's
// --god-panel flag) opens it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace junk {

class GodPanel : public Component {
 public:
  /// The current engine's panel, found also while inactive.
  static GodPanel* Instance() { return Engine::CurrentSingle<GodPanel>(); }

  bool notDecreaseRotate = false;
  bool minSpeedRotate = false;
  bool averageMoveSpeed = false;
  Ref<Text> DefText;
  Ref<Text> minStrengFrag;
  Ref<Text> money3DPriceText;
  Ref<Text> totalMoneyPriceText;
  Ref<Text> fragCountInLevelText;
  Ref<Text> ShowRemoteUpdated;
  Ref<Slider> slider;
  float lastSlideValue = 0;
  Ref<Text> sliderValueText;
  /// What F3 shows and hides (the panel's content).
  Ref<GameObject> content;

  /// Toggle buttons: a haptic tick, the flag inverted, `image` green when on, red when off.
  void NotDecreaseRotate(Image* image);
  void MinSpeedRotate(Image* image);
  void AverageMoveSpeed(Image* image);

  /// Opens or closes the panel.
  void SetShown(bool shown);
  bool Shown() const;

  /// Opens one of the HUD's displays as the debug buttons do: "bankrupt", "fail", "balance",
  /// "notification", "well_done". False for a name it does not know.
  bool OpenDisplay(const std::string& name);
  static const std::vector<std::string>& DisplayNames();

  /// The debug free camera: on, a camera of its own flies over the yard while the player
  /// stands still; off, the picture goes back to the rig and the player walks again.
  void SetFreeCamera(bool on);
  bool FreeCameraOn() const;

  /// The fail-frags button: the coordinator runs GameManager::FailFrags.
  Event<> FailFragsWanted;

  void Awake() override { engine().SetSingle(this); }
  void Start() override;
  void Update() override;

 private:
  void Toggle(bool& flag, Image* image);
  void RefreshLabels();
  void FitToScreen();
  uint64_t labelsSeen_ = ~uint64_t{0};
};

}  // namespace junk
