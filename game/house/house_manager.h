// The house: a content scene of rooms the player restores one after another. Each room starts
// locked; unlocked, it offers a scrape of its junk, then a floor laid from a frag box in a
// chosen material, then furniture chosen on buttons and placed.
//
// A room keeps the step it has reached under "House.Room." + its unlock index, with what the
// step needs beside it (junk scraped away, the floor material, the furniture chosen and placed),
// each change written in one commit, so a game killed in the house comes back in the same step.
#pragma once
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/physics/physics.h"
#include "game/renovation/renovation_frag_manager.h"

namespace junk {

class DecorPlaceHolder;
class Frag;
class FragsBox;
class Image;
class Player;
class RoomManager;
class ScrapeFragManager;
class Slider;
class Trunk;
class VirtualCamera;

/// The steps of a room, in order; the number is what the store keeps.
enum class RoomStep { Locked = 0, Unlocked = 1, Scraping = 2, FloorChoice = 3, Tiling = 4, Furniture = 5, Done = 6 };

class HouseManager : public Component {
 public:
  // Authored ---------------------------------------------------------------------------------
  std::vector<Ref<RoomManager>> Rooms;
  /// The house's progress bar (0..1): the scrape, then the floor of the room worked on.
  Ref<Slider> progress_bar;
  /// The middle of the house, which the overview camera looks at.
  Ref<GameObject> overviewTarget;
  /// The box round overviewTarget the overview takes in whole (the rooms, their signs and a
  /// margin), metres: across, front to back and up.
  float overviewWidth = 40;
  float overviewDepth = 12;
  float overviewHeight = 4.5f;
  /// How much of the top of the screen (canvas units) the rooms keep clear of: the HUD's
  /// counters and bar, the house's title and bar.
  float overviewTopClear = 450;

  // Runtime ----------------------------------------------------------------------------------
  /// Each room with its unlock index, filled at start.
  std::vector<std::pair<Ref<RoomManager>, int>> Room_unlckIndx;

  /// The current house's manager (none outside the house).
  static HouseManager* Instance();
  /// The room at that list position, or null past the list.
  RoomManager* GetRoom(int index) const;
  void UnlockRoomByIndex(int index);
  /// Unlocks the first room whose unlock index is `index`; false when no room has it.
  bool CheckIfRoomUnlockedByIndex(int index);
  /// Sets the bar at once.
  void UpdateScrProg(float value);
  /// Runs the bar to `value` over 0.2 s.
  void UpdateRenovProg(float value);
  /// The bar's value (0 without a bar).
  float Progress() const;

  /// Points the overview at the house from far enough back for this screen and lens.
  void FrameOverview();
  /// Where the overview stands from the point it looks at, and where that point is from the
  /// middle of the house's box.
  struct Overview {
    Vec3 offset;
    Vec3 aim;
  };
  /// The overview for a lens of `fieldOfView` (vertical degrees, as the camera will use it) on
  /// a screen of `aspect`, so that the box shows whole within [bottom, top] of the height.
  static Overview OverviewFor(float fieldOfView, float aspect, float width, float depth, float height, float bottom,
                              float top);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Vec2 framedFor_{0, 0};
  Ref<GameObject> aim_;
};

class RoomManager : public Component {
 public:
  // Authored ---------------------------------------------------------------------------------
  int unlckIndex = 0;
  Ref<ScrapeFragManager> currentFManager;
  Ref<FragsBox> frag_box;
  Ref<GameObject> trashCan;
  /// The floor-tile slots, shown once a floor material is chosen.
  Ref<GameObject> renovateHolder;
  /// The floor-material buttons, and the button that starts the clearing.
  Ref<GameObject> UI_Floor_Options_holder;
  Ref<GameObject> UI_Start_holder;
  std::vector<MaterialsGroup> FloorMaterialVariants;
  std::vector<Ref<DecorPlaceHolder>> decorPlaceHolders;
  std::vector<Ref<GameObject>> RoomWalls;
  Ref<VirtualCamera> unlockCamera;
  /// What a locked room shows (the padlock, its label, the dim cover) and what a restored one
  /// shows (its lamp's glow, the sign).
  Ref<GameObject> lockedLook;
  Ref<GameObject> restoredLook;
  /// The worn floor the new one replaces.
  Ref<GameObject> oldFloor;
  /// Half the room's floor (x, z) round its origin: where the player counts as inside.
  Vec2 halfSize{4, 4};

  // Runtime ----------------------------------------------------------------------------------
  bool isRoomUnlocked = false;
  int startCount = 0;
  int fragsOnFloor = 0;

  /// Raised whenever the room moves on a step (not when it is restored).
  Event<RoomStep> StepChanged;

  void UnlockRoom(bool status);
  void ActivateRoomCamera(bool status);
  void EnableScrapping();
  void HideWalls(bool status);
  /// The junk is cleared (fewer than a fifth left): the floor buttons come.
  void StartRenovation();
  void Set_UI_Floor_Options_Status(bool status);
  /// Starts the tiling in material `index`; an index outside FloorMaterialVariants does nothing.
  void SetBoxFragMaterial(int index);
  /// Every floor tile is laid: the furniture choosers come.
  void EndRenovation();
  void UpdateScrapeProgress(Frag* frag);
  void UpdateRenovProgress(const Vec3& pos);
  void SetStartCount(int count) { startCount = count; }
  int GetUnlockIndex() const { return unlckIndex; }

  RoomStep Step() const { return step_; }
  /// Whether the player stands on the room's floor.
  bool PlayerInside() const { return inside_; }
  /// The chooser whose buttons are up (the first without a choice), or null.
  DecorPlaceHolder* OpenHolder() const;
  /// A chooser's box reached its spot: counted and saved; the last one restores the room.
  void OnDecorPlaced(int holder);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetStep(RoomStep step);
  void Restore();
  void ShowLook();
  void SaveScraped();
  void ThrowIntoCan(Frag& frag);
  void CheckFurniture();
  Trunk* FindTrunk();
  Player* FindPlayer();

  RoomStep step_ = RoomStep::Locked;
  bool inside_ = false;
  bool floorWanted_ = false;
  bool restoring_ = false;
  Ref<Trunk> trunk_;
  Ref<Player> player_;  // looked for again only once it is gone: Update asks every frame
  ScopedConnection scrapeDrops_;
  ScopedConnection tilesLaid_;
  ScopedConnection boxDone_;
  ScopedConnection boxLeft_;
  ScopedConnection fragsCounted_;
  ScopedConnection junkCleared_;
};

/// A wall in front of a room: it sinks while the player stands behind it, so the camera sees in.
class HomeWallTrigger : public Component {
 public:
  float downPos = -3.6f;
  Vec3 pos;
  /// True while the wall stands.
  bool isOpen = true;
  Ref<BoxCollider> collider;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

/// The way out of the house, back to the level.
class HouseExitTrigger : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace junk
