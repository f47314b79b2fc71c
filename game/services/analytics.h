// Reporting to the analytics services and the remote configuration, kept per engine. No
// analytics service is wired in yet: the reports do nothing. The remote values come from the
// cached "remote_config.json" in the data folder, read on the first frame; whoever uses them
// listens to RemoteConfigLoaded (OnRemoteConfig also hands over a delivery that came first).
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/services/remote_config.h"

namespace junk {

/// What happened to a rewarded-video offer.
enum class RVButtonState { Showed, Clicked, Watched };

class Analytics : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;

  /// First level with a renovation stage, from the remote value "UnlockRenovL".
  int LevelStartRenovation = 2;
  /// First level with a decoration stage, from the remote value "UnlockRenovL".
  int LevelStartDecoration = 4;
  /// The folder holding "remote_config.json"; empty: no cached copy, the defaults apply.
  std::string dataDir;

  /// The remote values have been read (each delivery once), in the order "priceCoeff",
  /// "UnlockRenovL", "CameraDist"; LevelStartRenovation/LevelStartDecoration are already set.
  Event<const RemoteValues&> RemoteConfigLoaded;

  /// Subscribes `handler` to RemoteConfigLoaded and, when a delivery has already arrived,
  /// calls it with that one at once, so a late listener is not left on the defaults.
  [[nodiscard]] Connection OnRemoteConfig(std::function<void(const RemoteValues&)> handler);
  /// The values of the last delivery, or none before the first.
  const std::optional<RemoteValues>& Remote() const { return remote_; }

  /// Reads the cached copy in dataDir (absent: the defaults; damaged: one log line and the
  /// defaults) and applies it.
  void LoadRemoteConfig();
  /// Applies one delivery: the start levels from "UnlockRenovL" (unchanged without "_"),
  /// then RemoteConfigLoaded.
  void OnRemoteUpdated(const RemoteConfig& config);

  /// Reports a step of a rewarded-video offer named `RV_Name`.
  void RVButtonEvent(const std::string& /*RV_Name*/, RVButtonState /*state*/) {}

  /// The first frame reads the remote configuration.
  void Update() override;

 private:
  bool started_ = false;
  std::optional<RemoteValues> remote_;
};

}  // namespace junk
