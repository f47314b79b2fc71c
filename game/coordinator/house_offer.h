// The way from a level to the house: the pop-up that offers a room just unlocked ("go to the
// house" or later), and the house button that stays in the yard once the level's stages are
// done while a room is left to finish.
#pragma once
#include "engine/core/engine.h"

namespace junk {

class Button;
class CanvasGroup;

class HouseOffer : public Component {
 public:
  /// Rooms of the house (content/scenes/house.json), unlock indices 1 ... kRooms.
  static constexpr int kRooms = 4;

  Ref<GameObject> popUp;
  Ref<Button> goButton;
  Ref<Button> laterButton;
  Ref<Button> visitButton;
  Ref<GameObject> visitRoot;
  /// The room the pop-up offers.
  int offeredRoom = 0;
  /// The level's stages are done (the exit is open): the house may be visited.
  bool stagesDone = false;

  /// Builds the pop-up and the button on a canvas of their own under `parent`.
  static HouseOffer* Create(Transform* parent);
  /// Whether a room has been unlocked and is not restored yet.
  static bool RoomLeftToFinish();

  void Offer(int room);
  void Hide();
  void Update() override;
};

}  // namespace junk
