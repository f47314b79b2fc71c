// The per-engine analytics service: the remote configuration's delivery.
#include "game/services/analytics.h"

#include "game/core/debug_labels.h"

namespace junk {

Connection Analytics::OnRemoteConfig(std::function<void(const RemoteValues&)> handler) {
  Connection c = RemoteConfigLoaded.Subscribe(handler);
  if (remote_) handler(*remote_);
  return c;
}

void Analytics::Update() {
  if (started_) return;
  started_ = true;
  LoadRemoteConfig();
}

void Analytics::LoadRemoteConfig() {
  started_ = true;
  if (dataDir.empty()) {
    OnRemoteUpdated(RemoteConfig());
    return;
  }
  OnRemoteUpdated(RemoteConfig::LoadOrEmpty(dataDir + "/" + RemoteConfig::kFileName));
}

void Analytics::OnRemoteUpdated(const RemoteConfig& config) {
  const RemoteValues values = config.Values();
  if (values.hasUnlock) {
    LevelStartRenovation = values.levelStartRenovation;
    LevelStartDecoration = values.levelStartDecoration;
    engine().Get<DebugLabels>().Set("ShowRemoteUpdated",
                                    config.Get(RemoteConfig::kUnlockKey, RemoteConfig::kUnlockDefault) + " " +
                                        std::to_string(values.levelStartRenovation) + " " +
                                        std::to_string(values.levelStartDecoration));
  }
  remote_ = values;
  RemoteConfigLoaded(values);
}

}  // namespace junk
