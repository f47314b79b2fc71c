// The road map between levels: map pieces of three level points each, a customer at every
// point, and the player's pick-up car that drives along a curved arrow road from the passed
// point to the next one before the next level loads. Which pieces and customers are shown is
// kept in the "RM_*" and "customer_*" settings so the map looks the same on the next visit.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/gfx/material.h"
#include "game/core/save_book.h"

namespace junk {

class Animator;
class CanvasGroup;
class Image;
class MeshRenderer;
class ParticleSystem;
class RectTransform;
class TextMesh;
class VirtualCamera;

/// One level point on a map piece: where a customer waits and the car stops.
class RM_LevelPoint : public Component {
 public:
  MaterialPtr complateMaterial;  // put on the point's marker when the level is passed
  Ref<MeshRenderer> rend;        // the point's marker (material slot 1 of the authored model)
  Ref<GameObject> cheackModel;
  Ref<TextMesh> levelText;
  Ref<GameObject> groundCircle;
  int level = 1;  // the level scene number loaded from this point
  Ref<GameObject> aura;
  Ref<GameObject> arrowRoad;  // child 0 carries the BezierPath; children 1.. are the arrows
  Ref<GameObject> customerPos;
  int customerIndex = 0;
  Ref<GameObject> carStandPos;

  /// The arrow road leading to this point, shown with its arrows laid along the curve.
  Transform* GetArrowRoadParent();
  /// The car is on its way here: the point lights up, its circle and aura grow in later.
  void CarDriving();
  /// Marks the point passed; a non-zero number is written on it with the check mark shown.
  void levelPassed(int levelNumber);
  /// Pops the check mark in.
  void PassedAnimPlay();
  /// Stands customer `index` (prefab `customerPrefab`) at this point.
  GameObject* SpownCustomer(const std::string& customerPrefab, int index);
  /// Where the customer stands.
  Transform* GetCustomerPos();

  /// True once levelPassed ran; the number written on it (0: none).
  bool passed() const { return passed_; }
  int passedNumber() const { return passedNumber_; }

  void Start() override;
  void OnDestroy() override;

 private:
  void RememberScales();
  bool passed_ = false;
  int passedNumber_ = 0;
  bool scalesKept_ = false;
  Vec3 circleScale_{1}, auraScale_{1};
};

/// A map piece: three level points in road order and the banner that announces it.
class RM_LevelStageMap : public Component {
 public:
  int stageIndex = 0;
  std::array<Ref<RM_LevelPoint>, 3> levelPoins;
};

/// The player's car on the road map.
class RM_Car : public Component {
 public:
  Ref<GameObject> body;  // bobs while the engine idles

  /// Drives along the arrow road of `lvlPoint` to its stand position (about 3.3 s).
  void DriveToNextLevel(RM_LevelPoint* lvlPoint);
  /// True while driving; set back when the car has stopped at the point.
  bool driving() const { return driving_; }

  void Start() override;
  void OnDestroy() override;

 private:
  Routine _DriveToNextLevel(Ref<RM_LevelPoint> lvlPoint);
  bool driving_ = false;
};

/// An arrow of the road: fades in when shown, goes away once the car has passed it.
class RM_TurnArrow : public Component {
 public:
  Ref<MeshRenderer> rend;

  void OnEnable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnDestroy() override;
};

/// The banner announcing the next stage's piece.
class RM_NextStageImage : public Component {
 public:
  std::vector<Ref<CanvasGroup>> imags;  // one per stage index
  std::array<Ref<RectTransform>, 2> endPos;

  /// Shows banner `index`, which later flies to the end position of the turn side.
  void ShowImage(int index, bool turnSide);

  void Start() override;
  void OnDestroy() override;

 private:
  int shown_ = -1;
};

/// The map's screen overlay: a blur band that sweeps across as the map turns.
class RM_UI : public Component {
 public:
  Ref<Image> blur;
  Ref<RectTransform> blurLeftPoint, blurRightPoint;

  /// Puts the band at one side and, 3 s later, sweeps it to the other over 4 s.
  void BlureAnim(bool rotToLeft);

  void OnDestroy() override;
};

/// Runs the road-map scene: builds the shown pieces, places the car and the customers, and
/// either shows the car at its point (first visit of a run) or drives it to the next point,
/// then loads that point's level.
class RM_Manager : public Component {
 public:
  /// The road map of the loaded scene, found lazily.
  static RM_Manager* Instance() { return Engine::CurrentSingle<RM_Manager>(); }
  Ref<RM_Car> car;
  Ref<RM_UI> ui;
  Ref<VirtualCamera> mainVCamera, zoomVCamera;
  Ref<GameObject> nextCloaudText, lastCloaudText;  // each with an Animator in its children
  std::vector<std::string> customers;              // customer prefabs
  Ref<ParticleSystem> FX_levelPassed;
  Ref<RM_NextStageImage> nextStageImage;
  std::string emptyLocation, firstDefLocation;  // piece prefabs before level 1 and of levels 1-3
  /// The two piece sets (even and odd stages), prefab names, the same count each (3 or more).
  std::array<std::vector<std::string>, 2> location;

  // Runtime.
  int level = 0;
  int stage = 0;
  int lastLocationIndex = 0, thisLocationIndex = 0, nextLocationIndex = 0;
  Ref<RM_LevelStageMap> lastStageMap, thisStageMap, nextStageMap;

  /// The arrival show of the first visit, then the point's level loads.
  void FirstLoad();
  /// The drive from the passed point to the next, then the next level loads.
  void GoNextLevel();
  /// Advances the piece keys and sends the car to the next point.
  void DriveToNextLevel();
  /// Writes "customer_last/this/next" for the level being loaded now.
  void SaveCustomers(bool isShow);
  /// Stands the saved (or random) customers at the shown points.
  void LoadCustomers();
  /// Marks the points of levels already passed.
  void ShowPassedLevels();
  /// Stands the car at the map's current point.
  void CarPastInTruLevelPoint();
  /// The fixed pieces of levels 1-9.
  void SpownDefaultLocation();
  /// Saved or random pieces from level 10 on.
  void SpownRandomLocation();

  /// The point the map is about (the current level's, or the passed one after a level).
  RM_LevelPoint* CurrentPoint() const;
  /// The point the car drives to after a passed level.
  RM_LevelPoint* NextPoint() const;

  void Start() override;
  void OnDestroy() override;

 private:
  int EntriesPerSet() const;
  RM_LevelStageMap* Spown(const std::string& prefab, const Vec3& pos);
  RM_LevelPoint* PointOf(const Ref<RM_LevelStageMap>& map, int i) const;
  void SpawnCustomerAt(RM_LevelPoint* p, int index);
  int SavedCustomer(const SavedKey<int>& key) const;
  void PlayCloud(GameObject* cloud);
  void Activate(const Ref<VirtualCamera>& cam, bool on, float blend);
  Routine _ShowCar();
  Routine _GoNextLevel();

};

}  // namespace junk
