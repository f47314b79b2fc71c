// The loader of content scenes around the persistent main scene. Only the entry points the
// game coordinator uses exist so far: the road map, level and house scenes arrive with the
// level flow, and until then LoadRoadMap changes nothing.
#pragma once
#include "engine/core/engine.h"

namespace junk {

/// The kind of content scene beside the main scene.
enum class SceneType { level = 0, house = 1, roadMap = 2 };

class LevelLoader : public Component {
 public:
  /// The single loader: the registered one, else the first found in the loaded scenes.
  static LevelLoader* Instance();

  /// The player's level number, 1-based, kept in the settings store under "level".
  static int Level();
  static void SetLevel(int level);

  /// Starts the switch to the road map (inert until the road-map scene exists).
  void LoadRoadMap() {}

  /// The kind of the content scene now loaded.
  SceneType sceneType = SceneType::roadMap;

  /// Raised when the content scene has changed, with its kind.
  Event<SceneType> SceneChanged;
  /// Raised when the house scene has finished loading.
  Event<> OnHouseScenLoaded;

  void Awake() override;
  void OnDestroy() override;

 private:
  static Ref<LevelLoader> instance_;
};

}  // namespace junk
