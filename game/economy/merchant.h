// The merchant at the sell place of a scrape level. A frag storage that walks into its
// trigger hands its whole load over; every landed frag is sold (counted off the level,
// marked gone in the frag registry) and every fourth sold frag becomes a coin that flies
// onto a neat pile beside the merchant, where the player picks it up for money. It also sets
// the coin value of the level, restores coins left lying at the last save, shows the
// well-done shot when the level is scraped enough, and walks off when renovation begins.
#pragma once
#include <array>
#include <vector>

#include "engine/core/engine.h"
#include "game/core/layers.h"
#include "game/ui/well_done_cloud.h"

namespace junk {

class Animator;
class Collider;
class Frag;
class FragStorage;
class IStorageHolder;
class MerchantStorage;
class Money3D;
class SpriteRenderer;
class VirtualCamera;

class Merchant : public Component {
 public:
  /// Sold frags per coin; nothing changes it.
  static constexpr int FragEqualsMoney = 4;

  // Authored ---------------------------------------------------------------------------------
  /// Coin value per level number (element level - 1).
  std::vector<float> moneyPriceInLevel;
  /// The coin template (an inactive object carrying a Money3D, a rigid body and colliders).
  Ref<GameObject> Coin;
  /// Candidate places for coin piles, offsets from the merchant's position.
  std::vector<Vec3> moneyGroupPos;
  /// The sell-place markings, faded out when the merchant leaves.
  std::array<Ref<SpriteRenderer>, 2> sellRend;
  /// The well-done bubble.
  Ref<WellDoneCloud> wellDoneCloud;
  /// The camera shot of the merchant for the well-done moment.
  Ref<VirtualCamera> virtualCamera;
  /// The receiving storage (on a child of the merchant).
  Ref<MerchantStorage> storage;
  /// Layers tested when looking for a free pile place.
  uint32_t moneyLayer = 1u << GameLayers::kMoney;
  /// Merchant looks; "customer_this" picks one.
  std::vector<Ref<GameObject>> customerModels;
  /// Where the worn look stands (the merchant itself when unset).
  Ref<GameObject> customerPlace;
  /// The merchant's animation controller (plays "Walking" when it leaves).
  Ref<Animator> animator;

  // Runtime ----------------------------------------------------------------------------------
  /// Coins made by sales (and restored ones) not yet picked up.
  std::vector<Ref<Money3D>> money3DList;
  float moneyPrice = 0;
  int moneyGroupPastPosIndex = 0;
  int moneyCount = 0;
  /// Frags sold since the level was loaded; a remainder counts toward the next coin.
  int soldCount = 0;
  int moneyTownX = 2;
  int moneyTownZ = 1;
  float x = 0, y = 0, z = 0;
  bool isCeoffSet = false;

  /// Coins lying at the merchant.
  int Money3DCount() const { return static_cast<int>(money3DList.size()); }
  /// The value of one coin.
  float GetLevelPrice() const { return moneyPrice; }
  /// The coin value once the authored levels are used up: the level's money spread over its
  /// money-giving frags, four frags a coin (0 when the level has no such frags).
  static float CycleMoneyPrice(int level, int startFragsCount);

  /// Multiplies the coin value by the remote price coefficient, once (0.1 s later, after the
  /// start-time price).
  void SetCoeffPrice(float priceCoeff);
  /// Puts `count` coins on the first pile place, 0.1 s later (ground money of the last save).
  void LoadMoney(int count);
  /// Puts `count` ready coins on a pile at `pos`.
  void SpownMoneyGroup(int count, const Vec3& pos);
  /// Sizes the pile grid for a sale of `fragCount` frags.
  void CalculateMoneyBounds(int fragCount);
  /// Chooses the first pile place with no coins under it (the last when all are taken).
  void CalculateMoneyPlace();
  /// Makes a coin collectable: colliders on, it drops onto the pile, it may be taken.
  void ActivateMoneyPhysics(Money3D* money3D);
  /// Counts one sold frag; every fourth makes a coin that flies onto the pile.
  void MoneySpown();
  /// Destroys every coin lying at the merchant (their money was paid out otherwise).
  void DestroyMoney3D();
  /// The merchant walks away (renovation begins).
  void Hid();
  /// A storage holder walked into the sell place: its load is sent here and sold.
  void TriggerEnterStorage(IStorageHolder& holder);
  /// One frag of a selling storage has landed: the sale.
  void OnEachDropAnimEnded(Frag* frag);
  /// The selling storage has finished its send.
  void OnStorageDropFinish(FragStorage* seller);
  /// A coin reached the player.
  void Money3D_Taken(Money3D* money);
  /// The level is scraped enough: the well-done shot.
  void OnEnoughtFragScrap();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  struct Sale {
    Ref<FragStorage> seller;
    ScopedConnection landed;
    ScopedConnection finished;
  };
  GameObject* MakeCoin(const Vec3& pos);
  void AdvanceCursor();
  Vec3 PilePlace() const;
  void Forget(FragStorage* seller);

  std::vector<std::unique_ptr<Sale>> sales_;
  ScopedConnection enoughConn_;
};

}  // namespace junk
