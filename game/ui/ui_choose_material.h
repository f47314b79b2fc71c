// The material choice of the renovation start: a card with the two materials the tiles can be
// laid in, a free button for the first and a rewarded-video button for the second, and the
// picture of this level's job. Opened by UI::ShowSelectMaterial (the HUD steps aside first);
// the choice goes to the coordinator through UI::FreeMaterialWanted and
// UI::PremiumMaterialWatched.
//
// The back key does not close it: the renovation cannot start without a material, and the
// free button is always there, so nobody is held (the back key opens the pause over it).
#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace junk {

class RV_AnalyticsButton;

class UIChooseMaterial : public Component {
 public:
  // Authored ---------------------------------------------------------------------------------
  /// The panel's alpha group.
  Ref<CanvasGroup> canvasGroup;
  /// The glow behind the premium tile (still) and the streak over its button (moving).
  Ref<RectTransform> shine_0;
  Vec2 shine_0Pos{0, 0};
  Ref<RectTransform> shine_1;
  /// Where the streak travels to, from where it is laid out; then it starts over.
  Vec2 shine_1Pos{0, 0};
  /// One picture of the job per level: child n is level n's (child 0 is never shown).
  Ref<GameObject> pointForMaterialsIcon;
  /// The free material.
  Ref<Button> smpleButton;
  /// The premium material, for a video.
  Ref<Button> premiumButton;
  /// The premium button's video offer.
  Ref<RV_AnalyticsButton> premiumRV;

  /// The two materials as the tiles show them (the crates in the car wear the same).
  static constexpr int kMaterials = 2;
  static const Color& MaterialColor(int material);

  /// Builds the panel (inactive) under `parent`, a stretched child of the HUD canvas.
  static UIChooseMaterial* Build(Transform* parent);

  /// Shows the panel and fades and scales it in over 0.3 s.
  void Show();
  /// Fades it out and scales it to 0.9 over 0.3 s, then deactivates it.
  void Hide();
  /// The free button: the renovation starts with material 0.
  void SimpleButtonClicked();
  /// The premium video was watched: the renovation starts with material 1.
  void DesignerRVWatched();

  /// Open, or still fading out.
  bool isShown() const { return gameObject().activeSelf(); }
  /// A material has been taken since the panel was last shown.
  bool chosen() const { return chosen_; }

  /// The icon child shown for `level` (levels past the last picture take them again in turn).
  int IconFor(int level) const;

  void Start() override;
  void OnEnable() override;

 private:
  bool chosen_ = false;
  ScopedConnection free_;
};

}  // namespace junk
