// The heads-up display's access point. The HUD itself (counters, shop panel, road-map
// overlay) is not built yet: no scene holds a UI, so UI::Instance() is null and callers skip
// their HUD updates. The events and calls here are the ones the game coordinator uses.
#pragma once
#include <string>

#include "engine/core/engine.h"
#include "game/levels/level_loader.h"

namespace junk {

/// The state of an upgrade button.
enum class ButtnState { active = 0, inactive = 1, activeRV = 2 };

class UI : public Component {
 public:
  /// The single HUD: the registered one, else the first found in the loaded scenes; null
  /// while no scene holds one.
  static UI* Instance();

  /// Raised by an upgrade button with "Scrape", "Trunk" or "Scale".
  Event<std::string> OnUpgradeButtonPressed;
  /// Raised when the upgrade shop panel opens.
  Event<> OnOpenShop;
  /// Raised when the upgrade shop panel closes.
  Event<> OnCloseShop;

  /// Shows the money balance.
  virtual void UpdateCoins(int /*coins*/) {}
  /// Shows the gem balance.
  virtual void UpdateGem(int /*gem*/) {}
  /// Shows the stage of the level (0 scrape, 1 renovation, 2 decoration).
  virtual void UpdateStageIcon(int /*i*/) {}
  /// Sets the last level shown on the road-map overlay.
  virtual void SetRodMapMaxLvl(int /*maxLvl*/) {}
  /// Shows one upgrade button: its level, price text, state and the gain of the next level.
  virtual void UpdateUpgradeButtonsState(int /*lvl*/, const std::string& /*price*/, ButtnState /*state*/,
                                         int /*index*/, const std::string& /*powerAdd*/) {}
  /// Swaps the shop's picture of the scraping tool.
  virtual void ChangeShopToolImage(int /*index*/) {}
  /// Shows or hides the counters for the new kind of content scene.
  virtual void LevelChanged(SceneType /*newScene*/) {}

  void Awake() override;
  void OnDestroy() override;

 private:
  static Ref<UI> instance_;
};

}  // namespace junk
