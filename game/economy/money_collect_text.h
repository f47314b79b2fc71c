// The floating "+N" label over the spot where coins are taken. Coins taken in quick
// succession add up on one label, which rises, waits and then flies into the HUD's money
// counter; the counter is refreshed when it arrives.
#pragma once
#include <string>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

namespace junk {

class TextMesh;

class MoneyCollectText : public Component {
 public:
  /// The single label: the registered one, else the first found in the loaded scenes (null
  /// when there is none; coins then credit their money without a label).
  /// The current engine's one MoneyCollectText (the registered one, else the first found), or null.
  static MoneyCollectText* Instance() { return Engine::CurrentSingle<MoneyCollectText>(); }

  /// The label's position node (a child of this object; hidden while nothing is shown).
  Ref<GameObject> pivot;
  /// The 3D text showing the amount.
  Ref<TextMesh> text;
  /// The HUD element of the money counter the label flies into (optional).
  Ref<GameObject> UIMoneyPoint;
  /// The amount shown.
  float price = 0;
  /// The running rise-and-wait routine of the label.
  RoutineHandle moneyTextAnimRoutine;

  /// A coin of `price` was taken at `pos`: the label counts it and starts over.
  void OnMoneyTake(float _price, const Vec3& pos);
  /// "+" and the amount in its shortest decimal form ("+25", "+12.5").
  static std::string AmountText(float amount);
  /// True while the label is flying into the HUD counter.
  bool FlyingToCounter() const { return toCounter_.IsActive(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Routine MoneyTextAnim(Vec3 movePos);
  void AddPriceToMainMoney();
  void Arrived();

  TweenRef toCounter_;
};

}  // namespace junk
