// The HUD's offer widgets: the shop's upgrade button panels with their row of level points,
// the left column of menu buttons, the slide-in rewarded booster offer near a cart, the
// notification card of a timed rewarded booster and the panel offering the frags left
// behind at the end of a level.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace junk {

/// The state of an upgrade button: affordable, not affordable, offered for a rewarded video.
enum class ButtnState { active = 0, inactive = 1, activeRV = 2 };

class UpgradeItem;

/// The row of level points under an upgrade button: one point per level of the current ten.
class UIUpgradePoints : public Component {
 public:
  Color activeColor{1.f, 0.78f, 0.16f, 1};
  Color inactiveColor{0.25f, 0.27f, 0.33f, 1};
  /// The offer's name, copied from its button panel.
  std::string buttonName;
  /// The images of every child, in child order (ten expected); collected at start.
  std::vector<Ref<Image>> pointsImage;
  int activeIndex = 0;

  /// Paints the points for level `lvl`: the levels reached in the current ten are lit and
  /// the newest one pulses; a round ten lights the whole row.
  void OnUpgrade(int lvl);
  /// Collects the children's images (once) and paints them inactive.
  void CollectPoints();

  void Start() override { CollectPoints(); }

 private:
  void Pulse(int index);
  bool collected_ = false;
};

/// One upgrade line's button in the shop: level, price, gain of the next level, the video
/// badge and the bonus icon of every tenth level.
class ButtonPanel : public Component {
 public:
  std::string RV_buttonName;
  Ref<Text> levelText;
  Ref<Text> priceText;
  Ref<Text> powerPersentText;
  Ref<UpgradeItem> upgrader;
  Ref<Image> moneyIcon;
  Ref<Image> btnImage;
  Ref<Image> btnBeackImage;
  Ref<Button> upgrapeBtn;
  Ref<GameObject> objectRV;
  /// Normal icon and bonus icon; without newIcon_1 the bonus look is off.
  Ref<GameObject> newIcon_1;
  Ref<GameObject> newIcon_2;
  /// Face and back colours while the level cannot be afforded.
  Color enabledButtonColor{0.45f, 0.47f, 0.52f, 1};
  Color enabledButtonBeackColor{0.30f, 0.31f, 0.35f, 1};
  /// Face and back colours of a bonus level.
  Color bonusButtonColor{0.72f, 0.36f, 0.95f, 1};
  Color bonusButtonBeackColor{0.47f, 0.19f, 0.66f, 1};
  /// The face and back colours found at start.
  Color btnColor = Color::White();
  Color btnBackColor = Color::White();
  Ref<UIUpgradePoints> upgradePoints;
  bool isBonusBtn = false;

  /// Shows level `lvl`, its `price`, the gain `powerAdd` and the look of `state`. The level
  /// parts (points, labels, pulse) change only when the price text changes.
  void UpdateUpgradeButtonState(int lvl, const std::string& price, ButtnState state, const std::string& powerAdd);
  /// Haptic on the button, the offer name to the points, the colours remembered (once).
  void Setup();

  void Start() override { Setup(); }

 private:
  void Paint(const Color& face, const Color& back);
  bool setUp_ = false;
  bool rvShown_ = false;  // the video badge is up and its showing was reported
  ScopedConnection hapticConn_;
};

/// The column of menu buttons (settings, skins) at the left edge.
class LeftButonGroup : public Component {
 public:
  Ref<CanvasGroup> canvasGroup;
  Ref<Button> settingsBtn;
  Ref<Button> skinBtn;
  /// Cleared by a priority hide: ordinary shows do nothing until a priority show.
  bool canShow = true;

  /// Fades the group in over 1 s; blocked after a priority hide unless `priorityShow`.
  void Show(bool priorityShow);
  /// Fades the group out over 1 s and deactivates it; `priorityHid` blocks later ordinary shows.
  void Hide(bool priorityHid);

  void Awake() override;

 private:
  ConnectionBag conns_;
};

/// The slide-in offer of a rewarded booster, shown while the player stands in a cart's zone.
class RVBoosterUI : public Component {
 public:
  /// The sliding panel.
  Ref<RectTransform> panel;
  Ref<Button> button;
  /// Where the panel hides.
  Ref<RectTransform> hidePos;
  /// Where it shows, in canvas units: this object's position, taken at start.
  Vec2 showPos{0, 0};
  bool isShow = true;

  /// Slides the panel in over 0.5 s (out-back); nothing if shown.
  void Show();
  /// Slides the panel out over 0.5 s and deactivates it; nothing if hidden.
  void Hide();
  /// Adds a click handler to the offer's button; keep the connection to remove it.
  Connection AddBtnListener(std::function<void()> action);
  /// Removes a handler added by AddBtnListener.
  void RemoveBtnListener(Connection& c) { c.Disconnect(); }

  void Start() override;

 private:
  ScopedConnection hapticConn_;
};

/// The notification card of a timed rewarded booster (magnet, assist car): a tap takes the
/// offer and dismisses the card; the line shows the time left.
class RVBoosterNotificationUI : public Component {
 public:
  Ref<Button> button;
  /// Fill = remaining time 0..1.
  Ref<Image> progresLine;
  /// A light streak running across the card.
  Ref<RectTransform> shine;
  bool isShow = false;

  /// Puts the card up; nothing if shown.
  void Show();
  /// Takes the card down; nothing if hidden.
  void Hide();
  /// Shows the time left (0..1); below 0 the card goes away.
  void UpdateTime(float time);
  /// Adds a click handler to the card's button; keep the connection to remove it.
  Connection AddBtnListener(std::function<void()> action);
  /// Removes a handler added by AddBtnListener.
  void RemoveBtnListener(Connection& c) { c.Disconnect(); }

  void Start() override;

 private:
  ConnectionBag conns_;
};

/// The end-of-level offer to take along the money of the frags left behind, for a video.
class BehindPanel : public Component {
 public:
  /// On this object; faded in and out.
  Ref<CanvasGroup> panel;
  Ref<Text> moneyVelueText;
  Ref<Text> losePanelText;
  Ref<Button> TakeIt_1;
  Ref<Button> TakeIt_2;
  Ref<Button> LoseIt;
  bool lastBehind = false;
  /// The player turned the offer down; argument: it was the level's last offer.
  Event<bool> Closed;
  /// The player took the offer; the HUD asks for the video.
  Event<bool> RVWatched;

  /// Opens the panel over 0.3 s showing `money`; `isLast` picks the take button and the
  /// "LOSE IT" / "NO THANKS" label.
  void OpenBehindPanelRV(bool isLast, int money);
  /// Opens the panel with the coordinator's value of the frags left behind.
  void OpenBehindPanelRV(bool isLast);
  /// A take button: closes and raises RVWatched.
  void MoneyLeftButtonClicked();
  /// The lose button: closes and raises Closed.
  void LoseBehind();

  void Awake() override;

 private:
  void CloseAnim();
  ConnectionBag conns_;
};

}  // namespace junk
